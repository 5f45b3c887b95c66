// What the view of a result grid costs: sorting on one and on two columns, a filter, a column's
// distinct values and grouping, each as the user's action on the purchase-order window's grid
// (totals row included), against the floor of the same work on the same values: a
// std::stable_sort of a plain index over the column's values read out beforehand, a plain loop.
// Also the bytes the view holds a row.
//
// Run: build/bin/result_view_bench [SCALE]   (default 380: 1,028,121 result rows). The database is
// made once in /tmp and reused.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench_support.h"
#include "db/column_store.h"
#include "query/frame/query_form.h"
#include "result/result_view.h"
#include "util/text.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {

// Converts the span between two steady-clock points to fractional milliseconds, so a 1.5 ms gap
// reads as 1.5 and not 1.
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The best of `runs` timings of `work`, with `reset` run untimed before each.
double Best(int runs, const std::function<void()>& reset, const std::function<void()>& work) {
  // Starts far above any real time so the first run always replaces it; with runs of 0 the result
  // stays 1e300.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    // Reset runs outside the timing so each run starts from the same state, as an unsorted grid or
    // an identity index.
    reset();
    auto a = Clock::now();
    work();
    best = std::min(best, Ms(a, Clock::now()));
  }
  return best;
}

// Scans the header row from column 1, skipping column 0, for an exact caption match; a missing
// caption exits with status 2, so callers never get a bad column.
int ColumnOf(const forms::Grid& grid, const char* caption) {
  for (int c = 1; c < grid.Cols(); ++c)
    if (grid.TextMatrix(0, c) == caption) return c;
  std::fprintf(stderr, "no column %s\n", caption);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::stoi(argv[1]) : 380;
  const std::string path = bench::SampleDatabase(scale);
  bench::HeadlessWindows windows("talvex_result_view_bench_lib", path);
  // The form is loaded, its output fields chosen and OK pressed before the grid is read, so the
  // view below exists only after the query has filled it.
  QueryForm form(*FindDocumentWindow(queryPo), windows.ctx);
  form.Load();
  bench::ChooseOutputFields(form, bench::kPurchaseOrderFields);
  form.Get<forms::Button>("cmdOK").UserPress();
  forms::Grid& grid = form.DBGrid();
  auto view = ResultViewOf(grid);
  if (!view) return 1;
  const db::Recordset& rs = view->Recordset();
  // A copy of the recordset's row numbers; floor position i stands for row rows[i], so the floors
  // and the view cover the same rows in the same starting order.
  const std::vector<uint32_t> rows = rs.ViewRows();
  const size_t n = rows.size();
  const int supplier = ColumnOf(grid, "供应商"), amount = ColumnOf(grid, "金额"),
            created = ColumnOf(grid, "开单日期");
  const db::ColumnStore& supplier_cells = rs.Column(view->FieldOf(supplier));
  const db::ColumnStore& amount_cells = rs.Column(view->FieldOf(amount));
  const db::ColumnStore& created_cells = rs.Column(view->FieldOf(created));

  // The floors' values, read out once: the texts, numbers and date keys of the rows.
  std::vector<std::string_view> texts(n);
  std::vector<double> numbers(n);
  std::vector<uint64_t> dates(n);
  for (size_t i = 0; i < n; ++i) {
    texts[i] = supplier_cells.TextAt(rows[i]);
    numbers[i] = amount_cells.NumberAt(rows[i]);
    // A row with no date key gets 0, which puts it last under the floor's descending date order.
    if (!created_cells.DateKeyAt(rows[i], &dates[i])) dates[i] = 0;
  }
  std::vector<uint32_t> index(n);
  // Resets the index to 0..n-1 before each floor run; otherwise later runs would re-sort an index
  // that is already in order and look cheaper.
  auto fresh_index = [&] { std::iota(index.begin(), index.end(), 0u); };
  // The filter value comes from the first data row, trimmed, so the filter always keeps at least
  // that row.
  const std::string one_supplier(TrimBlanks(grid.TextMatrix(1, supplier)));
  // Run untimed before each view action: it clears the sort and the filters so every run starts
  // from the plain grid.
  auto plain = [&] { grid.UserSort(supplier, forms::SortDir::None), grid.UserClearFilter(-1); };
  auto none = [] {};
  const int runs = 3;

  struct Line {
    const char* what;
    double ms, floor_ms;
  };
  std::vector<Line> lines;

  lines.push_back({"sort on one text column (供应商)",
                   Best(runs, plain, [&] { grid.UserSort(supplier, forms::SortDir::Ascending); }),
                   Best(runs, fresh_index, [&] {
                     std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
                       return CompareTextNoCase(texts[a], texts[b]) < 0;
                     });
                   })});
  lines.push_back({"sort on one number column (金额)",
                   Best(runs, plain, [&] { grid.UserSort(amount, forms::SortDir::Descending); }),
                   Best(runs, fresh_index, [&] {
                     std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
                       return numbers[a] > numbers[b];
                     });
                   })});
  lines.push_back({"sort on two columns (供应商, 开单日期 desc)",
                   Best(runs, plain,
                        [&] {
                          grid.UserSort(supplier, forms::SortDir::Ascending);
                          grid.UserSort(created, forms::SortDir::Descending, true);
                        }),
                   Best(runs, fresh_index, [&] {
                     std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
                       int c = CompareTextNoCase(texts[a], texts[b]);
                       // Equal suppliers fall back to date, larger first, which is the floor's
                       // reading of the view's second descending key.
                       return c != 0 ? c < 0 : dates[a] > dates[b];
                     });
                   })});
  std::vector<uint32_t> kept;
  lines.push_back(
      {"filter on one value (供应商 = ...)",
       Best(runs, plain,
            [&] { grid.UserFilter(supplier, forms::GridFilter::Values({one_supplier})); }),
       Best(
           runs, [&] { kept.clear(); },
           [&] {
             // The floor filter is one pass that collects matching positions into kept, which is
             // emptied untimed before each run.
             for (size_t i = 0; i < n; ++i)
               if (CompareTextNoCase(texts[i], one_supplier) == 0)
                 kept.push_back(static_cast<uint32_t>(i));
           })});
  // Read right after the last run of the value filter, so it counts the rows of one supplier, as
  // the summary line prints it.
  const long filtered = view->DataRows();
  lines.push_back(
      {"filter on a range (金额 between)",
       Best(runs, plain,
            [&] { grid.UserFilter(amount, forms::GridFilter::Between("100", "5000")); }),
       Best(
           runs, [&] { kept.clear(); },
           [&] {
             for (size_t i = 0; i < n; ++i)
               if (numbers[i] >= 100 && numbers[i] <= 5000)
                 kept.push_back(static_cast<uint32_t>(i));
           })});
  size_t distinct = 0;
  lines.push_back({"distinct values with counts (供应商)",
                   Best(runs, plain, [&] { distinct = grid.DistinctValues(supplier).size(); }),
                   Best(runs, none, [&] {
                     std::unordered_map<std::string_view, long> counts;
                     for (size_t i = 0; i < n; ++i) ++counts[texts[i]];
                     // Reading the map gives the counting loop an observed result; no counts at
                     // all exits with status 3.
                     if (counts.empty()) std::exit(3);
                   })});
  // The floor is the same text sort as the first line, with no subtotal rows built.
  lines.push_back({"group by 供应商 (小计 rows)",
                   Best(runs, plain, [&] { grid.UserGroup(supplier); }),
                   Best(runs, fresh_index, [&] {
                     std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
                       return CompareTextNoCase(texts[a], texts[b]) < 0;
                     });
                   })});
  grid.UserGroup(-1);

  // What the view holds once sorted on two columns and filtered to half the rows.
  plain();
  grid.UserSort(supplier, forms::SortDir::Ascending);
  grid.UserSort(created, forms::SortDir::Descending, true);
  grid.UserFilter(amount, forms::GridFilter::Between("", "1000"));
  // Divided by all n result rows, not by the rows the filter leaves shown.
  const double held = static_cast<double>(view->HeldBytes()) / static_cast<double>(n);

  std::printf("scale %d: %zu result rows, %d columns; %ld rows of one supplier, %zu suppliers\n",
              scale, n, grid.Cols() - 1, filtered, distinct);
  std::printf("  %-44s %9s %9s %7s\n", "", "view ms", "floor ms", "ratio");
  for (const Line& l : lines)
    std::printf("  %-44s %9.1f %9.1f %7.2f\n", l.what, l.ms, l.floor_ms, l.ms / l.floor_ms);
  std::printf("  held by the view: %.2f bytes a row of the result (%ld rows shown)\n", held,
              view->DataRows());
  // Any message the headless UI collected makes the exit status 1, even when every timing was
  // printed.
  return windows.ui.Messages().empty() ? 0 : 1;
}
