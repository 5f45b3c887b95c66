#pragma once
// QueryForm: the one frame of the eighteen document query windows, built from a catalogue row and
// the window context. It holds the tab strip, the condition pages (components of their own, see
// pages/), the output-field chooser, OK and the result tab; OK runs the query.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/form.h"
#include "host/window_context.h"
#include "query/frame/catalog.h"
#include "query/frame/saved_sets.h"
#include "query/pages/page.h"
#include "result/layout/cls_resize.h"
#include "result/result_grid.h"
#include "rules/ctl_rules_of_sea.h"

namespace talvex {

class QueryForm : public forms::Form, public HasSavedSets {
 public:
  QueryForm(const DocWindow& window, WindowContext context);
  ~QueryForm() override;

  std::optional<std::string> GetSQL() override;

  const DocWindow& window() const { return window_; }
  const WindowContext& context() const { return context_; }
  forms::TabStrip& SSTab1() { return *strip_; }
  ctlRulesOfSea& ctlRules() { return *chooser_; }
  forms::Grid& DBGrid() { return *grid_; }
  forms::CheckBox& Check1() { return *check1_; }
  const ResultState& Result() const { return result_; }
  // The export table of the last result, written now when it is still due (the export's first
  // step); empty without one. Raises what the database raises.
  const std::string& ExportTableName();
  bool MaterialNoAdded() const { return material_no_added_; }
  // The chosen list of a page (nullptr when the window has no such page).
  forms::ListBox* ChosenList(PageKind page) const;
  forms::ListView* MaterialList() const;
  // The page component of a kind, nullptr when the window has none.
  ConditionPage* Page(PageKind page) const;
  // Index of the tab that shows a page, -1 when the window has none.
  int TabOf(PageKind page) const;
  SavedSets& ConditionSets() override { return *sets_; }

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
  void RunQuery();
  void BuildFrame();
  void BuildResultPage(forms::Frame& page);
  void PresetPickers();

  const DocWindow& window_;
  WindowContext context_;
  forms::TabStrip* strip_ = nullptr;
  std::vector<forms::Frame*> frames_;
  std::vector<std::unique_ptr<ConditionPage>>
      pages_;  // one per tab (nullptr: not a condition page)
  forms::Button *cmdOK_ = nullptr, *cmdNo_ = nullptr, *cmdHelp_ = nullptr;
  forms::CheckBox* check1_ = nullptr;
  std::unique_ptr<ctlRulesOfSea> chooser_;
  forms::Grid* grid_ = nullptr;
  db::Recordset RuleSnapshot;
  bool material_no_added_ = false;
  ResultState result_;
  std::unique_ptr<clsResize> resize_;
  std::unique_ptr<SavedSets> sets_;
};

}  // namespace talvex
