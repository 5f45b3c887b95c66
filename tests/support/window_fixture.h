#pragma once
// What the window tests share: a window context on a fresh copy of the sample database with a
// headless UI (user 001), the library folder in a temporary folder, and choosing output fields on
// a window's chooser by caption as a user does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "host/window_context.h"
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

// UiT: the headless UI, or a test's own kind of it.
template <class UiT = forms::HeadlessUi>
class WindowTestOf : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.connection = OpenFreshSampleDb();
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
    SetLibraryFolderPath("");
  }
  db::Connection& conn() { return ctx.Connection(); }
  WindowContext ctx;
  UiT ui;
};
using WindowTest = WindowTestOf<>;

}  // namespace talvex::testing
