#pragma once
// The grid in Qt: a QTableView over a forms::Grid, with the totals strip (GridFooter) under it.
//
// GridModel is the table's model: the grid's cells below its fixed rows, the fixed row's texts as
// the column captions and the fixed column's as the row numbers (the vertical header, which stays
// in place when the grid scrolls sideways), each column aligned as the grid says, and a cell's
// whole text as its tooltip when the column clips it. Refresh (ShapedTableModel) keeps the current
// cell and the selected block as the user left them while the grid's shape stays.
//
// GridBinding makes the table and the strip and keeps them in step with the grid both ways: the
// user's current cell, selected block, dragged column borders and moved columns reach the grid;
// the grid's shape, texts, current cell (scrolled into view), selected block (also one chosen by
// code), column widths (a default width fitted to the column's texts and sum) and font reach the
// table. Hidden while the grid fills (Redraw off).
#include <cstdint>

#include "qt/binding.h"
#include "qt/item_models.h"

class QTableView;

namespace talvex::qt {

class GridFooter;

class GridModel : public ShapedTableModel {
 public:
  GridModel(const forms::Grid& g, QTableView* view);
  int rowCount(const QModelIndex& p) const override;
  int columnCount(const QModelIndex& p) const override;
  QVariant data(const QModelIndex& i, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // Room a cell's frame takes beside its text, per side (pixels).
  static constexpr int kCellMargin = 4;

 private:
  const forms::Grid& g_;
  QTableView* view_;
};

class GridBinding : public Binding {
 public:
  GridBinding(FormView& v, forms::Grid& c, QWidget* parent);
  void Place() override;
  void Update() override;

 private:
  static constexpr int kMaxFittedWidth = 320;
  // The width column `c` needs to show its sum whole (bold, within the cell's margins); 0 without.
  int FooterWidth(int c) const;
  // The current cell and the selected block reach the grid: the current cell is one corner,
  // the opposite corner of the block the other.
  void SelectionToGrid();

  forms::Grid& g_;
  QTableView* table_;
  GridModel* model_;
  GridFooter* footer_;
  uint64_t cells_seen_ = 0;
  int row_seen_ = -1, col_seen_ = -1;
  long band_seen_ = 0;
  bool updating_ = false;
};

}  // namespace talvex::qt
