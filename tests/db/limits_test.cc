// Time limits and cancelling on the embedded database.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "db/connection.h"
#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;

namespace {
// A connection with a table of 100 numbers; five of them joined make a statement that runs for
// hours.
db::ConnectionPtr OpenWithNumbers(const db::Limits& limits) {
  auto conn = db::OpenSqlite(talvex::testing::NewTempFolder("limits") + "/n.db", limits);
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
