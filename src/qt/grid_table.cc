/*
 * A QTableView whose leftmost columns can be pinned by a second QTableView laid over its left
 * edge, sharing the model, selection model and delegate. SetFrozen creates that overlay on first
 * use, copies the header callbacks, shown columns and widths into it, and positions it through
 * PlaceFrozen. resizeEvent, updateGeometries and every main-header resize call PlaceFrozen again
 * so the overlay keeps covering the frozen columns. Vertical scroll bars are tied both ways so
 * rows move together, frozen widths pass between the two headers, and syncing_ suppresses that
 * passing while SetFrozen sets widths itself. scrollTo keeps the sideways position for frozen
 * cells and scrolls further for cells that would land under the overlay.
 */
#include "qt/grid_table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace talvex::qt {

GridTable::GridTable(QWidget* parent) : QTableView(parent) {
  header_ = new GridHeader(this);
  setHorizontalHeader(header_);
  // Remembered so that unfreezing restores the scroll mode the table had.
  scroll_mode_ = horizontalScrollMode();
}

int GridTable::FrozenWidth() const {
  if (frozen_ <= 0 || !model()) return 0;
  int w = 0;
  // Bounded by the model's column count in case the model shrank; hidden columns add nothing, e.g.
  // 3 frozen with widths 80, hidden and 60 give 140.
  for (int c = 0; c < std::min(frozen_, model()->columnCount()); ++c)
    if (!isColumnHidden(c)) w += columnWidth(c);
  return w;
}

int GridTable::ColumnViewportX(int logical) const {
  // A frozen column is taken at its unscrolled position, since the overlay never scrolls sideways;
  // others include the scroll offset.
  if (logical < frozen_) return header_->sectionPosition(logical);
  return header_->sectionViewportPosition(logical);
}

void GridTable::SetFrozen(int columns) {
  const int cols = model() ? model()->columnCount() : 0;
  // Negative counts become 0 and counts past the last column freeze all of them; without a model
  // the table unfreezes.
  frozen_ = std::clamp(columns, 0, cols);
  if (frozen_ == 0) {
    if (frozen_view_) {
      // The overlay is kept for a later freeze, only hidden.
      frozen_view_->hide();
      edge_->hide();
    }
    setHorizontalScrollMode(scroll_mode_);
    return;
  }
  if (!frozen_view_) {
    frozen_view_ = new QTableView(this);
    frozen_view_->setObjectName("frozenColumns");
    frozen_view_->setAccessibleName(QString::fromUtf8("冻结列"));
    frozen_header_ = new GridHeader(frozen_view_);
    frozen_view_->setHorizontalHeader(frozen_header_);
    // Sharing the model and selection model makes a selection or current cell made in either view
    // show in both.
    frozen_view_->setModel(model());
    frozen_view_->setSelectionModel(selectionModel());
    // The keys stay with the table; a click in the frozen cells moves its current cell.
    frozen_view_->setFocusPolicy(Qt::NoFocus);
    frozen_view_->verticalHeader()->hide();
    frozen_view_->setFrameShape(QFrame::NoFrame);
    frozen_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_view_->setEditTriggers(editTriggers());
    frozen_view_->setSelectionBehavior(selectionBehavior());
    frozen_view_->setSelectionMode(selectionMode());
    frozen_view_->setWordWrap(wordWrap());
    frozen_view_->setItemDelegate(itemDelegate());
    // Keeps the table's viewport below the overlay so the frozen cells cover it.
    viewport()->stackUnder(frozen_view_);
    // Tied both ways; a slider emits valueChanged only when its value changes, so the pair settles
    // instead of looping.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_view_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(frozen_view_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    // A frozen column's border dragged in either header resizes it in both.
    // (Hiding a section tells it resized to 0: that is no width to pass on.)
    connect(frozen_header_, &QHeaderView::sectionResized, this, [this](int c, int, int size) {
      // Only positive widths of frozen columns are passed, and none while SetFrozen itself is
      // setting them.
      if (!syncing_ && size > 0 && c < frozen_) header_->resizeSection(c, size);
    });
    connect(header_, &QHeaderView::sectionResized, this, [this](int c, int, int size) {
      if (!syncing_ && size > 0 && c < frozen_ && frozen_view_)
        frozen_view_->setColumnWidth(c, size);
      // Any column width may change FrozenWidth, so the overlay is resized after each one.
      PlaceFrozen();
    });
    edge_ = new QWidget(this);
    edge_->setObjectName("frozenEdge");
    edge_->setAutoFillBackground(true);
    edge_->setBackgroundRole(QPalette::Dark);
  }
  // Copied on every call, so callbacks set on the main header after the first freeze reach the
  // overlay when SetFrozen runs again.
  frozen_header_->mark_of = header_->mark_of;
  frozen_header_->has_button = header_->has_button;
  frozen_header_->on_sort_click = header_->on_sort_click;
  frozen_header_->on_filter_click = header_->on_filter_click;
  frozen_view_->setFont(font());
  frozen_view_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  syncing_ = true;
  // Columns past the frozen ones, and ones hidden in the table, are hidden in the overlay.
  for (int c = 0; c < cols; ++c) {
    const bool shown = c < frozen_ && !isColumnHidden(c);
    frozen_view_->setColumnHidden(c, !shown);
    if (shown) frozen_view_->setColumnWidth(c, columnWidth(c));
  }
  syncing_ = false;
  // Aligns the rows at once; the connection only follows later scrolls.
  frozen_view_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  // Pixel by pixel: a column half under the frozen ones is still reachable.
  setHorizontalScrollMode(ScrollPerPixel);
  frozen_view_->show();
  edge_->show();
  edge_->raise();
  PlaceFrozen();
}

void GridTable::PlaceFrozen() {
  if (!frozen_view_ || frozen_ == 0) return;
  const int x = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
  const int w = FrozenWidth();
  // Covers header and viewport but not the horizontal scroll bar below them.
  const int h = horizontalHeader()->height() + viewport()->height();
  frozen_view_->setGeometry(x, frameWidth(), w, h);
  // The 2-pixel edge straddles the overlay's right border, starting one pixel inside it.
  edge_->setGeometry(x + w - 1, frameWidth(), 2, h);
}

void GridTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (frozen_ == 0 || !index.isValid()) {
    QTableView::scrollTo(index, hint);
    return;
  }
  QScrollBar* bar = horizontalScrollBar();
  if (index.column() < frozen_) {
    // A frozen column is always in view: only the rows scroll.
    const int keep = bar->value();
    QTableView::scrollTo(index, hint);
    bar->setValue(keep);
    return;
  }
  QTableView::scrollTo(index, hint);
  // If the cell still starts under the overlay, scroll left by the overlap, e.g. frozen width 140
  // and cell at 100 move the bar back 40.
  const int left = visualRect(index).left(), covered = FrozenWidth();
  if (left < covered) bar->setValue(bar->value() - (covered - left));
}

void GridTable::keyPressEvent(QKeyEvent* e) {
  // on_key is asked first; a key it takes never reaches the table's own handling.
  if (on_key && on_key(*e)) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void GridTable::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  // Placed after the base class has laid out its header and viewport, whose sizes PlaceFrozen
  // reads.
  PlaceFrozen();
}

void GridTable::updateGeometries() {
  QTableView::updateGeometries();
  PlaceFrozen();
}

}  // namespace talvex::qt
