#pragma once
// How a list box draws its lines. UnitCellDelegate: lines padded in code-page units (document
// lists), each stretch between pads at its own unit; TabCellDelegate: lines whose fields are
// separated by tabs (the goods lists), each field where the widest of the fields before it ends.
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace talvex::qt {

// Width of a line in code-page units: a character below U+0080 one unit, any other two.
int UnitsOf(const QString& text);

// Draws lines padded in code-page units (document lists): each stretch of text between pad
// characters (U+E009, a blank two units wide) starts at its own unit, one unit being a Latin
// character of the list's font. In a font whose CJK characters are two Latin characters wide
// that is the text as it reads; in any other font the columns still stand in line.
class UnitCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The widest line of the list, in units: every line is as wide, so the list scrolls to it.
  void SetWidestUnits(int units) { widest_units_ = units; }
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // One unit of `f` in pixels (a Latin character's width).
  static int CellOf(const QFont& f);
  // Room the item's frame takes beside its text, per side.
  static constexpr int kMargin = 4;

 private:
  int widest_units_ = 0;
};

// Draws lines whose fields are separated by tabs (the goods lists: 货号, a tab, 货品名称) with
// each field where the widest of the fields before it ends, plus a gap, rather than at Qt's tab
// stops every 80 pixels, which push the last field past the list's edge.
class TabCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Where each field starts (pixels from the text's left) and the widest line, from all lines.
  void Fit(const std::vector<std::string>& items, const QFont& font);
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::vector<int> starts_ = {0};
  int widest_line_ = 0;
};

}  // namespace talvex::qt
