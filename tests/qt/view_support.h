#pragma once
// What the Qt view tests share: finding the widget that shows a control, and a modal driver that
// runs a test's steps on each window while it is shown.
#include <QVariant>
#include <functional>
#include <string>

#include "forms/form.h"
#include "forms/ui.h"
#include "qt/form_view.h"

namespace talvex::testing {

// The widget of type W that shows the control named `full_name` ("ctlRules.cmdMove(0)"), or null.
template <class W>
W* WidgetFor(qt::FormView& view, const std::string& full_name) {
  for (W* w : view.findChildren<W*>())
    if (w->property("talvex_control").toString().toStdString() == full_name) return w;
  return nullptr;
}

// Runs `step` on each window the library shows, while it is shown.
struct StepDriver : forms::ModalDriver {
  std::function<void(forms::Form&)> step;
  void Drive(forms::Form& f) override { step(f); }
};

}  // namespace talvex::testing
