#pragma once
// The fixed totals row under a grid's table: a strip below the table that paints each column's
// footer text under its column, following the table's column widths, order and sideways scroll.
// The text under the row numbers runs on over the empty footer cells after it.
#include <QWidget>

#include "forms/controls.h"

class QTableView;

namespace talvex::qt {

class GridFooter : public QWidget {
 public:
  GridFooter(const forms::Grid& grid, QTableView* table, QWidget* parent);
  // The strip's height in pixels (one table row).
  int StripHeight() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const forms::Grid& grid_;
  QTableView* table_;
};

}  // namespace talvex::qt
