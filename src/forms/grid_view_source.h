#pragma once
// A cell source that shows a grid's rows through a view (sort, filters, groups) tells the views
// of the grid what they show beyond the cells: which rows are 小计 rows, what kind of values a
// column holds (a number or date column also filters by a range), and a column's distinct
// values with their counts (a column's filter lists them). Columns are the source's columns
// (Grid::SourceCol); rows are the grid's rows (row 1 the first row shown).
#include <string>
#include <vector>

#include "forms/controls.h"

namespace talvex::forms {

enum class GridColumnKind { Text, Number, Date };

struct GridValueCount {
  std::string text;  // as the column shows it; "" for the blank cells
  long count = 0;
};

class GridViewSource : public GridCellSource {
 public:
  virtual bool IsSubtotalRow(int row) const = 0;
  virtual GridColumnKind KindOf(int col) const = 0;
  // The values among the rows the other columns' filters let through, in the column's
  // ascending order (blanks last), with how many rows hold each.
  virtual std::vector<GridValueCount> ValueCounts(int col) const = 0;
};

// The grid's cell source as a view source; null when its cells come from elsewhere.
inline const GridViewSource* ViewSourceOf(const Grid& grid) {
  return dynamic_cast<const GridViewSource*>(grid.CellSource().get());
}

}  // namespace talvex::forms
