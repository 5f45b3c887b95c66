// The cost of the cancel and time-limit check on the embedded database: a join of a million rows
// run bare, bare with the same progress check the connection installs, and through the library.
// Run: build/bin/limits_bench [REPEATS]
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/connection.h"

using Clock = std::chrono::steady_clock;

namespace {
const char* kJoin = "Select Count(*) From N A, N B, N C";

struct Check {
  std::atomic<bool> cancel{false};
  Clock::time_point deadline = Clock::now() + std::chrono::hours(1);
};
int Progress(void* p) {
  auto* c = static_cast<Check*>(p);
  return c->cancel.load(std::memory_order_relaxed) || Clock::now() > c->deadline;
}

double BareMs(const std::string& path, bool with_check, int repeats) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Check check;
  if (with_check) sqlite3_progress_handler(db, 4000, Progress, &check);
  auto t0 = Clock::now();
  for (int i = 0; i < repeats; ++i) sqlite3_exec(db, kJoin, nullptr, nullptr, nullptr);
  auto t1 = Clock::now();
  sqlite3_close(db);
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string path = (std::filesystem::temp_directory_path() / "talvex_limits_bench.db").string();
  std::filesystem::remove(path);
  {
    auto conn = talvex::db::OpenSqlite(path);
    conn->Execute("Create Table N (x int)");
    std::string values;
    for (int i = 1; i <= 100; ++i) values += (i > 1 ? ",(" : "(") + std::to_string(i) + ")";
    conn->Execute("Insert Into N Values " + values);
  }
  double bare = BareMs(path, false, repeats);
  double checked = BareMs(path, true, repeats);
  auto conn = talvex::db::OpenSqlite(path);
  auto t0 = Clock::now();
  for (int i = 0; i < repeats; ++i) conn->Open(kJoin);
  double library = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::printf("bare %.1f ms, bare with check %.1f ms, library %.1f ms\n", bare, checked, library);
  std::printf("check/bare %.3f  library/bare %.3f\n", checked / bare, library / bare);
  std::filesystem::remove(path);
}
