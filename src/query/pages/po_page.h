#pragma once
// The purchase-order page: purchase orders by hand number, type, dates and flags.
#include "query/pages/page.h"

namespace talvex {

class PoPage : public ConditionPage {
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
