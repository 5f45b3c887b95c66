// QtWindows: the Qt view as the window services of the host's clsMain.
#include <QApplication>

#include "forms/form.h"
#include "qt/qt_ui.h"
#include "talvex63/windows.h"
#include "util/error.h"

namespace talvex {

namespace {
// QtUi needs a QApplication; without one a host gets the library's error instead of a crash.
bool RequireApplication() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw Error(kErrGeneric, "Talvex63.QtWindows", "没有 QApplication：宿主程序须先创建它。");
  return true;
}
}  // namespace

struct QtWindows::Impl {
  bool has_application = RequireApplication();  // before the view is made
  qt::QtUi ui;
  forms::DefaultUiScope in_effect{&ui};  // ends first: the services are put back before ui goes
};

QtWindows::QtWindows() : impl_(std::make_unique<Impl>()) {}

QtWindows::~QtWindows() = default;

}  // namespace talvex
