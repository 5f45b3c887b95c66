#pragma once
// The production-order page: production orders by hand number, goods, client, factory, dates.
#include <functional>
#include <string>

#include "query/pages/page.h"

namespace talvex {

class ProdPage : public DocumentListPage {
 public:
  using DocumentListPage::DocumentListPage;
  void Build(forms::Frame& frame) override;
  void Load() override;
  std::string Fragment() override;
  std::string ListStatement(const std::string& condition) const override;
  std::string Header() const override;
  std::string NumberColumn() const override { return "A.Prod_No"; }
  std::vector<int16_t> Widths() const override;

  // The goods picker behind "…": opens it modally over `owner`; for each confirmed choice it
  // calls `get_datas` with the goods numbers (one bare, or several quoted and separated by
  // commas). Without one set, "…" opens the shared goods picker (frmSele_Goods).
  using GoodsPicker = std::function<void(forms::Form& owner,
                                         const std::function<void(const std::string&)>& get_datas)>;
  void SetGoodsPicker(GoodsPicker picker) { goods_picker_ = std::move(picker); }
  // The picker's answer: the goods box holds the numbers as a quoted list, then the page lists.
  void GetDatas(const std::string& goods_no);
  const char* StateName() const override { return "prod"; }

 protected:
  std::string ListCondition() override;
  std::string DocumentNoun() const override { return "生产单"; }

 private:
  GoodsPicker goods_picker_;
};

// The goods box text as a condition list: its numbers, each quote-doubled between single quotes
// and separated by commas ('G1','G2'); empty text when it holds none.
std::string GoodsInList(const std::string& text);

}  // namespace talvex
