#include <gtest/gtest.h>

#include <sstream>

#include "common/settings.h"
#include "entry/cls_main.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "support/sample_fixture.h"
#include "talvex63/windows.h"

using namespace talvex;

namespace {
// A window that greets on load, so the script's message boxes can be seen.
struct Greeter : forms::Form {
  explicit Greeter(const WindowContext&) : Form("frmGreeter") {}
  void Form_Load() override { ui().MsgBox("欢迎使用"); }
};

class ScriptedWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLibraryFolderPath(talvex::testing::NewTempFolder("lib"));
    host_.Connect(talvex::testing::OpenFreshSampleDb());
    host_.UserNo("001");
    host_.FirstFieldLength(16);
  }
  void TearDown() override { SetLibraryFolderPath(""); }

  size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  clsMain host_;
};
}  // namespace

TEST_F(ScriptedWindowsTest, OneScriptRunsTheWindowsThatOpenOneAfterTheOther) {
  std::ostringstream out;
  ScriptedWindows windows(
      "tab 4\nclick ctlRules.cmdMove(1)\nsql\nclose\n"
      "tab 5\nclick ctlRules.cmdMove(1)\nsql\nclose\n",
      out);
  EXPECT_EQ(host_.ShowQuery(queryPo), "");
  EXPECT_FALSE(windows.Finished());
  EXPECT_EQ(Count(out.str(), "v_Po_Sea"), 1u);
  EXPECT_EQ(host_.ShowQuery(queryPoAccept), "");
  EXPECT_TRUE(windows.Finished());
  EXPECT_EQ(Count(out.str(), "v_POAccept_Sea"), 1u);
  EXPECT_EQ(Count(out.str(), "Select "), 2u);
  // A third window finds the script at its end: it opens, is closed, and nothing is printed.
  std::string before = out.str();
  EXPECT_EQ(host_.ShowQuery(queryPo), "");
  EXPECT_EQ(out.str(), before);
}

TEST_F(ScriptedWindowsTest, MessagesAreKeptAndAFailingLineReachesTheHost) {
  RegisterQueryWindow(queryGoodsNo,
                      [](const WindowContext& c) { return std::make_unique<Greeter>(c); });
  std::ostringstream out;
  ScriptedWindows windows("expect 欢迎\nclick cmdMissing\n", out);
  try {
    host_.ShowQuery(queryGoodsNo);
    FAIL() << "the failing line did not raise";
  } catch (const Error& e) {
    EXPECT_EQ(e.Description().rfind("line 2: ", 0), 0u) << e.Description();
  }
  EXPECT_EQ(windows.Messages(), std::vector<std::string>{"欢迎使用"});
}

TEST_F(ScriptedWindowsTest, InstancesNestAndPutBackTheServicesTheyReplaced) {
  forms::HeadlessUi outer;
  forms::SetDefaultUi(&outer);
  std::ostringstream out;
  {
    ScriptedWindows first("", out);
    forms::Ui* first_ui = forms::DefaultUi();
    EXPECT_NE(first_ui, &outer);
    {
      ScriptedWindows second("", out);
      EXPECT_NE(forms::DefaultUi(), first_ui);
    }
    EXPECT_EQ(forms::DefaultUi(), first_ui);
  }
  EXPECT_EQ(forms::DefaultUi(), &outer);
  forms::SetDefaultUi(nullptr);
  // Without any services ShowQuery refuses instead of showing nothing.
  EXPECT_THROW(host_.ShowQuery(queryPo), Error);
}

// Ended in any order, the services in effect are those of the newest instance still alive, or the
// ones before the first: never those of an instance that has ended.
TEST_F(ScriptedWindowsTest, InstancesEndedInAnyOrderLeaveLivingServicesInEffect) {
  forms::HeadlessUi outer;
  forms::SetDefaultUi(&outer);
  std::vector<std::vector<int>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                          {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    std::ostringstream out[3];
    std::unique_ptr<ScriptedWindows> windows[3];
    forms::Ui* uis[3];
    for (int i = 0; i < 3; ++i) {
      std::string one = "print window of instance " + std::to_string(i) + "\nclose\n";
      windows[i] = std::make_unique<ScriptedWindows>(one + one + one, out[i]);
      uis[i] = forms::DefaultUi();
    }
    for (int i : order) {
      windows[i].reset();
      int newest = -1;
      for (int k = 0; k < 3; ++k)
        if (windows[k]) newest = k;
      ASSERT_EQ(forms::DefaultUi(), newest < 0 ? &outer : uis[newest]);
      if (newest < 0) continue;
      // The instance in effect drives the next window.
      out[newest].str("");
      EXPECT_EQ(host_.ShowQuery(queryPo), "");
      EXPECT_EQ(out[newest].str(), "window of instance " + std::to_string(newest) + "\n");
    }
  }
  forms::SetDefaultUi(nullptr);
}
