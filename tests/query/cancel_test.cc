// A long query of a document window stopped by the user or by the time limit, on a real database
// file: the window keeps its last result, stays usable and the next OK gives the full result.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "host/long_work.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "support/endless_query.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "talvex63/modules.h"
#include "util/error.h"

using namespace talvex;
using namespace talvex::forms;

namespace {
struct StopCase {
  const char* name;
  bool user_cancels;    // else the time limit of one second stops the statement
  const char* message;  // what the window shows
};

class LongQuery
    : public talvex::testing::WindowTestOf<HeadlessUi, ::testing::TestWithParam<StopCase>> {
 protected:
  void SetUp() override {
    WindowTestOf::SetUp();
    ctx.server_process_id = 60;
    talvex::testing::AddHundredNumbers(ctx.Connection());
  }
  db::ConnectionPtr OpenDatabase() override {
    db::Limits limits;
    limits.query_timeout_seconds = GetParam().user_cancels ? 0 : 1;
    return db::OpenSqlite(talvex::testing::FreshSampleDbPath(), limits);
  }
  // The query of every document window runs for hours (endless), or as usual.
  void RemarkView(bool endless) {
    talvex::testing::SetRemarkViewEndless(ctx.Connection(), endless);
  }
  static std::vector<std::string> Cells(Grid& g) {
    std::vector<std::string> cells;
    for (int r = 0; r < g.Rows(); ++r)
      for (int c = 0; c < g.Cols(); ++c) cells.push_back(g.TextMatrix(r, c));
    return cells;
  }
  long ExportRowCount(const std::string& table) {
    return ctx.Connection().Open("Select Count(*) From " + table).Get(0).AsInt();
  }
};
}  // namespace

TEST_P(LongQuery, AStoppedOkKeepsTheLastResultAndTheNextOkGivesTheFullResult) {
  QueryForm f(*FindDocumentWindow(queryPoAccept), ctx);
  f.Load();
  f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));
  auto& src = f.ctlRules().lstSrc();
  for (int i = 0; i < src.ListCount(); ++i)
    if (src.List(i) == "收货单号") src.UserSelect({i});
  f.ctlRules().cmdMove(0).UserPress();
  Button& ok = f.Get<Button>("cmdOK");

  ok.UserPress();
  ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  const std::vector<std::string> full = Cells(f.DBGrid());
  const std::string table = f.ExportTableName();
  ASSERT_GT(f.DBGrid().Rows(), 2);
  const long table_rows = ExportRowCount(table);

  RemarkView(true);
  ui.cancel_long_work = GetParam().user_cancels;
  f.SSTab1().UserSelectTab(0);
  ok.UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, GetParam().message);
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::None);
  // The previous result stays whole: grid, result state and its export table.
  EXPECT_EQ(Cells(f.DBGrid()), full);
  EXPECT_EQ(f.Result().ExportTable, table);
  EXPECT_EQ(ExportRowCount(table), table_rows);
  EXPECT_EQ(f.SSTab1().Tab(), 0);
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  EXPECT_FALSE(f.Closed());
  // Every run went through the long-work service, and so did the writing of the export table.
  EXPECT_EQ(ui.LongWork(), (std::vector<std::string>{kQueryProgressText, "正在导出到 Excel ...",
                                                     kQueryProgressText}));

  RemarkView(false);
  ui.cancel_long_work = false;
  ok.UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u) << ui.Messages().back().text;
  EXPECT_EQ(Cells(f.DBGrid()), full);
  EXPECT_EQ(f.SSTab1().Tab(), f.SSTab1().Tabs() - 1);
  ASSERT_FALSE(f.ExportTableName().empty());
  EXPECT_EQ(ExportRowCount(f.ExportTableName()), table_rows);
}

INSTANTIATE_TEST_SUITE_P(
    UserOrTimeLimit, LongQuery,
    ::testing::Values(StopCase{"Cancelled", true, "查询已取消。"},
                      StopCase{"TimedOut", false, "查询超时（1 秒），语句已停止。"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The service itself: the worker's error comes back to the caller; work that ends before the
// cancel reaches it stands.
TEST(LongWork, ErrorsOfTheWorkReachTheCallerAndFinishedWorkStands) {
  HeadlessUi ui;
  ui.cancel_long_work = true;
  int cancels = 0;
  EXPECT_THROW(ui.RunCancellable(
                   "x", [] { throw Error(kErrGeneric, "w", "坏了"); }, [&] { ++cancels; }),
               Error);
  bool ran = false;
  ui.RunCancellable(
      "y", [&] { ran = true; }, [&] { ++cancels; });
  EXPECT_TRUE(ran);
  ui.cancel_long_work = false;
  EXPECT_THROW(ui.RunCancellable(
                   "z", [] { throw std::runtime_error("r"); }, [&] { ++cancels; }),
               std::runtime_error);
  EXPECT_EQ(ui.LongWork(), (std::vector<std::string>{"x", "y", "z"}));
}
