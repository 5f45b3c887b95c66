#pragma once
// FormView turns any headless form into a modal QDialog with real widgets: one binding per
// control type (binding.h) creates the widget, forwards the user's actions to the control's User*
// entry points, and shows the state the handlers leave (Sync redraws what changed).
#include <QDialog>
#include <memory>
#include <vector>

#include "forms/form.h"

namespace talvex::qt {

class Binding;

class FormView : public QDialog {
 public:
  FormView(forms::Form& form, QWidget* parent);
  ~FormView() override;
  forms::Form& form() const { return form_; }
  // Brings every widget up to date with its control; closes the dialog once the form is closed.
  void Sync();
  // The widget that shows `c` (made now if its tab page has not been shown yet); null for a
  // control of another form.
  QWidget* WidgetOf(const forms::Control& c);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc reaches the form as a key; the close box asks the form
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // A control and the binding that shows it. The widgets of a control on a tab page that is not
  // the current one are made when the page is first shown (or when asked for): a window opens
  // with its first page's widgets only. Made later, they take the place in the stacking and
  // focus order that they would have had made at once, in control order.
  struct Slot {
    forms::Control* control;
    std::unique_ptr<Binding> binding;
    bool tried = false;  // MakeBinding has run (it makes nothing for an unknown kind)
  };
  Binding* Make(size_t i);
  void StackInPlace(size_t i, const std::vector<QWidget*>& made);
  void FocusInPlace(size_t i, QWidget* first_made);
  QWidget* ParentFor(const forms::Control& c);
  Binding* BindingAt(QObject* watched) const;
  forms::Form& form_;
  std::vector<Slot> slots_;
  std::vector<Binding*> made_now_;  // made by the Sync that runs
  bool built_ = false;              // the constructor has run
  uint64_t seen_revision_ = 0;
  bool syncing_ = false;
  bool in_resize_ = false;
};

}  // namespace talvex::qt
