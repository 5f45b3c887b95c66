#pragma once
// The column header of a result grid. Each section shows, right of its caption, the column's
// sort key (▲ ascending, ▼ descending, with its rank among the keys: ▲1 ▼2) and a filter button
// (a funnel, filled while the column filters rows).
//
// A click on a section (not on its button) asks to sort by the column, with Shift held as a
// further key; a press on the button asks for the column's filter. Moving a column by dragging
// it and resizing it by its border work as on any header, and neither is a click; a press still
// selects the column, as before.
#include <QHeaderView>
#include <functional>

namespace talvex::qt {

class GridHeader : public QHeaderView {
 public:
  struct Mark {
    int rank = 0;  // 1 for the first sort key; 0: the column is no key
    bool descending = false;
    bool filtered = false;
  };
  explicit GridHeader(QWidget* parent);
  // What a section shows; without it, no marks.
  std::function<Mark(int logical)> mark_of;
  // Whether a section has a filter button (a column of row numbers has none); all without it.
  std::function<bool(int logical)> has_button;
  std::function<void(int logical, bool add)> on_sort_click;
  std::function<void(int logical)> on_filter_click;
  // Where a section's filter button lies, in the header's viewport; empty when it has none.
  QRect FilterButtonRect(int logical) const;
  static constexpr int kButtonWidth = 14;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
  QSize sectionSizeFromContents(int logical) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  Mark MarkOf(int logical) const { return mark_of ? mark_of(logical) : Mark{}; }
  bool HasButton(int logical) const { return !has_button || has_button(logical); }
  QString SortText(const Mark& m) const;
  // The room the marks take at the section's right end.
  int MarksWidth(int logical) const;
  QRect ButtonRectIn(const QRect& section) const;
  bool add_key_ = false;  // Shift was held at the press that the click ends
};

}  // namespace talvex::qt
