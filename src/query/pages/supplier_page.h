#pragma once
// The supplier page: offered and chosen suppliers, with a filter frame on some windows.
#include "query/pages/page.h"

namespace talvex {

class SupplierPage : public ConditionPage {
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
