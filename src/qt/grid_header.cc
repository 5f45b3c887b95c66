/*
 * A horizontal header that draws a filter funnel at each section's right end and a sort mark left
 * of it, with the caption narrowed to keep clear of both. mark_of and has_button supply what each
 * section shows; unset, there are no sort marks and every section has a button. MarksWidth is the
 * one measure used both to narrow the caption when painting and to widen the fitted section size,
 * so a fitted column leaves room for its marks. A left press on a button goes to on_filter_click
 * and never reaches QHeaderView; any other press records Shift so the click's sort request can
 * carry it.
 */
#include "qt/grid_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

namespace talvex::qt {

namespace {
constexpr int kGap = 3;  // between the caption, the sort mark and the button
}  // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(true);
  // QHeaderView reports the click on release; add_key_ was set at the press that began it.
  connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
    if (on_sort_click) on_sort_click(logical, add_key_);
  });
}

QString GridHeader::SortText(const Mark& m) const {
  // A rank of 0 or less gives no text, so MarksWidth reserves nothing for it.
  if (m.rank <= 0) return {};
  // E.g. rank 2 descending gives the descending triangle followed by "2".
  return QString(m.descending ? QChar(0x25BC) : QChar(0x25B2)) + QString::number(m.rank);
}

int GridHeader::MarksWidth(int logical) const {
  int w = 0;
  // E.g. a button and no sort key take 14 + 3 = 17 pixels.
  if (HasButton(logical)) w += kButtonWidth + kGap;
  QString sort = SortText(MarkOf(logical));
  if (!sort.isEmpty()) w += fontMetrics().horizontalAdvance(sort) + kGap;
  return w;
}

QRect GridHeader::ButtonRectIn(const QRect& section) const {
  // The button ends kGap pixels inside the section's right edge and is inset one pixel top and
  // bottom, e.g. a section spanning x 100 to 199 gives a button from 183 to 196.
  return QRect(section.right() - kGap - kButtonWidth + 1, section.top() + 1, kButtonWidth,
               section.height() - 2);
}

QRect GridHeader::FilterButtonRect(int logical) const {
  // An empty rectangle contains no point, so a press there is never taken for the button.
  if (logical < 0 || logical >= count() || isSectionHidden(logical) || !HasButton(logical))
    return {};
  // In viewport coordinates, the same as a mouse event's position in the header.
  QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
  return ButtonRectIn(section);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!rect.isValid()) return;
  const Mark mark = MarkOf(logical);
  const int room = MarksWidth(logical);
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  initStyleOptionForIndex(&opt, logical);
  opt.rect = rect;
  painter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
  // The caption keeps clear of the marks (a caption over numbers stands right, next to them).
  QStyleOptionHeader label = opt;
  label.rect = rect.adjusted(0, 0, -room, 0);
  // A filtering column's caption is drawn bold.
  if (mark.filtered) {
    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
  }
  style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
  painter->restore();

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // The sort mark ends at the button's left edge, or at the section's edge without a button.
  int right = rect.right() + 1;
  if (HasButton(logical)) {
    QRect b = ButtonRectIn(rect);
    right = b.left();
    // A funnel: outlined while the column shows every row, filled while it filters.
    const double cx = b.center().x() + 0.5, top = b.center().y() - 4.5;
    QPainterPath funnel;
    funnel.moveTo(cx - 5.5, top);
    funnel.lineTo(cx + 5.5, top);
    funnel.lineTo(cx + 1.5, top + 4.5);
    funnel.lineTo(cx + 1.5, top + 9);
    funnel.lineTo(cx - 1.5, top + 10);
    funnel.lineTo(cx - 1.5, top + 4.5);
    funnel.closeSubpath();
    const QColor ink = mark.filtered ? palette().color(QPalette::Highlight)
                                     : palette().color(QPalette::Mid).darker(130);
    painter->setPen(QPen(ink, 1.2));
    painter->setBrush(mark.filtered ? QBrush(ink) : QBrush(Qt::NoBrush));
    painter->drawPath(funnel);
  }
  QString sort = SortText(mark);
  if (!sort.isEmpty()) {
    const int w = fontMetrics().horizontalAdvance(sort);
    // The sort mark ends kGap pixels left of `right`, matching the room MarksWidth reserved.
    QRect r(right - kGap - w, rect.top(), w, rect.height());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(r, Qt::AlignCenter, sort);
  }
  painter->restore();
}

QSize GridHeader::sectionSizeFromContents(int logical) const {
  QSize s = QHeaderView::sectionSizeFromContents(logical);
  s.setWidth(s.width() + MarksWidth(logical));
  return s;
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const int logical = logicalIndexAt(pos);
  // Accepted and not passed on, so the press neither selects the column, starts a drag, nor ends
  // in a sort click.
  if (e->button() == Qt::LeftButton && logical >= 0 && FilterButtonRect(logical).contains(pos)) {
    // The button is no part of the section: no column selected, no drag, no sort.
    e->accept();
    if (on_filter_click) on_filter_click(logical);
    return;
  }
  // Shift held at the press decides whether the click adds a sort key or replaces the keys.
  add_key_ = e->modifiers() & Qt::ShiftModifier;
  QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* e) {
  // A quick second press on the button opens the filter again rather than fitting a column.
  const QPoint pos = e->position().toPoint();
  const int logical = logicalIndexAt(pos);
  // A double press on the button is swallowed, as the first press already opened the filter.
  if (e->button() == Qt::LeftButton && logical >= 0 && FilterButtonRect(logical).contains(pos)) {
    e->accept();
    return;
  }
  QHeaderView::mouseDoubleClickEvent(e);
}

}  // namespace talvex::qt
