#pragma once
// QueryForm: the one frame of the eighteen document query windows, built from a catalogue row.
// A tab strip of condition pages, the output-field chooser and the result grid; OK runs the
// query. The condition pages are present with their controls and fills; their chosen lists feed
// GetSQL.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "forms/form.h"
#include "query/catalog.h"
#include "result/cls_resize.h"
#include "result/result_grid.h"
#include "rules/csql.h"
#include "rules/ctl_rules_of_sea.h"

namespace talvex {

class QueryForm : public forms::Form {
 public:
  explicit QueryForm(const DocWindow& window);
  ~QueryForm() override;

  std::optional<std::string> GetSQL() override;

  const DocWindow& window() const { return window_; }
  forms::TabStrip& SSTab1() { return *strip_; }
  ctlRulesOfSea& ctlRules() { return *chooser_; }
  forms::Grid& DBGrid() { return *grid_; }
  forms::CheckBox& Check1() { return *check1_; }
  const ResultState& Result() const { return result_; }
  bool MaterialNoAdded() const { return material_no_added_; }
  // The chosen list of a page (nullptr when the window has no such page).
  forms::ListBox* ChosenList(PageKind page) const;
  forms::ListView* MaterialList() const { return lvw_; }
  // Index of the tab that shows a page, -1 when the window has none.
  int TabOf(PageKind page) const;

  // --- handlers
  void cmdOK_Click();
  void cmdNo_Click() { Close(); }
  void DBGrid_RowColChange();
  void cmdExcel_Click();
  void Toolbar1_ButtonClick();

 protected:
  void Form_Load() override;
  void Form_Resize() override;

 private:
  std::string BuildConditions();
  std::string GetSQLChecked();
  void BuildFrame();
  void BuildSupplierPage(forms::Frame& page);
  void BuildDocumentPage(forms::Frame& page);
  void BuildProdPage(forms::Frame& page);
  void BuildPoPage(forms::Frame& page);
  void BuildMaterialPage(forms::Frame& page);
  void BuildResultPage(forms::Frame& page);
  void BuildListPair(forms::Frame& page, const std::string& offered_name, int offered_index,
                     const std::string& chosen_name, int chosen_index, const std::string& move_name,
                     bool document_page, int select_index);
  forms::CheckBox& DateBox(forms::Frame& page, int box, const std::string& caption, long left,
                           long top, int picker, long begin_left, long end_left);
  void FlagBox(forms::Frame& page, int box, const std::string& caption, long left, long top);
  void EnterAsTab(forms::Control& c);
  void PresetPickers();

  const DocWindow& window_;
  forms::TabStrip* strip_ = nullptr;
  std::vector<forms::Frame*> pages_;
  forms::Button *cmdOK_ = nullptr, *cmdNo_ = nullptr, *cmdHelp_ = nullptr;
  forms::CheckBox* check1_ = nullptr;
  std::unique_ptr<ctlRulesOfSea> chooser_;
  forms::Grid* grid_ = nullptr;
  forms::ListView* lvw_ = nullptr;
  std::array<cSQL, 11> RemarkChoices;
  db::Recordset RuleSnapshot;
  bool material_no_added_ = false;
  ResultState result_;
  std::unique_ptr<clsResize> resize_;
};

// Registers the eighteen document windows with clsMain's dispatch table.
void RegisterDocumentWindows();

}  // namespace talvex
