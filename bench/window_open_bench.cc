// Opening a document window (the purchase-order window) with the Qt view, warm: the window is
// made, loaded from the sample database and shown until Qt has painted it, several times; the
// first opening is reported apart. Also reported: the same window opened headless, the ratio, and
// the phases of an opening (form and load, view made, shown and painted, closed).
//
// Run: build/bin/window_open_bench [RUNS]   (offscreen; the scale-1 sample database is made once
// in /tmp and reused, as query_run_bench does).
#include <unistd.h>

#include <QApplication>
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
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "query/frame/query_form.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int runs = argc > 1 ? std::stoi(argv[1]) : 15;
  const std::string path = bench::SampleDatabase(1);
  auto folder = std::filesystem::temp_directory_path() /
                ("talvex_window_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  SetLibraryFolderPath(folder.string());
  qt::QtUi qt_ui;
  forms::HeadlessUi headless;
  WindowContext ctx;
  ctx.connection = db::OpenSqlite(path);
  ctx.rule_folder = (folder / "data").string();
  const DocWindow& window = *FindDocumentWindow(queryPo);

  // The phases of an opening: the form made and loaded, the view made (its widgets, brought up
  // to date), shown and painted, and both closed again.
  struct Phases {
    double load = 0, view = 0, show = 0, close = 0;
    double Total() const { return load + view + show + close; }
  };
  auto open_qt = [&] {
    forms::SetDefaultUi(&qt_ui);
    ctx.ui = &qt_ui;
    Phases p;
    auto t0 = Clock::now();
    {
      QueryForm form(window, ctx);
      form.SetUi(&qt_ui);
      form.Load();
      auto t1 = Clock::now();
      p.load = Ms(t0, t1);
      qt::FormView view(form, nullptr);
      auto t2 = Clock::now();
      p.view = Ms(t1, t2);
      view.show();
      view.Sync();
      view.repaint();
      app.processEvents();
      auto t3 = Clock::now();
      p.show = Ms(t2, t3);
      t0 = t3;
    }
    p.close = Ms(t0, Clock::now());
    return p;
  };
  // Opens the window as open_qt does, then shows each other page once (the user's click reaching
  // the strip, the view brought up to date and painted): the time of each page.
  auto visit_pages = [&] {
    forms::SetDefaultUi(&qt_ui);
    ctx.ui = &qt_ui;
    std::vector<double> pages;
    QueryForm form(window, ctx);
    form.SetUi(&qt_ui);
    form.Load();
    qt::FormView view(form, nullptr);
    view.show();
    view.Sync();
    view.repaint();
    app.processEvents();
    for (int p = 1; p < form.SSTab1().Tabs(); ++p) {
      auto t0 = Clock::now();
      form.SSTab1().UserSelectTab(p);
      view.Sync();
      view.repaint();
      app.processEvents();
      pages.push_back(Ms(t0, Clock::now()));
    }
    return pages;
  };
  auto open_headless = [&] {
    forms::SetDefaultUi(&headless);
    ctx.ui = &headless;
    auto t0 = Clock::now();
    {
      QueryForm form(window, ctx);
      form.SetUi(&headless);
      form.Load();
    }
    return Ms(t0, Clock::now());
  };

  Phases first = open_qt();
  open_headless();
  std::vector<double> qt_ms, headless_ms, load_ms, view_ms, show_ms, close_ms;
  for (int i = 0; i < runs; ++i) {
    Phases p = open_qt();
    qt_ms.push_back(p.Total());
    load_ms.push_back(p.load);
    view_ms.push_back(p.view);
    show_ms.push_back(p.show);
    close_ms.push_back(p.close);
    headless_ms.push_back(open_headless());
  }
  std::vector<std::vector<double>> page_ms;  // [page - 1][run]
  std::vector<double> all_pages_ms;
  for (int i = 0; i < runs; ++i) {
    std::vector<double> pages = visit_pages();
    page_ms.resize(pages.size());
    double sum = 0;
    for (size_t p = 0; p < pages.size(); ++p) page_ms[p].push_back(pages[p]), sum += pages[p];
    all_pages_ms.push_back(sum);
  }
  double q = Median(qt_ms), h = Median(headless_ms);
  std::printf("purchase-order window, scale-1 sample, %d runs (median)\n", runs);
  std::printf("  first opening, Qt view  %8.1f ms\n", first.Total());
  std::printf("  warm opening, Qt view   %8.1f ms\n", q);
  std::printf("  warm opening, headless  %8.1f ms   Qt view %.2f x headless\n", h, q / h);
  std::printf(
      "  phases, first / warm: form made and loaded %.1f / %.1f ms, view made %.1f / %.1f ms,\n"
      "    shown and painted %.1f / %.1f ms, closed %.1f / %.1f ms\n",
      first.load, Median(load_ms), first.view, Median(view_ms), first.show, Median(show_ms),
      first.close, Median(close_ms));
  std::printf("  other pages shown for the first time, warm: %.1f ms in all (",
              Median(all_pages_ms));
  for (size_t p = 0; p < page_ms.size(); ++p)
    std::printf("%spage %zu %.1f", p ? ", " : "", p + 2, Median(page_ms[p]));
  std::printf(" ms)\n");
  forms::SetDefaultUi(nullptr);
  std::filesystem::remove_all(folder);
  return 0;
}
