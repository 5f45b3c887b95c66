#pragma once
// What the window tests share: a window context on a fresh copy of the sample database with a
// headless UI (user 001), the library, rule, user and export folders in temporary folders, and
// choosing output fields on a window's chooser by caption as a user does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "host/window_context.h"
#include "result/export/excel_export.h"
#include "rules/ctl_rules_of_sea.h"
#include "support/sample_fixture.h"

namespace talvex::testing {

// Selects each caption in the chooser's list of fields and moves it to the chosen list, in this
// order; a caption that is not on offer fails the test.
inline void ChooseOutputFields(ctlRulesOfSea& chooser, const std::vector<std::string>& captions) {
  auto& src = chooser.lstSrc();
  for (const auto& cap : captions) {
    int found = -1;
    for (int i = 0; i < src.ListCount(); ++i)
      if (src.List(i) == cap) found = i;
    ASSERT_GE(found, 0) << cap;
    src.UserSelect({found});
    chooser.cmdMove(0).UserPress();
  }
}

// UiT: the headless UI, or a test's own kind of it; Base: ::testing::Test, or a parameterized
// test. A test that needs more (another server process id, a settings file) sets it in its own
// SetUp after this one's.
template <class UiT = forms::HeadlessUi, class Base = ::testing::Test>
class WindowTestOf : public Base {
 protected:
  void SetUp() override {
    ctx.connection = OpenDatabase();
    ctx.server_process_id = 61;
    ctx.user_no = "001";
    ctx.rule_folder = NewTempFolder("lib") + "/data";
    ctx.user_folder = NewTempFolder("user");
    ctx.ui = &ui;
    SetLibraryFolderPath(NewTempFolder("lib"));
    forms::SetDefaultUi(&ui);
  }
  void TearDown() override {
    forms::SetDefaultUi(nullptr);
    if (export_folder_set_) SetExportFolder("");
    SetLibraryFolderPath("");
  }
  // The database the windows work on: a fresh copy of the sample database.
  virtual db::ConnectionPtr OpenDatabase() { return OpenFreshSampleDb(); }
  // Exports go to `folder` (a new temporary folder when empty) until the test ends; returns it.
  std::string UseExportFolder(std::string folder = "") {
    if (folder.empty()) folder = NewTempFolder("exports");
    SetExportFolder(folder);
    export_folder_set_ = true;
    return folder;
  }
  db::Connection& conn() { return ctx.Connection(); }
  // Shows `form` modally, driven by `script` as a user would drive it; returns what the script
  // printed.
  std::string RunShown(forms::Form& form, const std::string& script) {
    std::ostringstream out;
    forms::ScriptDriver driver(script, ui, out);
    ui.SetDriver(&driver);
    ui.ShowModal(form, nullptr);
    ui.SetDriver(nullptr);
    return out.str();
  }
  WindowContext ctx;
  UiT ui;

 private:
  bool export_folder_set_ = false;
};
using WindowTest = WindowTestOf<>;

}  // namespace talvex::testing
