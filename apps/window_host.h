#pragma once
// The parts of the demo host that show Qt windows: the launcher, and scripts run with the Qt view.
// The only part of talvex-demo that needs Qt: it is the module libtalvex_demo_windows.so, which
// talvex-demo loads when it shows a window (the C entry points at the end).
#include <string>

namespace talvex::demo {

struct HostSettings {
  std::string target;  // a database file, or an ODBC connection string with `odbc`
  bool odbc = false;
  std::string user = "001";
  std::string script_file;     // the script's file, named by its error lines
  bool list_controls = false;  // print each window's controls when it opens
  std::string data_folder;     // the library folder for the files it writes; empty: beside it
};

// Opens the launcher window; returns the program's exit code. Needs a display or a platform set in
// QT_QPA_PLATFORM (see HasDisplay).
int RunLauncherWindow(const HostSettings& settings, int argc, char** argv);
// Runs a script with the windows as real Qt dialogs (offscreen unless QT_QPA_PLATFORM says else).
int RunScriptWithQt(const HostSettings& settings, const std::string& script, int argc, char** argv);

}  // namespace talvex::demo

extern "C" {
// RunLauncherWindow and RunScriptWithQt, by names that dlsym finds.
int talvex_demo_run_launcher(const talvex::demo::HostSettings* settings, int argc, char** argv);
// Nothing but the loading of the module: the Qt library it links installs the painter of PDF
// files (forms/pdf_printer.h) that a report's .pdf needs. Returns 1.
int talvex_demo_print_support();
int talvex_demo_run_script_qt(const talvex::demo::HostSettings* settings, const std::string* script,
                              int argc, char** argv);
}
