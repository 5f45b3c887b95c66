// The cost of the cancel and time-limit check on the embedded database: a join of a million rows
// run bare, bare with the same progress check the connection installs, and through the library;
// and rows of a prepared insert (each row a cancellable send) through the library against the
// same prepared statement stepped bare.
// Run: build/bin/limits_bench [REPEATS]
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/connection.h"

using Clock = std::chrono::steady_clock;

namespace {
// A three-way cross join of N with itself: with the 100 rows main puts in N it counts 100 x 100 x
// 100 = 1,000,000 rows, yet returns a single row, so the time is spent inside the engine.
const char* kJoin = "Select Count(*) From N A, N B, N C";

// Shared with the progress handler: the cancel flag is never set and the deadline is an hour away,
// so the check never stops the join and only its cost shows.
struct Check {
  std::atomic<bool> cancel{false};
  Clock::time_point deadline = Clock::now() + std::chrono::hours(1);
};
// A nonzero return makes SQLite interrupt the running statement; this reads the clock on every
// call, as a time-limit check must.
int Progress(void* p) {
  auto* c = static_cast<Check*>(p);
  return c->cancel.load(std::memory_order_relaxed) || Clock::now() > c->deadline;
}

double BareMs(const std::string& path, bool with_check, int repeats) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Check check;
  // SQLite calls the handler about every 4000 virtual machine instructions of the statement.
  if (with_check) sqlite3_progress_handler(db, 4000, Progress, &check);
  auto t0 = Clock::now();
  // The count row and any error are ignored; only the elapsed time of all repeats is kept.
  for (int i = 0; i < repeats; ++i) sqlite3_exec(db, kJoin, nullptr, nullptr, nullptr);
  auto t1 = Clock::now();
  sqlite3_close(db);
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

constexpr long kInsertRows = 200000;

double BareInsertMs(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // T is emptied before each run so that every timed insert starts from the same empty table.
  sqlite3_exec(db, "DELETE FROM T", nullptr, nullptr, nullptr);
  auto t0 = Clock::now();
  // Outside a transaction a savepoint opens one, so all rows commit once at RELEASE instead of one
  // commit a row.
  sqlite3_exec(db, "SAVEPOINT s", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO T (A,B) VALUES (?,?)", -1, &st, nullptr);
  for (long r = 0; r < kInsertRows; ++r) {
    std::string a = "row" + std::to_string(r);
    // SQLITE_TRANSIENT makes SQLite copy the text, since `a` is destroyed at the end of each
    // iteration.
    sqlite3_bind_text64(st, 1, a.data(), a.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int64(st, 2, r);
    sqlite3_step(st);
    sqlite3_reset(st);
    // Reset and cleared bindings ready the same statement for the next row.
    sqlite3_clear_bindings(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "RELEASE s", nullptr, nullptr, nullptr);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  sqlite3_close(db);
  return ms;
}

// Called with a timeout of 0 and of 30, so the two library figures differ only by the time limit;
// the delete is outside the timed span, as in the bare run.
double LibraryInsertMs(const std::string& path, int timeout_seconds) {
  talvex::db::Limits limits;
  limits.query_timeout_seconds = timeout_seconds;
  auto conn = talvex::db::OpenSqlite(path, limits);
  conn->Execute("Delete From T");
  auto t0 = Clock::now();
  auto insert = conn->PrepareInsert("T", {"A", "B"});
  for (long r = 0; r < kInsertRows; ++r) {
    insert->BindText(0, "row" + std::to_string(r));
    insert->Bind(1, talvex::db::Value(static_cast<int64_t>(r)));
    insert->AddRow();
  }
  insert->Finish();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  int repeats = argc > 1 ? std::atoi(argv[1]) : 5;
  std::string path = (std::filesystem::temp_directory_path() / "talvex_limits_bench.db").string();
  // A stale file from an earlier run is removed so that Create Table N does not fail.
  std::filesystem::remove(path);
  {
    auto conn = talvex::db::OpenSqlite(path);
    conn->Execute("Create Table N (x int)");
    std::string values;
    // Builds "(1),(2),...,(100)" so N is filled by one statement.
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
  conn->Execute("Create Table T (A varchar(20), B int)");
  // The library connection is released before the insert rounds, each of which opens its own.
  conn.reset();
  double bare_insert = 1e300, lib_insert = 1e300, lib_limited = 1e300;
  // The three inserts are taken in turns in each round and each keeps its best, so a busy moment
  // weighs on all alike.
  for (int i = 0; i < repeats; ++i) {
    bare_insert = std::min(bare_insert, BareInsertMs(path));
    lib_insert = std::min(lib_insert, LibraryInsertMs(path, 0));
    lib_limited = std::min(lib_limited, LibraryInsertMs(path, 30));
  }
  std::printf("insert %ld rows: bare %.1f ms, library %.1f ms, library with a time limit %.1f ms\n",
              kInsertRows, bare_insert, lib_insert, lib_limited);
  std::printf("insert library/bare %.3f  with time limit/bare %.3f\n", lib_insert / bare_insert,
              lib_limited / bare_insert);
  std::filesystem::remove(path);
}
