// Time limits and cancelling on the embedded database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "db/connection.h"
#include "support/sample_fixture.h"
#include "support/stop_errors.h"
#include "util/error.h"

using namespace talvex;

namespace {
// A connection with a table of 100 numbers; five of them joined make a statement that runs for
// hours.
db::ConnectionPtr OpenWithNumbers(const db::Limits& limits, std::string* path = nullptr) {
  std::string file = talvex::testing::NewTempFolder("limits") + "/n.db";
  if (path) *path = file;
  auto conn = db::OpenSqlite(file, limits);
  conn->Execute("Create Table N (x int)");
  std::string values;
  for (int i = 1; i <= 100; ++i) values += (i > 1 ? ",(" : "(") + std::to_string(i) + ")";
  conn->Execute("Insert Into N Values " + values);
  return conn;
}
const char* kEndless = "Select Count(*) From N A, N B, N C, N D, N E";
}  // namespace

TEST(SqliteLimits, AStatementPastTheTimeLimitStopsWithAClearError) {
  db::Limits limits;
  limits.query_timeout_seconds = 1;
  auto conn = OpenWithNumbers(limits);
  for (bool execute : {false, true}) {
    try {
      if (execute)
        conn->Execute(kEndless);
      else
        conn->Open(kEndless);
      FAIL() << "no timeout";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), db::kErrQueryTimeout);
      EXPECT_EQ(e.Description(), "查询超时（1 秒），语句已停止。");
    }
    EXPECT_EQ(conn->Open("Select Count(*) From N").Get(0).AsInt(), 100);
  }
}

TEST(SqliteLimits, CancelFromAnotherThreadStopsTheRunningStatement) {
  auto conn = OpenWithNumbers(db::Limits{15, 0});
  conn->Cancel();  // nothing runs: nothing happens
  EXPECT_EQ(conn->Open("Select Count(*) From N").Get(0).AsInt(), 100);
  conn->BeginTrans();
  conn->Execute("Insert Into N Values (101)");
  auto done = std::async(std::launch::async, [&]() -> long {
    try {
      conn->Open(kEndless);
    } catch (const Error& e) {
      return e.Number();
    }
    return 0;
  });
  // The statement may not have started yet: cancel until it has ended.
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) conn->Cancel();
  EXPECT_EQ(done.get(), db::kErrCancelled);
  EXPECT_EQ(conn->Open("Select Count(*) From N A, N B").Get(0).AsInt(), 101 * 101);
  conn->CommitTrans();
  EXPECT_EQ(conn->Open("Select Count(*) From N").Get(0).AsInt(), 101);
}

// A prepared insert stopped from another thread or by the time limit: many quick rows cancelled
// as they go, or one row that a trigger makes slow. The insert raises the connection's error,
// leaves no rows (its own transaction undone, the caller's rolled back by the caller) and the
// connection works after.
TEST(SqliteLimits, BulkInsertStopsWhenCancelledOrPastTheTimeLimit) {
  struct Case {
    const char* name;
    bool slow_rows;   // a trigger joins the numbers for every row
    bool time_limit;  // else Cancel() from another thread
    bool callers_transaction;
  };
  const Case cases[] = {
      {"quick rows cancelled", false, false, false},
      {"quick rows cancelled in the caller's transaction", false, false, true},
      {"slow row cancelled", true, false, false},
      {"slow row past the time limit", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Limits limits;
    limits.query_timeout_seconds = c.time_limit ? 1 : 0;
    std::string path;
    auto conn = OpenWithNumbers(limits, &path);
    conn->Execute("Create Table T (A varchar(20), B int)");
    if (c.slow_rows) {
      // Ten seconds or so a row: 10^9 joined rows. Written with the database's own client, as the
      // library speaks no triggers.
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(raw,
                             "CREATE TRIGGER Slow AFTER INSERT ON T BEGIN "
                             "SELECT count(*) FROM N A, N B, N C, N D, N E WHERE E.x <= 10; END",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_close(raw);
    }
    if (c.callers_transaction) conn->BeginTrans();
    std::atomic<bool> prepared{false};
    std::atomic<long> added{0};
    auto done = std::async(std::launch::async, [&]() -> std::optional<Error> {
      try {
        auto insert = conn->PrepareInsert("T", {"A", "B"});
        prepared = true;
        // Should the insert not stop: seconds of quick rows, or one slow one.
        for (long r = 0; r < (c.slow_rows ? 1 : 5'000'000); ++r) {
          insert->BindText(0, "订单" + std::to_string(r));
          insert->Bind(1, db::Value(static_cast<int64_t>(r)));
          insert->AddRow();
          ++added;
        }
        insert->Finish();
      } catch (const Error& e) {
        return e;
      }
      return std::nullopt;
    });
    if (!c.time_limit) {
      // One Cancel(), once rows are going in (quick rows) or while the first row runs (slow).
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!(prepared && (c.slow_rows || added >= 1000)) &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (c.slow_rows) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      conn->Cancel();
    }
    std::optional<Error> error = done.get();
    ASSERT_TRUE(error.has_value()) << "no error after " << added << " rows";
    talvex::testing::ExpectStopped(*error, c.time_limit);
    if (!c.slow_rows) {
      EXPECT_GE(added, 1000);
    }
    if (c.callers_transaction) conn->RollbackTrans();
    EXPECT_EQ(conn->Open("Select Count(*) From T").Get(0).AsInt(), 0);
    conn->Execute("Insert Into N Values (101)");
    EXPECT_EQ(conn->Open("Select Count(*) From N").Get(0).AsInt(), 101);
  }
}
