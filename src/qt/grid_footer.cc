/*
 * Paints a one-row totals strip under a table, placing each column's footer text from the grid
 * under that column as the table currently lays it out. The constructor ties the horizontal scroll
 * bar and the header's resize, move and geometry signals to a repaint, and watches the table so
 * the strip shows and hides with it. Refresh must follow any change of footer texts or font: it
 * widens the table's row-number column to fit column 0's label, then repaints. paintEvent draws
 * the sums clipped to the column area and skips any that would be cut, then draws the label up to
 * the first sum. When the table is a GridTable, it also supplies the frozen columns' positions and
 * width.
 */
#include "qt/grid_footer.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include "qt/grid_table.h"

namespace talvex::qt {

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
constexpr int kMargin = 4;
}  // namespace

GridFooter::GridFooter(const forms::Grid& grid, QTableView* table, QWidget* parent)
    : QWidget(parent), grid_(grid), table_(table) {
  setObjectName("gridFooter");
  // The strip only paints; mouse events fall through to what lies under it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto repaint = [this] { update(); };
  connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
  connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
  connect(table->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
  connect(table->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
  // The strip shows and hides with its table.
  table->installEventFilter(this);
}

// One default row height plus 2 pixels for the outline drawn along the top and bottom edges, e.g.
// rows of 30 give a strip of 32.
int GridFooter::StripHeight() const { return table_->verticalHeader()->defaultSectionSize() + 2; }

void GridFooter::Refresh() {
  // The row numbers' column holds the label whole, wherever the grid is scrolled.
  int label = 0;
  // The width stays 0 without a footer, without columns or with an empty label, so a widening from
  // an earlier label is released.
  if (grid_.HasFooter() && grid_.Cols() > 0 && !grid_.FooterText(0).empty()) {
    QFont bold = table_->font();
    bold.setBold(true);
    // E.g. a label 80 pixels wide in bold asks for a row-number column of at least 88.
    label = QFontMetrics(bold).horizontalAdvance(Q(grid_.FooterText(0))) + 2 * kMargin;
  }
  if (table_->verticalHeader()->minimumWidth() != label)
    table_->verticalHeader()->setMinimumWidth(label);
  update();
}

bool GridFooter::eventFilter(QObject* watched, QEvent* event) {
  // Shown only while the table is visible within its parent and the grid has a footer.
  if (watched == table_ &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    setVisible(table_->isVisibleTo(table_->parentWidget()) && grid_.HasFooter());
  // The filter never consumes the table's events.
  return QWidget::eventFilter(watched, event);
}

void GridFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Background and outline are painted even when the grid has no footer, so the strip never shows
  // stale text.
  p.fillRect(rect(), palette().color(QPalette::Button));
  p.setPen(palette().color(QPalette::Mid));
  // Shrunk by one pixel so the outline's right and bottom lines fall inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!grid_.HasFooter()) return;
  QFont bold = table_->font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(palette().color(QPalette::ButtonText));
  const int frame = table_->frameWidth();
  // The columns' area starts after the table frame and a visible row-number header, and ends
  // before a visible vertical scroll bar, e.g. frame 1, header 40, width 500, scroll bar 15: left
  // 41, right 484.
  const int left =
      frame + (table_->verticalHeader()->isVisible() ? table_->verticalHeader()->width() : 0);
  const int right =
      width() - frame -
      (table_->verticalScrollBar()->isVisible() ? table_->verticalScrollBar()->width() : 0);
  QHeaderView* header = table_->horizontalHeader();
  // Bounded by the header's count so no section index lies past it.
  const int cols = std::min(grid_.Cols(), header->count());
  // The columns' sums, clipped to the columns' area.
  int label_end = right;
  p.save();
  p.setClipRect(QRect(left, 0, std::max(0, right - left), height()));
  const QFontMetrics metrics(bold);
  // Frozen columns keep their sums in place; a sum that scrolls under them is cut.
  auto* grid_table = dynamic_cast<GridTable*>(table_);
  const int frozen = grid_table ? grid_table->Frozen() : 0;
  const int frozen_right = left + (grid_table ? grid_table->FrozenWidth() : 0);
  // Fixed columns, column 0 among them, get no sum here; column 0's text is the label drawn below.
  for (int c = grid_.FixedCols(); c < cols; ++c) {
    if (header->isSectionHidden(c) || grid_.FooterText(c).empty()) continue;
    const int x = grid_table ? grid_table->ColumnViewportX(c) : header->sectionViewportPosition(c);
    QRect cell(left + x, 0, header->sectionSize(c), height());
    label_end = std::min(label_end, std::max(left, cell.left()));
    const QString text = Q(grid_.FooterText(c));
    QRect room = cell.adjusted(kMargin, 0, -kMargin, 0);
    const int width = metrics.horizontalAdvance(text);
    bool right_aligned = grid_.ColAlignment(c) == forms::Grid::Align::Right;
    int start = right_aligned ? room.right() + 1 - width : room.left();
    // A frozen column's sum may start anywhere in the area; a scrolled column's must start right
    // of the frozen columns, or it would be drawn under them.
    if (start < (c < frozen ? left : frozen_right) || start + width > right)
      continue;  // cut, it would read as another number
    // The rectangle is exactly the text's width, so no clipping is needed within it.
    p.drawText(QRect(start, 0, width, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
  }
  // Dropping the clip lets the label be drawn in the row-number area, left of the columns' area.
  p.restore();
  // The label under the row numbers (as wide as it: see Refresh), running on to the first sum
  // shown.
  if (cols > 0 && !grid_.FooterText(0).empty())
    p.drawText(QRect(frame + kMargin, 0, std::max(0, label_end - frame - 2 * kMargin), height()),
               Qt::AlignLeft | Qt::AlignVCenter, Q(grid_.FooterText(0)));
}

}  // namespace talvex::qt
