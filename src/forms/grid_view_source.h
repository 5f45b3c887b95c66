#pragma once
// A cell source that shows a grid's rows through a view (sort, filters, groups) tells the views
// of the grid what they show beyond the cells: which rows are 小计 rows, and what kind of values
// a column holds (a number or date column also filters by a range). Columns are the source's
// columns (Grid::SourceCol); rows are the grid's rows (row 1 the first row shown). A column's
// distinct values come from the grid (Grid::DistinctValues).
#include "forms/controls.h"

namespace talvex::forms {

enum class GridColumnKind { Text, Number, Date };

class GridViewSource : public GridCellSource {
 public:
  virtual bool IsSubtotalRow(int row) const = 0;
  virtual GridColumnKind KindOf(int col) const = 0;
};

// The grid's cell source as a view source; null when its cells come from elsewhere.
inline const GridViewSource* ViewSourceOf(const Grid& grid) {
  return dynamic_cast<const GridViewSource*>(grid.CellSource().get());
}

}  // namespace talvex::forms
