#pragma once
// The result grid of the document windows: what a window keeps of its last result, and laying
// that result into the grid through its column plan, with the remark columns F1..Fn titled for the
// material class of the current row. The result tab's controls are in result_tab.h, the export of
// the held result in export/result_export.h. Raises what the database raises; its own message is
// "请选择输出字段！".
// The rules are only read: hiding the class number the statement added concerns this result alone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/recordset.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/ui.h"
#include "host/window_context.h"
#include "result/cell_format.h"
#include "result/column_plan.h"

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
  // The recordset's rows shown (their places in its shared rows), and the recordset.
  const std::vector<uint32_t>& Rows() const { return rows_; }
  const db::Recordset& Source() const { return rs_; }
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
// The class number of the last result's row `row` (1-based, in the statement's order); empty
// without one.
std::string RowMaterialNo(const ResultState& state, long row);
// Titles the remark columns of the grid for the class of grid row `row` (as the grid's view shows
// it; a 小计 row has no class); a row without a class
// or whose class has no description leaves them as they were.
void RefreshRemarkCaptions(db::Connection& connection, forms::Grid& grid, const ResultState& state,
                           int row);

}  // namespace talvex
