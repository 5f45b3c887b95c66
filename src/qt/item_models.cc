/*
 * Qt item models over form controls. ShapedTableModel's Refresh resets the model when the row or
 * column count changed and otherwise signals every cell and header as changed. ItemsModel lists a
 * combo or list box's lines, and ListViewModel shows a list view's items with an optional check
 * column whose toggles go back to the control through UserCheckItem.
 */
#include "qt/item_models.h"

#include <algorithm>

#include "qt/binding.h"

namespace talvex::qt {

void ShapedTableModel::Refresh() {
  // rows_ and cols_ hold the shape at the last reset, to compare with the counts now.
  int rows = rowCount({}), cols = columnCount({});
  // A new shape needs a reset, since views must query the counts again; the same shape only needs
  // change signals over the whole range.
  if (rows != rows_ || cols != cols_) {
    beginResetModel();
    rows_ = rows, cols_ = cols;
    endResetModel();
    return;
  }
  if (rows > 0 && cols > 0) emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
  if (cols > 0) emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
  // Row headers are signalled only when the model has them.
  if (row_headers_ && rows > 0) emit headerDataChanged(Qt::Vertical, 0, rows - 1);
}

// ------------------------------------------------------------------ combo and list box lines
int ItemsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : items_.ListCount();
}

QVariant ItemsModel::data(const QModelIndex& i, int role) const {
  // Only display and edit text, and only for rows the control has.
  if ((role != Qt::DisplayRole && role != Qt::EditRole) || i.row() >= items_.ListCount()) return {};
  return Q(items_.List(i.row()));
}

// ------------------------------------------------------------------ list view
int ListViewModel::rowCount(const QModelIndex& p) const {
  return p.isValid() ? 0 : lv_.ItemCount();
}

int ListViewModel::columnCount(const QModelIndex& p) const {
  // At least one column, so items show even when no columns were defined.
  return p.isValid() ? 0 : std::max(1, lv_.ColumnCount());
}

QVariant ListViewModel::data(const QModelIndex& i, int role) const {
  if (i.row() >= lv_.ItemCount()) return {};
  if (role == Qt::DisplayRole) return Q(lv_.Cell(i.row(), i.column()));
  if (role == Qt::CheckStateRole && i.column() == CheckColumn() && lv_.CheckBoxes())
    return lv_.ItemAt(i.row()).checked ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool ListViewModel::setData(const QModelIndex& i, const QVariant& v, int role) {
  // Only a check-state change in the check column is taken; any other edit is refused.
  if (role != Qt::CheckStateRole || i.column() != CheckColumn()) return false;
  // The new state goes to the control first, then views are told the cell changed.
  lv_.UserCheckItem(i.row(), v.toInt() == Qt::Checked);
  emit dataChanged(i, i);
  return true;
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (i.column() == CheckColumn() && lv_.CheckBoxes()) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant ListViewModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole || o != Qt::Horizontal || section >= lv_.ColumnCount()) return {};
  return Q(lv_.ColumnAt(section).caption);
}

// The first column with a positive width, e.g. widths 0 and 120 give column 1; 0 when none has
// width.
int ListViewModel::CheckColumn() const {
  for (int c = 0; c < lv_.ColumnCount(); ++c)
    if (lv_.ColumnAt(c).width > 0) return c;
  return 0;
}

}  // namespace talvex::qt
