// What the totals row costs: OK in the purchase-order window with a dozen output fields (three of
// them numbers), against the same statement run bare, and the totals row alone over the result.
// Also one search of the find bar over every shown cell (a text no cell holds: the longest).
//
// Run: build/bin/totals_bench [SCALE]   (default 100: about 264,000 result rows). The database is
// made once in /tmp and reused (the same file as query_run_bench's).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/settings.h"
#include "entry/cls_main.h"
#include "forms/headless_ui.h"
#include "query/frame/query_form.h"
#include "query/frame/statement.h"
#include "result/grid_tools.h"
#include "result/grid_totals.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::stoi(argv[1]) : 100;
  const std::string path = bench::SampleDatabase(scale);
  bench::HeadlessWindows windows("talvex_totals_bench_lib", path);
  WindowContext& ctx = windows.ctx;
  db::Connection& conn = *ctx.connection;

  QueryForm form(*FindDocumentWindow(queryPo), ctx);
  form.Load();
  bench::ChooseOutputFields(
      form, {"采购单号", "手工单号", "供应商编号", "供应商", "采购类型", "开单日期", "交货日期",
             "审核", "物料编号", "物料名称", "数量", "单价", "金额"});
  std::string sql = FinishStatement(*form.GetSQL(), false);
  conn.Open(sql);  // warm the page cache

  double bare_ms = 1e300, ok_ms = 1e300, totals_ms = 1e300;
  for (int run = 0; run < 3; ++run) {
    auto a = Clock::now();
    db::Recordset bare = conn.Open(sql);
    auto b = Clock::now();
    form.Get<forms::Button>("cmdOK").UserPress();
    auto c = Clock::now();
    bare_ms = std::min(bare_ms, Ms(a, b));
    ok_ms = std::min(ok_ms, Ms(b, c));
  }
  const ResultState& state = form.Result();
  std::vector<std::string> captions;
  for (int f : state.Plan.shown) captions.push_back(state.Plan.fields[f].caption);
  forms::Grid& grid = form.DBGrid();
  for (int run = 0; run < 5; ++run) {
    auto a = Clock::now();
    ShowTotals(grid, *state.ResultRecordset, state.Plan.shown, captions);
    totals_ms = std::min(totals_ms, Ms(a, Clock::now()));
  }
  double find_ms = 1e300;
  for (int run = 0; run < 3; ++run) {
    auto a = Clock::now();
    FindOutcome found = FindInGrid(grid, "没有这样的字", {1, 1}, true, true);
    find_ms = std::min(find_ms, Ms(a, Clock::now()));
    if (found.count != 0) return 1;
  }
  std::string footer;
  for (int c = 0; c < grid.Cols(); ++c)
    if (!grid.FooterText(c).empty()) footer += " [" + grid.FooterText(c) + "]";
  std::printf("scale %d: %ld result rows, %d columns\n", scale,
              state.ResultRecordset->RecordCount(), grid.Cols() - 1);
  std::printf("  bare statement  %9.1f ms\n", bare_ms);
  std::printf("  whole OK run    %9.1f ms   %.2f x bare (totals row included)\n", ok_ms,
              ok_ms / bare_ms);
  std::printf("  totals row      %9.1f ms   %.3f x bare, %.3f x OK run\n", totals_ms,
              totals_ms / bare_ms, totals_ms / ok_ms);
  std::printf("  totals:%s\n", footer.c_str());
  std::printf("  one find        %9.1f ms   %.3f x bare (every shown cell read)\n", find_ms,
              find_ms / bare_ms);
  return windows.ui.Messages().empty() ? 0 : 1;
}
