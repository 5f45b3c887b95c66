/*
 * Fills the production-order result grid and its export table from a result and its rules. Only
 * fields that have a rule become columns, captioned by the rule, in result field order. A
 * temporary table of those columns is created, its name is stored in the state, and the rows are
 * copied in batches; then the grid shows the result through ShowResultView.
 */
#include "result/prod_result_grid.h"

#include "common/temp_tables.h"
#include "result/cell_format.h"
#include "result/result_view.h"
#include "rules/rule_set.h"
#include "util/text.h"

namespace talvex {

namespace {
// A result field index with the caption its rule gives.
struct ProdColumn {
  int field;
  std::string caption;
};

// Several rows to a statement, all in one transaction: far fewer round trips than a statement
// per row, and a failure leaves no half-filled table.
void WriteRows(db::Connection& conn, const std::string& table, const db::Recordset& result,
               const std::vector<ProdColumn>& columns) {
  db::Transaction transaction(conn);
  db::Recordset walk = result.Clone();
  std::string batch;
  int count = 0;
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    std::string items;
    for (const auto& c : columns) {
      const db::FieldDef& f = result.Field(c.field);
      items += (items.empty() ? "" : ",") + TempValueItem(f, walk.Get(c.field), f.type);
    }
    // The first row opens "Insert Into T Select …" and each later row adds " Union All Select …";
    // 250 rows run as 100, 100 and 50.
    batch += (count ? " Union All Select " : "Insert Into " + table + " Select ") + items;
    if (++count == 100) {
      conn.Execute(batch);
      batch.clear();
      count = 0;
    }
  }
  // Flushes the remainder; with no rows, no statement runs.
  if (count) conn.Execute(batch);
  transaction.Commit();
}
}  // namespace

void FillProdResultGrid(const WindowContext& context, const db::Recordset& result,
                        const db::Recordset& rules, ResultState& state, forms::Grid& grid,
                        forms::Ui& ui) {
  state.ResultRecordset = result.Clone();
  state.ResultRules = rules.Clone();
  // Returns before any table is made; ExportTable is left as it was.
  if (result.RecordCount() == 0) {
    ClearResultGrid(grid);
    return;
  }
  std::vector<ProdColumn> columns;
  std::string create;
  for (int i = 0; i < result.FieldCount(); ++i) {
    const db::FieldDef& f = result.Field(i);
    std::optional<Rule> rule = FindRule(rules, f.name);
    if (!rule) continue;
    columns.push_back({i, rule->caption});
    create += (create.empty() ? "" : ",") + TempColumnDefinition(f, f.type, rule->caption);
  }
  // The state already holds the new result and rules, but grid and table stay as they were.
  if (columns.empty()) {
    ui.MsgBox("请选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information, "提示");
    return;
  }
  db::Connection& conn = context.Connection();
  std::string table = NewTempTableName(conn, context.server_process_id);
  conn.Execute("Create Table " + table + "(" + create + ");");
  // Stored before the rows are written, so a failed write still leaves the created table named in
  // the state.
  state.ExportTable = table;
  WriteRows(conn, table, result, columns);
  state.CaptionRows.clear();

  grid.SetRedraw(false);
  grid.ClearCells();
  // Two rows, one fixed, before the view takes over; column 0 is 500 wide for row numbers and the
  // others get -1.
  grid.SetRows(2);
  grid.SetFixedRows(1);
  grid.SetCols(static_cast<int>(columns.size()) + 1);
  grid.SetColWidth(0, 500);
  for (int c = 1; c < grid.Cols(); ++c) grid.SetColWidth(c, -1);
  std::vector<int> fields;
  std::vector<std::string> captions;
  for (size_t c = 0; c < columns.size(); ++c) {
    fields.push_back(columns[c].field);
    captions.push_back(columns[c].caption);
    grid.SetColAlignment(static_cast<int>(c) + 1,
                         db::IsNumericType(result.Field(columns[c].field).type)
                             ? forms::Grid::Align::Right
                             : forms::Grid::Align::General);
  }
  ShowResultView(grid, result, std::move(fields), std::move(captions));
  grid.SetRowCol(1, 1);
  grid.SetRedraw(true);
}

}  // namespace talvex
