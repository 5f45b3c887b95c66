/*
 * Tests clsMain, the entry object a host drives: it registers query windows, shows them through a
 * headless UI and keeps its settings in one host context that every instance shares. The Probe
 * form records the window context it was built with and counts how often it is made and loaded, so
 * a test can see what ShowQuery passed in. Each test installs a HeadlessUi as the default and
 * removes it at the end.
 */
#include "entry/cls_main.h"

#include <gtest/gtest.h>

#include "entry/host_context.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;

namespace {
struct Probe : forms::Form {
  Probe(const WindowContext& c) : Form("frmProbe"), context(c) { ++made; }
  void Form_Load() override { SetCaption("测试窗口"), ++loads; }
  WindowContext context;
  // The counters are static, so they count every Probe made in the program run, not just in one
  // test.
  static inline int made = 0, loads = 0;
};
}  // namespace

TEST(ClsMain, ShowQueryOpensAFreshWindowAndRefreshesTheHost) {
  forms::HeadlessUi ui;
  forms::SetDefaultUi(&ui);
  std::vector<std::string> shown;
  ui.on_show = [&](forms::Form& f) {
    auto& p = static_cast<Probe&>(f);
    shown.push_back(p.context.parent_name + "|" + p.context.ini_file_name);
  };
  // ShowQuery for this module id builds its window through the factory given here.
  RegisterQueryWindow(queryMaterialNo,
                      [](const WindowContext& c) { return std::make_unique<Probe>(c); });
  auto conn = talvex::testing::OpenFreshSampleDb();
  clsMain m;
  m.Connect(conn);
  m.UserNo("002");
  m.ProcType(7);
  EXPECT_EQ(Host().ProcType, "7");
  EXPECT_EQ(m.ShowQuery(queryMaterialNo), "");
  m.ParentName("frmMain");
  m.IniFileName("/tmp/host.ini");
  EXPECT_EQ(m.ShowQuery(queryMaterialNo), "");
  // The first window opened before ParentName and IniFileName were set, so both fields were empty.
  EXPECT_EQ(shown, (std::vector<std::string>{"|", "frmMain|/tmp/host.ini"}));
  EXPECT_EQ(Probe::made, 2);
  EXPECT_EQ(Probe::loads, 2);
  EXPECT_FALSE(Host().HostName.empty());
  // The stored process id is the one the same connection reports for @@SPID.
  EXPECT_EQ(Host().ServerProcessId, conn->Open("Select @@SPID").Get(0).AsInt());
  // Not a module: the host-name query runs, nothing shows.
  Host().HostName.clear();
  EXPECT_EQ(m.ShowQuery(3), "");
  EXPECT_FALSE(Host().HostName.empty());
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(GetServerDate(*conn).size(), 10u);
  forms::SetDefaultUi(nullptr);
}

TEST(ClsMain, EndingOneInstanceReleasesTheConnectionForAll) {
  auto conn = talvex::testing::OpenFreshSampleDb();
  clsMain a;
  a.Connect(conn);
  a.UserNo("001");
  {
    clsMain b;
    b.FirstFieldLength(16);
    EXPECT_EQ(Host().UserNo, "001");  // shared by every instance
  }
  // Ending b cleared the connection that a also uses, while the FirstFieldLength b set stays in
  // the shared context.
  EXPECT_EQ(Host().Connection, nullptr);
  EXPECT_EQ(Host().FirstFieldLength, 16);
  EXPECT_THROW(a.ShowQuery(queryPo), talvex::Error);
  EXPECT_EQ(QueryModules().size(), 24u);
  EXPECT_STREQ(QueryModules()[4].caption, "采购单查询");
}

// Host values the host never set open windows with the values its own modules use.
TEST(ClsMain, ValuesTheHostNeverSetHaveTheirDefaults) {
  forms::HeadlessUi ui;
  forms::SetDefaultUi(&ui);
  WindowContext seen;
  ui.on_show = [&](forms::Form& f) { seen = static_cast<Probe&>(f).context; };
  RegisterQueryWindow(queryGoodsNo,
                      [](const WindowContext& c) { return std::make_unique<Probe>(c); });
  // Resetting the shared context makes this test start from unset values, whatever earlier tests
  // stored.
  Host() = HostContext{};
  clsMain m;
  m.Connect(talvex::testing::OpenFreshSampleDb());
  m.ShowQuery(queryGoodsNo);
  EXPECT_EQ(seen.first_field_length, kDefaultFirstFieldLength);
  EXPECT_EQ(seen.first_field_length, 16);
  EXPECT_EQ(seen.proc_type, "0");
  // Values set after a window has been shown take effect on the next ShowQuery.
  m.FirstFieldLength(20);
  m.ProcType(2);
  m.ShowQuery(queryGoodsNo);
  EXPECT_EQ(seen.first_field_length, 20);
  EXPECT_EQ(seen.proc_type, "2");
  EXPECT_FALSE(seen.rule_folder.empty());
  forms::SetDefaultUi(nullptr);
}
