#include "result/result_grid.h"

#include <string_view>
#include <unordered_set>

#include "common/remarks.h"
#include "result/cell_format.h"
#include "result/excel_export.h"
#include "result/export_table.h"
#include "result/grid_tools.h"
#include "result/grid_totals.h"
#include "rules/rule_set.h"
#include "util/error.h"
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
  long rows = result.RecordCount();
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
  // The grid reads the result's rows in their natural order as they are shown.
  grid.ShowCells(std::make_shared<RecordsetCells>(result.Clone(), plan.shown, captions),
                 static_cast<int>(rows) + 1);
  ShowTotals(grid, result, plan.shown, captions);
  // The class number of a grid row is read from the result when asked, in the same order.
  state.GridRows = result.Clone();
}
}  // namespace

const std::string& ExportTableOf(const WindowContext& context, ResultState& state, forms::Ui* ui) {
  if (!state.ExportPending || !state.ResultRecordset) return state.ExportTable;
  db::Connection& conn = context.Connection();
  // The result in the order the statement gave it, whatever a clone of it was set to since.
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  result.SetSort("");
  std::optional<ExportTable> table;
  auto write = [&] {
    table = WriteExportTable(conn, context.server_process_id, result, state.Plan);
  };
  if (ui)
    ui->RunCancellable("正在导出到 Excel ...", write, [&] { conn.Cancel(); });
  else
    write();
  state.ExportTable = table->name;
  state.CaptionRows = std::move(table->caption_rows);
  if (table->description) state.Description = std::move(table->description);
  state.ExportPending = false;
  return state.ExportTable;
}

db::Recordset ExportRows(db::Connection& conn, const ResultState& state) {
  if (state.ExportTable.empty()) throw Error(kErrGeneric, "ExportRows", "没有可导出的查询结果。");
  // The column names first (no rows), then the rows in the table's order.
  db::Recordset columns = conn.Open("Select * From " + state.ExportTable + " Where 1=0");
  std::string names;
  for (const auto& f : columns.Fields()) names += (names.empty() ? "" : ",") + f.name;
  return conn.Open("Select " + names + " From " + state.ExportTable);
}

std::optional<ExportRowMaker> ExportRowsOf(db::Connection& conn, const ResultState& state) {
  if (!state.ResultRecordset) return std::nullopt;
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  result.SetSort("");
  return std::optional<ExportRowMaker>(std::in_place, conn, result, state.Plan);
}

std::string ExportResultWorkbook(db::Connection& conn, const ResultState& state,
                                 const std::string& title, forms::Ui& ui) {
  std::optional<ExportRowMaker> rows = ExportRowsOf(conn, state);
  if (!rows || state.Plan.Empty() || state.ExportTable.empty()) return "";
  const ColumnPlan& plan = state.Plan;
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  // The table's columns but the hidden ones (the class number the grid shows with width 0, which
  // the table holds empty); numbers become number cells, dates date cells in the grid's look
  // (the table's text of a date has no time).
  std::vector<int> kept;
  std::vector<ColumnFormat> formats;
  std::vector<std::optional<CellFormat>> date_looks;
  for (size_t k = 0; k < plan.shown.size(); ++k) {
    const int field = plan.shown[k];
    if (plan.fields[field].kind == ColumnKind::InvisibleRule) continue;
    kept.push_back(static_cast<int>(k));
    ColumnFormat f;
    f.number = db::IsNumericType(result.Field(field).type);
    f.date = DateLookOf(result, field);
    date_looks.push_back(f.date ? std::optional<CellFormat>(ColumnFormatOf(result, field))
                                : std::nullopt);
    formats.push_back(f);
  }
  std::vector<std::string> texts(kept.size());
  return ExportBlockToExcel(
      title, result.FieldCount(), formats,
      [&](const BlockRowFn& row) {
        rows->Run([&](const ExportCells& cells, bool caption) {
          const db::Recordset* at = caption ? nullptr : rows->Row();
          for (size_t n = 0; n < kept.size(); ++n) {
            const int k = kept[n];
            if (at && date_looks[n] && cells[k])
              texts[n] = FormatCell(at->Get(plan.shown[k]), *date_looks[n]);
            else
              texts[n].assign(cells[k] ? *cells[k] : std::string_view());
          }
          row(texts, caption);
        });
      },
      ui);
}

forms::Grid& BuildResultTab(forms::Form& form, forms::Frame& page, std::function<void()> on_excel,
                            std::function<void()> on_zoom,
                            std::function<std::optional<forms::PrintJob>()> print_job) {
  auto& excel = form.Place<forms::Button>(&page, "FIX", 120, 240, 1095, 375, "cmdExcel");
  excel.SetCaption("To Excel..");
  excel.on_click = std::move(on_excel);
  auto& print = form.Place<forms::Button>(&page, "FIX", 1320, 240, 1095, 375, "cmdPrint");
  print.SetCaption("打印");
  auto& bar = form.Place<forms::ToolBar>(&page, "LEFT", 10740, 240, 495, 450, "Toolbar1");
  bar.SetImages({"zoom-in"});
  // Alt+Z presses it, and it is a Tab stop in the Qt view.
  bar.AddButton({"Zoom", "&Zoom", "放大显示", 0});
  bar.on_button_click = [zoom = std::move(on_zoom)](const forms::ToolBar::ToolButton&) { zoom(); };
  auto& grid = form.Place<forms::Grid>(&page, "", 120, 705, 11115, 5595, "DBGrid");
  print.on_click = AttachGridTools(form, grid, std::move(print_job));
  // No rows and no columns before the first query: nothing to show, no cell to stand on.
  ClearResultGrid(grid);
  grid.SetCols(1);
  EnableResultActions(form, false);
  return grid;
}

void EnableResultActions(forms::Form& form, bool has_result) {
  for (const char* name : {"cmdExcel", "Toolbar1"})
    if (forms::Control* c = form.Find(name)) c->SetEnabled(has_result);
}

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
  auto cells = std::make_shared<RecordsetCells>(rs, fields, names);
  long rows = cells->RowCount();
  g.ShowCells(std::move(cells), static_cast<int>(rows) + 1);
  ShowTotals(g, rs, fields, names);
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
  std::string no = RowMaterialNo(state, row);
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
