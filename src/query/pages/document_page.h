#pragma once
// The document page: the window's own documents by number, text, combos, dates and flags.
#include "query/pages/page.h"

namespace talvex {

class DocumentPage : public ConditionPage {
 public:
  using ConditionPage::ConditionPage;
  void Build(forms::Frame& frame) override;
  void Load() override;
  std::string Fragment() override;
  forms::ListBox* ChosenList() const override { return chosen_; }

 private:
  forms::ListBox* chosen_ = nullptr;
};

}  // namespace talvex
