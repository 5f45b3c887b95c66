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
  // 刷 新: the suppliers the user has rights to, by the filter boxes, without the chosen ones.
  void cmdSupFlash_Click();
  // 清 除: empties the three filter boxes; the lists stay.
  void cmdSupClear_Click();
  // The filter boxes and the chosen suppliers. Restoring fills the offered list as the window
  // opens with it and chooses the saved suppliers that it holds.
  std::optional<PageState> Capture() const override;
  void Restore(const PageState& state, const DateTime& today,
               std::vector<std::string>& dropped) override;
  const char* StateName() const override { return "supplier"; }

 private:
  forms::ListBox* chosen_ = nullptr;
};

}  // namespace talvex
