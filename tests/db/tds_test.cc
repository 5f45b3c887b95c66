// The production path: the ODBC backend through the real FreeTDS driver, logged into a minimal
// TDS responder on a loopback port. Shows what reaches the server and what comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "common/settings.h"
#include "db/connection.h"
#include "db/odbc/odbc_connection.h"
#include "db/tds_responder.h"
#include "entry/cls_main.h"
#include "forms/headless_ui.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "support/sample_fixture.h"
#include "support/stop_errors.h"
#include "support/window_fixture.h"
#include "util/error.h"

using namespace talvex;
using talvex::testing::TdsColumn;
using talvex::testing::TdsReply;
using talvex::testing::TdsResponder;
using talvex::testing::TdsResult;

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

// Opens the purchase-order window on `connection`, chooses the output fields by caption, presses
// OK and has the export table written as the export's first step does; the run must show no
// message.
void RunPurchaseOrders(db::ConnectionPtr connection, const std::vector<std::string>& captions) {
  forms::HeadlessUi ui;
  WindowContext ctx;
  ctx.connection = std::move(connection);
  ctx.server_process_id = 60;
  ctx.user_no = "001";
  ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
  ctx.ui = &ui;
  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  f.Load();
  f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));
  talvex::testing::ChooseOutputFields(f.ctlRules(), captions);
  f.Get<forms::Button>("cmdOK").UserPress();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  EXPECT_FALSE(f.ExportTableName().empty());
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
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
  RunPurchaseOrders(recorder, {"采购单号", "审核", "数量"});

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

// A result whose columns all have a bounded width comes in blocks of rows; one with a column too
// wide for that comes cell by cell. Both give the same values: texts at their full declared width
// (GBK bytes, UTF-16 characters), nulls between values, dates, numbers, over several blocks.
TEST(Tds, BlockFetchesGiveWhatCellByCellFetchesGive) {
  std::vector<TdsColumn> columns = {
      {"I", TdsColumn::Int},         {"N", TdsColumn::Numeric, 0, 24, 8},
      {"M", TdsColumn::Money},       {"B", TdsColumn::Bit},
      {"D", TdsColumn::DateTime},    {"V", TdsColumn::VarChar, 6},
      {"W", TdsColumn::NVarChar, 3}, {"C", TdsColumn::Char, 4},
  };
  using Row = std::vector<std::optional<std::string>>;
  const std::vector<Row> shapes = {
      {"-7", "12.5", "3.25", "1", "2026-12-01 08:30:05.997", "布料AB", "纽扣X", "中"},
      {{}, {}, {}, {}, {}, {}, {}, {}},
      {"2147483647", "-0.00000001", "-922337203685477.5808", "0", "1900-01-01 00:00:00", "", "",
       ""},
      {"0", "9999999999999999.99999999", {}, "1", "2079-06-06 23:59:59", "a'b", "𠀀", "ABCD"},
  };
  std::vector<Row> rows;
  for (int i = 0; i < 2600; ++i) {
    Row r = shapes[i % shapes.size()];
    if (r[0] && i % 4 == 0) r[0] = std::to_string(i);
    rows.push_back(r);
  }
  std::vector<TdsColumn> wide = columns;
  wide.push_back({"L", TdsColumn::VarChar, 8000});
  std::vector<Row> wide_rows = rows;
  for (Row& r : wide_rows) r.push_back("long");
  TdsResponder server([&](const std::string& batch) {
    TdsReply r;
    if (batch == "Select * From Wide")
      r.results.push_back({wide, wide_rows});
    else
      r.results.push_back({columns, rows});
    return r;
  });
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  db::Recordset blocks = conn->Open("Select * From T");
  db::Recordset cells = conn->Open("Select * From Wide");
  ASSERT_EQ(blocks.RecordCount(), 2600);
  ASSERT_EQ(cells.RecordCount(), 2600);
  std::string a, b;
  for (blocks.MoveFirst(), cells.MoveFirst(); !blocks.Eof(); blocks.MoveNext(), cells.MoveNext())
    for (int i = 0; i < blocks.FieldCount(); ++i) {
      const db::Value x = blocks.Get(i), y = cells.Get(i);
      a += std::to_string(static_cast<int>(x.kind())) + x.AsText() + "|";
      b += std::to_string(static_cast<int>(y.kind())) + y.AsText() + "|";
    }
  EXPECT_EQ(a, b);
  blocks.MoveFirst();
  EXPECT_EQ(blocks.Get("V").AsText(), "布料AB");
  EXPECT_EQ(blocks.Get("W").AsText(), "纽扣X");
  EXPECT_EQ(blocks.Get("C").AsText(), "中  ");
  EXPECT_EQ(blocks.Get("D").AsText(), "2026-12-01 08:30:05");
  blocks.MoveNext();
  EXPECT_TRUE(blocks.Get("V").IsNull());
  blocks.MoveNext();
  EXPECT_EQ(blocks.Get("I").AsText(), "2147483647");
  blocks.MoveNext();
  EXPECT_EQ(blocks.Get("W").AsText(), "𠀀");
  EXPECT_EQ(blocks.Get("V").AsText(), "a'b");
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

// The connection string is read as a driver reads it: attributes cut at ";" (empty ones and
// tokens without "=" skipped), keys without letter case, braced values whole. Where the ODBC
// reading and FreeTDS's differ on where a braced value ends, whatever either takes for a
// password is masked.
TEST(Tds, PasswordsAreMaskedWhole) {
  const std::pair<const char*, const char*> cases[] = {
      {"Driver=FreeTDS;UID=sa;PWD={a}}b;c};Port=1", "Driver=FreeTDS;UID=sa;PWD=***;Port=1"},
      {"PWD={}}};Server=s", "PWD=***;Server=s"},
      {"Password={x;y}", "Password=***"},
      {"pwd=plain;UID=u", "pwd=***;UID=u"},
      {"UID=u;PWD={open", "UID=u;PWD=***"},
      {"UID={a}}b};Server=s", "UID={a}}b};Server=s"},
      {"UID=a;;PWD=sEkReT", "UID=a;;PWD=***"},
      {";PWD=sEkReT;UID=a", ";PWD=***;UID=a"},
      {";;UID=a;PWD=sEkReT", ";;UID=a;PWD=***"},
      {"UID=a; ;PWD=sEkReT", "UID=a; ;PWD=***"},
      {"UID=a;junk;PWD=sEkReT", "UID=a;junk;PWD=***"},
      {"UID=a;junk ;  pWd =sEkReT;Port=1", "UID=a;junk ;  pWd =***;Port=1"},
      {"UID=a;PaSsWoRd=sEkReT", "UID=a;PaSsWoRd=***"},
      {"UID=a;PWD= {sEk;ReT};Port=1", "UID=a;PWD=***;Port=1"},
      {"PWD={sEk}ReT;x};UID=a", "PWD=***;UID=a"},
      {"UID={x}y;PWD=sEkReT}", "UID={x}y;PWD=***"},
      {"UID={x;PWD=y};Port=1", "UID={x;PWD=y};Port=1"},
      {"PWD=a;PWD=sEkReT", "PWD=***;PWD=***"},
      // Blanks, tabs and line breaks around a key are no part of it.
      {"UID=a;\r\nPWD=sEkReT", "UID=a;\r\nPWD=***"},
      {"UID=a;PWD\r\n=sEkReT;Port=1", "UID=a;PWD\r\n=***;Port=1"},
      {"UID=a;\n\t PwD \t\n=sEkReT", "UID=a;\n\t PwD \t\n=***"},
      {"UID=a;\v\fPassword\f\v=sEkReT", "UID=a;\v\fPassword\f\v=***"},
      {"UID=a;\r\nPWD=\r\n{sEk;ReT};Port=1", "UID=a;\r\nPWD=***;Port=1"},
      {"\nPWD=sEkReT\n;UID=a", "\nPWD=***;UID=a"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(db::MaskPassword(in), out) << in;

  // The same forms through the real driver: the refused login's message never shows the
  // password.
  TdsResponder server;
  server.RejectLogins({18456, 14, "用户 'a' 登录失败。"});
  const std::string base = "Driver=" + talvex::testing::FreeTdsDriver() +
                           ";Server=127.0.0.1;Port=" + std::to_string(server.Port()) +
                           ";TDS_Version=7.4;ClientCharset=UTF-8";
  for (const char* tail :
       {";UID=a;;PWD=sEkReT", ";;UID=a;PWD=sEkReT", ";UID=a; ;PWD=sEkReT", ";UID=a;junk;PWD=sEkReT",
        ";UID=a;PaSsWoRd=sEkReT", ";UID=a;PWD={sEk;ReT}", ";UID=a;\r\nPWD=sEkReT",
        ";UID=a; PWD =sEkReT", ";UID=a;\n\tPassword\r\n={sEk;ReT}"}) {
    SCOPED_TRACE(tail);
    try {
      db::OpenOdbc(base + tail);
      FAIL() << "logged in";
    } catch (const Error& e) {
      EXPECT_NE(e.Description().find("登录失败"), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().find("sEk"), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().find("ReT"), std::string::npos) << e.Description();
    }
  }
}

// A login ends with the library's time-limit error whatever the server does: silent (also when
// the driver, without TDS_Version, would try the next protocol version without a limit) or
// answering one byte at a time, which never lets the driver's own per-read limit run out. The
// login the library gave up on ends in the background once the server goes away.
TEST(Tds, LoginsEndAtTheLimitWhateverTheServerDoes) {
  struct Case {
    const char* name;
    TdsResponder::Mode mode;
    bool tds_version;
  };
  const Case cases[] = {
      {"silent", TdsResponder::Mode::Silent, true},
      {"silent, no TDS_Version", TdsResponder::Mode::Silent, false},
      {"trickle", TdsResponder::Mode::Trickle, true},
      {"trickle, no TDS_Version", TdsResponder::Mode::Trickle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TdsResponder server({}, c.mode);
      server.SetTrickleInterval(std::chrono::milliseconds(200));
      db::Limits limits;
      limits.login_timeout_seconds = 1;
      try {
        db::OpenOdbc(server.ConnectionString("query", "geheim", c.tds_version), limits);
        FAIL() << "connected";
      } catch (const Error& e) {
        EXPECT_EQ(e.Number(), db::kErrQueryTimeout) << e.Description();
        EXPECT_TRUE(e.Description().starts_with("连接数据库超时（1 秒）")) << e.Description();
        EXPECT_EQ(e.Description().find("geheim"), std::string::npos);
      }
    }
    while (db::LoginsGivenUp() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A server that answers a statement one byte at a time, deaf to the driver's cancel, does not
// hold the statement past its limit: the call ends with the time-limit error. The connection
// the server left in the middle of an answer is closed; a new one works.
TEST(Tds, TrickledAnswersEndAtTheStatementLimit) {
  TdsResponder server([](const std::string& sql) {
    TdsReply r;
    r.trickle = sql.starts_with("Select N");
    TdsResult rows{{{"N", TdsColumn::Int}}, {}};
    for (int i = 0; i < (r.trickle ? 1000 : 1); ++i) rows.rows.push_back({std::to_string(i)});
    r.results.push_back(rows);
    return r;
  });
  server.SetTrickleInterval(std::chrono::milliseconds(200));
  for (bool execute : {false, true}) {
    SCOPED_TRACE(execute ? "Execute" : "Open");
    db::Limits limits;
    limits.query_timeout_seconds = 1;
    auto conn = db::OpenOdbc(server.ConnectionString("query", "x"), limits);
    try {
      if (execute)
        conn->Execute("Select N From Slow");
      else
        conn->Open("Select N From Slow");
      FAIL() << "no timeout";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), db::kErrQueryTimeout) << e.Description();
      EXPECT_EQ(e.Description(), "查询超时（1 秒），语句已停止。");
    }
    EXPECT_FALSE(conn->IsOpen());
    try {
      conn->Open("Select 1");
      FAIL() << "a closed connection answered";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 3704) << e.Description();
    }
    EXPECT_EQ(
        db::OpenOdbc(server.ConnectionString("query", "x"), limits)->Open("Select 1").RecordCount(),
        1);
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

namespace {

using talvex::testing::TdsError;
using talvex::testing::TdsExecution;
using Texts = std::vector<std::optional<std::string>>;

db::Value Date(const char* text) { return db::Value(*DateTime::Parse(text)); }

// The values of each execution, as the responder decoded them.
std::vector<Texts> ValuesOf(const std::vector<TdsExecution>& executions) {
  std::vector<Texts> rows;
  for (const auto& e : executions) {
    Texts row;
    for (const auto& p : e.values) row.push_back(p.value);
    rows.push_back(row);
  }
  return rows;
}

long InsertRows(db::Connection& conn, const std::string& table,
                const std::vector<std::string>& columns,
                const std::vector<std::vector<db::Value>>& rows) {
  auto insert = conn.PrepareInsert(table, columns);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) insert->Bind(static_cast<int>(c), row[c]);
    insert->AddRow();
  }
  return insert->Finish();
}

// Statements go to the sample database; the prepared inserts go to the server, and the values
// bound to them are kept.
class InsertsToServer : public RecordingConnection {
 public:
  InsertsToServer(db::ConnectionPtr statements, db::ConnectionPtr server)
      : RecordingConnection(std::move(statements)), server_(std::move(server)) {}
  std::unique_ptr<db::BulkInsert> PrepareInsert(std::string_view table,
                                                const std::vector<std::string>& columns) override {
    inserts.push_back(std::string(table));
    return std::make_unique<Insert>(server_->PrepareInsert(table, columns), &bound);
  }
  std::vector<Texts> bound;  // every row added, unbound columns as null

 private:
  class Insert : public db::BulkInsert {
   public:
    Insert(std::unique_ptr<db::BulkInsert> inner, std::vector<Texts>* rows)
        : inner_(std::move(inner)), rows_(rows), row_(inner_->ColumnCount()) {}
    int ColumnCount() const override { return inner_->ColumnCount(); }
    void Bind(int column, const db::Value& value) override {
      row_.at(column) = value.IsNull() ? std::nullopt : std::optional(value.AsText());
      inner_->Bind(column, value);
    }
    void BindText(int column, std::string_view text) override {
      row_.at(column) = std::string(text);
      inner_->BindText(column, text);
    }
    void AddRow() override {
      inner_->AddRow();
      rows_->push_back(row_);
      row_.assign(row_.size(), std::nullopt);
    }
    long Finish() override { return inner_->Finish(); }

   private:
    std::unique_ptr<db::BulkInsert> inner_;
    std::vector<Texts>* rows_;
    Texts row_;
  };
  db::ConnectionPtr server_;
};

}  // namespace

// A prepared insert goes through FreeTDS as one sp_prepare and then, per batch of rows, one
// request of sp_execute calls, one call per row, each with the values bound: texts as varchar
// in the server's code page, integers (and booleans, whole floats) as bigint, floats as float,
// dates as their text, nulls as nulls. Nothing is quoted; all rows commit together.
TEST(Tds, BulkInsertRowsArriveOneByOneAsBound) {
  TdsResponder server;
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  const std::string long_text(9000, 'x');  // longer than a varchar(8000) parameter
  const std::vector<std::vector<db::Value>> rows = {
      {"布料 A", "O'Brien", 12, 12.5, Date("2026-01-05 08:30:00")},
      {"纽扣", "it''s", -7, -0.25, Date("2026-12-31 23:59:59")},
      {"", db::Value(), db::Value(), db::Value(), db::Value()},
      {"ab  ", "  lead", true, 0.1 + 0.2, "2026-01-05"},
      {"PO2601001", "tab\there\nline", 9007199254740993LL, 1e20, "not a date"},
      {db::Value(), long_text, false, 12.0, Date("2026-02-28 00:00:00")},
  };
  const std::vector<Texts> expected = {
      {"布料 A", "O'Brien", "12", "12.5", "2026-01-05 08:30:00"},
      {"纽扣", "it''s", "-7", "-0.25", "2026-12-31 23:59:59"},
      {"", {}, {}, {}, {}},
      {"ab  ", "  lead", "1", "0.30000000000000004", "2026-01-05"},
      {"PO2601001", "tab\there\nline", "9007199254740993", "1e+20", "not a date"},
      {{}, long_text, "0", "12", "2026-02-28 00:00:00"},
  };
  size_t first = server.Batches().size();
  EXPECT_EQ(InsertRows(*conn, "##A1", {"A", "B", "C", "D", "E"}, rows), 6);

  auto executions = server.Executions();
  ASSERT_EQ(executions.size(), rows.size());
  EXPECT_EQ(ValuesOf(executions), expected);
  for (const auto& e : executions)
    EXPECT_EQ(e.statement, "INSERT INTO [##A1] ([A],[B],[C],[D],[E]) VALUES (@P1,@P2,@P3,@P4,@P5)");
  // The server types of the values, row by row: a column takes the kind of its values.
  const std::vector<std::vector<std::string>> types = {
      {"varchar", "varchar", "bigint", "float", "varchar"},
      {"varchar", "varchar", "bigint", "float", "varchar"},
      {"varchar", "varchar", "bigint", "float", "varchar"},
      {"varchar", "varchar", "bigint", "float", "varchar"},
      {"varchar", "varchar", "bigint", "float", "varchar"},
      {"varchar", "varchar(max)", "bigint", "bigint", "varchar"},
  };
  for (size_t r = 0; r < executions.size(); ++r) {
    std::vector<std::string> got;
    for (const auto& p : executions[r].values) got.push_back(p.type);
    EXPECT_EQ(got, types[r]) << "row " << r << ": " << executions[r].declarations;
  }
  // One transaction; the last row changed the kinds of two columns, so the rows before it went
  // first and the statement was prepared again for it. Switching autocommit back on, FreeTDS
  // rolls back the (empty) transaction its commit began.
  const std::vector<std::string> requests = {
      "<begin transaction>",  "<sp_prepare>",        "<sp_execute>",
      "<sp_execute>",         "<sp_execute>",        "<sp_execute>",
      "<sp_execute>",         "<sp_unprepare>",      "<sp_prepexec>",
      "<commit transaction>", "<begin transaction>", "<rollback transaction>",
      "<sp_unprepare>"};
  EXPECT_EQ(BatchesFrom(server, first), requests);
}

// The server refuses a row (the first, one inside a batch, the last of a batch, one in the
// second batch): the caller gets the server's text, the rows of the insert's own transaction are
// rolled back (nothing is committed), and the connection answers the next statement.
TEST(Tds, RefusedRowRollsTheInsertBack) {
  const std::string message = "违反了 PRIMARY KEY 约束“PK_A”。不能在对象“##A2”中插入重复键。";
  const size_t rows = 1205;  // two batches of parameter arrays: 1000 rows and 205
  for (size_t refused : {size_t{0}, size_t{7}, size_t{999}, size_t{1100}, rows - 1}) {
    SCOPED_TRACE(refused);
    TdsResponder server([](const std::string&) {
      TdsReply r;
      r.results.push_back({{{"N", TdsColumn::Int}}, {{"3"}}});
      return r;
    });
    server.OnExecution([&](const TdsExecution&, size_t index) -> std::optional<TdsError> {
      if (index == refused) return TdsError{2627, 14, message};
      return std::nullopt;
    });
    auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
    std::vector<std::vector<db::Value>> values;
    for (size_t r = 0; r < rows; ++r)
      values.push_back({"订单" + std::to_string(r), static_cast<int64_t>(r)});
    size_t first = server.Batches().size();
    try {
      InsertRows(*conn, "##A2", {"A", "B"}, values);
      FAIL() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Description(), message);
      EXPECT_EQ(e.Number(), kErrDatabase);
    }
    auto executions = server.Executions();
    // The server runs every call of the failing request; the rows after it never went.
    const size_t sent = refused < 1000 ? 1000 : rows;
    ASSERT_EQ(executions.size(), sent);
    EXPECT_EQ(executions[refused].values[0].value, "订单" + std::to_string(refused));
    auto requests = BatchesFrom(server, first);
    EXPECT_EQ(requests.front(), "<begin transaction>");
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "<commit transaction>"), 0);
    auto last_row = std::find(requests.rbegin(), requests.rend(), "<sp_execute>");
    ASSERT_NE(last_row, requests.rend());
    auto after = std::vector<std::string>(requests.rbegin(), last_row);  // reversed
    EXPECT_NE(std::find(after.begin(), after.end(), "<rollback transaction>"), after.end())
        << "the rows are rolled back";
    EXPECT_EQ(conn->Open("Select 3").Get(0).AsInt(), 3);
  }
}

// Inside the caller's transaction a refused row leaves the transaction to the caller: nothing is
// rolled back or committed until the caller says so.
TEST(Tds, RefusedRowInTheCallersTransactionWaitsForTheCaller) {
  TdsResponder server;
  server.OnExecution([](const TdsExecution&, size_t index) -> std::optional<TdsError> {
    if (index == 1) return TdsError{8152, 16, "将截断字符串或二进制数据。"};
    return std::nullopt;
  });
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  conn->BeginTrans();
  size_t first = server.Batches().size();
  try {
    InsertRows(*conn, "##A3", {"A"}, {{"一"}, {"二二二二二二"}, {"三"}});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Description(), "将截断字符串或二进制数据。");
  }
  std::vector<std::string> requests = BatchesFrom(server, first);
  EXPECT_EQ(requests, (std::vector<std::string>{"<sp_prepare>", "<sp_execute>", "<sp_execute>",
                                                "<sp_execute>", "<sp_unprepare>"}));
  conn->RollbackTrans();
  EXPECT_EQ(BatchesFrom(server, first + requests.size()).at(0), "<rollback transaction>");
}

// A purchase-order run's export table: its rows reach the server through the prepared insert
// one by one with exactly the texts the window bound, captions and nulls included.
TEST(Tds, ExportTableRowsArriveAsTheWindowBoundThem) {
  TdsResponder server;
  auto to_server = std::make_shared<InsertsToServer>(
      talvex::testing::OpenFreshSampleDb(), db::OpenOdbc(server.ConnectionString("query", "x")));
  RunPurchaseOrders(to_server, {"采购单号", "供应商", "审核", "数量", "单价"});
  ASSERT_EQ(to_server->inserts.size(), 1u);
  ASSERT_GT(to_server->bound.size(), 2u) << "a caption row and data rows";
  auto executions = server.Executions();
  EXPECT_EQ(ValuesOf(executions), to_server->bound);
  ASSERT_FALSE(executions.empty());
  EXPECT_TRUE(executions[0].statement.starts_with("INSERT INTO [" + to_server->inserts[0] + "] ("))
      << executions[0].statement;
  bool chinese = false;
  for (const auto& e : executions)
    for (const auto& p : e.values) {
      EXPECT_EQ(p.type, "varchar");  // the export table's values all go as text
      chinese = chinese || (p.value && p.value->find("采购单号") != std::string::npos);
    }
  EXPECT_TRUE(chinese) << "the caption row";
  auto requests = server.Batches();
  auto commit = std::find(requests.begin(), requests.end(), "<commit transaction>");
  ASSERT_NE(commit, requests.end());
  EXPECT_EQ(std::count(commit, requests.end(), "<sp_execute>"), 0);
  EXPECT_EQ(std::count(requests.begin(), commit, "<rollback transaction>"), 0);
}

// A prepared insert whose rows the server holds back (in the batch AddRow sends, or in the last
// rows Finish sends) ends when cancelled from another thread or at the query time limit: the
// driver tells the server (attention), the rows of the insert's own transaction are rolled back,
// those of the caller's transaction wait for the caller, and the connection answers the next
// statement.
TEST(Tds, HeldBulkInsertIsCancelledOrTimesOutAndRolledBack) {
  struct Case {
    size_t held;      // the execution whose request the server holds back
    bool time_limit;  // else Cancel() from another thread
    bool callers_transaction;
  };
  const size_t rows = 1205;  // 1000 rows sent by AddRow, 205 by Finish
  std::vector<std::vector<db::Value>> values;
  for (size_t r = 0; r < rows; ++r)
    values.push_back({"订单" + std::to_string(r), static_cast<int64_t>(r)});
  for (const Case& c : {Case{0, false, false}, Case{1100, true, false}, Case{1100, false, true},
                        Case{999, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "held " << c.held << (c.time_limit ? ", time limit" : "")
                                      << (c.callers_transaction ? ", caller's transaction" : ""));
    auto server = std::make_unique<TdsResponder>([](const std::string&) {
      TdsReply r;
      r.results.push_back({{{"N", TdsColumn::Int}}, {{"3"}}});
      return r;
    });
    server->HoldExecution(c.held);
    db::Limits limits;
    limits.query_timeout_seconds = c.time_limit ? 1 : 0;
    auto conn = db::OpenOdbc(server->ConnectionString("query", "x"), limits);
    if (c.callers_transaction) conn->BeginTrans();
    const size_t first = server->Batches().size();
    auto done = std::async(std::launch::async, [&]() -> std::optional<Error> {
      try {
        InsertRows(*conn, "##A4", {"A", "B"}, values);
      } catch (const Error& e) {
        return e;
      }
      return std::nullopt;
    });
    // Bounded waits: an insert that does not end fails the case and the responder is stopped,
    // which ends the call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (!c.time_limit) {
      while (server->Executions().size() <= c.held && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      conn->Cancel();
    }
    if (done.wait_until(deadline) != std::future_status::ready) {
      ADD_FAILURE() << "the held insert did not end";
      server.reset();
      done.wait();
      continue;
    }
    std::optional<Error> error = done.get();
    ASSERT_TRUE(error.has_value()) << "no error";
    talvex::testing::ExpectStopped(*error, c.time_limit);
    EXPECT_EQ(server->Attentions(), 1);
    EXPECT_EQ(server->Executions().size(), c.held < 1000 ? 1000 : rows) << "nothing after it";
    auto requests = BatchesFrom(*server, first);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "<commit transaction>"), 0);
    auto rolled_back = [&] {
      requests = BatchesFrom(*server, first);
      auto last_row = std::find(requests.rbegin(), requests.rend(), "<sp_execute>");
      return std::find(requests.rbegin(), last_row, "<rollback transaction>") != last_row;
    };
    if (c.callers_transaction) {
      EXPECT_FALSE(rolled_back()) << "the caller's transaction waits for the caller";
      conn->RollbackTrans();
    }
    EXPECT_TRUE(rolled_back()) << "the rows are rolled back";
    EXPECT_EQ(conn->Open("Select 3").Get(0).AsInt(), 3);
  }
}

// A Cancel() between the sends of an insert stops it before its next send: Finish sends none of
// the rows it holds, and the insert's transaction is rolled back.
TEST(Tds, CancelBetweenSendsStopsTheNextSend) {
  TdsResponder server;
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"));
  const size_t first = server.Batches().size();
  auto insert = conn->PrepareInsert("##A5", {"A"});
  for (const char* a : {"一", "二"}) {
    insert->BindText(0, a);
    insert->AddRow();
  }
  conn->Cancel();
  try {
    insert->Finish();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), db::kErrCancelled) << e.Description();
  }
  EXPECT_TRUE(server.Executions().empty());
  auto requests = BatchesFrom(server, first);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "<commit transaction>"), 0);
  EXPECT_NE(std::find(requests.begin(), requests.end(), "<rollback transaction>"), requests.end());
  insert.reset();
  conn->Cancel();  // nothing runs now: nothing happens
  EXPECT_EQ(InsertRows(*conn, "##A5", {"A"}, {{"三"}}), 1);
  EXPECT_EQ(server.Executions().size(), 1u);
}

// The time limit of a prepared insert covers all its sends: sends that each end well within the
// limit but together pass it end the insert with the time-limit error, and nothing is committed.
TEST(Tds, AnInsertsTimeLimitCoversAllItsSends) {
  const size_t rows = 6000;  // six sends of 1000 rows
  std::vector<std::vector<db::Value>> values;
  for (size_t r = 0; r < rows; ++r) values.push_back({"订单" + std::to_string(r)});
  TdsResponder server;
  // Each send's first row takes the server a while: each send ends within the limit.
  server.OnExecution([](const TdsExecution&, size_t index) -> std::optional<TdsError> {
    if (index % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return std::nullopt;
  });
  db::Limits limits;
  limits.query_timeout_seconds = 1;
  auto conn = db::OpenOdbc(server.ConnectionString("query", "x"), limits);
  const size_t first = server.Batches().size();
  try {
    InsertRows(*conn, "##A6", {"A"}, values);
    FAIL() << "the insert's sends passed the limit together and the insert went on";
  } catch (const Error& e) {
    talvex::testing::ExpectStopped(e, true);
  }
  EXPECT_LT(server.Executions().size(), rows);
  auto requests = BatchesFrom(server, first);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "<commit transaction>"), 0);
}

// The server stops answering in the middle of an insert, deaf to the driver's cancel too: the
// insert ends at its time limit, or within a moment of a Cancel() with or without a limit; the
// connection is closed to its user, and a new one works once the server answers again.
TEST(Tds, AnInsertTheServerStopsAnsweringEndsAtTheLimitOrWhenCancelled) {
  struct Case {
    const char* name;
    size_t frozen;      // the execution whose request the server never answers
    int limit_seconds;  // the query time limit (0: none)
    bool cancel;        // Cancel() once that request reached the server
  };
  const Case cases[] = {
      {"time limit, second send", 1100, 1, false},
      {"cancel, no limit, first send", 0, 0, true},
      {"cancel, 30 s limit, second send", 1100, 30, true},
  };
  const size_t rows = 1205;
  std::vector<std::vector<db::Value>> values;
  for (size_t r = 0; r < rows; ++r)
    values.push_back({"订单" + std::to_string(r), static_cast<int64_t>(r)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = std::make_unique<TdsResponder>();
    server->StopAnsweringAt(c.frozen);
    db::Limits limits;
    limits.query_timeout_seconds = c.limit_seconds;
    auto conn = db::OpenOdbc(server->ConnectionString("query", "x"), limits);
    auto done = std::async(std::launch::async, [&]() -> std::optional<Error> {
      try {
        InsertRows(*conn, "##A7", {"A", "B"}, values);
      } catch (const Error& e) {
        return e;
      }
      return std::nullopt;
    });
    // Bounded waits: an insert that does not end fails the case and the responder is stopped,
    // which ends the call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    if (c.cancel) {
      while (server->Executions().size() <= c.frozen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the driver waits now
      conn->Cancel();
    }
    if (done.wait_until(deadline) != std::future_status::ready) {
      ADD_FAILURE() << "the insert did not end";
      server.reset();
      done.wait();
      continue;
    }
    std::optional<Error> error = done.get();
    ASSERT_TRUE(error.has_value()) << "no error";
    talvex::testing::ExpectStopped(*error, !c.cancel);
    EXPECT_FALSE(conn->IsOpen());
    try {
      conn->Open("Select 1");
      ADD_FAILURE() << "a closed connection answered";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 3704) << e.Description();
    }
    conn.reset();
    server.reset();  // the driver call left running ends with the server
    const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (db::CallsGivenUp() > 0 && std::chrono::steady_clock::now() < ended)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(db::CallsGivenUp(), 0);
  }
}

// A host that keeps trying a server that stopped answering gathers no threads without end: while
// calls and logins given up on are at the cap, a new login or statement fails at once, saying the
// server does not answer; once they have ended, logins and statements work again.
TEST(Tds, CallsAndLoginsGivenUpOnAreCapped) {
  db::SetGivenUpLimit(2);
  struct Restore {
    ~Restore() { db::SetGivenUpLimit(8); }
  } restore;
  TdsResponder live;
  db::Limits limits{5, 0};
  auto healthy = db::OpenOdbc(live.ConnectionString("query", "x"), limits);
  auto server = std::make_unique<TdsResponder>();
  server->StopAnsweringAt(0);
  std::vector<db::ConnectionPtr> frozen;
  for (int i = 0; i < 2; ++i) {
    frozen.push_back(db::OpenOdbc(server->ConnectionString("query", "x"), limits));
    db::Connection& conn = *frozen.back();
    auto insert = conn.PrepareInsert("##A8", {"A"});
    insert->BindText(0, "一");
    insert->AddRow();
    auto done = std::async(std::launch::async, [&] {
      try {
        insert->Finish();
      } catch (const Error&) {
      }
    });
    while (server->Executions().size() <= static_cast<size_t>(i))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    conn.Cancel();
    done.wait();
    insert.reset();
  }
  EXPECT_EQ(db::CallsGivenUp(), 2);
  const int clients = server->OpenClients();
  const size_t live_batches = live.Batches().size();
  for (bool login : {true, false}) {
    SCOPED_TRACE(login ? "login" : "statement");
    try {
      if (login)
        db::OpenOdbc(server->ConnectionString("query", "x"), limits);
      else
        healthy->Execute("Select 1");
      ADD_FAILURE() << "started";
    } catch (const Error& e) {
      EXPECT_EQ(e.Description().rfind("数据库服务器没有回应：先前放弃等待的 2 个", 0), 0u)
          << e.Description();
    }
  }
  EXPECT_EQ(server->OpenClients(), clients) << "no new connection reached the server";
  EXPECT_EQ(live.Batches().size(), live_batches) << "no statement reached the server";
  frozen.clear();
  server.reset();
  const auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (db::CallsGivenUp() > 0 && std::chrono::steady_clock::now() < ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(db::CallsGivenUp(), 0);
  healthy->Execute("Select 1");
  EXPECT_EQ(live.Batches().back(), "Select 1");
  db::OpenOdbc(live.ConnectionString("query", "x"), limits)->Execute("Select 2");
  EXPECT_EQ(live.Batches().back(), "Select 2");
}
