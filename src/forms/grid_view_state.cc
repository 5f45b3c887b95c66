// The grid's view state and the user actions that change it.
#include "forms/grid_view_state.h"

#include <algorithm>

#include "forms/controls.h"

namespace talvex::forms {

// A linear scan. UserFilter keeps at most one entry per column. The pointer is into `filters` and
// lasts until the view changes.
const GridFilter* GridViewState::FilterOf(int column) const {
  for (const auto& [c, f] : filters)
    if (c == column) return &f;
  return nullptr;
}

// Ranks start at 1 so that 0 can mean no key; e.g. with sort keys on source columns 4 then 2,
// SortRank(2) is 2.
int GridViewState::SortRank(int column) const {
  for (size_t k = 0; k < sort.size(); ++k)
    if (sort[k].column == column) return static_cast<int>(k) + 1;
  return 0;
}

SortDir GridViewState::SortOf(int column) const {
  int rank = SortRank(column);
  if (rank == 0) return SortDir::None;
  return sort[rank - 1].descending ? SortDir::Descending : SortDir::Ascending;
}

// Replaces the view without comparing it and without raising on_view_change, unlike ChangeView,
// which the user actions go through.
void Grid::SetView(GridViewState v) {
  view_ = std::move(v);
  Touch();
}

// A column out of range gives -1, the same value as a column with no source, so callers check a
// single value.
int Grid::SourceCol(int col) const {
  if (col < 0 || col >= cols_) return -1;
  return col_info_[col].source_col;
}

int Grid::ColOfSource(int source_col) const {
  if (source_col < 0) return -1;
  for (int c = 0; c < cols_; ++c)
    if (col_info_[c].source_col == source_col) return c;
  return -1;
}

// In a sparse grid the row is in the top 32 bits of each own_ key. The grid's own cells in rows
// below the fixed rows are dropped, because those rows now show other source rows; header cells
// stay.
void Grid::ShowSourceRows(int rows) {
  if (rows < 0) rows = 0;
  if (sparse_)
    std::erase_if(own_, [this](const auto& e) {
      return (e.first >> 32) >= static_cast<uint64_t>(fixed_rows_);
    });
  rows_ = rows;
  // source_rows_ counts rows only when a cell source is set.
  source_rows_ = source_ ? rows : 0;
  // Keeps the current row inside the new count; e.g. going from 10 rows to 4 moves row 7 to row 3,
  // and 0 rows gives row 0.
  if (row_ >= rows_) row_ = rows_ > 0 ? rows_ - 1 : 0;
  if (row_sel_ >= rows_) row_sel_ = row_;
  ++rows_revision_;
  ++data_revision_;  // other rows, or the same in another order: what a search read is gone
  Touch();
}

void Grid::ChangeView(GridViewState v) {
  // An equal view raises nothing, so repeating an action, such as clearing a filter that is not
  // set, fires no on_view_change.
  if (v == view_) return;
  view_ = std::move(v);
  Touch();
  Raise(on_view_change);
}

void Grid::UserSort(int col, SortDir dir, bool add) {
  int source = SourceCol(col);
  // The change is made on a copy and handed to ChangeView at the end, so an action that leaves the
  // view as it was raises nothing.
  if (!Enabled() || col < fixed_cols_ || source < 0) return;
  GridViewState v = view_;
  auto& keys = v.sort;
  auto it = std::find_if(keys.begin(), keys.end(),
                         [&](const GridSortKey& k) { return k.column == source; });
  // Without add, the keys start over with this column alone. With add, None removes the column's
  // key, an existing key changes direction in place and keeps its rank, and a new key is appended
  // last.
  if (!add) {
    keys.clear();
    if (dir != SortDir::None) keys.push_back({source, dir == SortDir::Descending});
  } else if (dir == SortDir::None) {
    if (it != keys.end()) keys.erase(it);
  } else if (it != keys.end()) {
    it->descending = dir == SortDir::Descending;
  } else {
    keys.push_back({source, dir == SortDir::Descending});
  }
  ChangeView(std::move(v));
}

void Grid::UserClickHeader(int col, bool add) {
  // Cycles None to Ascending to Descending to None; e.g. a plain click on the sole descending key
  // clears the sorting.
  SortDir now = view_.SortOf(SourceCol(col));
  // A plain click on a column that is one of several keys starts over with it alone.
  if (!add && view_.sort.size() > 1) now = SortDir::None;
  SortDir next = now == SortDir::None        ? SortDir::Ascending
                 : now == SortDir::Ascending ? SortDir::Descending
                                             : SortDir::None;
  UserSort(col, next, add);
}

void Grid::UserFilter(int col, GridFilter filter) {
  int source = SourceCol(col);
  if (!Enabled() || col < fixed_cols_ || source < 0) return;
  GridViewState v = view_;
  auto it = std::find_if(v.filters.begin(), v.filters.end(),
                         [&](const auto& f) { return f.first == source; });
  // A column keeps one filter: a new filter replaces the old one at its place in the order.
  if (it != v.filters.end())
    it->second = std::move(filter);
  else
    v.filters.emplace_back(source, std::move(filter));
  ChangeView(std::move(v));
}

void Grid::UserClearFilter(int col) {
  if (!Enabled()) return;
  GridViewState v = view_;
  // A negative column clears all filters; a column with no source maps to -1 and erases nothing.
  if (col < 0) {
    v.filters.clear();
  } else {
    int source = SourceCol(col);
    std::erase_if(v.filters, [&](const auto& f) { return f.first == source; });
  }
  ChangeView(std::move(v));
}

void Grid::UserFreeze(int count) {
  if (!Enabled()) return;
  GridViewState v = view_;
  // E.g. 8 columns with 1 fixed limit the count to 0..7; the inner max keeps the upper bound from
  // going negative.
  v.frozen = std::clamp(count, 0, std::max(0, cols_ - fixed_cols_));
  ChangeView(std::move(v));
}

void Grid::UserGroup(int col) {
  if (!Enabled()) return;
  GridViewState v = view_;
  if (col < 0) {
    v.group = -1;
  } else {
    int source = SourceCol(col);
    // A fixed or sourceless column leaves the grouping as it was and raises nothing.
    if (col < fixed_cols_ || source < 0) return;
    v.group = source;
  }
  ChangeView(std::move(v));
}

std::vector<GridValueCount> Grid::DistinctValues(int col) const {
  int source = SourceCol(col);
  // Empty when no values_of hook is set or the column holds no data.
  if (source < 0 || col < fixed_cols_ || !values_of) return {};
  return values_of(source);
}

}  // namespace talvex::forms
