#pragma once
// The item models the bindings show their controls through. ItemsModel: the lines of a combo box
// or list box (forms::ItemList). ListViewModel: a list view's rows and columns, its check boxes
// with the first column on show. ShapedTableModel: what a table model shares with the view on an
// update (the grid's model is one too, in grid_binding.h).
#include <QAbstractListModel>
#include <QAbstractTableModel>

#include "forms/controls.h"

namespace talvex::qt {

// A table model told of changes by Refresh: a new shape (rows or columns) resets the model; the
// same shape only repaints its cells and headers, so that the view keeps its current cell, its
// selected block and a click in progress (a double-click's first click repaints the view).
class ShapedTableModel : public QAbstractTableModel {
 public:
  // `row_headers`: the rows have headers of their own to repaint (a grid's row numbers).
  ShapedTableModel(QObject* parent, bool row_headers)
      : QAbstractTableModel(parent), row_headers_(row_headers) {}
  // Shows the control as it is now.
  void Refresh();

 private:
  const bool row_headers_;
  int rows_ = -1, cols_ = -1;  // the shape the view was last given
};

class ItemsModel : public QAbstractListModel {
 public:
  ItemsModel(const forms::ItemList& items, QObject* parent)
      : QAbstractListModel(parent), items_(items) {}
  int rowCount(const QModelIndex& parent) const override;
  // The edit role too: an editable combo box shows an item's edit text in its edit line, and
  // compares the line with it when the focus leaves (without it, every pick showed an empty line
  // and leaving the box emptied it).
  QVariant data(const QModelIndex& i, int role) const override;
  // The lines changed: the view reads them all again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const forms::ItemList& items_;
};

class ListViewModel : public ShapedTableModel {
 public:
  ListViewModel(forms::ListView& lv, QObject* parent)
      : ShapedTableModel(parent, /*row_headers=*/false), lv_(lv) {}
  int rowCount(const QModelIndex& p) const override;
  int columnCount(const QModelIndex& p) const override;
  QVariant data(const QModelIndex& i, int role) const override;
  // A tick in a row's check box reaches the list view.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  // The row's check box goes with the first column on show (a key column may be hidden).
  int CheckColumn() const;
  forms::ListView& lv_;
};

}  // namespace talvex::qt
