/*
 * Paints list-box lines in two layouts. Both paint methods let the style draw the item with its
 * text removed, then write the text themselves in the rectangle the style keeps for it.
 * UnitCellDelegate places each stretch between U+E009 pads at a unit offset, one unit being the
 * width of '0' in the font. TabCellDelegate places tab-separated fields at starts that Fit
 * computes from all lines; until Fit runs, every field starts at 0 and the width hint is only the
 * margins.
 */
#include "qt/list_delegates.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "qt/binding.h"

namespace talvex::qt {

namespace {

// Draws the item of `o` without its text (its frame, its selection) and readies the painter to
// write the text (the item's font, the pen of a selected or plain line); returns where the text
// goes. The caller restores the painter.
QRect DrawItemWithoutText(QPainter* p, QStyleOptionViewItem& o) {
  // Only the text is cleared, so the style paints the frame and selection alone; the caller kept
  // its own copy of the text.
  o.text.clear();
  const QWidget* w = o.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
  QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
  // The save here is balanced by the caller's restore after it has written the text.
  p->save();
  p->setFont(o.font);
  p->setPen(o.state & QStyle::State_Selected ? o.palette.highlightedText().color()
                                             : o.palette.text().color());
  return room;
}

}  // namespace

int UnitsOf(const QString& text) {
  int units = 0;
  // A low surrogate is skipped so a surrogate pair counts once, as two units through its high
  // half; "A中" gives 1 + 2 = 3.
  for (QChar c : text)
    if (!c.isLowSurrogate()) units += c.unicode() < 0x80 ? 1 : 2;
  return units;
}

// ------------------------------------------------------------------ padded lines
void UnitCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  QString text = o.text;
  QRect room = DrawItemWithoutText(p, o);
  int cell = CellOf(o.font);
  int units = 0;
  for (qsizetype i = 0; i < text.size();) {
    // A pad advances two units and draws nothing.
    if (text.at(i) == QChar(0xE009)) {
      units += 2;
      ++i;
      continue;
    }
    qsizetype end = text.indexOf(QChar(0xE009), i);
    if (end < 0) end = text.size();
    QString run = text.mid(i, end - i);
    // Each run gets one spare unit of room beyond its measured units.
    p->drawText(
        QRect(room.left() + units * cell, room.top(), UnitsOf(run) * cell + cell, room.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
    units += UnitsOf(run);
    i = end;
  }
  p->restore();
}

QSize UnitCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // A line is as wide as the wider of the list's widest line and itself, so all lines share one
  // width.
  int units = std::max(widest_units_, UnitsOf(index.data().toString()));
  return {units * CellOf(option.font) + 2 * kMargin, s.height()};
}

int UnitCellDelegate::CellOf(const QFont& f) {
  // Kept at least 1 so a unit never measures zero pixels.
  return std::max(1, QFontMetrics(f).horizontalAdvance(QLatin1Char('0')));
}

// ------------------------------------------------------------------ tabbed lines
void TabCellDelegate::Fit(const std::vector<std::string>& items, const QFont& font) {
  QFontMetrics m(font);
  std::vector<int> widest;
  std::vector<QStringList> lines;
  for (const auto& item : items) {
    QStringList fields = Q(item).split(QLatin1Char('\t'));
    // The last field of a line is not measured here: only a field followed by a tab moves the
    // start of the next one.
    for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
      if (widest.size() <= static_cast<size_t>(k)) widest.push_back(0);
      widest[k] = std::max(widest[k], m.horizontalAdvance(fields[k]));
    }
    lines.push_back(std::move(fields));
  }
  starts_ = {0};
  for (int w : widest)
    starts_.push_back(starts_.back() + w + m.horizontalAdvance(QLatin1Char('0')) * 2);
  widest_line_ = 0;
  for (const auto& fields : lines) {
    // split always yields at least one field; a line's last field begins at its own start, capped
    // at the last start known.
    size_t last = std::min(static_cast<size_t>(fields.size()) - 1, starts_.size() - 1);
    widest_line_ = std::max(widest_line_, starts_[last] + m.horizontalAdvance(fields.back()));
  }
}

void TabCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  // A line without a tab is painted the default way.
  if (!o.text.contains(QLatin1Char('\t'))) return QStyledItemDelegate::paint(p, option, index);
  const QStringList fields = o.text.split(QLatin1Char('\t'));
  QRect room = DrawItemWithoutText(p, o);
  for (qsizetype k = 0; k < fields.size(); ++k) {
    // Fields past the known starts all begin at the last start.
    int x = room.left() + starts_[std::min(static_cast<size_t>(k), starts_.size() - 1)];
    // The width is clamped to 0 when a start falls past the right edge.
    p->drawText(QRect(x, room.top(), std::max(0, room.right() + 1 - x), room.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[k]);
  }
  p->restore();
}

QSize TabCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // Every line as wide as the widest (the list's lines are of one size).
  return {widest_line_ + 2 * UnitCellDelegate::kMargin, s.height()};
}

}  // namespace talvex::qt
