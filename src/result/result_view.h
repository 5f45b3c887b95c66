#pragma once
// The rows a result grid shows: its view (sort, filters, groups with a 小计 row after each) over
// the result's rows as an index of rows, never a copy of the cells. Every result grid shows its
// rows through one (ShowResultView): find, copy, print and the totals row read the grid, so they
// act on the rows shown, in the order shown.
//
// Grid row 0 is the captions; rows 1.. are the rows shown. A data row shows its number in the
// statement's order under the row numbers and its cells as RecordsetCells shows them; a 小计
// row shows "小计" there, the group's value under the grouped column and, under every column
// the totals row sums, the sum of the group's rows.
//
// Orders: numbers as numbers, dates as dates, texts as the library's collation compares them
// (letter case and trailing blanks ignored, otherwise byte by byte: the order of `Order By` on
// the same column); blank cells (null or all blanks) last in either direction; rows that compare
// equal keep the statement's order. Grouping sorts by the grouped column first (in the
// direction it is sorted by, ascending when it is no key), then by the sort keys.
//
// Filters: a row shows when every filtered column lets it through. Values compare as the column's
// cells do (texts by the collation, numbers by value, dates by the day and time); Contains looks
// in the shown text; Between takes both ends (numbers as numbers, dates as dates).
//
// Held beyond the result: four bytes a row shown (none while the view is plain) and four bytes a
// group; sort keys are worked out per column when asked, in a few passes over the column, and
// let go.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/recordset.h"
#include "forms/controls.h"
#include "forms/grid_view_source.h"
#include "forms/grid_view_state.h"
#include "result/cell_format.h"
#include "result/result_grid.h"

namespace talvex {

using DistinctValue = forms::GridValueCount;

class ResultView : public forms::GridViewSource {
 public:
  // The rows of `rs`'s view as it is now; grid column c (from 1) shows field fields[c - 1]
  // captioned captions[c - 1].
  ResultView(const db::Recordset& rs, std::vector<int> fields, std::vector<std::string> captions);

  std::string CellText(int row, int col) const override;
  // A data row's cell straight from the result's stored text (a copy of every row reads no
  // cell through a string of its own).
  void AppendCellText(int row, int col, std::string& out) const override;
  // What the grid's views show beyond the cells (result_view_source.cc).
  bool IsSubtotalRow(int row) const override;
  forms::GridColumnKind KindOf(int col) const override;

  // Shows the rows `view` asks for. Raises talvex::Error (its message for the user) when a
  // filter cannot apply (a range end that is no number or date); the view then stays as it was.
  void Apply(const forms::GridViewState& view);
  const forms::GridViewState& Applied() const { return applied_; }

  long Rows() const;      // the rows shown, 小计 rows included
  long DataRows() const;  // the result's rows shown
  long AllRows() const;   // the result's rows
  int Cols() const { return static_cast<int>(fields_.size()); }
  int FieldOf(int col) const { return fields_.at(col - 1); }  // the field of grid column col
  // Of grid row `row` (from 1): the result's row it shows (from 0, in the statement's order), -1
  // for a 小计 row or a row out of range.
  long BaseRow(long row) const;
  bool IsSubtotal(long row) const;
  // The places in the recordset's shared rows (Recordset::CellAt) of the data rows shown, in
  // the order shown.
  std::vector<uint32_t> ShownRecordRows() const;
  // The distinct values of grid column `col` among the rows the other columns' filters let
  // through, in the column's ascending order (blanks last), with how many rows hold each.
  std::vector<DistinctValue> Distinct(int col) const;
  // Whether grid column `col` sums in the totals row (and the 小计 rows).
  bool Sums(int col) const;
  const CellFormat& Format(int col) const { return cells_.Format(col); }
  const db::Recordset& Recordset() const { return cells_.Source(); }
  // The bytes the view holds beyond the result (its index of rows and groups).
  size_t HeldBytes() const;

 private:
  struct Keys;  // dense ranks of a column's cells
  Keys KeysOf(int col) const;
  std::vector<uint8_t> Passing(const forms::GridViewState& view, int except) const;
  std::string SubtotalText(long group, int col) const;

  std::vector<int> fields_;
  std::vector<std::string> captions_;
  RecordsetCells cells_;  // the rows in the statement's order
  std::vector<char> sums_;
  forms::GridViewState applied_;
  // The rows shown (indexes into rows_), empty with `plain_`: all rows in order.
  bool plain_ = true;
  std::vector<uint32_t> shown_;
  // Grouped: the end (exclusive, in shown rows) of each group; the group's 小计 row follows it.
  int group_col_ = -1;
  std::vector<uint32_t> group_end_;
  mutable long cached_group_ = -1;
  mutable std::vector<std::string> cached_sums_;
};

// Lays the rows of `rs` into `grid` through a new view, with the totals row, and binds the grid's
// ViewChange to it: the grid's view (its sort, filters and groups cleared, its frozen columns
// kept) is applied whenever the user changes it, the totals row following the rows shown. A view
// that cannot apply is told in a message box and the grid's view goes back to the one shown.
// The grid's columns must be set up (count, widths) before. Returns the view.
std::shared_ptr<ResultView> ShowResultView(forms::Grid& grid, const db::Recordset& rs,
                                           std::vector<int> fields,
                                           std::vector<std::string> captions);
// Gives `to` the filters and the grouping of `from` (grids that show fields of the same result
// through views, the columns matched by field), without its sort: the preview opens on the
// window's rows in the statement's order. Columns that `to` does not show are left out.
void CarryFiltersAndGroups(const forms::Grid& from, forms::Grid& to);
// The view a grid shows its rows through; null when it has none.
std::shared_ptr<const ResultView> ResultViewOf(const forms::Grid& grid);

}  // namespace talvex
