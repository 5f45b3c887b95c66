// The production path: the ODBC backend through the real FreeTDS driver, logged into a minimal
// TDS responder on a loopback port. Shows what reaches the server and what comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "common/settings.h"
#include "db/connection.h"
#include "db/odbc/odbc_connection.h"
#include "db/tds_responder.h"
#include "entry/cls_main.h"
#include "forms/headless_ui.h"
#include "query/catalog.h"
#include "query/query_form.h"
#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;
using talvex::testing::TdsColumn;
using talvex::testing::TdsReply;
using talvex::testing::TdsResponder;

namespace {

std::string Dump(db::Recordset rs) {
  std::string s;
  for (int i = 0; i < rs.FieldCount(); ++i)
    s += rs.Field(i).name + ":" + std::to_string(rs.Field(i).type) + ":" +
         std::to_string(rs.Field(i).size) + "\t";
  s += "\n";
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const db::Value& v = rs.Get(i);
      s += (v.IsNull() ? "NULL" : "[" + v.AsText() + "]") + "\t";
    }
    s += "\n";
  }
  return s;
}

// Every statement the windows run, in order, passed on to the sample database.
class RecordingConnection : public db::Connection {
 public:
  explicit RecordingConnection(db::ConnectionPtr inner) : inner_(std::move(inner)) {}
  long Execute(std::string_view sql) override {
    log.push_back({std::string(sql), false});
    return inner_->Execute(sql);
  }
  db::Recordset Open(std::string_view sql) override {
    log.push_back({std::string(sql), true});
    return inner_->Open(sql);
  }
  void BeginTrans() override { inner_->BeginTrans(); }
  void CommitTrans() override { inner_->CommitTrans(); }
  void RollbackTrans() override { inner_->RollbackTrans(); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::string Describe() const override { return inner_->Describe(); }
  void Cancel() override { inner_->Cancel(); }
  std::unique_ptr<db::BulkInsert> PrepareInsert(std::string_view table,
                                                const std::vector<std::string>& columns) override {
    inserts.push_back(std::string(table));
    return inner_->PrepareInsert(table, columns);
  }
  std::vector<std::string> inserts;  // tables filled through prepared inserts

  struct Entry {
    std::string sql;
    bool rows;
  };
  std::vector<Entry> log;

 private:
  db::ConnectionPtr inner_;
};

// The batches the responder received from `first` on.
std::vector<std::string> BatchesFrom(const TdsResponder& r, size_t first) {
  auto all = r.Batches();
  return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
}

// Runs `call` in a thread and, once `arrived` says its statement reached the server, cancels it
// from this thread; returns the call's error.
std::optional<Error> CancelWhenArrived(db::Connection& conn, std::function<void()> call,
                                       std::function<bool()> arrived) {
  auto done = std::async(std::launch::async, [&]() -> std::optional<Error> {
    try {
      call();
    } catch (const Error& e) {
      return e;
    }
    return std::nullopt;
  });
  while (!arrived()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  conn.Cancel();
  return done.get();
}

}  // namespace

TEST(Tds, LoginCarriesTheUserAndPasswordAndTheConnectionWorks) {
  TdsResponder server([](const std::string&) {
    TdsReply r;
    r.results.push_back({{{"N", TdsColumn::Int}}, {{"1"}}});
    return r;
  });
  auto conn = db::OpenOdbc(server.ConnectionString("query", "geheim"));
  ASSERT_EQ(server.Logins().size(), 1u);
  EXPECT_EQ(server.Logins()[0].user, "query");
  EXPECT_EQ(server.Logins()[0].password, "geheim");
  EXPECT_EQ(server.Logins()[0].tds_version, 0x74000004u);
  EXPECT_EQ(conn->Open("Select N = 1").Get(0).AsInt(), 1);
  EXPECT_EQ(conn->Describe().find("geheim"), std::string::npos) << conn->Describe();

  // FreeTDS ends a braced value only at "};": a braced password last in the string still
  // reaches the server whole. It does not undouble "}}".
  const std::pair<const char*, const char*> passwords[] = {
      {"{abc}", "abc"}, {"{a;c}", "a;c"}, {"{a;c};Database=F", "a;c"}, {"{a}}c}", "a}}c"}};
  for (const auto& [given, received] : passwords) {
    db::OpenOdbc(server.ConnectionString("query", given));
    EXPECT_EQ(server.Logins().back().password, received) << given;
  }
}

// The statements of a document window's run (its list fills, the finished query, the export
// table's create and inserts) reach the server as exactly the text the library wrote.
TEST(Tds, WindowStatementsArriveAsWritten) {
  auto recorder = std::make_shared<RecordingConnection>(talvex::testing::OpenFreshSampleDb());
  forms::HeadlessUi ui;
  WindowContext ctx;
  ctx.connection = recorder;
  ctx.server_process_id = 60;
  ctx.user_no = "001";
  ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
  ctx.ui = &ui;
  {
    QueryForm f(*FindDocumentWindow(queryPo), ctx);
    f.Load();
    f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));
    auto& src = f.ctlRules().lstSrc();
    for (const std::string caption : {"采购单号", "审核", "数量"}) {
      for (int i = 0; i < src.ListCount(); ++i)
        if (src.List(i) == caption) src.UserSelect({i});
      f.ctlRules().cmdMove(0).UserPress();
    }
    f.Get<forms::Button>("cmdOK").UserPress();
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  }

  auto has = [&](const std::string& start, const std::string& inside) {
    for (const auto& e : recorder->log)
      if (e.sql.starts_with(start) && e.sql.find(inside) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("Select Distinct ", "FROM v_Po_Sea X")) << "the finished document query";
  EXPECT_TRUE(has("Create Table ##A", "varchar(")) << "the export table";
  // The export table's rows go as bound values through a prepared insert, not as statement text.
  ASSERT_EQ(recorder->inserts.size(), 1u);
  EXPECT_TRUE(recorder->inserts[0].starts_with("##A")) << recorder->inserts[0];
  EXPECT_FALSE(has("Insert Into ##A", "")) << "no literal inserts into the export table";
  EXPECT_TRUE(has("Select ", "From m_Supplier")) << "a list statement";

  TdsResponder server;
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  size_t first = server.Batches().size();
  std::vector<std::string> sent;
  for (const auto& e : recorder->log) {
    if (e.rows)
      conn->Open(e.sql);
    else
      conn->Execute(e.sql);
    sent.push_back(e.sql);
  }
  EXPECT_EQ(BatchesFrom(server, first), sent);
}

// Results typed as the server types them read as the embedded database reads the same data.
TEST(Tds, ServerTypesBecomeTheFieldsOfTheEmbeddedDatabase) {
  auto embedded = db::OpenSqlite(talvex::testing::NewTempFolder("types") + "/t.db");
  embedded->Execute(
      "Create Table T (I int, N numeric(24,8), M money, B bit, D datetime, V varchar(20), "
      "W nvarchar(10), C char(6))");
  embedded->Execute(
      "Insert Into T Values (-7, 12.5, 3.25, 1, '2026-12-01 08:30:05', '布料 A', N'纽扣', "
      "'AB    ')");
  // The server pads char values with blanks (to bytes of the code page); the embedded database
  // keeps what it is given, so the same data is written padded here.
  embedded->Execute(
      "Insert Into T Values (0, -0.125, -1234567.5, 0, '2026-01-31', '', N'', '中    ')");
  embedded->Execute("Insert Into T (I) Values (2147483647)");

  std::vector<TdsColumn> columns = {
      {"I", TdsColumn::Int},          {"N", TdsColumn::Numeric, 0, 24, 8},
      {"M", TdsColumn::Money},        {"B", TdsColumn::Bit},
      {"D", TdsColumn::DateTime},     {"V", TdsColumn::VarChar, 20},
      {"W", TdsColumn::NVarChar, 10}, {"C", TdsColumn::Char, 6},
  };
  using Row = std::vector<std::optional<std::string>>;
  std::vector<Row> rows = {
      {"-7", "12.5", "3.25", "1", "2026-12-01 08:30:05", "布料 A", "纽扣", "AB"},
      {"0", "-0.125", "-1234567.5", "0", "2026-01-31 00:00:00", "", "", "中"},
      {"2147483647", {}, {}, {}, {}, {}, {}, {}},
  };
  TdsResponder server([&](const std::string&) {
    TdsReply r;
    r.results.push_back({columns, rows});
    return r;
  });
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  db::Recordset from_server = conn->Open("Select * From T");
  db::Recordset from_file = embedded->Open("Select * From T");

  const std::vector<db::FieldDef> expected = {
      {"I", db::adInteger, 4},   {"N", db::adNumeric, 19},     {"M", db::adCurrency, 8},
      {"B", db::adBoolean, 2},   {"D", db::adDBTimeStamp, 16}, {"V", db::adVarChar, 20},
      {"W", db::adVarWChar, 10}, {"C", db::adChar, 6},
  };
  ASSERT_EQ(from_server.FieldCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < from_server.FieldCount(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(from_server.Field(i).name, expected[i].name);
    EXPECT_EQ(from_server.Field(i).type, expected[i].type);
    EXPECT_EQ(from_server.Field(i).size, expected[i].size);
  }
  from_server.MoveFirst();
  EXPECT_EQ(from_server.Get("C").AsText(), "AB    ");  // char keeps the server's blanks
  EXPECT_EQ(from_server.Get("V").AsText(), "布料 A");
  EXPECT_DOUBLE_EQ(from_server.Get("M").AsDouble(), 3.25);
  EXPECT_EQ(Dump(from_server), Dump(from_file));
}

// A server error reaches the caller as the server's text, without driver prefixes, and the
// connection goes on; a rejected login names the user, never the password.
TEST(Tds, ServerErrorsArriveAsTheServersText) {
  const std::string message = "对象名 'v_Po_Sea' 无效。";
  TdsResponder server([&](const std::string& sql) {
    TdsReply r;
    if (sql.find("v_Po_Sea") != std::string::npos)
      r.error = {{208, 16, message}};
    else
      r.results.push_back({{{"N", TdsColumn::Int}}, {{"5"}}});
    return r;
  });
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  try {
    conn->Open("Select * From v_Po_Sea");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Description(), message);
    EXPECT_EQ(e.Number(), kErrDatabase);
  }
  EXPECT_EQ(conn->Open("Select 5").Get(0).AsInt(), 5);

  const std::string password = "{a}}b;c}";
  server.RejectLogins({18456, 14, "用户 'query' 登录失败。"});
  try {
    db::OpenOdbc(server.ConnectionString("query", password));
    FAIL() << "logged in";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("用户 'query' 登录失败。"), std::string::npos)
        << e.Description();
    EXPECT_NE(e.Description().find("PWD=***"), std::string::npos) << e.Description();
    for (const char* part : {"a}}b", "a}b", "b;c"})
      EXPECT_EQ(e.Description().find(part), std::string::npos) << e.Description();
  }
  EXPECT_EQ(server.Logins().back().password, "a}}b;c");
}

TEST(Tds, PasswordsAreMaskedWhole) {
  const std::pair<const char*, const char*> cases[] = {
      {"Driver=FreeTDS;UID=sa;PWD={a}}b;c};Port=1", "Driver=FreeTDS;UID=sa;PWD=***;Port=1"},
      {"PWD={}}};Server=s", "PWD=***;Server=s"},
      {"Password={x;y}", "Password=***"},
      {"pwd=plain;UID=u", "pwd=***;UID=u"},
      {"UID=u;PWD={open", "UID=u;PWD=***"},
      {"UID={a}}b};Server=s", "UID={a}}b};Server=s"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(db::MaskPassword(in), out) << in;
}

// A server that accepts and never answers ends the login with a clear error.
TEST(Tds, LoginTimeLimit) {
  TdsResponder silent({}, TdsResponder::Mode::Silent);
  db::Limits limits;
  limits.login_timeout_seconds = 1;
  try {
    db::OpenOdbc(silent.ConnectionString("query", "geheim"), limits);
    FAIL() << "connected";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), db::kErrQueryTimeout) << e.Description();
    EXPECT_TRUE(e.Description().starts_with("连接数据库超时（1 秒）")) << e.Description();
    EXPECT_EQ(e.Description().find("geheim"), std::string::npos);
  }
}

// A statement the server holds back ends at the query time limit or when cancelled; the
// driver tells the server (attention) and the connection answers the next statement.
TEST(Tds, HeldStatementsTimeOutOrAreCancelled) {
  TdsResponder server([](const std::string& sql) {
    TdsReply r;
    if (sql.starts_with("WaitFor"))
      r.hold = true;
    else
      r.results.push_back({{{"N", TdsColumn::Int}}, {{"3"}}});
    return r;
  });
  db::Limits limits;
  limits.query_timeout_seconds = 1;
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"), limits);
  try {
    conn->Open("WaitFor Delay '00:10:00'");
    FAIL() << "no timeout";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), db::kErrQueryTimeout) << e.Description();
    EXPECT_EQ(e.Description(), "查询超时（1 秒），语句已停止。");
  }
  EXPECT_EQ(server.Attentions(), 1);
  EXPECT_EQ(conn->Open("Select 3").Get(0).AsInt(), 3);

  auto unlimited = db::OpenOdbc(server.ConnectionString("query", "x"), db::Limits{15, 0});
  for (bool execute : {false, true}) {
    size_t before = server.Batches().size();
    auto error = CancelWhenArrived(
        *unlimited,
        [&] {
          if (execute)
            unlimited->Execute("WaitFor Delay '00:10:00'");
          else
            unlimited->Open("WaitFor Delay '00:10:00'");
        },
        [&] { return server.Batches().size() > before; });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number(), db::kErrCancelled) << error->Description();
    EXPECT_EQ(error->Description(), "查询已取消。");
    EXPECT_EQ(unlimited->Open("Select 3").Get(0).AsInt(), 3);
  }
  EXPECT_EQ(server.Attentions(), 3);
}
