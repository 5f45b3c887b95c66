#pragma once
// The purchase-order page: purchase orders by hand number, type, dates, flags and the chosen
// suppliers.
#include "query/pages/page.h"

namespace talvex {

class PoPage : public DocumentListPage {
 public:
  using DocumentListPage::DocumentListPage;
  void Build(forms::Frame& frame) override;
  void Load() override;
  std::string Fragment() override;
  std::string ListStatement(const std::string& condition) const override;
  std::string Header() const override;
  std::string NumberColumn() const override { return "A.PO_NO"; }
  std::vector<int16_t> Widths() const override;
  const char* StateName() const override { return "po"; }

 protected:
  std::string ListCondition() override;
  std::string DocumentNoun() const override { return "采购单"; }
};

}  // namespace talvex
