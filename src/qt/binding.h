#pragma once
// A binding shows one control of a form in Qt widgets: it makes the widget (in the place and
// stacking the view gives it), forwards the user's actions to the control's User* entry points
// (Act), and brings the widget up to date with the control when the control's revision changes
// (Sync). One binding a control type; MakeBinding makes the one for a control. The grid's is in
// grid_binding.h, the others in control_bindings.cc.
#include <QApplication>
#include <QFont>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "forms/controls.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "util/error.h"

namespace talvex::qt {

inline QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// "确定(&O)": the host's accelerator mark is Qt's too.
inline QString Caption(const std::string& s) { return Q(s); }

inline QFont FontOf(const forms::Font& f) {
  QFont q = QApplication::font();
  q.setPointSizeF(f.size > 0 ? f.size : 9);
  q.setBold(f.bold);
  return q;
}
// Setting a font propagates it to the widget's children: only when it changes.
inline void SetFontOf(QWidget* w, const forms::Font& f) {
  QFont q = FontOf(f);
  if (!w->testAttribute(Qt::WA_SetFont) || w->font() != q) w->setFont(q);
}

class Binding {
 public:
  Binding(FormView& view, forms::Control& c) : view_(view), c_(c) {}
  virtual ~Binding() = default;
  QWidget* widget() const { return w_; }
  forms::Control& control() const { return c_; }
  // Brings the widget up to date; `force` after creation.
  void Sync(bool force) {
    SyncShown();
    SyncState(force);
  }
  // Hides or shows the widget as its control shows now. Whether a control shows depends on its
  // containers too (the current tab page).
  void SyncShown() {
    const bool shown = c_.Shown();
    if (w_->isVisibleTo(w_->parentWidget()) == shown) return;
    w_->setVisible(shown);
  }
  // Everything but whether it shows.
  void SyncState(bool force) {
    if (!force && c_.revision() == seen_) return;
    seen_ = c_.revision();
    Place();
    w_->setEnabled(c_.Enabled());
    Update();
  }

 protected:
  virtual void Place() { PlaceRect(c_.Left(), c_.Top(), c_.Width(), c_.Height()); }
  void PlaceRect(long l, long t, long w, long h) {
    w_->setGeometry(Px(l), Px(t), std::max(1, Px(w)), std::max(1, Px(h)));
  }
  virtual void Update() = 0;
  // Runs a user action on the control, then lets the whole view catch up.
  template <class F>
  void Act(F&& f) {
    if (view_.property("talvex_syncing").toBool()) return;
    // An exception a handler lets escape must not reach Qt's event loop (and end the host):
    // it becomes the window's error message.
    try {
      f();
    } catch (const Error& e) {
      ShowError(e.Description());
    } catch (const std::exception& e) {
      ShowError(e.what());
    } catch (...) {
      ShowError("未知错误");
    }
    view_.Sync();
  }

  void ShowError(const std::string& text) {
    try {
      view_.form().ui().MsgBox(text, forms::MsgButtons::Ok, forms::MsgIcon::Critical);
    } catch (...) {
    }
  }

  FormView& view_;
  forms::Control& c_;
  QWidget* w_ = nullptr;
  uint64_t seen_ = 0;
};

// The binding that shows `c` in a widget made under `parent`; null for a kind no binding shows.
std::unique_ptr<Binding> MakeBinding(FormView& v, forms::Control& c, QWidget* parent);

}  // namespace talvex::qt
