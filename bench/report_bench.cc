// The report without a window against what it stands for: the purchase-order window opened
// headless, the saved set loaded, OK pressed and To Excel.. writing the workbook, on the same
// sample database. A report should cost that and no more.
//
//   report_bench [SCALE...]   (default 1 and 38: about 2,600 and 100,000 result rows)
//
// For each scale: the set 全部 (a dozen output fields, no condition) is saved once; then, best of
// three each, the window's run (open, load the set, OK, To Excel.. to a named file) and RunReport
// to .xlsx and to .csv, with the peak resident memory each adds (VmHWM over VmRSS before it), and
// the ratios of the report's time and peak to the window's.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "entry/host_context.h"
#include "host/modules.h"
#include "talvex63/report.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

using bench::ResetPeak;
using bench::StatusMiB;

struct Cost {
  double ms = 1e300, peak_mib = 0;
};

// Best time of kRuns, and the largest peak any run added.
template <class F>
Cost Measure(F run) {
  Cost best;
  for (int k = 0; k < 3; ++k) {
    malloc_trim(0);
    double before = StatusMiB("VmRSS");
    ResetPeak();
    auto t0 = Clock::now();
    run();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    best.ms = std::min(best.ms, ms);
    best.peak_mib = std::max(best.peak_mib, StatusMiB("VmHWM") - before);
  }
  return best;
}

std::unique_ptr<forms::Form> OpenWindow(const WindowContext& ctx) {
  HasQueryWindow(queryPo);  // the built-in windows registered
  std::unique_ptr<forms::Form> w = (*FindQueryWindow(queryPo))(ctx);
  w->SetUi(ctx.ui);
  w->Load();
  return w;
}

void RunScale(int scale) {
  std::string db = bench::SampleDatabase(scale);
  bench::HeadlessWindows env("talvex_report_bench", db);
  setenv("XDG_DATA_HOME", env.folder.c_str(), 1);
  env.ctx.user_no = "001";
  env.ctx.user_folder = UserDataFolderPath();
  env.ctx.rule_folder = DataFolderPath();
  std::filesystem::create_directories(env.folder / "out");
  {
    auto w = OpenWindow(env.ctx);
    auto& form = dynamic_cast<QueryForm&>(*w);
    bench::ChooseOutputFields(form, bench::kPurchaseOrderFields);
    ConditionSetStore store = form.ConditionSets().OpenStore();
    store.Put(form.ConditionSets().Capture("全部", DateRangeKind::Fixed));
    w->Unload();
  }
  const std::string out = (env.folder / "out").string();
  long rows = 0;
  Cost window = Measure([&] {
    auto w = OpenWindow(env.ctx);
    auto& form = dynamic_cast<QueryForm&>(*w);
    form.ConditionSets().Restore(*form.ConditionSets().OpenStore().Find("全部"));
    form.Get<forms::Button>("cmdOK").UserPress();
    env.ui.ExportNextToFile(out + "/window.xlsx");
    std::filesystem::remove(out + "/window.xlsx");
    form.Get<forms::Button>("cmdExcel").UserPress();
    rows = form.Result().ResultRecordset ? form.Result().ResultRecordset->RecordCount() : 0;
    w->Unload();
  });
  ReportRequest request{env.ctx.connection, "001", queryPo, "全部", out + "/report.xlsx"};
  Cost report = Measure([&] { RunReport(request); });
  request.output = out + "/report.csv";
  Cost csv = Measure([&] { RunReport(request); });
  std::printf("scale %d: %ld rows\n", scale, rows);
  std::printf("  window: set, OK, To Excel..  %9.1f ms   peak added %7.1f MiB\n", window.ms,
              window.peak_mib);
  std::printf(
      "  report .xlsx                 %9.1f ms   peak added %7.1f MiB   %.2f x time  %.2f x "
      "peak\n",
      report.ms, report.peak_mib, report.ms / window.ms, report.peak_mib / window.peak_mib);
  std::printf(
      "  report .csv                  %9.1f ms   peak added %7.1f MiB   %.2f x time  %.2f x "
      "peak\n",
      csv.ms, csv.peak_mib, csv.ms / window.ms, csv.peak_mib / window.peak_mib);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::atoi(argv[i]));
  if (scales.empty()) scales = {1, 38};
  for (int s : scales) RunScale(s);
}
