#pragma once
// FormView turns any headless form into a modal QDialog with real widgets: one binding per
// control type creates the widget, forwards the user's actions to the control's User* entry
// points, and shows the state the handlers leave (Sync redraws what changed).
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
  QWidget* WidgetOf(const forms::Control& c) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;  // Esc reaches the form as a key; the close box asks the form
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* e) override;

 private:
  QWidget* ParentFor(const forms::Control& c);
  Binding* BindingAt(QObject* watched) const;
  forms::Form& form_;
  std::vector<std::unique_ptr<Binding>> bindings_;
  uint64_t seen_revision_ = 0;
  bool syncing_ = false;
  bool in_resize_ = false;
};

}  // namespace talvex::qt
