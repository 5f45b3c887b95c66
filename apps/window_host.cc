/*
 * The Qt side that talvex-demo loads with dlopen. The extern "C" entry points unwrap their
 * pointers and call RunLauncherWindow or RunScriptWithQt. The launcher path opens the database,
 * creates the QApplication and a Qt ui, sets up clsMain and shows the Launcher modally. The script
 * path creates the QApplication and hands a Qt ui to RunScript.
 */
#include "window_host.h"

#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "db/odbc/odbc_connection.h"
#include "db_tools.h"
#include "demo_host.h"
#include "forms/form.h"
#include "launcher.h"
#include "qt/qt_ui.h"
#include "util/error.h"

namespace talvex::demo {

int RunLauncherWindow(const HostSettings& settings, int argc, char** argv) {
  try {
    // The database is opened before the QApplication exists, so a bad target fails before Qt
    // starts.
    db::ConnectionPtr connection = OpenDatabase(settings.target, settings.odbc);
    QApplication app(argc, argv);
    qt::QtUi ui;
    forms::SetDefaultUi(&ui);
    clsMain host;
    SetUpHost(host, connection, settings.user);
    Launcher launcher(host, *connection,
                      settings.odbc ? db::MaskPassword(settings.target) : settings.target,
                      settings.user);
    ui.ShowModal(launcher, nullptr);
    forms::SetDefaultUi(nullptr);
    return 0;
  } catch (const Error& e) {
    // The default ui is also cleared on failure, so no default is left pointing at the ui
    // destroyed with the try block.
    forms::SetDefaultUi(nullptr);
    std::cerr << ErrorLine(settings.odbc ? "" : settings.target, e.Description());
    return 1;
  }
}

int RunScriptWithQt(const HostSettings& settings, const std::string& script, int argc,
                    char** argv) {
  // An existing QT_QPA_PLATFORM is kept; only an unset one becomes offscreen, so the dialogs need
  // no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  qt::QtUi ui;
  return RunScript(settings, script, ui);
}

}  // namespace talvex::demo

extern "C" int talvex_demo_run_launcher(const talvex::demo::HostSettings* settings, int argc,
                                        char** argv) {
  return talvex::demo::RunLauncherWindow(*settings, argc, argv);
}

extern "C" int talvex_demo_run_script_qt(const talvex::demo::HostSettings* settings,
                                         const std::string* script, int argc, char** argv) {
  return talvex::demo::RunScriptWithQt(*settings, *script, argc, argv);
}

extern "C" int talvex_demo_print_support() { return 1; }
