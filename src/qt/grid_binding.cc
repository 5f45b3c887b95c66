#include "qt/grid_binding.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "qt/grid_footer.h"

namespace talvex::qt {

// ------------------------------------------------------------------ the model
GridModel::GridModel(const forms::Grid& g, QTableView* view)
    : ShapedTableModel(view, /*row_headers=*/true), g_(g), view_(view) {}

int GridModel::rowCount(const QModelIndex& p) const {
  return p.isValid() ? 0 : std::max(0, g_.Rows() - g_.FixedRows());
}

int GridModel::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : g_.Cols(); }

QVariant GridModel::data(const QModelIndex& i, int role) const {
  int r = i.row() + g_.FixedRows();
  if (r >= g_.Rows() || i.column() >= g_.Cols()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return Q(g_.TextMatrix(r, i.column()));
    case Qt::TextAlignmentRole: {
      using A = forms::Grid::Align;
      switch (g_.ColAlignment(i.column())) {
        case A::Right:
          return int(Qt::AlignRight | Qt::AlignVCenter);
        case A::Center:
          return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default:
          return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    }
    case Qt::ToolTipRole: {
      // The whole text of a cell that its column clips.
      const std::string& text = g_.TextMatrix(r, i.column());
      if (text.empty()) return {};
      QString q = Q(text);
      int room = view_->columnWidth(i.column()) - 2 * kCellMargin;
      if (QFontMetrics(view_->font()).horizontalAdvance(q) <= room) return {};
      return q;
    }
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  // A caption over numbers stands right, over its numbers (as on paper).
  if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section < g_.Cols() &&
      g_.ColAlignment(section) == forms::Grid::Align::Right)
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) {
    // The fixed column (row numbers) is the vertical header: it stays in place when the grid
    // scrolls sideways and is as wide as its widest text.
    int r = section + g_.FixedRows();
    if (g_.FixedCols() > 0 && r < g_.Rows()) return Q(g_.TextMatrix(r, 0));
    return section + 1;
  }
  if (g_.FixedRows() == 0 || section >= g_.Cols()) return {};
  return Q(g_.TextMatrix(0, section));
}

// ------------------------------------------------------------------ the binding
GridBinding::GridBinding(FormView& v, forms::Grid& c, QWidget* parent) : Binding(v, c), g_(c) {
  w_ = table_ = new QTableView(parent);
  model_ = new GridModel(c, table_);
  table_->setModel(model_);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // One block of cells (a drag, Shift+click, row numbers), for copying.
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->setWordWrap(false);
  footer_ = new GridFooter(c, table_, parent);
  footer_->hide();
  // Tab leaves the grid for the next control (the arrow keys move between cells).
  table_->setTabKeyNavigation(false);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionsMovable(true);
  QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged,
                   [this](const QModelIndex&) { SelectionToGrid(); });
  QObject::connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged,
                   [this](const QItemSelection&, const QItemSelection&) { SelectionToGrid(); });
  // A dragged border (or a double-click on it, which fits the column) and a dragged column
  // reach the grid, so its owner sees and keeps the user's layout.
  QObject::connect(header, &QHeaderView::sectionResized, [this](int col, int, int size) {
    if (updating_ || size <= 0 || view_.property("talvex_syncing").toBool()) return;
    // Recorded without a redraw: a redraw would reset the header in the middle of a drag.
    g_.UserSetColWidth(col, Twips(size));
    seen_ = g_.revision();
  });
  QObject::connect(header, &QHeaderView::sectionMoved, [this](int, int from, int to) {
    if (updating_) return;
    updating_ = true;
    table_->horizontalHeader()->moveSection(to, from);  // the grid itself moves the column
    updating_ = false;
    Act([&] { g_.UserMoveColumn(from, to); });
  });
}

void GridBinding::Place() {
  const int strip = g_.HasFooter() ? footer_->StripHeight() : 0;
  const int band = Px(g_.TopBand());  // a bar lies there (the find bar)
  const int height = std::max(1, Px(g_.Height()) - band);
  table_->setGeometry(Px(g_.Left()), Px(g_.Top()) + band, std::max(1, Px(g_.Width())),
                      std::max(1, height - strip));
  if (strip > 0)
    footer_->setGeometry(table_->x(), table_->geometry().bottom() + 1, table_->width(), strip);
  footer_->setVisible(strip > 0 && table_->isVisibleTo(table_->parentWidget()));
  footer_->update();
}

void GridBinding::Update() {
  if (!g_.Redraw()) return;  // hidden while filling
  updating_ = true;
  model_->Refresh();
  table_->verticalHeader()->setVisible(g_.FixedCols() > 0);
  bool new_cells = cells_seen_ != g_.CellsRevision();
  cells_seen_ = g_.CellsRevision();
  for (int c = 0; c < g_.Cols(); ++c) {
    long w = g_.ColWidth(c);
    table_->setColumnHidden(c, w == 0 || c < g_.FixedCols());
    // A column of a given width is still as wide as its sum: a sum is never cut.
    if (w > 0) table_->setColumnWidth(c, std::max(Px(w), FooterWidth(c)));
    // A column the grid leaves to its default width is as wide as its caption and texts
    // (dates with their times, numbers with their decimals) and its sum in the totals row
    // (bold), up to a limit: a sum cut at the left would read as another number.
    if (w < 0 && new_cells && c >= g_.FixedCols()) {
      table_->resizeColumnToContents(c);
      int want = std::min(table_->columnWidth(c) + 2 * GridModel::kCellMargin, kMaxFittedWidth);
      table_->setColumnWidth(c, std::max(want, FooterWidth(c)));
    }
  }
  int r = g_.Row() - g_.FixedRows();
  if (r >= 0 && r < model_->rowCount({}) && table_->currentIndex() != model_->index(r, g_.Col()))
    table_->setCurrentIndex(model_->index(r, g_.Col()));
  // A cell that code moves to (the find bar's) is scrolled into view, also when it was the
  // current one already.
  if (r >= 0 && r < model_->rowCount({}) &&
      (g_.Row() != row_seen_ || g_.Col() != col_seen_ || g_.TopBand() != band_seen_))
    table_->scrollTo(model_->index(r, g_.Col()));
  row_seen_ = g_.Row(), col_seen_ = g_.Col(), band_seen_ = g_.TopBand();
  // The selected block, also one chosen by code (a script), shows as the user's would.
  int r2 = g_.RowSel() - g_.FixedRows();
  if (r >= 0 && r < model_->rowCount({}) && r2 >= 0 && r2 < model_->rowCount({}) &&
      g_.Col() < g_.Cols() && g_.ColSel() < g_.Cols()) {
    QItemSelection block(model_->index(std::min(r, r2), std::min(g_.Col(), g_.ColSel())),
                         model_->index(std::max(r, r2), std::max(g_.Col(), g_.ColSel())));
    if (table_->selectionModel()->selection() != block)
      table_->selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
  }
  SetFontOf(table_, g_.font());
  footer_->Refresh();
  updating_ = false;
}

int GridBinding::FooterWidth(int c) const {
  if (!g_.HasFooter() || c < g_.FixedCols() || g_.FooterText(c).empty()) return 0;
  QFont bold = table_->font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(Q(g_.FooterText(c))) + 2 * GridModel::kCellMargin;
}

void GridBinding::SelectionToGrid() {
  QModelIndex cur = table_->currentIndex();
  if (updating_ || !cur.isValid()) return;
  int top = cur.row(), bottom = cur.row(), left = cur.column(), right = cur.column();
  for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
    top = std::min(top, range.top()), bottom = std::max(bottom, range.bottom());
    left = std::min(left, range.left()), right = std::max(right, range.right());
  }
  int row_sel = cur.row() == top ? bottom : top;
  int col_sel = cur.column() == left ? right : left;
  const int fixed = g_.FixedRows();
  Act([&] { g_.UserSelectRange(cur.row() + fixed, cur.column(), row_sel + fixed, col_sel); });
}

}  // namespace talvex::qt
