/*
 * Tests the demo host's script commands and its launcher window against a fresh sample database.
 * DemoHost installs the headless UI as the default, opens the database and sets the host up for
 * user "001". Run builds a ScriptDriver over the script, adds the host's commands, attaches the
 * driver to the UI and turns a raised Error into its description. The tests check that a failing
 * line stops the script at once, and that Host().UserNo follows the user command or the launcher's
 * user.
 */
#include "demo_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "entry/cls_main.h"
#include "entry/host_context.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "launcher.h"
#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;

namespace {

// A host connected to a fresh sample database, with the headless window services installed.
struct DemoHost {
  DemoHost() {
    forms::SetDefaultUi(&ui);
    connection = talvex::testing::OpenFreshSampleDb();
    demo::SetUpHost(host, connection, "001");
  }
  // The driver attached in Run lives only while Run runs, so the UI's pointer to it is cleared
  // here, and the default UI is reset so the next DemoHost starts clean.
  ~DemoHost() {
    ui.SetDriver(nullptr);
    forms::SetDefaultUi(nullptr);
  }
  // Runs `script` with the host's commands; returns the failure, or "" when it ran through.
  std::string Run(const std::string& script) {
    forms::ScriptDriver driver(script, ui, out);
    demo::AddHostCommands(driver, host);
    // Attached so that windows the script opens, such as "open 12", take their later steps from
    // this same driver.
    ui.SetDriver(&driver);
    try {
      driver.Run();
    } catch (const Error& e) {
      return e.Description();
    }
    return "";
  }
  forms::HeadlessUi ui;
  db::ConnectionPtr connection;
  clsMain host;
  std::ostringstream out;
};

}  // namespace

TEST(DemoHostScript, OpenRefusesWhatItCannotOpenOnItsOwnLine) {
  struct Case {
    std::string line, says;
  };
  const Case cases[] = {
      {"open abc", "line 2: open: abc is not a whole number"},
      {"open 99999999999", "line 2: open: 99999999999 is not a whole number"},
      {"open", "line 2: open: a number is missing"},
      {"open 99", "line 2: open: 99 is not a query module"},
      {"open 3", "line 2: open: 3 is not a query module"},
      {"user", "line 2: user: one user number expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DemoHost h;
    EXPECT_EQ(h.Run("print start\n" + c.line + "\nprint not reached\n"), c.says);
    // Only "start" is printed, so nothing after the failing line ran.
    EXPECT_EQ(h.out.str(), "start\n");
  }
}

TEST(DemoHostScript, EveryUnfinishedModuleSaysSo) {
  for (const auto& m : QueryModules()) {
    // Modules that have no query window must report "is not built yet"; the modules listed below
    // must have one.
    if (HasQueryWindow(m.number)) continue;
    DemoHost h;
    std::string error = h.Run("open " + std::to_string(m.number) + "\n");
    EXPECT_NE(error.find("is not built yet"), std::string::npos) << m.number << ": " << error;
  }
  for (int n : {1, 2, 10, 81, 91, 92}) EXPECT_TRUE(HasQueryWindow(n)) << n;
}

TEST(DemoHostScript, OpensAWindowForTheUserAndRefusesHostCommandsInside) {
  DemoHost h;
  EXPECT_EQ(h.Run("user 002\nopen 12\ncaption\nclose\n"), "");
  EXPECT_EQ(h.out.str(), "采购单查询\n");
  // The "user 002" command is still in effect after the window closes.
  EXPECT_EQ(Host().UserNo, "002");
  DemoHost inside;
  EXPECT_EQ(inside.Run("open 12\nuser 003\n"),
            "line 2: user works only when no window is open (frmSea_PO is open)");
}

TEST(Launcher, StartsAtTheUserGivenAndOpensModules) {
  struct Case {
    std::string user, box;
  };
  // Known users show their number and name, split by a tab; the unknown "999" shows its number
  // alone.
  const Case cases[] = {{"002", "002\t采购员张丽"}, {"001", "001\t系统管理员"}, {"999", "999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    DemoHost h;
    demo::Launcher launcher(h.host, *h.connection, "sample.db", c.user);
    // Module 10 is the third row, module 12 the fifth.
    forms::ScriptDriver driver(
        "item lvwModules 2\nclick cmdOpen\ncaption\nclose\n"
        "item lvwModules 4\nclick cmdOpen\ncaption\nclose\nexpect-none\nclose\n",
        h.ui, h.out);
    h.ui.SetDriver(&driver);
    // The script opens rows 2 and 4 in turn, prints each caption and closes each window;
    // "expect-none" then the last "close" shuts the launcher. AtEnd confirms every step was used.
    h.ui.ShowModal(launcher, nullptr);
    EXPECT_TRUE(driver.AtEnd());
    auto* box = dynamic_cast<forms::ComboBox*>(launcher.FindByFullName("cmbUser"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text(), c.box);
    EXPECT_EQ(Host().UserNo, c.user);  // the window opened for the user given
    EXPECT_EQ(h.out.str(), "供应商查询...\n采购单查询\n");
  }
}
