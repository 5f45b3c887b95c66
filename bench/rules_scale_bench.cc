// Loading a rule set and moving every field to the chosen list (which numbers both lists), with
// 1,000 and 10,000 rules: the ratio of the times shows whether the work grows linearly (about 10)
// or with the square of the count (about 100).
// Run: build/bin/rules_scale_bench
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/connection.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "rules/ctl_rules_of_sea.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;
namespace fs = std::filesystem;

static double LoadAndChooseAll(int n) {
  fs::path dir = fs::temp_directory_path() /
                 ("talvex-rules-bench-" + std::to_string(getpid()) + "-" + std::to_string(n));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto conn = db::OpenSqlite((dir / "rules.db").string());
  conn->Execute(
      "Create Table ColumnRules (TableName varchar(30), ColumnName varchar(20), Caption "
      "varchar(20), Width int, Visible bit, Length int)");
  conn->BeginTrans();
  for (int i = 0; i < n; ++i)
    conn->Execute("Insert Into ColumnRules Values ('Big', 'C" + std::to_string(i) + "', '字段" +
                  std::to_string(i) + "', 1000, 1, 20)");
  conn->CommitTrans();
  forms::HeadlessUi ui;
  forms::Form form("frmBench");
  form.SetUi(&ui);
  auto start = Clock::now();
  ctlRulesOfSea c(form, "ctlRules", nullptr, -1, 0, 0, 9000, 5000);
  c.ActiveConection(conn);
  c.SavePath((dir / "data").string());
  c.RuleName("Big");
  c.cmdMove_Click(1);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  fs::remove_all(dir);
  return ms;
}

int main() {
  double small = LoadAndChooseAll(1000);
  double large = LoadAndChooseAll(10000);
  std::printf("rules 1000: %.0f ms, 10000: %.0f ms, ratio %.1f (linear about 10)\n", small, large,
              large / small);
  return 0;
}
