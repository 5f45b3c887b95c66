#pragma once
// A person's hands on a grid's view (sort, filters, freeze, groups) in the Qt view, and what the
// view shows of it. A click on a column's header sorts (ascending, descending, the statement's
// order again; Shift+click adds a further key); the header's filter button opens the column's
// filter pop-up; the context menu of the cells and of the header, and keys, freeze the columns
// left of the current one (冻结列 / 取消冻结, Ctrl+Shift+D), clear every filter (清除全部筛选,
// Ctrl+Shift+L) and group by a column (按本列小计 / 取消小计). Every action reaches the grid
// through its User* entry points; the header marks, the frozen columns and the 小计 rows show
// the grid's view as it is.
//
// Sorting, filtering and grouping need a grid whose rows come through a view
// (forms::GridViewSource); without one the header has no buttons and clicks sort nothing.
#include <QFont>
#include <QVariant>
#include <functional>

#include "forms/controls.h"

class QAction;
class QMenu;

namespace talvex::qt {

class GridFilterPopup;
class GridTable;

class GridViewBinding {
 public:
  // `act` runs a user action on the grid and then lets the window catch up.
  GridViewBinding(forms::Grid& grid, GridTable* table,
                  std::function<void(const std::function<void()>&)> act);
  // Shows the grid's view as it is now; after the table's columns were set up.
  void Update();
  // Opens the filter pop-up of grid column `col`, as its button does; null when the column
  // cannot filter.
  GridFilterPopup* OpenFilter(int col);
  // The menu the cells and the header give for grid column `col` (the caller owns it).
  QMenu* MakeMenu(int col);

 private:
  bool CanView() const;
  void ToggleFreeze();
  forms::Grid& g_;
  GridTable* table_;
  std::function<void(const std::function<void()>&)> act_;
};

// How a row looks: a 小计 row bold on a shaded background, the others as they are (an invalid
// value). `row` is the grid's row; `role` a Qt::ItemDataRole; `font` the table's.
QVariant RowLook(const forms::Grid& grid, int row, int role, const QFont& font);
// Whether the cells of grid row `row` can be selected as data (a 小计 row's cannot).
bool IsDataRow(const forms::Grid& grid, int row);

}  // namespace talvex::qt
