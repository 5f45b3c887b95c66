#pragma once
// What several benchmarks share: the sample database of a scale, made once in /tmp, and the
// purchase-order window's output fields chosen as a user chooses them.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "query/frame/query_form.h"
#include "sample_db.h"

namespace talvex::bench {

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
inline double StatusMiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  return 0;
}

// Starts a new peak of the resident memory (VmHWM) from the current size.
inline void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

// The dozen output fields the purchase-order benchmarks choose.
inline constexpr std::initializer_list<const char*> kPurchaseOrderFields = {
    "采购单号", "手工单号", "供应商编号", "供应商",   "采购类型", "开单日期",
    "交货日期", "审核",     "物料编号",   "物料名称", "数量",     "金额"};

// The sample database of a scale at `path` (/tmp/talvex_bench_scaleN.db unless given), made (and
// said so) when it is not there yet.
inline std::string SampleDatabase(int scale, std::string path = "") {
  if (path.empty()) path = "/tmp/talvex_bench_scale" + std::to_string(scale) + ".db";
  if (!std::filesystem::exists(path)) {
    auto t0 = std::chrono::steady_clock::now();
    sample::Options o;
    o.scale = scale;
    o.today = "2026-12-01";
    sample::CreateSampleDatabase(path + ".part", o);
    std::filesystem::rename(path + ".part", path);
    std::printf("made %s in %.1f s\n", path.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return path;
}

// Windows without a screen on a sample database: a library folder of their own in the temporary
// folder (made afresh, removed at the end; the user's saved conditions go there too, not to the
// user's own data folder) and a connection with these limits.
struct HeadlessWindows {
  HeadlessWindows(const std::string& name, const std::string& db_path,
                  const db::Limits& limits = {})
      : folder(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(folder);
    SetLibraryFolderPath(folder.string());
    forms::SetDefaultUi(&ui);
    ctx.connection = db::OpenSqlite(db_path, limits);
    ctx.rule_folder = (folder / "data").string();
    ctx.user_folder = (folder / "user").string();
    ctx.ui = &ui;
  }
  ~HeadlessWindows() {
    forms::SetDefaultUi(nullptr);
    std::filesystem::remove_all(folder);
  }
  HeadlessWindows(const HeadlessWindows&) = delete;
  HeadlessWindows& operator=(const HeadlessWindows&) = delete;

  std::filesystem::path folder;
  forms::HeadlessUi ui;
  WindowContext ctx;
};

// Moves the fields of these captions to the window's output, in this order.
inline void ChooseOutputFields(QueryForm& form, std::initializer_list<const char*> captions) {
  form.SSTab1().UserSelectTab(form.TabOf(PageKind::Rules));
  auto& src = form.ctlRules().lstSrc();
  for (const char* cap : captions)
    for (int i = 0; i < src.ListCount(); ++i)
      if (src.List(i) == cap) {
        src.UserSelect({i});
        form.ctlRules().cmdMove(0).UserPress();
        break;
      }
}

}  // namespace talvex::bench
