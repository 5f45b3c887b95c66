#include "result/result_grid.h"

#include "common/remarks.h"
#include "result/export_table.h"
#include "rules/rule_set.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
// The largest number of titled remark fields over the distinct class numbers of the result
// (letter case ignored, first form kept).
int16_t RemarkFieldCountOf(db::Connection& conn, const db::Recordset& result, int mno) {
  std::vector<std::string> classes;
  std::string class_list;
  if (mno >= 0) {
    db::Recordset walk = result.Clone();
    for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
      std::string no(TrimBlanks(walk.Get(mno).AsText()));
      if (no.empty()) continue;
      bool seen = false;
      for (const auto& c : classes) seen |= EqualsNoCase(c, no);
      if (seen) continue;
      classes.push_back(no);
      class_list += (class_list.empty() ? "'" : ",'") + DoubleQuotes(no) + "'";
    }
  }
  std::string code;
  return GetRemarkFieldCount(conn, class_list, code);
}

void FillGrid(const db::Recordset& result, const ColumnPlan& plan, ResultState& state,
              forms::Grid& grid) {
  long rows = result.RecordCount();
  grid.SetRedraw(false);
  grid.ClearCells();
  grid.SetRows(2);
  grid.SetFixedRows(1);
  grid.SetCols(static_cast<int>(plan.shown.size()) + 1);
  grid.SetColWidth(0, 500);
  for (int c = 1; c < grid.Cols(); ++c) grid.SetColWidth(c, -1);
  if (plan.hide_material_no) grid.SetColWidth(plan.material_no_column, 0);
  for (size_t c = 0; c < plan.shown.size(); ++c) {
    grid.SetTextMatrix(0, static_cast<int>(c) + 1, plan.fields[plan.shown[c]].caption);
    grid.SetColAlignment(static_cast<int>(c) + 1,
                         db::IsNumericType(result.Field(plan.shown[c]).type)
                             ? forms::Grid::Align::Right
                             : forms::Grid::Align::General);
  }
  grid.SetRows(static_cast<int>(rows) + 1);
  state.RowMaterialNos.assign(static_cast<size_t>(rows) + 1, "");
  const int mno = plan.material_no_field;
  db::Recordset fill = result.Clone();
  long k = 0;
  for (fill.MoveFirst(); !fill.Eof(); fill.MoveNext()) {
    ++k;
    state.RowMaterialNos[k] = mno >= 0 ? fill.Get(mno).AsText() : "";
    grid.SetTextMatrix(static_cast<int>(k), 0, std::to_string(k));
    for (size_t c = 0; c < plan.shown.size(); ++c)
      grid.SetTextMatrix(static_cast<int>(k), static_cast<int>(c) + 1,
                         std::string(TrimBlanks(fill.Get(plan.shown[c]).AsText())));
  }
}
}  // namespace

db::Recordset ExportRows(db::Connection& conn, const ResultState& state) {
  if (state.ExportTable.empty()) throw Error(kErrGeneric, "ExportRows", "没有可导出的查询结果。");
  // The column names first (no rows), then the rows in the table's order.
  db::Recordset columns = conn.Open("Select * From " + state.ExportTable + " Where 1=0");
  std::string names;
  for (const auto& f : columns.Fields()) names += (names.empty() ? "" : ",") + f.name;
  return conn.Open("Select " + names + " From " + state.ExportTable);
}

forms::Grid& BuildResultTab(forms::Form& form, forms::Frame& page, std::function<void()> on_excel,
                            std::function<void()> on_zoom) {
  auto& excel = form.Place<forms::Button>(&page, "FIX", 120, 240, 1095, 375, "cmdExcel");
  excel.SetCaption("To Excel..");
  excel.on_click = std::move(on_excel);
  auto& bar = form.Place<forms::ToolBar>(&page, "LEFT", 10740, 240, 495, 450, "Toolbar1");
  bar.SetImages({"zoom-in"});
  bar.AddButton({"Zoom", "", "放大显示", 0});
  bar.on_button_click = [zoom = std::move(on_zoom)](const forms::ToolBar::ToolButton&) { zoom(); };
  return form.Place<forms::Grid>(&page, "", 120, 705, 11115, 5595, "DBGrid");
}

void BindRecordsetToGrid(db::Recordset& rs, forms::Grid& g) {
  int n = rs.FieldCount();
  long rows = rs.RecordCount();
  g.SetRedraw(false);
  g.ClearCells();
  g.SetCols(n + 1);
  g.SetRows(static_cast<int>(rows) + 1);
  g.SetFixedRows(1);
  g.SetFixedCols(1);
  g.SetColKey(0, "");
  g.SetColWidth(0, -1);
  for (int i = 0; i < n; ++i) {
    const db::FieldDef& f = rs.Field(i);
    g.SetColKey(i + 1, f.name);
    g.SetColWidth(i + 1, -1);
    g.SetColAlignment(
        i + 1, db::IsNumericType(f.type) ? forms::Grid::Align::Right : forms::Grid::Align::General);
    g.SetTextMatrix(0, i + 1, f.name);
  }
  long k = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    ++k;
    g.SetTextMatrix(static_cast<int>(k), 0, std::to_string(k));
    for (int i = 0; i < n; ++i) {
      db::Value v = rs.Get(i);
      if (!v.IsNull())
        g.SetTextMatrix(static_cast<int>(k), i + 1, std::string(TrimBlanks(v.AsText())));
    }
  }
}

void ClearResultGrid(forms::Grid& grid) {
  grid.ClearCells();
  grid.SetFixedRows(0);
  grid.SetRows(0);
}

void RefreshRemarkCaptions(db::Connection& conn, forms::Grid& grid, int16_t count, int row,
                           int16_t first, const std::vector<std::string>& nos) {
  if (row < 0 || row >= static_cast<int>(nos.size()) || nos[row].empty()) return;
  db::Recordset d = GetRemarkTitles(conn, nos[row]);
  if (d.Eof() || first < 0) return;
  for (int c = first; c <= first + count - 1 && c < grid.Cols(); ++c)
    grid.SetTextMatrix(0, c, RemarkTitle(d, c - first + 1));
}

PreparedResult PrepareResult(const WindowContext& context, const db::Recordset& result,
                             const db::Recordset& rules, bool material_no_added) {
  PreparedResult p{result.Clone(), rules.Clone()};
  if (result.RecordCount() == 0) return p;
  db::Connection& conn = context.Connection();
  p.remark_field_count = RemarkFieldCountOf(conn, result, result.FieldIndex("Material_No"));
  p.plan = PlanColumns(result.Fields(), rules, p.remark_field_count, material_no_added);
  // The preview shows this result's columns: the added class number hidden there too, in a copy.
  if (p.plan.hide_material_no) p.shown_rules = RulesHiding(rules, "Material_No");
  if (p.plan.Empty()) return p;
  p.table = WriteExportTable(conn, context.server_process_id, result, p.plan);
  return p;
}

void ShowPreparedResult(const WindowContext& context, const PreparedResult& prepared,
                        ResultState& state, forms::Grid& grid, forms::Ui& ui) {
  const db::Recordset& result = prepared.result;
  state.ResultRecordset = result.Clone();
  state.ResultRules = prepared.rules.Clone();
  if (result.RecordCount() == 0) {
    ClearResultGrid(grid);
    return;
  }
  state.FirstRemarkColumn = -1;
  state.RowMaterialNos.assign(2, "");
  state.PageClassNo.clear();
  state.CaptionRows.clear();

  state.RemarkFieldCount = prepared.remark_field_count;
  state.Plan = prepared.plan;
  if (prepared.shown_rules) state.ResultRules = prepared.shown_rules->Clone();
  state.FirstRemarkColumn = state.Plan.first_remark_column;
  if (state.Plan.Empty()) {
    ui.MsgBox("请选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information, "提示");
    return;
  }

  state.ExportTable = prepared.table->name;
  state.CaptionRows = prepared.table->caption_rows;
  if (prepared.table->description) state.Description = prepared.table->description;

  FillGrid(result, state.Plan, state, grid);
  RefreshRemarkCaptions(context.Connection(), grid, state.RemarkFieldCount, 1,
                        state.FirstRemarkColumn, state.RowMaterialNos);
  grid.SetRowCol(1, 1);
  grid.SetRedraw(true);
}

void FillResultGrid(const WindowContext& context, const db::Recordset& result,
                    const db::Recordset& rules, ResultState& state, forms::Grid& grid,
                    bool material_no_added, forms::Ui& ui) {
  ShowPreparedResult(context, PrepareResult(context, result, rules, material_no_added), state, grid,
                     ui);
}

}  // namespace talvex
