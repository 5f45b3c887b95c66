// OK in the purchase-order window with a dozen output fields and no condition, against the same
// statement run bare on the same database, at several sizes in one run.
//
// Run: build/bin/query_run_bench [SCALE...]   (default: 1 38 100; scale 38 gives about 100,000
// result rows, scale 100 about 264,000). Each database is made once in /tmp and reused; each
// scale runs in a child process of its own so that its memory figures start from a clean slate.
//
// For each scale it reports
//  - time: the floor (the translated statement stepped in SQLite itself, every cell read in its
//    own type, nothing kept), the bare statement (Connection::Open) and the whole OK run, each the
//    best of several runs taken in turns, and OK's ratio to both;
//  - memory: the heap that OK leaves held and the peak resident memory it adds, against the
//    size of the result as TSV (the tab-separated text of its rows);
//  - the workbook export after it (To Excel..): its time and the peak resident memory it adds;
//  - a checksum of the grid, of the export table and of the workbook's sheets, to compare the
//    output of two builds.
#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/settings.h"
#include "db/sqlite/sqlite_support.h"
#include "db/tsql/translator.h"
#include "entry/cls_main.h"
#include "forms/headless_ui.h"
#include "query/frame/query_form.h"
#include "query/frame/statement.h"
#include "result/export/excel_export.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

constexpr int kRuns = 3;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Heap bytes in use (small blocks and mapped ones).
double HeapMiB() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

using bench::ResetPeak;
using bench::StatusMiB;

uint64_t Fnv(uint64_t h, std::string_view s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The least any reader of the result must do: step the translated statement on a plain SQLite
// connection with the library's functions and collations, reading every cell in the type SQLite
// holds it in. Returns a sum of what was read, so that nothing is left out.
uint64_t StepFloor(sqlite3* db, const std::string& translated) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, translated.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::printf("floor: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  uint64_t sum = 0;
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
          sum += static_cast<uint64_t>(sqlite3_column_int64(st, i));
          break;
        case SQLITE_FLOAT:
          sum += static_cast<uint64_t>(sqlite3_column_double(st, i));
          break;
        case SQLITE_TEXT: {
          const unsigned char* t = sqlite3_column_text(st, i);
          int bytes = sqlite3_column_bytes(st, i);
          sum += static_cast<uint64_t>(bytes) + (bytes ? t[0] : 0);
          break;
        }
        default:
          ++sum;
      }
    }
  }
  sqlite3_finalize(st);
  return sum;
}

std::string Tsv(db::Recordset rs) {
  std::string out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (int i = 0; i < rs.FieldCount(); ++i) {
      if (i) out += '\t';
      out += rs.Get(i).AsText();
    }
    out += '\n';
  }
  return out;
}

uint64_t GridChecksum(const forms::Grid& g) {
  uint64_t h = 1469598103934665603ull;
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) h = Fnv(Fnv(h, g.TextMatrix(r, c)), "\t");
  return h;
}

// The workbook's parts under xl/ (the sheets, their strings and styles; not the document's
// properties, which hold the moment it was written), as unzip gives them.
uint64_t WorkbookChecksum(const std::string& path) {
  std::string command = "unzip -p '" + path + "' 'xl/*'";
  uint64_t h = 1469598103934665603ull;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      h = Fnv(h, std::string_view(buffer, n));
    ::pclose(pipe);
  }
  return h;
}

int RunScale(int scale) {
  const std::string path = bench::SampleDatabase(scale);
  // No time limit: on a busy machine the largest scale may take longer than a user's query may.
  db::Limits limits;
  limits.query_timeout_seconds = 0;
  bench::HeadlessWindows windows("talvex_bench_lib_" + std::to_string(::getpid()), path, limits);
  forms::HeadlessUi& ui = windows.ui;
  WindowContext& ctx = windows.ctx;
  db::Connection& conn = *ctx.connection;

  QueryForm form(*FindDocumentWindow(queryPo), ctx);
  form.Load();
  bench::ChooseOutputFields(form, bench::kPurchaseOrderFields);
  std::string sql = FinishStatement(*form.GetSQL(), false);

  // Warm the page cache and the statement once, then measure.
  long result_rows = conn.Open(sql).RecordCount();
  malloc_trim(0);
  double heap_before = HeapMiB(), rss_before = StatusMiB("VmRSS");
  ResetPeak();
  auto t0 = Clock::now();
  form.Get<forms::Button>("cmdOK").UserPress();
  double ok_ms = Ms(t0, Clock::now());
  double peak_added = StatusMiB("VmHWM") - rss_before;
  double held = HeapMiB() - heap_before;
  if (!ui.Messages().empty()) {
    std::printf("message: %s\n", ui.Messages()[0].text.c_str());
    return 1;
  }
  uint64_t grid_sum = GridChecksum(form.DBGrid());
  // The export table is written when the export first asks for it, not by OK.
  auto e0 = Clock::now();
  const std::string export_table = form.ExportTableName();
  double export_ms = Ms(e0, Clock::now());
  std::string export_tsv = Tsv(conn.Open("Select * From " + export_table));
  uint64_t export_sum = Fnv(1469598103934665603ull, export_tsv);
  // The workbook of the export (the table written above), its time and the memory it adds.
  auto exports = std::filesystem::temp_directory_path() /
                 ("talvex_bench_exports_" + std::to_string(::getpid()));
  SetExportFolder(exports.string());
  malloc_trim(0);
  double rss_before_book = StatusMiB("VmRSS");
  ResetPeak();
  auto w0 = Clock::now();
  form.Get<forms::Button>("cmdExcel").UserPress();
  double book_ms = Ms(w0, Clock::now());
  double book_peak = StatusMiB("VmHWM") - rss_before_book;
  if (ui.OpenedDocuments().size() != 1 || !ui.Messages().empty()) {
    std::printf("export: no workbook\n");
    return 1;
  }
  uint64_t book_sum = WorkbookChecksum(ui.OpenedDocuments()[0]);
  std::filesystem::remove_all(exports);
  // The floor on a connection of its own, the statement translated once.
  sqlite3* raw = nullptr;
  sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  db::sqlite_support::Register(raw);
  std::vector<db::tsql::Statement> translated = db::tsql::Translate(sql);
  if (translated.size() != 1 || !translated[0].into_table.empty()) {
    std::printf("floor: the statement translates to more than one select\n");
    return 1;
  }
  uint64_t floor_sum = StepFloor(raw, translated[0].sql);
  double floor_ms = 1e300;
  double tsv_mib;
  double bare_ms = 1e300;
  {
    auto b0 = Clock::now();
    db::Recordset bare = conn.Open(sql);
    bare_ms = Ms(b0, Clock::now());
    tsv_mib = static_cast<double>(Tsv(bare).size()) / (1024.0 * 1024.0);
  }
  for (int run = 0; run < kRuns; ++run) {
    auto f = Clock::now();
    floor_sum ^= StepFloor(raw, translated[0].sql);
    auto a = Clock::now();
    floor_ms = std::min(floor_ms, Ms(f, a));
    if (run == 0) continue;  // the bare statement's first run was above
    db::Recordset bare = conn.Open(sql);
    auto b = Clock::now();
    bare_ms = std::min(bare_ms, Ms(a, b));
    form.Get<forms::Button>("cmdOK").UserPress();
    ok_ms = std::min(ok_ms, Ms(b, Clock::now()));
  }
  sqlite3_close(raw);
  [[maybe_unused]] static volatile uint64_t sink;
  sink = floor_sum;

  std::printf("scale %d: result rows %ld, grid rows %d, TSV %.1f MiB\n", scale, result_rows,
              form.DBGrid().Rows() - 1, tsv_mib);
  std::printf("  floor           %9.1f ms   (%.2f us a row)\n", floor_ms,
              1000.0 * floor_ms / std::max(1L, result_rows));
  std::printf("  bare statement  %9.1f ms   %.2f x floor\n", bare_ms, bare_ms / floor_ms);
  std::printf("  whole OK run    %9.1f ms   %.2f x bare  %.2f x floor  (%.2f us a row)\n", ok_ms,
              ok_ms / bare_ms, ok_ms / floor_ms, 1000.0 * ok_ms / std::max(1L, result_rows));
  std::printf("  export table    %9.1f ms   (written at the first export)\n", export_ms);
  std::printf("  workbook        %9.1f ms   peak added %.1f MiB  %.2f x TSV\n", book_ms, book_peak,
              book_peak / tsv_mib);
  std::printf("  held after OK   %9.1f MiB  %.2f x TSV\n", held, held / tsv_mib);
  std::printf("  peak added      %9.1f MiB  %.2f x TSV\n", peak_added, peak_added / tsv_mib);
  std::printf("  grid %016llx  export table %016llx  workbook %016llx\n",
              static_cast<unsigned long long>(grid_sum),
              static_cast<unsigned long long>(export_sum),
              static_cast<unsigned long long>(book_sum));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::stoi(argv[i]));
  if (scales.empty()) scales = {1, 38, 100};
  int failures = 0;
  for (int scale : scales) {
    std::fflush(stdout);
    pid_t child = ::fork();
    if (child == 0) {
      int rc = RunScale(scale);
      std::fflush(stdout);
      ::_exit(rc);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
  }
  return failures ? 1 : 0;
}
