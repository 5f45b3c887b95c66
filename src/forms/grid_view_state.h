#pragma once
// What a grid's view is: the keys its rows are sorted by, the filters of its columns, the column
// it is grouped by (a 小计 row after each group) and how many columns stay in view when it
// scrolls right. Plain values: the grid holds one (Grid::View), user actions change it, and a
// model of the rows (result/result_view.h) makes the rows follow it.
//
// Columns are named by the column of the grid's cell source (Grid::SourceCol), so a view stays
// with its columns when the user moves them.
#include <string>
#include <utility>
#include <vector>

namespace talvex::forms {

enum class SortDir { None, Ascending, Descending };

struct GridSortKey {
  int column = -1;
  bool descending = false;
  bool operator==(const GridSortKey&) const = default;
};

struct GridFilter {
  enum class Kind { Values, Contains, Between };
  Kind kind = Kind::Values;
  // Values: the values let through, as the column shows them ("" stands for the blank cells).
  std::vector<std::string> values;
  // Contains: a text the shown cell holds (ASCII letters without regard to case).
  std::string text;
  // Between: both ends included, as the column's cells are typed (a number, a date); an empty
  // end is open.
  std::string low, high;
  bool operator==(const GridFilter&) const = default;

  static GridFilter Values(std::vector<std::string> values) {
    GridFilter f;
    f.values = std::move(values);
    return f;
  }
  static GridFilter Contains(std::string text) {
    GridFilter f;
    f.kind = Kind::Contains;
    f.text = std::move(text);
    return f;
  }
  static GridFilter Between(std::string low, std::string high) {
    GridFilter f;
    f.kind = Kind::Between;
    f.low = std::move(low);
    f.high = std::move(high);
    return f;
  }
};

// A distinct value of a column as it shows ("" for the blank cells) and the rows holding it.
struct GridValueCount {
  std::string text;
  long count = 0;
  bool operator==(const GridValueCount&) const = default;
};

struct GridViewState {
  std::vector<GridSortKey> sort;                    // the first key first
  std::vector<std::pair<int, GridFilter>> filters;  // one a column, in the order given
  int group = -1;                                   // the grouped column, -1: none
  int frozen = 0;  // the columns after the fixed ones that stay in view
  bool operator==(const GridViewState&) const = default;

  // The filter of `column`, or null.
  const GridFilter* FilterOf(int column) const;
  // The rank of `column` among the sort keys (1 for the first), 0 when it sorts nothing.
  int SortRank(int column) const;
  // The direction `column` sorts in (None when it is no key).
  SortDir SortOf(int column) const;
  // Whether the rows are in the statement's order, all shown, ungrouped (frozen columns aside).
  bool Plain() const { return sort.empty() && filters.empty() && group < 0; }
};

}  // namespace talvex::forms
