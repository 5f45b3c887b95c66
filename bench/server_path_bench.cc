// The server path: the purchase-order result fetched over the FreeTDS ODBC driver, and the export
// table filled with it, each against a bare ODBC program doing the same work the fastest way ODBC
// offers (column arrays bound with SQL_ATTR_ROW_ARRAY_SIZE; parameter arrays), on the same peer.
//
// Run: build/bin/server_path_bench [ROWS [fetch|insert]]   (default 100000, both)
//
// The peer is the test TDS responder, run in a child process of its own so that the CPU time
// this process reports is the client's alone; its answer is encoded once, before the runs. The
// rows are those of the purchase-order window's statement with a dozen output fields on the
// sample database at scale 38 (made once in /tmp), repeated when there are fewer, and typed as
// the server types them (texts varchar of their width, dates datetime, quantities numeric(18,4),
// amounts money). Each figure is the best of several runs taken in turns: wall time and the
// process's CPU time, the library's against the bare program's.
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "common/settings.h"
#include "db/connection.h"
#include "db/tds_responder.h"
#include "entry/cls_main.h"
#include "forms/headless_ui.h"
#include "query/frame/query_form.h"
#include "query/frame/statement.h"

using Clock = std::chrono::steady_clock;
using namespace talvex;
using testing::TdsColumn;

namespace {

constexpr int kRuns = 5;
constexpr SQLULEN kArrayRows = 1000;
const char* const kStatement = "Select * From PoResult";

struct Times {
  double wall_ms = 1e300;
  double cpu_ms = 1e300;
  void Take(double wall, double cpu) {
    wall_ms = std::min(wall_ms, wall);
    cpu_ms = std::min(cpu_ms, cpu);
  }
};

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

template <typename F>
void Time(Times& t, F&& work) {
  double c0 = CpuMs();
  auto w0 = Clock::now();
  work();
  t.Take(std::chrono::duration<double, std::milli>(Clock::now() - w0).count(), CpuMs() - c0);
}

// The purchase-order result on the sample database, as the server would type and send it.
testing::TdsResult PurchaseOrderResult(size_t rows) {
  const std::string path = bench::SampleDatabase(38);
  db::Limits limits;
  limits.query_timeout_seconds = 0;
  bench::HeadlessWindows windows("talvex_server_bench_" + std::to_string(::getpid()), path, limits);
  QueryForm form(*FindDocumentWindow(queryPo), windows.ctx);
  form.Load();
  bench::ChooseOutputFields(form, bench::kPurchaseOrderFields);
  db::Recordset rs = windows.ctx.connection->Open(FinishStatement(*form.GetSQL(), false));

  testing::TdsResult out;
  for (const db::FieldDef& f : rs.Fields()) {
    TdsColumn c;
    c.name = f.name;
    if (db::IsDateType(f.type)) {
      c.type = TdsColumn::DateTime;
    } else if (f.type == db::adCurrency) {
      c.type = TdsColumn::Money;
    } else if (db::IsIntegerType(f.type)) {
      c.type = TdsColumn::Int;
    } else if (db::IsNumericType(f.type)) {
      c.type = TdsColumn::Numeric, c.precision = 18, c.scale = 4;
    } else {
      c.type = TdsColumn::VarChar;
      c.length = static_cast<int>(std::clamp<int64_t>(f.size, 1, 8000));
    }
    out.columns.push_back(c);
  }
  if (rs.RecordCount() == 0) return out;
  while (out.rows.size() < rows) {
    for (rs.MoveFirst(); !rs.Eof() && out.rows.size() < rows; rs.MoveNext()) {
      std::vector<std::optional<std::string>> row;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        db::Value v = rs.Get(i);
        if (v.IsNull())
          row.emplace_back();
        else if (auto d = v.AsDate(); d && out.columns[i].type == TdsColumn::DateTime)
          row.emplace_back(d->Format());
        else
          row.emplace_back(v.AsText());
      }
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

// The responder in a child process; the port comes back through a pipe, and the child ends
// when the pipe the parent holds is closed.
struct Peer {
  pid_t pid = -1;
  int port = 0;
  int hold_fd = -1;
  std::string connection;
};

Peer StartPeer(const testing::TdsResult& result) {
  int port_pipe[2], hold_pipe[2];
  if (::pipe(port_pipe) != 0 || ::pipe(hold_pipe) != 0) std::exit(1);
  testing::TdsReply answer;
  answer.results.push_back(result);
  auto encoded = std::make_shared<const std::string>(testing::EncodeReply(answer));
  Peer p;
  p.pid = ::fork();
  if (p.pid == 0) {
    ::close(port_pipe[0]);
    ::close(hold_pipe[1]);
    testing::TdsReply reply;
    reply.encoded = encoded;
    testing::TdsResponder server([&](const std::string& batch) {
      return batch == kStatement ? reply : testing::TdsReply{};
    });
    int port = server.Port();
    if (::write(port_pipe[1], &port, sizeof port) != sizeof port) std::_Exit(1);
    char c;
    while (::read(hold_pipe[0], &c, 1) > 0) {
    }
    std::_Exit(0);
  }
  ::close(port_pipe[1]);
  ::close(hold_pipe[0]);
  if (::read(port_pipe[0], &p.port, sizeof p.port) != sizeof p.port) std::exit(1);
  ::close(port_pipe[0]);
  p.hold_fd = hold_pipe[1];
  p.connection = "Driver=" + testing::FreeTdsDriver() +
                 ";Server=127.0.0.1;Port=" + std::to_string(p.port) +
                 ";TDS_Version=7.4;ClientCharset=UTF-8;UID=bench;PWD=x";
  return p;
}

void StopPeer(Peer& p) {
  ::close(p.hold_fd);
  int status = 0;
  ::waitpid(p.pid, &status, 0);
}

[[noreturn]] void OdbcFail(SQLSMALLINT type, SQLHANDLE h, const char* what) {
  SQLCHAR state[6] = {0}, text[512] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len);
  std::fprintf(stderr, "%s: %s %s\n", what, state, text);
  std::exit(1);
}

struct Bare {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  explicit Bare(const std::string& cs) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string s = cs;
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
      OdbcFail(SQL_HANDLE_DBC, dbc, "bare connect");
  }
  ~Bare() {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

// Every cell fetched in column arrays: texts as UTF-8 of their column's width, numbers as
// doubles, dates as timestamps. Returns a sum over every cell, so that nothing is left unread.
uint64_t BareFetch(Bare& bare, const std::vector<TdsColumn>& columns) {
  SQLHSTMT h = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, bare.dbc, &h);
  SQLULEN fetched = 0;
  SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0);
  SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kArrayRows), 0);
  SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  if (!SQL_SUCCEEDED(SQLExecDirect(h, (SQLCHAR*)kStatement, SQL_NTS)))
    OdbcFail(SQL_HANDLE_STMT, h, "bare select");
  struct Bound {
    std::vector<char> data;
    std::vector<SQLLEN> ind;
    SQLLEN width = 0;
    SQLSMALLINT c_type = SQL_C_CHAR;
  };
  std::vector<Bound> bound(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    Bound& b = bound[c];
    switch (columns[c].type) {
      case TdsColumn::DateTime:
        b.c_type = SQL_C_TYPE_TIMESTAMP, b.width = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
      case TdsColumn::Int:
      case TdsColumn::Bit:
        b.c_type = SQL_C_SBIGINT, b.width = sizeof(int64_t);
        break;
      case TdsColumn::Numeric:
      case TdsColumn::Money:
        b.c_type = SQL_C_DOUBLE, b.width = sizeof(double);
        break;
      default:
        b.c_type = SQL_C_CHAR, b.width = 3 * columns[c].length + 1;  // UTF-8 of GBK text
    }
    b.data.resize(kArrayRows * static_cast<size_t>(b.width));
    b.ind.resize(kArrayRows);
    SQLBindCol(h, static_cast<SQLUSMALLINT>(c + 1), b.c_type, b.data.data(), b.width, b.ind.data());
  }
  uint64_t sum = 0;
  for (;;) {
    SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) OdbcFail(SQL_HANDLE_STMT, h, "bare fetch");
    for (const Bound& b : bound)
      for (SQLULEN r = 0; r < fetched; ++r) {
        if (b.ind[r] == SQL_NULL_DATA) continue;
        const char* cell = b.data.data() + r * static_cast<size_t>(b.width);
        if (b.c_type == SQL_C_CHAR)
          sum += static_cast<uint64_t>(b.ind[r]) + static_cast<unsigned char>(cell[0]);
        else
          sum += static_cast<unsigned char>(cell[0]);
      }
  }
  SQLFreeHandle(SQL_HANDLE_STMT, h);
  return sum;
}

// The export table's rows with parameter arrays of kArrayRows rows, every column a varchar.
void BareInsert(Bare& bare, const testing::TdsResult& result) {
  const size_t cols = result.columns.size();
  std::string sql = "INSERT INTO ##PoExport VALUES (";
  for (size_t c = 0; c < cols; ++c) sql += c ? ",?" : "?";
  sql += ")";
  SQLHSTMT h = nullptr;
  SQLAllocHandle(SQL_HANDLE_STMT, bare.dbc, &h);
  if (!SQL_SUCCEEDED(SQLPrepare(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
    OdbcFail(SQL_HANDLE_STMT, h, "bare prepare");
  std::vector<size_t> width(cols, 1);
  for (const auto& row : result.rows)
    for (size_t c = 0; c < cols; ++c)
      if (row[c]) width[c] = std::max(width[c], row[c]->size() + 1);
  std::vector<std::vector<char>> data(cols);
  std::vector<std::vector<SQLLEN>> ind(cols, std::vector<SQLLEN>(kArrayRows));
  for (size_t c = 0; c < cols; ++c) data[c].resize(kArrayRows * width[c]);
  SQLSetStmtAttr(h, SQL_ATTR_PARAM_BIND_TYPE, SQL_PARAM_BIND_BY_COLUMN, 0);
  SQLSetConnectAttr(bare.dbc, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF, 0);
  for (size_t at = 0; at < result.rows.size(); at += kArrayRows) {
    size_t n = std::min<size_t>(kArrayRows, result.rows.size() - at);
    SQLSetStmtAttr(h, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(n), 0);
    for (size_t c = 0; c < cols; ++c) {
      for (size_t r = 0; r < n; ++r) {
        const auto& v = result.rows[at + r][c];
        if (!v) {
          ind[c][r] = SQL_NULL_DATA;
          continue;
        }
        std::memcpy(data[c].data() + r * width[c], v->data(), v->size());
        ind[c][r] = static_cast<SQLLEN>(v->size());
      }
      SQLBindParameter(h, static_cast<SQLUSMALLINT>(c + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                       SQL_VARCHAR, width[c] - 1, 0, data[c].data(), static_cast<SQLLEN>(width[c]),
                       ind[c].data());
    }
    SQLRETURN rc = SQLExecute(h);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) OdbcFail(SQL_HANDLE_STMT, h, "bare insert");
  }
  SQLEndTran(SQL_HANDLE_DBC, bare.dbc, SQL_COMMIT);
  SQLSetConnectAttr(bare.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                    0);
  SQLFreeHandle(SQL_HANDLE_STMT, h);
}

// The export table's rows through the library's prepared insert, every cell a text as the
// export binds it.
long LibraryInsert(db::Connection& conn, const testing::TdsResult& result) {
  std::vector<std::string> names;
  for (size_t c = 0; c < result.columns.size(); ++c) names.push_back("C" + std::to_string(c));
  auto insert = conn.PrepareInsert("##PoExport", names);
  for (const auto& row : result.rows) {
    for (size_t c = 0; c < row.size(); ++c)
      if (row[c]) insert->BindText(static_cast<int>(c), *row[c]);
    insert->AddRow();
  }
  return insert->Finish();
}

}  // namespace

int main(int argc, char** argv) {
  size_t rows = argc > 1 ? std::stoul(argv[1]) : 100000;
  const std::string only = argc > 2 ? argv[2] : "";
  const bool fetch = only != "insert", insert = only != "fetch";
  testing::TdsResult result = PurchaseOrderResult(rows);
  Peer peer = StartPeer(result);
  std::printf("%zu rows of %zu columns, peer on port %d\n", result.rows.size(),
              result.columns.size(), peer.port);

  db::Limits limits;
  limits.query_timeout_seconds = 0;
  db::ConnectionPtr conn = db::OpenOdbc(peer.connection, limits);
  Bare bare(peer.connection);
  Times lib_fetch, bare_fetch, lib_insert, bare_insert;
  long fetched_rows = 0;
  uint64_t sink = 0;
  for (int run = 0; run < kRuns; ++run) {
    if (fetch) {
      Time(bare_fetch, [&] { sink += BareFetch(bare, result.columns); });
      Time(lib_fetch, [&] { fetched_rows = conn->Open(kStatement).RecordCount(); });
    }
    if (insert) {
      Time(bare_insert, [&] { BareInsert(bare, result); });
      Time(lib_insert, [&] { sink += static_cast<uint64_t>(LibraryInsert(*conn, result)); });
    }
  }
  StopPeer(peer);
  if (fetch && fetched_rows != static_cast<long>(result.rows.size())) {
    std::printf("the library fetched %ld rows of %zu\n", fetched_rows, result.rows.size());
    return 1;
  }
  auto line = [](const char* what, const Times& lib, const Times& base) {
    std::printf(
        "  %-7s library %8.1f ms (cpu %8.1f)  bare %8.1f ms (cpu %8.1f)  %.2f x wall  %.2f x cpu\n",
        what, lib.wall_ms, lib.cpu_ms, base.wall_ms, base.cpu_ms, lib.wall_ms / base.wall_ms,
        lib.cpu_ms / base.cpu_ms);
  };
  if (fetch) line("fetch", lib_fetch, bare_fetch);
  if (insert) line("insert", lib_insert, bare_insert);
  [[maybe_unused]] static volatile uint64_t keep;
  keep = sink;
  return 0;
}
