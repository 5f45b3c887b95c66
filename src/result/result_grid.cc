#include "result/result_grid.h"

#include <string_view>
#include <unordered_set>

#include "common/remarks.h"
#include "result/cell_format.h"
#include "result/grid_totals.h"
#include "result/result_view.h"
#include "rules/rule_set.h"
#include "util/text.h"

namespace talvex {

namespace {
// The largest number of titled remark fields over the distinct class numbers of the result
// (letter case ignored, first form kept).
int16_t RemarkFieldCountOf(db::Connection& conn, const db::Recordset& result, int mno) {
  std::unordered_set<std::string> seen;  // upper case
  std::string class_list;
  std::string copy;
  if (mno >= 0) {
    db::Recordset walk = result.Clone();
    for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
      std::string_view no;
      if (auto text = walk.TextView(mno)) {
        no = *text;
      } else {
        copy = walk.Get(mno).AsText();
        no = copy;
      }
      no = TrimBlanks(no);
      if (no.empty() || !seen.insert(AsciiUpper(no)).second) continue;
      class_list += (class_list.empty() ? "'" : ",'") + DoubleQuotes(no) + "'";
    }
  }
  std::string code;
  return GetRemarkFieldCount(conn, class_list, code);
}

void FillGrid(const db::Recordset& result, const ColumnPlan& plan, ResultState& state,
              forms::Grid& grid) {
  grid.SetRedraw(false);
  grid.SetRows(2);
  grid.ClearCells();
  grid.SetFixedRows(1);
  grid.SetCols(static_cast<int>(plan.shown.size()) + 1);
  grid.SetColWidth(0, 500);
  for (int c = 1; c < grid.Cols(); ++c) grid.SetColWidth(c, -1);
  if (plan.hide_material_no) grid.SetColWidth(plan.material_no_column, 0);
  std::vector<std::string> captions;
  for (size_t c = 0; c < plan.shown.size(); ++c) {
    captions.push_back(plan.fields[plan.shown[c]].caption);
    grid.SetColAlignment(static_cast<int>(c) + 1,
                         db::IsNumericType(result.Field(plan.shown[c]).type)
                             ? forms::Grid::Align::Right
                             : forms::Grid::Align::General);
  }
  // The grid reads the result's rows in their natural order as they are shown, through its view.
  ShowResultView(grid, result, plan.shown, captions);
  // The class number of a grid row is read from the result when asked, in the same order.
  state.GridRows = result.Clone();
}
}  // namespace

RecordsetCells::RecordsetCells(const db::Recordset& rs, std::vector<int> fields,
                               std::vector<std::string> captions)
    : rs_(rs.Clone()),
      rows_(rs.ViewRows()),
      fields_(std::move(fields)),
      captions_(std::move(captions)),
      formats_(fields_.size()) {}

const CellFormat& RecordsetCells::Format(int col) const {
  auto& f = formats_.at(static_cast<size_t>(col - 1));
  if (!f) f = ColumnFormatOf(rs_, rows_, fields_[col - 1]);
  return *f;
}

std::string RecordsetCells::CellText(int row, int col) const {
  if (row < 0 || col < 0 || col > static_cast<int>(fields_.size())) return std::string();
  if (row == 0)
    return col == 0 || col > static_cast<int>(captions_.size()) ? std::string()
                                                                : captions_[col - 1];
  if (row > static_cast<int>(rows_.size())) return std::string();
  if (col == 0) return std::to_string(row);
  return FormatCell(rs_.CellAt(rows_[row - 1], fields_[col - 1]), Format(col));
}

void RecordsetCells::AppendCellText(int row, int col, std::string& out) const {
  if (row <= 0 || col <= 0 || col > static_cast<int>(fields_.size()) ||
      row > static_cast<int>(rows_.size())) {
    out += CellText(row, col);
    return;
  }
  const CellFormat& format = Format(col);
  // A text shows trimmed in a text column: read in place, no string made for it.
  if (format.kind == CellFormat::Kind::Text)
    if (auto text = rs_.TextAt(rows_[row - 1], fields_[col - 1])) {
      out += TrimBlanks(*text);
      return;
    }
  out += FormatCell(rs_.CellAt(rows_[row - 1], fields_[col - 1]), format);
}

void BindRecordsetToGrid(db::Recordset& rs, forms::Grid& g) {
  int n = rs.FieldCount();
  g.SetRedraw(false);
  g.ClearCells();
  g.SetCols(n + 1);
  g.SetFixedRows(1);
  g.SetFixedCols(1);
  g.SetColKey(0, "");
  g.SetColWidth(0, -1);
  std::vector<int> fields;
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    const db::FieldDef& f = rs.Field(i);
    g.SetColKey(i + 1, f.name);
    g.SetColWidth(i + 1, -1);
    g.SetColAlignment(
        i + 1, db::IsNumericType(f.type) ? forms::Grid::Align::Right : forms::Grid::Align::General);
    fields.push_back(i);
    names.push_back(f.name);
  }
  ShowResultView(g, rs, std::move(fields), std::move(names));
  // The cursor ends past the last row, as after laying the rows in one by one.
  rs.MoveFirst();
  if (!rs.Eof()) {
    rs.MoveLast();
    rs.MoveNext();
  }
}

void ClearResultGrid(forms::Grid& grid) {
  grid.ClearCells();
  grid.SetFixedRows(0);
  grid.SetRows(0);
}

std::string RowMaterialNo(const ResultState& state, long row) {
  const int mno = state.Plan.material_no_field;
  if (!state.GridRows || mno < 0 || row < 1 || row > state.GridRows->RecordCount()) return "";
  db::Recordset& rows = *state.GridRows;
  rows.SetAbsolutePosition(row);
  return rows.Get(mno).AsText();
}

void RefreshRemarkCaptions(db::Connection& conn, forms::Grid& grid, const ResultState& state,
                           int row) {
  const int16_t count = state.RemarkFieldCount;
  const int16_t first = state.FirstRemarkColumn;
  // The grid shows its rows through its view: the result's row that grid row shows.
  long base = row - 1;
  if (auto view = ResultViewOf(grid)) base = view->BaseRow(row);
  if (base < 0) return;
  std::string no = RowMaterialNo(state, base + 1);
  if (no.empty()) return;
  db::Recordset d = GetRemarkTitles(conn, no);
  if (d.Eof() || first < 0) return;
  for (int c = first; c <= first + count - 1 && c < grid.Cols(); ++c)
    grid.SetTextMatrix(0, c, RemarkTitle(d, c - first + 1));
}

PreparedResult PrepareResult(const WindowContext& context, const db::Recordset& result,
                             const db::Recordset& rules, bool material_no_added) {
  PreparedResult p;
  p.result = result.Clone();
  p.rules = rules.Clone();
  if (result.RecordCount() == 0) return p;
  db::Connection& conn = context.Connection();
  p.remark_field_count = RemarkFieldCountOf(conn, result, result.FieldIndex("Material_No"));
  p.plan = PlanColumns(result.Fields(), rules, p.remark_field_count, material_no_added);
  // The preview shows this result's columns: the added class number hidden there too, in a copy.
  if (p.plan.hide_material_no) p.shown_rules = RulesHiding(rules, "Material_No");
  return p;
}

void ShowPreparedResult(const WindowContext& context, const PreparedResult& prepared,
                        ResultState& state, forms::Grid& grid, forms::Ui& ui) {
  const db::Recordset& result = prepared.result;
  state.ResultRecordset = result.Clone();
  state.ResultRules = prepared.rules.Clone();
  // The last result's export table is not this one's; a due one can no longer be written.
  state.ExportTable.clear();
  state.ExportPending = false;
  if (result.RecordCount() == 0) {
    ClearResultGrid(grid);
    return;
  }
  state.FirstRemarkColumn = -1;
  state.GridRows.reset();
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

  // This result's export table is written when the export first asks for it.
  state.ExportPending = true;

  FillGrid(result, state.Plan, state, grid);
  RefreshRemarkCaptions(context.Connection(), grid, state, 1);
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
