#include "qt/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>
#include <optional>

#include "forms/form.h"

namespace talvex::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A caption as spoken: without its access-key ampersand ("&&" stays one "&").
QString Spoken(const std::string& caption) {
  QString s = Q(caption), out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out.trimmed();
}

// The caption a control shows itself, if its kind has one.
std::string OwnCaption(const forms::Control& c) {
  using T = forms::ControlType;
  switch (c.type()) {
    case T::Label:
      return static_cast<const forms::Label&>(c).Caption();
    case T::CheckBox:
      return static_cast<const forms::CheckBox&>(c).Caption();
    case T::Button:
      return static_cast<const forms::Button&>(c).Caption();
    case T::Frame:
      return static_cast<const forms::Frame&>(c).Caption();
    default:
      return {};
  }
}

// What a control without a caption or label of its own is called after its kind.
QString KindName(const forms::Control& c) {
  using T = forms::ControlType;
  switch (c.type()) {
    case T::TabStrip:
      return QStringLiteral("选项卡");
    case T::ToolBar:
      return QStringLiteral("工具栏");
    case T::ProgressBar:
      return QStringLiteral("进度");
    case T::Grid:
      return QStringLiteral("表格");
    case T::ListBox:
    case T::ListView:
      return QStringLiteral("列表");
    case T::TextBox:
      return QStringLiteral("文本框");
    case T::ComboBox:
      return QStringLiteral("下拉框");
    case T::DatePicker:
      return QStringLiteral("日期");
    default:
      return {};
  }
}

// Twips a label may stand off its control's line and still be its label.
constexpr long kSlack = 60;
// The farthest a label stands before its control: to the left, and above.
constexpr long kMaxLeftGap = 3000, kMaxAboveGap = 600;

// Whether `a` and `b` lie in the same container, on the same tab page.
bool SideBySide(const forms::Control& a, const forms::Control& b) {
  return a.Container() == b.Container() && a.Page() == b.Page();
}

// How far `label` stands to the left of `c` on c's line (its middle within c's height, its right
// edge at most kSlack past c's left edge and at most kMaxLeftGap before it); nothing when it
// stands elsewhere.
std::optional<long> GapOnLine(const forms::Control& label, const forms::Control& c) {
  const long middle = label.Top() + label.Height() / 2, right = label.Left() + label.Width();
  if (middle >= c.Top() - kSlack && middle <= c.Top() + c.Height() + kSlack &&
      right <= c.Left() + kSlack && c.Left() - right <= kMaxLeftGap)
    return c.Left() - right;
  return std::nullopt;
}

// Whether `label` stands on the same line before a control other than `c`: then it is that
// control's label, not the label of `c` below it.
bool LabelsOnItsLine(const forms::Control& label, const forms::Control& c) {
  for (const auto& p : c.form().Controls()) {
    const forms::Control& x = *p;
    if (&x == &c || &x == &label || !x.CanFocus() || !SideBySide(x, label)) continue;
    if (GapOnLine(label, x)) return true;
  }
  return false;
}

// A plain widget that hands its focus to a part (a date box's line) is a group to a reader: the
// part is what takes the focus and says the name.
class FocusProxyGroup : public QAccessibleWidget {
 public:
  explicit FocusProxyGroup(QWidget* w) : QAccessibleWidget(w, QAccessible::Grouping) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    s.focused = false;
    return s;
  }
};

QAccessibleInterface* GroupFactory(const QString& class_name, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (w && class_name == QLatin1String("QWidget") && w->focusProxy()) return new FocusProxyGroup(w);
  return nullptr;
}

}  // namespace

const forms::Control* LabelBefore(const forms::Control& c) {
  const forms::Control* left = nullptr;
  const forms::Control* above = nullptr;
  long left_gap = kMaxLeftGap + 1, above_gap = kMaxAboveGap + 1;
  const long top = c.Top(), l = c.Left(), r = c.Left() + c.Width();
  for (const auto& p : c.form().Controls()) {
    const forms::Control& x = *p;
    if (x.type() != forms::ControlType::Label || &x == &c || !x.Visible()) continue;
    if (!SideBySide(x, c)) continue;
    if (Spoken(static_cast<const forms::Label&>(x).Caption()).isEmpty()) continue;
    // On the same line: the label's middle lies within the control's height.
    if (auto gap = GapOnLine(x, c); gap && *gap < left_gap) left_gap = *gap, left = &x;
    // Just above: overlapping sideways, its bottom near the control's top.
    const long xb = x.Top() + x.Height(), xl = x.Left(), xr = x.Left() + x.Width();
    if (xb <= top + kSlack && xr > l && xl < r) {
      const long gap = top - xb;
      if (gap < above_gap) above_gap = gap, above = &x;
    }
  }
  if (left) return left;
  return above && !LabelsOnItsLine(*above, c) ? above : nullptr;
}

QString SpokenName(const forms::Control& c) {
  QString name = Spoken(OwnCaption(c));
  if (!name.isEmpty()) return name;
  if (const forms::Control* label = LabelBefore(c))
    return Spoken(static_cast<const forms::Label&>(*label).Caption());
  // The frame or the tab page it sits in (the nearest that has a caption).
  for (const forms::Control* x = &c; x->Container(); x = x->Container()) {
    const forms::Control& box = *x->Container();
    if (box.type() == forms::ControlType::Frame)
      name = Spoken(static_cast<const forms::Frame&>(box).Caption());
    else if (box.type() == forms::ControlType::TabStrip && x->Page() >= 0 &&
             x->Page() < static_cast<const forms::TabStrip&>(box).Tabs())
      name = Spoken(static_cast<const forms::TabStrip&>(box).TabCaption(x->Page()));
    if (!name.isEmpty()) return name;
  }
  return KindName(c);
}

void NameForScreenReaders(const forms::Control& c, QWidget* w) {
  using T = forms::ControlType;
  static const bool factory = (QAccessible::installFactory(GroupFactory), true);
  (void)factory;
  // A captioned widget says its own text; a label is static text, spoken as it reads.
  if (c.type() == T::Label || c.type() == T::Line) return;
  if (c.type() != T::CheckBox && c.type() != T::Button) {
    const QString name = SpokenName(c);
    if (w->accessibleName() != name) w->setAccessibleName(name);
  }
  if (c.type() == T::ComboBox || c.type() == T::DatePicker || c.type() == T::TextBox) {
    // Their parts that take the focus (an editable box's line, a combo box's pop-up list) say
    // the control's name too.
    for (QWidget* part : w->findChildren<QWidget*>())
      if (part->focusPolicy() != Qt::NoFocus && part->accessibleName() != w->accessibleName())
        part->setAccessibleName(w->accessibleName());
    if (auto* combo = qobject_cast<QComboBox*>(w);
        combo && combo->view()->accessibleName() != w->accessibleName())
      combo->view()->setAccessibleName(w->accessibleName());
  }
  if (c.type() == T::TabStrip) {
    // The strip's tab bar is what takes the focus.
    for (QTabBar* bar : w->findChildren<QTabBar*>())
      if (bar->accessibleName() != w->accessibleName()) bar->setAccessibleName(w->accessibleName());
  }
  if (c.type() == T::ToolBar) {
    // Icon-only buttons say their tooltips (Zoom: 放大显示).
    auto& t = static_cast<const forms::ToolBar&>(c);
    auto* bar = qobject_cast<QToolBar*>(w);
    if (!bar) return;
    const auto actions = bar->actions();
    for (qsizetype i = 0; i < actions.size() && i < qsizetype(t.Buttons().size()); ++i) {
      const auto& b = t.Buttons()[i];
      QString name = Spoken(b.caption.empty() ? b.tooltip : b.caption);
      if (name.isEmpty()) name = Spoken(b.key);
      if (QWidget* button = bar->widgetForAction(actions[i]);
          button && button->accessibleName() != name)
        button->setAccessibleName(name);
    }
  }
}

}  // namespace talvex::qt
