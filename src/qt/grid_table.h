#pragma once
// The table that shows a grid: a QTableView with a GridHeader (sort marks, filter buttons), whose
// first columns can be frozen: a second view of the same model and selection lies over the left
// part of the table and shows only those columns, so that they stay in view when the table
// scrolls sideways (rows scroll together). A cell under the frozen columns is scrolled clear of
// them when it becomes the current one.
#include <QTableView>
#include <functional>

#include "qt/grid_header.h"

namespace talvex::qt {

class GridTable : public QTableView {
 public:
  explicit GridTable(QWidget* parent);
  GridHeader* Header() const { return header_; }
  // Freezes the columns before logical column `columns` (hidden ones take no room); 0 frees
  // them. Call again after the model's shape, the columns' widths or hidden columns changed.
  void SetFrozen(int columns);
  int Frozen() const { return frozen_; }
  // The view over the frozen columns; null until columns were first frozen.
  QTableView* FrozenView() const { return frozen_view_; }
  // How wide the frozen columns are together (pixels); 0 without.
  int FrozenWidth() const;
  // Where column `logical` starts in the viewport as it is seen: frozen columns where they stay.
  int ColumnViewportX(int logical) const;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // Asked first for each key the table gets; true when it took the key.
  std::function<bool(const QKeyEvent& e)> on_key;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void updateGeometries() override;

 private:
  void PlaceFrozen();
  GridHeader* header_;
  QTableView* frozen_view_ = nullptr;
  GridHeader* frozen_header_ = nullptr;
  QWidget* edge_ = nullptr;  // the line along the frozen columns' right side
  int frozen_ = 0;
  bool syncing_ = false;    // SetFrozen is giving the frozen view its columns
  ScrollMode scroll_mode_;  // the sideways scrolling before any column was frozen
};

}  // namespace talvex::qt
