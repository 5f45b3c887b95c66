// The class-number list: filling it through cListViewEX and sorting it by a header click (numbers
// by value, texts in natural and pinyin order), against a bare fill and a plain text sort of the
// same rows.
// Run: build/bin/list_sort_bench [ROWS]
#include <chrono>
#include <cstdio>
#include <string>

#include "db/recordset.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "query/windows/list_view_ex.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
// A form with one list view; lv points at the form's own control and is valid while the form
// lives.
struct ListForm : forms::Form {
  ListForm() : Form("frmBench") { lv = &Add<forms::ListView>("lvw"); }
  forms::ListView* lv;
};
}  // namespace

int main(int argc, char** argv) {
  int rows = argc > 1 ? std::stoi(argv[1]) : 20000;
  forms::HeadlessUi ui;
  // The headless UI is the default for the whole run and is cleared before main returns.
  forms::SetDefaultUi(&ui);
  const char* names[] = {"拉链", "纽扣", "织带", "吊牌", "胶袋", "纸箱", "缝纫线", "面料"};
  db::Recordset data({{"Material_No", db::adVarChar, 15},
                      {"Name", db::adVarChar, 40},
                      {"Sort", db::adVarChar, 20}});
  // One rule row for each data column, naming it, its caption, a width of 1000 and visible, so
  // every column is listed.
  db::Recordset rules({{"ColumnName", db::adVarChar, 20},
                       {"Caption", db::adVarChar, 20},
                       {"Width", db::adInteger, 4},
                       {"Visible", db::adBoolean, 2}});
  for (const char* c : {"Material_No", "Name", "Sort"}) {
    rules.AddNew();
    rules.Set("ColumnName", std::string(c));
    rules.Set("Caption", std::string(c));
    rules.Set("Width", db::Value(int64_t{1000}));
    rules.Set("Visible", db::Value(true));
    rules.Update();
  }
  // A fixed-seed linear congruential generator; uint32_t arithmetic wraps modulo 2^32, so every
  // run makes the same rows.
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  // Each row: "M" and a number below 100,000, one of the eight names with a number below 50, and a
  // number below 1000 kept as text, so values repeat and the third column sorts differently by
  // value than as text.
  for (int i = 0; i < rows; ++i) {
    data.AppendRow({db::Value("M" + std::to_string(next() % 100000)),
                    db::Value(std::string(names[next() % 8]) + std::to_string(next() % 50)),
                    db::Value(std::to_string(next() % 1000))});
  }

  ListForm bare;
  auto t0 = Clock::now();
  // The bare fill: one AddItem a record, the first field as the item and the other two as its
  // subitems.
  for (data.MoveFirst(); !data.Eof(); data.MoveNext())
    bare.lv->AddItem(data.Get(0).AsText(), {data.Get(1).AsText(), data.Get(2).AsText()});
  auto t1 = Clock::now();
  ListForm bound;
  cListViewEX list;
  list.Attach(*bound.lv);
  list.Rules(rules);
  list.Recordset(data);
  // t2 is taken after attaching the rules and the recordset, so the timed fill is InitColumns and
  // Show.
  auto t2 = Clock::now();
  list.InitColumns();
  list.Show();
  auto t3 = Clock::now();
  double fill_bare = Ms(t0, t1), fill = Ms(t2, t3);

  double plain = 0, sorted = 0;
  // Each column is sorted once in both lists: the bare one by plain SortBy, the bound one as a
  // header click; the times are summed over the three columns.
  for (int col = 0; col < 3; ++col) {
    auto a = Clock::now();
    bare.lv->SortBy(col, false);
    auto b = Clock::now();
    SortByColumn(*bound.lv, col);
    auto c = Clock::now();
    plain += Ms(a, b), sorted += Ms(b, c);
  }
  std::printf("rows %d\n", rows);
  std::printf("fill through cListViewEX / bare fill:     %.2f  (%.1f ms / %.1f ms)\n",
              fill / fill_bare, fill, fill_bare);
  std::printf("header sort (3 columns) / plain text sort: %.2f  (%.1f ms / %.1f ms)\n",
              sorted / plain, sorted, plain);
  forms::SetDefaultUi(nullptr);
  return 0;
}
