// Filling the material page's list ("过滤纪录(&S)") against the bare statement of the fill run on
// the same database, with the factory's materials multiplied to a large list.
// Run: build/bin/material_fill_bench [MATERIALS] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "host/modules.h"
#include "query/frame/query_form.h"
#include "query/pages/material_page.h"
#include "sample_db.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;

namespace {
double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
// The best of `rounds` runs, in milliseconds.
template <class F>
double Best(int rounds, F&& f) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, Ms(t0, Clock::now()));
  }
  return best;
}
}  // namespace

int main(int argc, char** argv) {
  long extra = argc > 1 ? std::stol(argv[1]) : 50000;
  int rounds = argc > 2 ? std::stoi(argv[2]) : 5;
  auto folder = std::filesystem::temp_directory_path() / "talvex_material_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string path = (folder / "materials.db").string();
  sample::Options o;
  o.today = "2026-12-01";
  sample::CreateSampleDatabase(path, o);
  WindowContext ctx;
  ctx.connection = db::OpenSqlite(path);
  db::Connection& conn = *ctx.connection;
  // Copies of the sample materials under new ids, each with its class and remark values.
  long base = conn.Open("Select Max(Material_ID) From m_Material").Get(0).AsInt();
  long have = conn.Open("Select Count(*) From m_Material").Get(0).AsInt();
  conn.Execute("Create Table Numbers (N Int)");
  {
    // Copies wanted: extra / have, at least 1; 50,000 extra over 250 materials gives 200 copies,
    // 50,000 new rows. The Numbers rows go in one transaction.
    db::Transaction t(conn);
    for (long i = 0; i < std::max(1L, extra / have); ++i)
      conn.Execute("Insert Into Numbers (N) Values (" + std::to_string(i) + ")");
    t.Commit();
  }
  // Only the originals (id at most base) are copied, each MatNo suffixed with "-" and the copy's
  // number so the copies stay distinct.
  conn.Execute(
      "Insert Into m_Material Select A.Material_ID + (N.N + 1) * " + std::to_string(base) +
      ", A.MatNo + '-' + Convert(Varchar(10), N.N), A.MatName, A.Material_No, A.Specs, A.Color, "
      "A.Unit, A.Price, A.F1, A.F2, A.F3, A.F4, A.F5, A.F6, A.F7, A.F8, A.F9, A.F10 From "
      "m_Material A, Numbers N Where A.Material_ID <= " +
      std::to_string(base));
  // Counted from v_Material, the view the page lists and the bare statement reads.
  long materials = conn.Open("Select Count(*) From v_Material").Get(0).AsInt();

  SetLibraryFolderPath(folder.string());
  forms::HeadlessUi ui;
  forms::SetDefaultUi(&ui);
  ctx.rule_folder = (folder / "data").string();
  ctx.ui = &ui;
  QueryForm form(*FindDocumentWindow(queryPo), ctx);
  form.Load();
  // The material tab is selected before its page and buttons are used.
  form.SSTab1().UserSelectTab(form.TabOf(PageKind::Material));
  auto& page = *static_cast<MaterialPage*>(form.Page(PageKind::Material));
  auto& show = form.Get<forms::Button>("cmdShow");
  auto& all = form.Get<forms::CheckBox>("chkAll");

  // The bare statement: the whole view, no filter, in the list's order, timed against the page's
  // own fill.
  const std::string bare =
      "SELECT  * From v_Material Where 1=1 Order By [Type],Material_No,MatNoShow,MatNameShow,F1,"
      "F2,F3,F4,F5,F6,F7,F8,F9,F10";
  long rows = 0;
  // Alternated, so that a busy machine weighs on both alike.
  double bare_ms = 1e300, fill_ms = 1e300;
  // Each round times one bare run and one fill in turn and keeps the best of each.
  for (int i = 0; i < rounds; ++i) {
    bare_ms = std::min(bare_ms, Best(1, [&] { rows = conn.Open(bare).RecordCount(); }));
    fill_ms = std::min(fill_ms, Best(1, [&] { show.UserPress(); }));
  }
  double tick_ms = Best(rounds, [&] { all.UserToggle(); });
  auto& rows_list = page.List();
  // Clicks the middle item of the filled list, the same item each round.
  double click_ms = Best(rounds, [&] { rows_list.UserClickItem(rows_list.ItemCount() / 2); });

  std::printf("materials %ld, listed %d (bare statement %ld rows)\n", materials,
              rows_list.ItemCount(), rows);
  std::printf("bare statement        %8.1f ms   1.00\n", bare_ms);
  std::printf("fill (过滤纪录)        %8.1f ms   %.2f x bare\n", fill_ms, fill_ms / bare_ms);
  std::printf("tick all (全选)        %8.1f ms   %.3f x bare\n", tick_ms, tick_ms / bare_ms);
  std::printf("row click, same class %8.1f ms   %.3f x bare\n", click_ms, click_ms / bare_ms);
  forms::SetDefaultUi(nullptr);
  // The exit code is 1 when the list's count differs from the bare statement's row count.
  return rows_list.ItemCount() == rows ? 0 : 1;
}
