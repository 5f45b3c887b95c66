// Sets a team shares (公共方案): two users of one library folder, each with her own window
// context, publish, copy, replace and take back sets through the dialog's script commands; a
// damaged shared file is reported and left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "common/condition_sets.h"
#include "forms/script.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/frame/saved_sets.h"
#include "support/window_fixture.h"
#include "talvex63/modules.h"
#include "util/error.h"

using namespace talvex;
using namespace talvex::forms;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The time a set was published, which differs from run to run.
std::string WithoutTimes(const std::string& s) {
  return std::regex_replace(s, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"), "TIME");
}

class SharedSetsTest : public talvex::testing::WindowTest {
 protected:
  void SetUp() override {
    talvex::testing::WindowTest::SetUp();
    // The second user: the same library (and its data folder), her own folder.
    other = ctx;
    other.user_no = "002";
    other.user_folder = talvex::testing::NewTempFolder("user2");
  }
  // Runs `script` on 采购单查询 opened in `context`, as a host does; returns what it printed.
  std::string Run(const WindowContext& context, const std::string& script) {
    QueryForm window(*FindDocumentWindow(queryPo), context);
    std::ostringstream out;
    ScriptDriver driver(script + "close\n", ui, out);
    AddSavedSetCommands(driver);
    ui.SetDriver(&driver);
    try {
      ui.ShowModal(window, nullptr);
    } catch (...) {
      ui.SetDriver(nullptr);
      throw;
    }
    ui.SetDriver(nullptr);
    return out.str();
  }
  std::string SharedPath() {
    return ConditionSetStore::Shared(ctx.rule_folder, "frmSea_PO").Path();
  }
  // The last message box's text.
  std::string LastMessage() { return ui.Messages().empty() ? "" : ui.Messages().back().text; }

  WindowContext other;
};

const char* kChoose =
    "tab 4\nselect ctlRules.lstSrc 0 1 2\nclick ctlRules.cmdMove(0)\n"
    "tab 3\nclick cmdSelect(2)\nselect List2(0) 2 4\nclick cmdMoves(0)\n";

}  // namespace

// One user publishes a set; the other sees it under its heading with who published it, copies it
// into her own sets and gets the same statement from it; taking it back leaves her copy.
TEST_F(SharedSetsTest, TwoUsersShareASetThroughTheLibrarysDataFolder) {
  EXPECT_EQ(WithoutTimes(Run(ctx, std::string(kChoose) + "sets-save 日报 this-month\n" +
                                      "sets-publish 日报\nsets\n")),
            "日报\tthis-month\n# 公共方案\n日报\tthis-month\t001\tTIME\n");
  std::string mine = Run(ctx, "sets-load 日报\nprint ==\nsql\n");
  EXPECT_TRUE(fs::exists(SharedPath()));
  EXPECT_EQ(fs::path(SharedPath()).parent_path().parent_path(), fs::path(ctx.rule_folder));

  // The other user has no sets of her own; the shared one is listed, named by its publisher.
  EXPECT_EQ(WithoutTimes(Run(other, "sets\n")), "# 公共方案\n日报\tthis-month\t001\tTIME\n");
  std::string copied = Run(other, "sets-copy 日报\nsets-load 日报\nsets\nprint ==\nsql\n");
  EXPECT_EQ(WithoutTimes(copied.substr(0, copied.find("=="))),
            "日报\tthis-month\n# 公共方案\n日报\tthis-month\t001\tTIME\n");
  EXPECT_EQ(copied.substr(copied.find("==")), mine.substr(mine.find("==")));
  EXPECT_NE(copied.find("X.Po_No In"), std::string::npos);
  ConditionSetStore own(other.user_folder, "002", "frmSea_PO");
  ASSERT_NE(own.Find("日报"), nullptr);
  EXPECT_EQ(own.Find("日报")->published_by, "");  // a copy is her own set

  // The publisher takes it back (asked first); the copy stays.
  Run(ctx, "answer yes\nsets-unpublish 日报\n");
  EXPECT_EQ(Run(other, "sets\n"), "日报\tthis-month\n");
}

// Replacing or taking back a set another user published goes through only when she agrees to a
// question that names him; her own set she replaces after the question that saving asks.
TEST_F(SharedSetsTest, AnotherUsersSetIsReplacedOrTakenBackOnlyAfterAQuestion) {
  Run(ctx, std::string(kChoose) + "sets-save 周报\nsets-publish 周报\n");
  Run(other, "sets-save 周报 last-7-days\n");
  struct Step {
    const WindowContext* who;
    std::string script, question, listed;  // the question asked; then the shared sets listed
  };
  const std::vector<Step> steps = {
      {&other, "answer no\nsets-publish 周报\n", "是用户 001 于 ", "周报\tfixed\t001"},
      {&other, "answer yes\nsets-publish 周报\n", "是用户 001 于 ", "周报\tlast-7-days\t002"},
      {&other, "answer yes\nsets-publish 周报\n", "你已经发布过名为“周报”",
       "周报\tlast-7-days\t002"},
      {&ctx, "answer no\nsets-unpublish 周报\n", "是用户 002 发布的", "周报\tlast-7-days\t002"},
      {&ctx, "answer yes\nsets-unpublish 周报\n", "是用户 002 发布的", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    Run(*s.who, s.script);
    EXPECT_NE(LastMessage().find(s.question), std::string::npos) << LastMessage();
    std::string listed;
    ConditionSetStore shared = ConditionSetStore::Shared(ctx.rule_folder, "frmSea_PO");
    for (const auto& set : shared.Sets())
      listed += set.name + "\t" + DateRangeName(set.Dates()) + "\t" + set.published_by;
    EXPECT_EQ(listed, s.listed);
  }
}

// The store guards another user's set itself: a set published since the user was asked, or one
// she was never asked about, is not replaced nor taken back; the error names its publisher.
TEST_F(SharedSetsTest, TheStoreRefusesToReplaceASetNobodyAgreedTo) {
  auto shared = [&] { return ConditionSetStore::Shared(ctx.rule_folder, "frmSea_PO"); };
  ConditionSet set;
  set.name = "月报";
  set.published_by = "001";
  set.published_at = "2026-12-01 08:00:00";
  shared().Publish(set);
  struct Case {
    const char* what;
    std::function<void(ConditionSetStore&)> change;
  };
  const std::vector<Case> cases = {
      {"published by another, not agreed",
       [](ConditionSetStore& s) {
         ConditionSet mine;
         mine.name = " 月报 ";
         mine.published_by = "002";
         s.Publish(mine);
       }},
      {"agreed to another publisher",
       [](ConditionSetStore& s) {
         ConditionSet mine;
         mine.name = "月报";
         mine.published_by = "002";
         s.Publish(mine, "003");
       }},
      {"taken back by another, not agreed",
       [](ConditionSetStore& s) { s.Unpublish("月报", "002"); }},
  };
  const std::string before = ReadFile(SharedPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConditionSetStore store = shared();
    try {
      c.change(store);
      ADD_FAILURE() << "went through";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), ConditionSetStore::kErrSetOfAnother);
      EXPECT_NE(e.Description().find("用户 001"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(ReadFile(SharedPath()), before);
  }
  // Agreed to the right publisher, it goes through.
  ConditionSetStore store = shared();
  store.Unpublish("月报", "002", "001");
  EXPECT_TRUE(shared().Sets().empty());
}

// A shared file that cannot be used is told once, left exactly as it is, and nothing is
// published over it; the user's own sets work as before.
TEST_F(SharedSetsTest, ADamagedSharedFileIsReportedAndLeftAlone) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"cut short", "{\"format\": \"talvex63 condition sets\", \"version\": 1, \"sh", "无法使用"},
      {"a user's file put there",
       "{\"format\": \"talvex63 condition sets\", \"version\": 1, \"user\": \"001\", "
       "\"window\": \"frmSea_PO\", \"sets\": []}",
       "不是公共方案文件"},
  };
  Run(ctx, "sets-save 自己的\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(fs::path(SharedPath()).parent_path());
    std::ofstream(SharedPath(), std::ios::binary) << c.text;
    ui.ClearMessages();
    EXPECT_EQ(Run(ctx, "sets\n"), "自己的\tfixed\n");
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_NE(ui.Messages().front().text.find(SharedPath()), std::string::npos);
    EXPECT_NE(ui.Messages().front().text.find(c.reason), std::string::npos);
    EXPECT_NE(ui.Messages().front().text.find("原样保留"), std::string::npos);
    try {
      Run(ctx, "sets-publish 自己的\n");
      ADD_FAILURE() << "published over a damaged file";
    } catch (const Error& e) {
      EXPECT_NE(e.Description().find("sets-publish:"), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find(SharedPath()), std::string::npos) << e.Description();
    }
    EXPECT_EQ(ReadFile(SharedPath()), c.text);
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(SharedPath()).parent_path()))
      files += e.path().extension() != ".lock";
    EXPECT_EQ(files, 1);
    // Her own sets are saved as before.
    Run(ctx, "sets-save 另一个\n");
    EXPECT_NE(ConditionSetStore(ctx.user_folder, "001", "frmSea_PO").Find("另一个"), nullptr);
    Run(ctx, "answer yes\nsets-delete 另一个\n");
  }
}
