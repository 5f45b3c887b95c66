// Copy, find and print on the purchase-order window's result (a dozen fields) at a million rows,
// against the bare work on the same data:
// * copy all rows (Ctrl+C's text) against writing the same cells as TSV to a file with stdio,
//   and its extra memory against the text's size;
// * find, keystroke by keystroke (its count included), and the next match, against one search
//   of every cell as it was done before;
// * the print preview's first page (time, peak memory) and a PDF written page by page (peak
//   memory), at 100 and at 10,000 pages of the same rows.
//
// Run: QT_QPA_PLATFORM=offscreen build/bin/copy_find_print_bench [SCALE [PAGES]]
// (default 380: 1,028,121 result rows; PAGES, default 10000: the larger print). The database is
// made once in /tmp and reused.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "entry/cls_main.h"
#include "qt/print_view.h"
#include "qt/qt_ui.h"
#include "query/frame/query_form.h"
#include "result/cell_format.h"
#include "result/grid_tools.h"
#include "result/result_grid.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The floor of a copy: the shown cells of the result, each formatted as the grid shows it,
// written to a file with stdio.
double WriteTsvWithStdio(const db::Recordset& result, const ColumnPlan& plan,
                         const std::string& path) {
  auto a = Clock::now();
  FILE* out = std::fopen(path.c_str(), "w");
  const std::vector<uint32_t> rows = result.ViewRows();
  std::vector<CellFormat> formats;
  for (int f : plan.shown) formats.push_back(ColumnFormatOf(result, rows, f));
  for (size_t k = 0; k < plan.shown.size(); ++k) {
    std::fputs(plan.fields[plan.shown[k]].caption.c_str(), out);
    std::fputc(k + 1 < plan.shown.size() ? '\t' : '\n', out);
  }
  for (uint32_t r : rows)
    for (size_t k = 0; k < plan.shown.size(); ++k) {
      const std::string text = FormatCell(result.CellAt(r, plan.shown[k]), formats[k]);
      std::fwrite(text.data(), 1, text.size(), out);
      std::fputc(k + 1 < plan.shown.size() ? '\t' : '\n', out);
    }
  std::fclose(out);
  return Ms(a, Clock::now());
}

struct PrintRun {
  double first_page_ms = 0, peak_mib = 0, pdf_ms = 0, pdf_peak_mib = 0;
  long pages = 0;
};

// The preview of the grid's first `rows` rows until its first page is painted, then a PDF of
// them, each with the resident memory's peak over what was there before.
PrintRun PrintRows(const forms::Grid& shown, int rows, const std::string& pdf) {
  // (pdf empty: the preview alone)
  PrintRun run;
  // A grid of the first rows of the window's grid, its cells read from the same source.
  forms::Form form("frmBench");
  auto& grid = form.Add<forms::Grid>("DBGrid");
  grid.SetCols(shown.Cols());
  for (int c = 0; c < shown.Cols(); ++c) {
    grid.SetColWidth(c, shown.ColWidth(c));
    grid.SetColAlignment(c, shown.ColAlignment(c));
  }
  grid.ShowCells(shown.FrozenCells(), rows + 1);
  // The preview: its first page painted.
  bench::ResetPeak();
  double before = bench::StatusMiB("VmRSS");
  auto a = Clock::now();
  {
    forms::PrintJob job = PrintJobOfGrid(grid, "采购单查询");
    run.pages = forms::PrintPageCount(job);
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "printPreview" && w->isVisible()) {
          w->grab();
          run.first_page_ms = Ms(a, Clock::now());
          qobject_cast<QDialog*>(w)->reject();
        }
    });
    qt::ShowPrintPreview(job, nullptr);
  }
  run.peak_mib = bench::StatusMiB("VmHWM") - before;
  if (pdf.empty()) return run;
  // The PDF.
  bench::ResetPeak();
  before = bench::StatusMiB("VmRSS");
  a = Clock::now();
  {
    forms::PrintJob job = PrintJobOfGrid(grid, "采购单查询");
    if (!qt::PrintJobToPdf(job, pdf)) std::printf("no PDF written\n");
  }
  run.pdf_ms = Ms(a, Clock::now());
  run.pdf_peak_mib = bench::StatusMiB("VmHWM") - before;
  std::filesystem::remove(pdf);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int scale = argc > 1 ? std::stoi(argv[1]) : 380;
  const std::string path = bench::SampleDatabase(scale);
  // No time limit: on a busy machine the largest scale may take longer than a user's query may.
  db::Limits limits;
  limits.query_timeout_seconds = 0;
  bench::HeadlessWindows windows("talvex_copy_find_print_bench_lib", path, limits);
  QueryForm form(*FindDocumentWindow(queryPo), windows.ctx);
  form.Load();
  bench::ChooseOutputFields(form, bench::kPurchaseOrderFields);
  form.Get<forms::Button>("cmdOK").UserPress();
  const ResultState& state = form.Result();
  if (!state.ResultRecordset) {
    for (const auto& m : windows.ui.Messages()) std::printf("%s\n", m.text.c_str());
    return 1;
  }
  forms::Grid& grid = form.DBGrid();
  std::printf("scale %d: %ld result rows, %zu fields\n", scale,
              state.ResultRecordset->RecordCount(), state.Plan.shown.size());

  // --- copy all
  const std::string tsv_path = "/tmp/talvex_copy_bench.tsv";
  double floor_ms = 1e300, copy_ms = 1e300, copy_mib = 0;
  size_t text_size = 0;
  grid.UserSelectRange(1, 1, grid.Rows() - 1, grid.Cols() - 1);
  for (int run = 0; run < 3; ++run) {
    floor_ms = std::min(floor_ms, WriteTsvWithStdio(*state.ResultRecordset, state.Plan, tsv_path));
    bench::ResetPeak();
    const double before = bench::StatusMiB("VmRSS");
    auto a = Clock::now();
    std::string text = SelectionTsv(grid);
    copy_ms = std::min(copy_ms, Ms(a, Clock::now()));
    copy_mib = bench::StatusMiB("VmHWM") - before;
    text_size = text.size();
  }
  std::filesystem::remove(tsv_path);
  std::printf("copy all          %9.1f ms   %.2f x writing the TSV with stdio (%.1f ms)\n", copy_ms,
              copy_ms / floor_ms, floor_ms);
  std::printf("  extra memory    %9.1f MiB  %.2f x the text (%.1f MiB)\n", copy_mib,
              copy_mib / (text_size / 1048576.0), text_size / 1048576.0);

  // --- find, keystroke by keystroke, from the first cell
  double full_ms = 1e300;
  {
    auto a = Clock::now();
    FindOutcome before = FindInGrid(grid, "PO2", {1, 1}, true, true);
    full_ms = Ms(a, Clock::now());
    (void)before;
  }
  std::printf("find, one search of every cell (as before, count and rank): %.1f ms\n", full_ms);
  GridFinder finder;
  std::string typed;
  for (const char* key : {"P", "O", "2", "6", "1", "2", "0"}) {
    typed += key;
    auto a = Clock::now();
    FindOutcome found = finder.Find(grid, typed, {1, 1}, true, true);
    const double ms = Ms(a, Clock::now());
    const long read = finder.CellsRead();
    a = Clock::now();
    FindOutcome next = finder.Find(grid, typed, *found.cell, true, false);
    const double next_ms = Ms(a, Clock::now());
    std::printf(
        "  %-8s %9ld matches  %8.2f ms (%.3f x one search)  next %6.3f ms  cells read %ld\n",
        typed.c_str(), found.count, ms, ms / full_ms, next_ms, finder.CellsRead());
    (void)next;
  }
  typed.pop_back();
  auto a = Clock::now();
  FindOutcome back = finder.Find(grid, typed, {1, 1}, true, true);
  std::printf("  back to %-8s %9ld matches %8.3f ms  cells read %ld\n", typed.c_str(), back.count,
              Ms(a, Clock::now()), finder.CellsRead());

  // --- print
  const int lines = forms::LayOutPrintJob(PrintJobOfGrid(grid, "t")).lines;
  const long rows = grid.Rows() - 1;
  PrintRows(grid, lines, "/tmp/talvex_print_bench_warm.pdf");  // Qt's fonts and dialogs, once
  const long many = argc > 2 ? std::stol(argv[2]) : 10000;
  auto rows_of = [&](long pages) { return static_cast<int>(std::min<long>(rows, pages * lines)); };
  const PrintRun small = PrintRows(grid, rows_of(100), "/tmp/talvex_print_bench_100.pdf");
  const PrintRun large = PrintRows(grid, rows_of(10000), "");
  const PrintRun large_pdf = PrintRows(grid, rows_of(many), "/tmp/talvex_print_bench_many.pdf");
  for (const PrintRun* r : {&small, &large})
    std::printf("preview of %6ld pages: first page %7.1f ms, peak +%6.1f MiB\n", r->pages,
                r->first_page_ms, r->peak_mib);
  for (const PrintRun* r : {&small, &large_pdf})
    std::printf("PDF of %6ld pages: %8.1f ms (%.2f ms a page), peak +%6.1f MiB\n", r->pages,
                r->pdf_ms, r->pdf_ms / r->pages, r->pdf_peak_mib);
  std::printf("  larger / 100 pages: first page %.2f x, preview peak %.2f x, PDF peak %.2f x\n",
              large.first_page_ms / small.first_page_ms,
              large.peak_mib / std::max(0.1, small.peak_mib),
              large_pdf.pdf_peak_mib / std::max(0.1, small.pdf_peak_mib));
  return 0;
}
