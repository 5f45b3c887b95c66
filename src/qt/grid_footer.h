#pragma once
// The fixed totals row under a grid's table: a strip below the table that paints each column's
// footer text under its column, following the table's column widths, order and sideways scroll.
// The text under the row numbers ("合计 N 行") stays in view as the row numbers do: their column
// is made as wide as it (without row numbers it runs on over the empty footer cells after it). A
// sum shows whole or not at all: one that a scroll or a narrow column would cut is left out, as
// a cut number would read as another one.
#include <QWidget>

#include "forms/controls.h"

class QTableView;

namespace talvex::qt {

class GridFooter : public QWidget {
 public:
  GridFooter(const forms::Grid& grid, QTableView* table, QWidget* parent);
  // The strip's height in pixels (one table row).
  int StripHeight() const;
  // Brings the strip up to date with the grid's footer texts (after they or the font change).
  void Refresh();

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const forms::Grid& grid_;
  QTableView* table_;
};

}  // namespace talvex::qt
