// OK in the purchase-order window with a dozen output fields and no condition, against the same
// statement run bare on the same database.
// Run: build/bin/query_run_bench [SCALE] [DBFILE]   (the file is made once and reused)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "entry/cls_main.h"
#include "entry/host_context.h"
#include "forms/headless_ui.h"
#include "query/query_form.h"
#include "query/statement.h"
#include "sample_db.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

static double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
static long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int main(int argc, char** argv) {
  int scale = argc > 1 ? std::stoi(argv[1]) : 100;
  std::string path = argc > 2 ? argv[2] : "/tmp/talvex_bench_scale" + std::to_string(scale) + ".db";
  if (!std::filesystem::exists(path)) {
    auto t0 = Clock::now();
    sample::Options o;
    o.scale = scale;
    o.today = "2026-12-01";
    sample::CreateSampleDatabase(path, o);
    std::printf("made %s in %.1f s\n", path.c_str(), Ms(t0, Clock::now()) / 1000);
  }
  auto folder = std::filesystem::temp_directory_path() / "talvex_bench_lib";
  std::filesystem::remove_all(folder);
  SetLibraryFolderPath(folder.string());
  forms::HeadlessUi ui;
  forms::SetDefaultUi(&ui);
  WindowContext ctx;
  ctx.connection = db::OpenSqlite(path);
  ctx.rule_folder = (folder / "data").string();
  ctx.ui = &ui;
  long lines = ctx.connection->Open("Select Count(*) From POList").Get(0).AsInt();

  QueryForm form(*FindDocumentWindow(queryPo), ctx);
  form.Load();
  form.SSTab1().UserSelectTab(form.TabOf(PageKind::Rules));
  auto& src = form.ctlRules().lstSrc();
  for (const char* cap : {"采购单号", "手工单号", "供应商编号", "供应商", "采购类型", "开单日期",
                          "交货日期", "审核", "物料编号", "物料名称", "数量", "金额"}) {
    for (int i = 0; i < src.ListCount(); ++i)
      if (src.List(i) == cap) {
        src.UserSelect({i});
        form.ctlRules().cmdMove(0).UserPress();
        break;
      }
  }
  long before = PeakKb();
  auto t0 = Clock::now();
  form.Get<forms::Button>("cmdOK").UserPress();
  auto t1 = Clock::now();
  long after_ok = PeakKb();
  if (!ui.Messages().empty()) {
    std::printf("message: %s\n", ui.Messages()[0].text.c_str());
    return 1;
  }
  std::string sql = FinishStatement(*form.GetSQL(), false);
  auto t2 = Clock::now();
  db::Recordset bare = ctx.connection->Open(sql);
  auto t3 = Clock::now();
  std::printf("purchase-order lines %ld; result rows %ld; grid rows %d\n", lines, bare.RecordCount(),
              form.DBGrid().Rows() - 1);
  std::printf("bare statement   %9.1f ms\n", Ms(t2, t3));
  std::printf("whole OK run     %9.1f ms  (%.2f x bare)\n", Ms(t0, t1), Ms(t0, t1) / Ms(t2, t3));
  std::printf("peak memory      %9ld KiB before OK, %ld KiB after OK\n", before, after_ok);
  forms::SetDefaultUi(nullptr);
  return 0;
}
