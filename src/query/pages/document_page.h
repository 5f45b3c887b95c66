#pragma once
// The document page: the window's own documents by hand number, combos, dates and flags.
#include "query/pages/page.h"

namespace talvex {

class DocumentPage : public DocumentListPage {
 public:
  using DocumentListPage::DocumentListPage;
  void Build(forms::Frame& frame) override;
  void Load() override;
  std::string Fragment() override;
  std::string ListStatement(const std::string& condition) const override;
  std::string Header() const override;
  std::string NumberColumn() const override;
  std::vector<int16_t> Widths() const override;
  // 盘次 losing the focus: a whole number not below 1, then the page lists.
  void NormaliseCountNumber();
  const char* StateName() const override { return "document"; }

 protected:
  std::string ListCondition() override;
  std::string DocumentNoun() const override;
};

// The process type as it goes into a statement: the host's value as a whole number; a value
// that was never set, is empty or is not a number counts as 0.
std::string ProcTypeNumber(const std::string& proc_type);

}  // namespace talvex
