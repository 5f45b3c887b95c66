#pragma once
// The production-order page: production orders by hand number, goods, client, factory, dates.
#include "query/pages/page.h"

namespace talvex {

class ProdPage : public ConditionPage {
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
