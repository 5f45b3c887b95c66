#pragma once
// The result grid of the document windows: lays a query result into the grid through its column
// plan, titles the remark columns F1..Fn for the material class of the current row, and writes the
// export table. Raises what the database raises; its own message is "请选择输出字段！".
// The rules are only read: hiding the class number the statement added concerns this result alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/recordset.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/print_job.h"
#include "forms/ui.h"
#include "host/window_context.h"
#include "result/cell_format.h"
#include "result/column_plan.h"
#include "result/export_table.h"

namespace talvex {

// What a window keeps of its last successful query.
struct ResultState {
  std::optional<db::Recordset> ResultRecordset;  // also the viewer's recordset
  std::optional<db::Recordset> ResultRules;
  ColumnPlan Plan;
  std::vector<long> CaptionRows;  // 0-based rows of GridRecordset that are caption rows
  int16_t RemarkFieldCount = 0;
  int16_t FirstRemarkColumn = -1;
  // The result in the grid's row order (grid row k: its k-th row), for reading a row's class
  // number when asked; its cursor moves.
  mutable std::optional<db::Recordset> GridRows;
  // The export table's name once it is written. It is written when the export first needs it
  // (ExportTableOf), from ResultRecordset and Plan, while ExportPending says it is still due.
  std::string ExportTable;
  bool ExportPending = false;
  std::string PageClassNo;                   // the material page's class number, emptied
  std::optional<db::Recordset> Description;  // the last description row read
};

// The cells of a recordset as the result grids show them: row 0 the captions (column 0 empty),
// row k the number k and the values of `fields` of the k-th row of the recordset's view as it was
// when given, each column in its one format (cell_format.h; a null empty). The rows are read
// when shown, never copied; a column's format is worked out when its first cell is read.
class RecordsetCells : public forms::GridCellSource {
 public:
  RecordsetCells(const db::Recordset& rs, std::vector<int> fields,
                 std::vector<std::string> captions);
  std::string CellText(int row, int col) const override;
  void AppendCellText(int row, int col, std::string& out) const override;
  long RowCount() const { return static_cast<long>(rows_.size()); }
  // The format of grid column `col` (1-based, as the cells count).
  const CellFormat& Format(int col) const;

 private:
  db::Recordset rs_;
  std::vector<uint32_t> rows_;
  std::vector<int> fields_;
  std::vector<std::string> captions_;
  mutable std::vector<std::optional<CellFormat>> formats_;
};

// (FillResultGrid and ShowPreparedResult give the grid its totals row too: see grid_totals.h.)

// A result made ready in the database, before anything is shown: the remark-field count and the
// column plan. Touches no form, so it may run off the window's thread.
struct PreparedResult {
  db::Recordset result, rules;
  int16_t remark_field_count = 0;
  ColumnPlan plan;
  std::optional<db::Recordset> shown_rules;  // the rules with the added class number hidden
};
PreparedResult PrepareResult(const WindowContext& context, const db::Recordset& result,
                             const db::Recordset& rules, bool material_no_added);
// Takes a prepared result into the result state and lays it into the grid (the window's thread).
void ShowPreparedResult(const WindowContext& context, const PreparedResult& prepared,
                        ResultState& state, forms::Grid& grid, forms::Ui& ui);
// Both steps at once.
void FillResultGrid(const WindowContext& context, const db::Recordset& result,
                    const db::Recordset& rules, ResultState& state, forms::Grid& grid,
                    bool material_no_added, forms::Ui& ui);
void ClearResultGrid(forms::Grid& grid);
// Lays a recordset into a grid as the preview and the viewer show it: a row-number column, then a
// column per field keyed by its name (header: the field name, numbers right-aligned), the rows'
// trimmed texts (null left empty), and the totals row. Leaves redraw off for the caller to finish.
void BindRecordsetToGrid(db::Recordset& rs, forms::Grid& grid);
// The controls of a result tab inside `page`: "To Excel..", 打印, the tool bar with Zoom and the
// grid DBGrid with its find bar (see AttachGridTools); the first two actions are the window's
// handlers, 打印 (and Ctrl+P) prints what `print_job` gives. Returns the grid, empty. Export and
// zoom start disabled: they have nothing to act on before a query (see EnableResultActions).
forms::Grid& BuildResultTab(forms::Form& form, forms::Frame& page, std::function<void()> on_excel,
                            std::function<void()> on_zoom,
                            std::function<std::optional<forms::PrintJob>()> print_job);
// Enables "To Excel.." and Zoom of the result tab of `form` while there is a result to act on.
void EnableResultActions(forms::Form& form, bool has_result);
// The export table of the last result: written now (caption rows and description row with it)
// when it is still due, so the rows are walked only when the user exports. With `ui` the writing
// runs as long work that the user can cancel (it touches only the database; the state is taken
// on the caller's thread). Empty without a result to export. Raises what the database raises
// (a cancel too); the table then stays due.
const std::string& ExportTableOf(const WindowContext& context, ResultState& state,
                                 forms::Ui* ui = nullptr);
// The rows of the export table of the last result, read back from the table. The table must
// have been written (ExportTableOf).
db::Recordset ExportRows(db::Connection& connection, const ResultState& state);
// The export table's rows of the last result, made from the result as the table was written
// (ExportRowMaker): the result in the statement's order, whatever its clones were set to since.
// Empty without a result.
std::optional<ExportRowMaker> ExportRowsOf(db::Connection& connection, const ResultState& state);
// The last result exported to a new workbook under `title`: the export table's rows (caption rows
// and all) under the title merged over all fields of the result, without the hidden columns (the
// class number the grid shows with width 0); the columns of numeric fields become number cells,
// those of date fields date cells in the grid's look. Returns the workbook's path; empty when
// nothing was kept (also when the last result has no export table: it showed nothing).
std::string ExportResultWorkbook(db::Connection& connection, const ResultState& state,
                                 const std::string& title, forms::Ui& ui);
// The class number of grid row `row` (1-based) of the last result; empty without one.
std::string RowMaterialNo(const ResultState& state, long row);
// Titles the remark columns of the grid for the class of grid row `row`; a row without a class
// or whose class has no description leaves them as they were.
void RefreshRemarkCaptions(db::Connection& connection, forms::Grid& grid, const ResultState& state,
                           int row);

}  // namespace talvex
