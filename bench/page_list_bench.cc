// 查询 on the document page of the purchase receipts with no field filled (every receipt listed),
// ">>" and the chosen list's condition, against the same list statement run bare.
// Run: build/bin/page_list_bench [SCALE] [DBFILE]   (the file is made once and reused)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "common/settings.h"
#include "entry/host_context.h"
#include "forms/headless_ui.h"
#include "host/modules.h"
#include "query/frame/query_form.h"
#include "query/pages/document_page.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

static double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

int main(int argc, char** argv) {
  int scale = argc > 1 ? std::stoi(argv[1]) : 20;
  const std::string path = bench::SampleDatabase(scale, argc > 2 ? argv[2] : "");
  bench::HeadlessWindows windows("talvex_page_bench_lib", path);
  WindowContext& ctx = windows.ctx;

  QueryForm form(*FindDocumentWindow(queryPoAccept), ctx);
  form.Load();
  auto& page = dynamic_cast<DocumentPage&>(*form.Page(PageKind::Document));
  form.SSTab1().UserSelectTab(form.TabOf(PageKind::Document));
  const int runs = 5;
  double listed = 0, bare = 0, moved = 0;
  long rows = 0;
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    form.Get<forms::Button>("cmdSelect", 4).UserPress();
    auto t1 = Clock::now();
    db::Recordset rs = ctx.connection->Open(page.ListStatement(""));
    rows = rs.RecordCount();
    auto t2 = Clock::now();
    form.Get<forms::Button>("cmdMoveA", 1).UserPress();
    std::string fragment = page.Fragment();
    auto t3 = Clock::now();
    listed += Ms(t0, t1), bare += Ms(t1, t2), moved += Ms(t2, t3);
    if (fragment.empty() || !windows.ui.Messages().empty()) return 1;
  }
  std::printf("receipts %ld; listing / bare statement %.2f; >> and condition / bare %.2f\n", rows,
              listed / bare, moved / bare);
  return 0;
}
