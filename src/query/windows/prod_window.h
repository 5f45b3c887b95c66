#pragma once
// frmSea_Prod, "生产单查询": production orders. Every OK copies the lines of the chosen orders
// into a temporary table, adds to each line the total quantity of its order, colour and length,
// and selects the chosen output fields from that table, summing quantities and amounts over the
// other chosen fields. The temporary tables of a statement live until the next statement or until
// the window closes. The result goes to its own grid builder; zoom opens the viewer, export
// writes a workbook titled 生产单.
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

// The select list of the production-order window with its sums and grouping. Each item of `list`
// (comma-separated upper-cased column names) whose rule's caption is "金额" or contains "数量"
// becomes a sum; every other item with a rule is grouped. A size column S1..Sn becomes
// Sum(IsNull(X.Sk,0)); the order total QUANTITY, which holds the total of its order, colour and
// length on every line, is summed from the lines' own size quantities (`line_total`), so that
// no total counts once per line. `group` receives " Group By ..." when something is summed and
// something is grouped, else it is left as it was. The rules end unfiltered.
void ProdSumAndGroup(std::string& list, std::string& group, db::Recordset& rules,
                     const std::string& line_total);

class frmSea_Prod : public forms::Form, public HasSavedSets {
 public:
  explicit frmSea_Prod(WindowContext context);
  ~frmSea_Prod() override;

  // Makes the temporary tables of one statement and returns the statement over the detail table;
  // empty text when no output field is chosen. Raises what the database raises.
  std::optional<std::string> GetSQL() override;

  forms::TabStrip& SSTab1() { return *strip_; }
  ctlRulesOfSea& ctlRules() { return *chooser_; }
  forms::Grid& DBGrid() { return *grid_; }
  forms::ListBox& lstSelected() { return Get<forms::ListBox>("lstSelected"); }
  const ResultState& Result() const { return result_; }
  const std::string& ProdBaseSelect() const { return base_select_; }
  const std::string& QuantitySum() const { return quantity_sum_; }
  const std::string& ProdTempTable() const { return prod_temp_table_; }
  int SizeColumnCount() const { return size_count_; }
  // Index of the tab that shows a page, -1 when there is none.
  int TabOf(PageKind page) const;
  SavedSets& ConditionSets() override { return *sets_; }

  // --- handlers
  void cmdOK_Click();
  void cmdNo_Click() { Close(); }
  void cmdExcel_Click();
  void Toolbar1_ButtonClick();

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload() override;

 private:
  void BuildFrame();
  void BuildResultPage(forms::Frame& page);
  void RunQuery();
  // Drops the tables of the last statement (and its export table) that are no longer needed.
  void DropTables(bool export_table);

  WindowContext context_;
  forms::TabStrip* strip_ = nullptr;
  std::vector<std::unique_ptr<ConditionPage>> pages_;
  std::unique_ptr<ctlRulesOfSea> chooser_;
  forms::Grid* grid_ = nullptr;
  forms::CheckBox* check1_ = nullptr;
  std::unique_ptr<clsResize> resize_;
  std::unique_ptr<SavedSets> sets_;
  db::Recordset RuleSnapshot;
  ResultState result_;
  std::string base_select_, quantity_sum_, line_total_, prod_temp_table_;
  int size_count_ = 0;
};

// The catalogue row of the production-order window's pages.
const DocWindow& ProdWindowRow();

}  // namespace talvex
