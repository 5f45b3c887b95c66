// A long query of a document window stopped by the user or by the time limit, on a real database
// file: the window keeps its last result, stays usable and the next OK gives the full result.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "host/long_work.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "support/sample_fixture.h"
#include "talvex63/modules.h"
#include "util/error.h"

using namespace talvex;
using namespace talvex::forms;

namespace {
constexpr const char* kPlainRemarks =
    "Create View v_DictFieldRemarks As Select DescField, Remarks From DictFieldDesc";
// The remark view joined with four copies of 100 numbers: the query of every document window
// then runs for hours.
constexpr const char* kEndlessRemarks =
    "Create View v_DictFieldRemarks As Select D.DescField, D.Remarks "
    "From DictFieldDesc D, N A, N B, N C, N E Where A.x + B.x + C.x + E.x > 0";

struct StopCase {
  const char* name;
  bool user_cancels;    // else the time limit of one second stops the statement
  const char* message;  // what the window shows
};

class LongQuery : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    db::Limits limits;
    limits.query_timeout_seconds = GetParam().user_cancels ? 0 : 1;
    ctx.connection = db::OpenSqlite(talvex::testing::FreshSampleDbPath(), limits);
    ctx.first_field_length = 16;
    ctx.server_process_id = 60;
    ctx.user_no = "001";
    ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
    ctx.ui = &ui;
    SetLibraryFolderPath(talvex::testing::NewTempFolder("lib"));
    SetDefaultUi(&ui);
    db::Connection& conn = ctx.Connection();
    conn.Execute("Create Table N (x int)");
    std::string values;
    for (int i = 1; i <= 100; ++i) values += (i > 1 ? ",(" : "(") + std::to_string(i) + ")";
    conn.Execute("Insert Into N Values " + values);
  }
  void TearDown() override {
    SetDefaultUi(nullptr);
    SetLibraryFolderPath("");
  }
  void RemarkView(const char* create) {
    ctx.Connection().Execute("Drop View v_DictFieldRemarks");
    ctx.Connection().Execute(create);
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
  HeadlessUi ui;
  WindowContext ctx;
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

  RemarkView(kEndlessRemarks);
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

  RemarkView(kPlainRemarks);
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
