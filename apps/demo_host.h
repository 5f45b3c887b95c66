#pragma once
// The demo host without its windows: setting up clsMain as a host program does, the host's own
// script commands ("open N" opens a query module through clsMain, "user NO" sets the user number;
// both run only when no window is open) and running a script. No Qt here.
#include <string>

#include "entry/cls_main.h"
#include "forms/script.h"
#include "window_host.h"

namespace talvex::demo {

// Adds "open" and "user" to `driver`; `host` must outlive it. "open" refuses a number that is no
// module and a module whose window is not built yet, naming the line.
void AddHostCommands(forms::ScriptDriver& driver, clsMain& host);

// The README's table of script commands: the driver's commands with the host's.
std::string ScriptCommandTable();

// The module of that number, or nullptr.
const QueryModule* FindQueryModule(int number);

// Sets up clsMain as a host program does (user, FirstFieldLength 16, ProcType 0, ParentName
// frmMain, the settings file ~/.talvex63-host.ini).
void SetUpHost(clsMain& host, db::ConnectionPtr connection, const std::string& user);

// Runs `script` on a new clsMain connected as `settings` say, with windows shown through `ui`.
// Prints the script's output to standard output and its failure (with the line) to standard
// error; returns the exit code (0, or 1 on failure).
int RunScript(const HostSettings& settings, const std::string& script, forms::Ui& ui);

}  // namespace talvex::demo
