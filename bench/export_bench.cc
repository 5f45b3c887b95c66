// The spreadsheet export against libxlsxwriter writing the same cells bare (constant-memory mode,
// one format), at 100,000 rows x 12 fields; and the export's peak memory above the window's own
// (the result it holds), at two result sizes, to see that it stays flat.
// Each run is its own process, so that the peak of one does not hide the next.
// Run: build/bin/export_bench [ROWS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/headless_ui.h"
#include "result/export/excel_export.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

constexpr int kFields = 12;

long CurrentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

db::Recordset MakeResult(long rows) {
  std::vector<db::FieldDef> f;
  for (int i = 0; i < kFields; ++i) f.push_back({"C" + std::to_string(i), db::adVarChar, 20});
  db::Recordset rs(f);
  rs.ReserveRows(static_cast<size_t>(rows));
  for (long r = 0; r < rows; ++r) {
    std::vector<db::Value> row;
    for (int i = 0; i < kFields; ++i) row.emplace_back("0" + std::to_string(r * kFields + i));
    rs.AppendRow(std::move(row));
  }
  return rs;
}

struct Run {
  double seconds;
  long extra_kb;  // peak above the memory held before the export
};

// mode 0: the export; mode 1: libxlsxwriter bare.
Run Measure(int mode, long rows, const std::string& folder) {
  int fd[2];
  if (pipe(fd) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    db::Recordset rs = MakeResult(rows);
    long base = CurrentKb();
    auto t0 = Clock::now();
    if (mode == 0) {
      forms::HeadlessUi ui;
      SetExportFolder(folder);
      ExportToExcel("导出", rs, nullptr, ui);
    } else {
      lxw_workbook_options o{};
      o.constant_memory = LXW_TRUE;
      o.use_zip64 = LXW_TRUE;
      std::string path = folder + "/bare.xlsx";
      lxw_workbook* wb = workbook_new_opt(path.c_str(), &o);
      lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
      lxw_format* fmt = workbook_add_format(wb);
      format_set_num_format(fmt, "@");
      format_set_border(fmt, LXW_BORDER_THIN);
      long row = 2;
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++row)
        for (int i = 0; i < kFields; ++i)
          worksheet_write_string(ws, row, i, rs.Get(i).AsText().c_str(), fmt);
      workbook_close(wb);
    }
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    Run r{s, u.ru_maxrss - base};
    if (write(fd[1], &r, sizeof r) != sizeof r) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  Run r{};
  if (read(fd[0], &r, sizeof r) != sizeof r) std::abort();
  close(fd[0]);
  waitpid(pid, nullptr, 0);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::stol(argv[1]) : 100000;
  auto folder = std::filesystem::temp_directory_path() / "talvex_export_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  double cells = static_cast<double>(rows) * kFields;
  Run ours = Measure(0, rows, folder.string());
  Run bare = Measure(1, rows, folder.string());
  Run ours2 = Measure(0, rows * 2, folder.string());
  std::printf("%ld rows x %d fields\n", rows, kFields);
  std::printf("export: %.0f cells/s, bare libxlsxwriter: %.0f cells/s, ratio %.2f\n",
              cells / ours.seconds, cells / bare.seconds, bare.seconds / ours.seconds);
  std::printf("peak above the held result: export %ld KB, bare %ld KB, ratio %.2f\n", ours.extra_kb,
              bare.extra_kb,
              bare.extra_kb > 0 ? static_cast<double>(ours.extra_kb) / bare.extra_kb : 0.0);
  std::printf("export peak at %ld rows / at %ld rows: %.2f (1.00 = flat)\n", rows * 2, rows,
              ours.extra_kb > 0 ? static_cast<double>(ours2.extra_kb) / ours.extra_kb : 0.0);
  std::filesystem::remove_all(folder);
  return 0;
}
