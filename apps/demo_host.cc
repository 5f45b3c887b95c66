/*
 * Builds the headless host around clsMain. SetUpHost connects a host and gives it fixed settings,
 * AddCommands registers the saved-set commands plus "open" and "user" on a script driver, and
 * RunScript ties a new host, driver and ui together and runs the script. The ui is installed as
 * the default before the host is made and removed after the run, whether it succeeds or fails.
 * ScriptCommandTable builds a throwaway driver with a null host only to read its command table.
 */
#include "demo_host.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "db_tools.h"
#include "entry/host_context.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "query/frame/saved_sets.h"
#include "util/error.h"

namespace talvex::demo {

const QueryModule* FindQueryModule(int number) {
  // Linear search through QueryModules; the first module with a matching number is returned.
  for (const auto& m : QueryModules())
    if (m.number == number) return &m;
  return nullptr;
}

namespace {
// `host` may be null only for listing the commands.
void AddCommands(forms::ScriptDriver& driver, clsMain* host) {
  using Scope = forms::ScriptCommand::Scope;
  AddSavedSetCommands(driver);
  driver.AddCommand({"open", "N",
                     "opens query module N through `clsMain.ShowQuery` (talvex-demo only; no "
                     "window may be open)",
                     Scope::kHost, [host](forms::ScriptLine& l) {
                       // Word 1 of the line is the module number, after the command word.
                       int n = l.Number(1);
                       const QueryModule* m = FindQueryModule(n);
                       if (!m) l.Fail("open: " + std::to_string(n) + " is not a query module");
                       // A known module number is still refused when HasQueryWindow reports no
                       // window for it.
                       if (!HasQueryWindow(n))
                         l.Fail("open: module " + std::to_string(n) + " (" + m->caption +
                                ") is not built yet");
                       host->ShowQuery(n);
                     }});
  driver.AddCommand({"user", "NO",
                     "sets the user number that the next window sees (talvex-demo only)",
                     Scope::kHost, [host](forms::ScriptLine& l) {
                       // The line must be exactly the command word and one number; the number goes
                       // to UserNo as text, so "001" keeps its leading zeros.
                       if (l.size() != 2) l.Fail("user: one user number expected");
                       host->UserNo(l.words()[1]);
                     }});
}

}  // namespace

void AddHostCommands(forms::ScriptDriver& driver, clsMain& host) { AddCommands(driver, &host); }

std::string ScriptCommandTable() {
  forms::HeadlessUi ui;
  std::ostringstream out;
  forms::ScriptDriver driver("", ui, out);
  // The lambdas capture a null host here, but the driver is only asked for its table, never run.
  AddCommands(driver, nullptr);
  return driver.CommandTable();
}

void SetUpHost(clsMain& host, db::ConnectionPtr connection, const std::string& user) {
  host.Connect(std::move(connection));
  host.UserNo(user);
  host.FirstFieldLength(16);
  host.ProcType(0);
  host.ParentName("frmMain");
  const char* home = std::getenv("HOME");
  // Without HOME the settings file lands in the current folder, as "./.talvex63-host.ini".
  host.IniFileName((std::filesystem::path(home ? home : ".") / ".talvex63-host.ini").string());
}

int RunScript(const HostSettings& settings, const std::string& script, forms::Ui& ui) {
  forms::SetDefaultUi(&ui);
  int code = 0;
  try {
    clsMain host;
    // The database is opened inside the try, so a failure here is reported against the database
    // file below.
    SetUpHost(host, OpenDatabase(settings.target, settings.odbc), settings.user);
    forms::ScriptDriver driver(script, ui, std::cout);
    driver.list_controls_on_open = settings.list_controls;
    AddHostCommands(driver, host);
    // The ui gets the driver only after every command is added, and is given nullptr again once
    // the run ends or fails.
    ui.SetDriver(&driver);
    driver.Run();
  } catch (const Error& e) {
    std::cout.flush();
    // A line of the script names the script; anything before it (opening the database) the
    // database file.
    bool of_script = e.Source() == "script";
    // Example: a failing script line with script_file "t.txt" names "t.txt", a failed open of
    // "a.db" names "a.db", and with ODBC no file is named.
    std::cerr << ErrorLine(of_script       ? settings.script_file
                           : settings.odbc ? ""
                                           : settings.target,
                           e.Description());
    code = 1;
  }
  ui.SetDriver(nullptr);
  forms::SetDefaultUi(nullptr);
  return code;
}

}  // namespace talvex::demo
