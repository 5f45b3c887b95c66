#include "qt/form_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>

#include "qt/accessibility.h"
#include "qt/binding.h"
#include "qt/qt_ui.h"

namespace talvex::qt {

namespace {

// Whether `c` lies on a tab page that is not the strip's current one (its widgets can wait).
bool OnHiddenPage(const forms::Control& c) {
  for (const forms::Control* x = &c; x->Container(); x = x->Container()) {
    const forms::Control* strip = x->Container();
    if (strip->type() == forms::ControlType::TabStrip && x->Page() >= 0 &&
        static_cast<const forms::TabStrip*>(strip)->Tab() != x->Page())
      return true;
  }
  return false;
}

// The host's key code of a key the forms handle (0 for any other), and its shift state. Tab and
// the page keys count only with Ctrl: alone they are Qt's (focus, scrolling).
int HostKeyOf(const QKeyEvent& e, int& shift) {
  shift = (e.modifiers() & Qt::ShiftModifier ? forms::kShiftMask : 0) |
          (e.modifiers() & Qt::ControlModifier ? forms::kCtrlMask : 0) |
          (e.modifiers() & Qt::AltModifier ? forms::kAltMask : 0);
  const bool ctrl = (shift & forms::kCtrlMask) != 0;
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return forms::kKeyReturn;
    case Qt::Key_Escape:
      return forms::kKeyEscape;
    case Qt::Key_Delete:
      return forms::kKeyDelete;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return ctrl ? forms::kKeyTab : 0;
    case Qt::Key_PageDown:
      return ctrl ? forms::kKeyPageDown : 0;
    case Qt::Key_PageUp:
      return ctrl ? forms::kKeyPageUp : 0;
    default:
      return 0;
  }
}

}  // namespace

// ------------------------------------------------------------------ view
FormView::FormView(forms::Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(Q(form.Caption()));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  if (form.Resizable()) {
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(false);
  }
  resize(Px(form.ScaleWidth()), Px(form.ScaleHeight()));
  // Widgets are made in control order, which is also the focus order; those of the pages not
  // shown yet wait (Sync makes them when their page is shown).
  slots_.reserve(form.Controls().size());
  for (const auto& c : form.Controls()) slots_.push_back({c.get(), nullptr});
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!OnHiddenPage(*slots_[i].control)) Make(i);
  Sync();
  built_ = true;
}

Binding* FormView::Make(size_t i) {
  Slot& s = slots_[i];
  if (s.tried) return s.binding.get();
  s.tried = true;
  QWidget* parent = ParentFor(*s.control);  // the container's widget is made first
  const qsizetype before = parent->children().size();
  auto b = MakeBinding(*this, *s.control, parent);
  if (!b) return nullptr;
  // What the binding made: its widget and any sibling of it (a grid's totals row).
  std::vector<QWidget*> made;
  const QObjectList& children = parent->children();
  for (qsizetype k = before; k < children.size(); ++k)
    if (auto* w = qobject_cast<QWidget*>(children[k])) made.push_back(w);
  for (QWidget* w : made) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  b->widget()->setProperty("talvex_control", QString::fromStdString(s.control->FullName()));
  s.binding = std::move(b);
  if (built_ && !made.empty()) {
    StackInPlace(i, made);
    FocusInPlace(i, made.front());
    if (syncing_) {
      made_now_.push_back(s.binding.get());  // Sync brings it up to date with the others
    } else {
      // Asked for outside Sync: shown as its control is now; the widget's own signals must not
      // reach the control.
      setProperty("talvex_syncing", true);
      s.binding->SyncState(true);
      s.binding->SyncShown();
      setProperty("talvex_syncing", false);
    }
  }
  return s.binding.get();
}

void FormView::StackInPlace(size_t i, const std::vector<QWidget*>& made) {
  // Made at once, the widgets would lie under those of the later controls beside them (a
  // control brought to the front is raised again by every Sync).
  QWidget* parent = made.front()->parentWidget();
  QWidget* above = nullptr;
  for (size_t k = i + 1; k < slots_.size() && !above; ++k) {
    const Slot& s = slots_[k];
    if (s.binding && s.control->ZOrder() == 0 && s.binding->widget()->parentWidget() == parent)
      above = s.binding->widget();
  }
  if (!above) {
    for (QObject* o : parent->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && w->property("talvex_z").toBool()) {
        above = w;
        break;
      }
  }
  if (!above) return;  // the last of its siblings: on top, where it is
  for (QWidget* w : made) w->stackUnder(above);
}

void FormView::FocusInPlace(size_t i, QWidget* first_made) {
  // The focus chain is where Tab goes; a widget made now joined it at its end. Made at once, it
  // would come before the first stop of the later controls: its stops move there.
  auto stop = [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); };
  std::vector<QWidget*> stops;
  for (QWidget* w = first_made; w && w != this; w = w->nextInFocusChain())
    if (stop(w)) stops.push_back(w);
  if (stops.empty()) return;
  QWidget* next = nullptr;
  for (size_t k = i + 1; k < slots_.size() && !next; ++k) {
    if (!slots_[k].binding) continue;
    QWidget* w = slots_[k].binding->widget();
    for (QWidget* x = w; x && (x == w || w->isAncestorOf(x)); x = x->nextInFocusChain())
      if (stop(x)) {
        next = x;
        break;
      }
  }
  if (!next) return;  // after every other stop: at the end, where it is
  QWidget* prev = next->previousInFocusChain();
  while (prev != this && !stop(prev)) prev = prev->previousInFocusChain();
  if (prev == this) return;
  for (QWidget* w : stops) {
    QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

FormView::~FormView() {
  // The widgets outlive the bindings (Qt deletes them after this body): they must not call back
  // into bindings that are gone, for example a combo box telling its text is cleared.
  for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
}

QWidget* FormView::ParentFor(const forms::Control& c) {
  if (c.Container())
    if (QWidget* w = WidgetOf(*c.Container())) return w;
  return this;
}

QWidget* FormView::WidgetOf(const forms::Control& c) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].control == &c) {
      Binding* b = Make(i);
      return b ? b->widget() : nullptr;
    }
  return nullptr;
}

void FormView::Sync() {
  if (syncing_) return;
  syncing_ = true;
  setProperty("talvex_syncing", true);
  bool all = seen_revision_ == 0;
  {
    seen_revision_ = form_.revision();
    setWindowTitle(Q(form_.Caption()));
    QSize want(Px(form_.ScaleWidth()), Px(form_.ScaleHeight()));
    // A maximised window takes the screen's size; the form learns it from the resize.
    bool maximised = windowState() & Qt::WindowMaximized;
    if (!in_resize_ && !maximised && size() != want) resize(want);
    // A page shown for the first time gets its widgets. As the widgets made with the window,
    // they are brought up to date while hidden (a change costs no layout or repaint there), and
    // what is not to show is hidden before the page shows all the rest at once.
    made_now_.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].tried && !OnHiddenPage(*slots_[i].control)) Make(i);
    for (Binding* b : made_now_) b->SyncState(true);
    for (Binding* b : made_now_)
      if (!b->control().Shown()) b->SyncShown();
    made_now_.clear();
    for (auto& s : slots_)
      if (s.binding) {
        s.binding->Sync(all);
        NameForScreenReaders(*s.control, s.binding->widget());
      }
    // Stacking follows the controls' z-order (BringToFront).
    std::vector<Binding*> order;
    for (auto& s : slots_)
      if (s.binding && s.control->ZOrder() > 0) order.push_back(s.binding.get());
    std::stable_sort(order.begin(), order.end(), [](Binding* a, Binding* b) {
      return a->control().ZOrder() < b->control().ZOrder();
    });
    for (auto* b : order) {
      b->widget()->setProperty("talvex_z", true);
      b->widget()->raise();
    }
    // The focus goes to a control that shows (whose widget this Sync has made).
    // A widget inside the control's own (a tool bar's button) keeps it.
    if (forms::Control* f = form_.FocusedControl(); f && isVisible() && f->Shown())
      if (QWidget* w = WidgetOf(*f);
          w && !w->hasFocus() && !w->isAncestorOf(QApplication::focusWidget()))
        w->setFocus();
  }
  setProperty("talvex_syncing", false);
  syncing_ = false;
  if (form_.Closed() && isVisible()) done(0);
}

void FormView::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (syncing_) return;
  in_resize_ = true;
  form_.SetInnerSize(Twips(width()), Twips(height()));
  form_.NotifyResize();
  Sync();
  in_resize_ = false;
}

void FormView::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  forms::WindowState s = isMinimized()   ? forms::WindowState::Minimized
                         : isMaximized() ? forms::WindowState::Maximized
                                         : forms::WindowState::Normal;
  if (s != form_.State()) {
    form_.SetState(s);
    form_.NotifyResize();
    Sync();
  }
}

void FormView::closeEvent(QCloseEvent* e) {
  if (form_.Closed() || form_.Close()) {
    e->accept();
    QDialog::closeEvent(e);
  } else {
    e->ignore();
  }
}

void FormView::reject() {
  // The close box and Esc both end here; Esc has already reached the form as a key.
  if (form_.Closed() || form_.Close()) QDialog::reject();
}

Binding* FormView::BindingAt(QObject* watched) const {
  // The control's own widget, or the nearest one above an inner widget (a combo's edit line).
  for (auto* w = qobject_cast<QWidget*>(watched); w && w != this; w = w->parentWidget())
    for (const auto& s : slots_)
      if (s.binding && s.binding->widget() == w) return s.binding.get();
  return nullptr;
}

namespace {
// Ctrl+C, Ctrl+F and Ctrl+P go to a grid as host keys: its owner copies, finds and prints.
int GridKeyOf(const QKeyEvent& e) {
  if (!(e.modifiers() & Qt::ControlModifier)) return 0;
  switch (e.key()) {
    case Qt::Key_C:
      return forms::kKeyC;
    case Qt::Key_F:
      return forms::kKeyF;
    case Qt::Key_P:
      return forms::kKeyP;
    default:
      return 0;
  }
}
}  // namespace

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    Binding* b = BindingAt(watched);
    if (b && !syncing_ && form_.FocusedControl() != &b->control()) {
      form_.SetFocusTo(&b->control());
      Sync();
    }
  } else if (event->type() == QEvent::KeyPress) {
    // An open drop-down list keeps its keys: Enter picks the line and Esc closes the list, as
    // the box's own; neither is the window's Enter or Esc.
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window()->windowType() == Qt::Popup)
      return QDialog::eventFilter(watched, event);
    const auto& e = *static_cast<QKeyEvent*>(event);
    int shift = 0;
    int key = HostKeyOf(e, shift);
    Binding* b = BindingAt(watched);
    if (!key && b && b->control().type() == forms::ControlType::Grid) key = GridKeyOf(e);
    if (key && b) {
      b->control().UserKeyDown(key, shift);
      Sync();
      return key != forms::kKeyDelete;  // Delete also reaches the box itself
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FormView::keyPressEvent(QKeyEvent* e) {
  // A key that no control's widget took (the dialog itself has the focus): the page keys still
  // reach the form, from the control that has the focus or the form's first control.
  int shift = 0;
  int key = HostKeyOf(*e, shift);
  if (key == forms::kKeyTab || key == forms::kKeyPageDown || key == forms::kKeyPageUp) {
    forms::Control* from = form_.FocusedControl();
    if (!from && !form_.Controls().empty()) from = form_.Controls().front().get();
    if (from) {
      from->UserKeyDown(key, shift);
      Sync();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}

}  // namespace talvex::qt
