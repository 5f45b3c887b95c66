#pragma once
// The material page: materials by category, class number, code and the remark fields of their
// class, ticked in a list view; the ticked ones reach the statement through a temporary table.
//
// The page owns its controls on the window's form and the state behind them: the remark choices
// (eleven cSQL objects: 0 the touched class numbers, 1..10 the value of F1..F10 per class), the
// material recordset of the last fill (the remark boxes draw their value lists from it), the
// current class number whose remark boxes are shown, and the change flags of the two combo
// boxes. Every text that goes between single quotes has its quotes doubled.
//
// Handlers that run statements report errors in the window's plain message box, except the
// class-number box losing focus, which skips a failing step and goes on. While a handler runs,
// events let through by the pause before the remark captions are read (Ui::DoEvents) do not
// enter the page's handlers again: they are dropped.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "db/recordset.h"
#include "query/pages/page.h"
#include "rules/csql.h"

namespace talvex {

using RemarkChoiceSet = std::array<cSQL, 11>;

// "((Material_No='A' And F1='x') Or (Material_No='C' And F2='z'))", or empty text when no class
// number has a non-empty value.
std::string BuildRemarkCondition(const RemarkChoiceSet& choices);
// The number of the list view's column with that key (letter case and blanks ignored), -1 if none.
int GetColumnIndex(const forms::ListView& list, const std::string& key);

class MaterialPage : public ConditionPage {
 public:
  using ConditionPage::ConditionPage;
  void Build(forms::Frame& frame) override;
  void Load() override;
  std::string Fragment() override;
  // A query result was laid out: the next row click rebuilds the remark boxes.
  void ResultShown() override { current_class_.clear(); }
  // The category, class number, code and remark values that filled the list (the boxes as they
  // are, before any fill) and the ticked materials. Restoring fills the list by them (when
  // materials were ticked) and ticks the saved materials that it holds.
  std::optional<PageState> Capture() const override;
  void Restore(const PageState& state, const DateTime& today,
               std::vector<std::string>& dropped) override;
  const char* StateName() const override { return "material"; }

  forms::ListView& List() const { return *lvw_; }
  const RemarkChoiceSet& RemarkChoices() const { return remark_choices_; }
  const std::string& CurrentClassNo() const { return current_class_; }
  // The recordset of the last fill (nullopt before the first).
  const std::optional<db::Recordset>& MaterialRecordset() const { return materials_; }

  // --- routines of the page
  void NewRemarkChoices();
  void FillMaterialNoByType();
  void ShowMaterialName();
  void FillMaterialList();
  void RefreshMaterialList();
  void ShowRemarkFields(const std::string& class_no);
  void SetRemarkCaptions(const std::string& class_no, bool keep_widths);

  // --- handlers
  void cmbType_Change() { type_changed_ = true; }
  void cmbType_Click();
  void cmbType_LostFocus();
  void cmbMaterialNo_Change() { class_changed_ = true; }
  void cmbMaterialNo_Click();
  void cmbMaterialNo_LostFocus();
  void cmbF_LostFocus(int index);
  void lvw_ItemClick(int item);
  void cmdShow_Click();
  void chkAll_Click();
  void cmdClear_Click();

 private:
  // Runs a handler unless another one of the page is running; errors go to the message box
  // when `report` is set.
  void Run(const std::function<void()>& handler, bool report = true);
  void HideRemarkBoxes();
  void ClassNumberLeft();
  forms::ComboBox& Box(const char* name) const;

  forms::ListView* lvw_ = nullptr;
  RemarkChoiceSet remark_choices_;
  std::optional<db::Recordset> materials_;
  // What filled the list last: the boxes' texts and the remark choices.
  struct Fill {
    PageState boxes;
    RemarkChoiceSet remarks;
  };
  std::optional<Fill> last_fill_;
  void SaveFilters(PageState& state) const;
  std::string current_class_;
  std::string last_picked_class_;
  bool type_changed_ = false;
  bool class_changed_ = false;
  bool busy_ = false;
};

}  // namespace talvex
