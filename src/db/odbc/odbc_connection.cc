#include "db/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "db/cancel_state.h"
#include "db/tsql/runner.h"
#include "db/tsql/select_into.h"
#include "util/error.h"
#include "util/installed_files.h"
#include "util/text.h"

namespace talvex::db {

namespace {

std::atomic<long> g_next_spid{151};

// UTF-16 code units as UTF-8.
// UTF-16 code units as UTF-8 into `out` (its room is kept for the next text).
void Utf8Into(std::string& out, const SQLWCHAR* w, size_t n) {
  out.resize(3 * n);  // a unit gives at most three bytes, a pair of units four
  char* p = out.data();
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = w[i];
    if (cp < 0x80) {
      *p++ = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[++i] - 0xDC00);
    if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | cp >> 6);
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *p++ = static_cast<char>(0xE0 | cp >> 12);
      *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | cp >> 18);
      *p++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

std::string Utf8(const SQLWCHAR* w, size_t n) {
  std::string out;
  Utf8Into(out, w, n);
  return out;
}

// UTF-8 as NUL-terminated UTF-16 code units.
std::vector<SQLWCHAR> Utf16(const std::string& s) {
  std::vector<SQLWCHAR> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<SQLWCHAR>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<SQLWCHAR>(cp));
    }
  }
  out.push_back(0);
  return out;
}

// The diagnostic messages of a handle, without the "[vendor][driver]" prefixes; `sqlstate`
// receives the state of the first record. Read as UTF-16, as the driver manager keeps them.
std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle, std::string* sqlstate = nullptr) {
  SQLWCHAR state[6] = {0};
  SQLWCHAR text[2048] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  std::string all;
  for (SQLSMALLINT rec = 1; rec <= 5; ++rec) {
    SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, text,
                                  static_cast<SQLSMALLINT>(std::size(text)), &len);
    if (!SQL_SUCCEEDED(rc)) break;
    if (rec == 1 && sqlstate) *sqlstate = Utf8(state, 5);
    std::string message = Utf8(
        text,
        std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)), std::size(text) - 1));
    std::string_view m(message);
    while (!m.empty() && m.front() == '[') {
      size_t e = m.find(']');
      if (e == std::string_view::npos) break;
      m.remove_prefix(e + 1);
    }
    if (!all.empty()) all += "\n";
    all += std::string(TrimBlanks(m));
  }
  return all.empty() ? "ODBC error" : all;
}

[[noreturn]] void Raise(SQLSMALLINT type, SQLHANDLE handle) {
  throw Error(kErrDatabase, "odbc", Diagnostic(type, handle));
}

bool IsTimeout(const std::string& sqlstate) { return sqlstate == "HYT00" || sqlstate == "HYT01"; }

struct AdoOf {
  int type;
  int64_t size;
};

AdoOf MapSqlType(SQLSMALLINT sql_type, SQLULEN col_size, const std::string& type_name) {
  std::string tn = AsciiLower(type_name);
  auto sized = [&](int t) { return AdoOf{t, col_size > 0 ? static_cast<int64_t>(col_size) : 1}; };
  switch (sql_type) {
    case SQL_CHAR:
      return sized(adChar);
    case SQL_VARCHAR:
      return sized(adVarChar);
    case SQL_LONGVARCHAR:
      return {adLongVarChar, 2147483647};
    case SQL_WCHAR:
      return sized(adWChar);
    case SQL_WVARCHAR:
      return sized(adVarWChar);
    case SQL_WLONGVARCHAR:
      return {adLongVarWChar, 1073741823};
    case SQL_INTEGER:
      return {adInteger, 4};
    case SQL_SMALLINT:
    case SQL_TINYINT:
      return {adSmallInt, 2};
    case SQL_BIGINT:
      return {adBigInt, 8};
    case SQL_BIT:
      return {adBoolean, 2};
    case SQL_REAL:
      return {adSingle, 4};
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {adDouble, 8};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      if (tn.find("money") != std::string::npos) return {adCurrency, 8};
      return {adNumeric, 19};
    case SQL_TYPE_DATE:
      return {adDBDate, 6};
    case SQL_TYPE_TIME:
      return {adDBTime, 6};
    case SQL_DATETIME:
    case SQL_TYPE_TIMESTAMP:
      return {adDBTimeStamp, 16};
    default:
      return sized(adVarChar);
  }
}

// What a prepared insert needs of its connection: its sends run as the connection's cancellable
// calls, and a failed send raises the connection's error.
class InsertCalls {
 public:
  // The insert is under way from BeginInsert to EndInsert: a Cancel() meanwhile stops the send
  // that runs then or, between sends, the next one.
  virtual void BeginInsert() = 0;
  virtual void EndInsert() = 0;
  // Runs SQLExecute on `h` as a cancellable call under the query time limit, which covers all
  // the sends of one insert: `spent` is the time its sends took so far, and grows by this one's.
  // SQL_ERROR without running it when the insert was cancelled before or its time is used up.
  // Raises the time-limit or cancel error when the driver did not come back in time: the send is
  // then given up on, and `h` and what `keep` holds stay with the driver call left running,
  // which lets go of them when it returns. `h` null: only checks that it was not cancelled.
  virtual SQLRETURN Send(SQLHSTMT h, std::shared_ptr<void> keep,
                         std::chrono::steady_clock::duration& spent) = 0;
  // The error of a failed send on `h`: cancelled, timed out, or the server's message.
  virtual Error StatementError(SQLHSTMT h) = 0;

 protected:
  ~InsertCalls() = default;
};

// A prepared INSERT sent with parameter arrays: rows are gathered column by column and sent a
// batch at a time. A column's C type is the kind of its first non-null value in the batch; a row
// of another kind sends the batch before it, so every value goes with its own kind. The
// statement handle and the arrays bound to it live in a Batch of their own, which a send given
// up on leaves to the driver call still running.
class OdbcBulkInsert : public BulkInsert {
 public:
  OdbcBulkInsert(SQLHDBC dbc, InsertCalls& calls, bool sqlite, std::string_view table,
                 const std::vector<std::string>& columns)
      : dbc_(dbc), calls_(calls), row_(columns.size()), b_(std::make_shared<Batch>()) {
    b_->columns.resize(columns.size());
    if (columns.empty()) throw Error(kErrDatabase, "odbc", "An insert needs columns.");
    auto name = [&](std::string_view n) { return sqlite ? SqliteObjectName(n) : BracketedName(n); };
    std::string sql = "INSERT INTO " + name(table) + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + name(columns[i]);
    sql += ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &b_->h))) Raise(SQL_HANDLE_DBC, dbc_);
    if (!SQL_SUCCEEDED(SQLPrepare(b_->h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
      throw Error(kErrDatabase, "odbc", Diagnostic(SQL_HANDLE_STMT, b_->h));
    SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
    SQLGetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr);
    if (autocommit == SQL_AUTOCOMMIT_ON) {
      if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        Raise(SQL_HANDLE_DBC, dbc_);
      own_ = true;
    }
    calls_.BeginInsert();
  }
  ~OdbcBulkInsert() override {
    if (!finished_) calls_.EndInsert();
    EndOwn(SQL_ROLLBACK);
  }

  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  void Bind(int column, const Value& value) override {
    CheckColumn(column);
    row_[column] = value;
  }
  void BindText(int column, std::string_view text) override {
    CheckColumn(column);
    row_[column] = Value(text);
  }
  void AddRow() override {
    if (finished_) throw Error(kErrDatabase, "odbc", "The insert is finished.");
    for (size_t c = 0; c < columns_.size(); ++c) {
      CType t = TypeOf(row_[c]);
      if (t != CType::None && columns_[c].type != CType::None && columns_[c].type != t) {
        Send();
        break;
      }
    }
    for (size_t c = 0; c < columns_.size(); ++c) {
      Column& col = columns_[c];
      const Value& v = row_[c];
      CType t = TypeOf(v);
      if (t != CType::None) col.type = t;
      if (t == CType::None) {
        col.ind.push_back(SQL_NULL_DATA);
        col.numbers.push_back(0);
        col.offsets.push_back(col.text.size());
      } else if (t == CType::Text) {
        std::string s = v.kind() == Value::Kind::Date ? v.AsDate()->Format() : *v.text();
        col.offsets.push_back(col.text.size());
        col.text += s;
        col.ind.push_back(static_cast<SQLLEN>(s.size()));
        col.numbers.push_back(0);
      } else {
        uint64_t bits = 0;
        if (t == CType::Integer) {
          int64_t i = v.kind() == Value::Kind::Boolean    ? (v.AsBool() ? 1 : 0)
                      : v.kind() == Value::Kind::Floating ? static_cast<int64_t>(v.AsDouble())
                                                          : v.AsInt();
          std::memcpy(&bits, &i, sizeof bits);
        } else {
          double d = v.AsDouble();
          std::memcpy(&bits, &d, sizeof bits);
        }
        col.numbers.push_back(bits);
        col.offsets.push_back(col.text.size());
        col.ind.push_back(0);
      }
      row_[c] = Value();
    }
    if (++pending_ >= kBatch) Send();
  }
  long Finish() override {
    if (!finished_) {
      try {
        // A Cancel() since the last send stops the insert before its rows are committed.
        if (pending_ == 0 && calls_.Send(nullptr, nullptr, spent_) != SQL_SUCCESS) Fail();
        Send();
      } catch (...) {
        if (!finished_) calls_.EndInsert();
        finished_ = true;
        EndOwn(SQL_ROLLBACK);
        throw;
      }
      finished_ = true;
      calls_.EndInsert();
      EndOwn(SQL_COMMIT);
    }
    return rows_;
  }

 private:
  enum class CType { None, Text, Integer, Double };
  struct Column {
    CType type = CType::None;
    std::vector<SQLLEN> ind;
    std::vector<uint64_t> numbers;  // integers or doubles, by type
    std::string text;               // texts one after another
    std::vector<size_t> offsets;
    std::vector<char> fixed;  // the texts at a fixed stride, as ODBC takes them
  };
  // What the driver reads and writes during a send.
  struct Batch {
    SQLHSTMT h = nullptr;
    std::vector<Column> columns;
    std::vector<SQLUSMALLINT> status;
    SQLULEN processed = 0;
    ~Batch() {
      if (h) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
  };
  static constexpr size_t kBatch = 1000;
  static constexpr size_t kVarcharBytes = 8000;

  static CType TypeOf(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Null:
        return CType::None;
      case Value::Kind::Boolean:
      case Value::Kind::Integer:
        return CType::Integer;
      case Value::Kind::Floating:
        return IsWholeLiteral(v.AsDouble()) ? CType::Integer : CType::Double;
      default:
        return CType::Text;
    }
  }
  void CheckColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
      throw Error(kErrDatabase, "odbc", "Column index out of range.");
  }
  void EndOwn(SQLSMALLINT how) {
    if (!own_ || given_up_) return;  // given up: the transaction ends with the connection
    own_ = false;
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, how);
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    if (how == SQL_COMMIT && !SQL_SUCCEEDED(rc)) Raise(SQL_HANDLE_DBC, dbc_);
  }
  [[noreturn]] void Fail() {
    Error error = calls_.StatementError(b_->h);
    if (!finished_) calls_.EndInsert();
    finished_ = true;
    EndOwn(SQL_ROLLBACK);
    throw error;
  }

  // Sends the gathered rows as one execution with parameter arrays.
  void Send() {
    if (pending_ == 0) return;
    size_t n = pending_;
    SQLSetStmtAttr(h_, SQL_ATTR_PARAM_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
    if (!SQL_SUCCEEDED(
            SQLSetStmtAttr(h_, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(n), 0)))
      Fail();
    status_.assign(n, SQL_PARAM_SUCCESS);
    processed_ = 0;
    SQLSetStmtAttr(h_, SQL_ATTR_PARAM_STATUS_PTR, status_.data(), 0);
    SQLSetStmtAttr(h_, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed_, 0);
    for (size_t c = 0; c < columns_.size(); ++c) {
      Column& col = columns_[c];
      auto no = static_cast<SQLUSMALLINT>(c + 1);
      SQLRETURN rc;
      if (col.type == CType::Integer) {
        rc = SQLBindParameter(h_, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                              col.numbers.data(), 0, col.ind.data());
      } else if (col.type == CType::Double) {
        rc = SQLBindParameter(h_, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                              col.numbers.data(), 0, col.ind.data());
      } else {
        // Texts (and columns of nulls only) at a fixed stride of the longest text plus its NUL.
        size_t longest = 0;
        for (size_t r = 0; r < n; ++r)
          if (col.ind[r] > 0) longest = std::max(longest, static_cast<size_t>(col.ind[r]));
        size_t stride = longest + 1;
        col.fixed.assign(n * stride, 0);
        for (size_t r = 0; r < n; ++r)
          if (col.ind[r] > 0)
            std::memcpy(col.fixed.data() + r * stride, col.text.data() + col.offsets[r],
                        static_cast<size_t>(col.ind[r]));
        // A varchar parameter holds at most 8000 bytes: FreeTDS cuts a longer text there without
        // a word, so longer texts go as long text.
        rc = SQLBindParameter(h_, no, SQL_PARAM_INPUT, SQL_C_CHAR,
                              longest > kVarcharBytes ? SQL_LONGVARCHAR : SQL_VARCHAR,
                              std::max<SQLULEN>(longest, 1), 0, col.fixed.data(),
                              static_cast<SQLLEN>(stride), col.ind.data());
      }
      if (!SQL_SUCCEEDED(rc)) Fail();
    }
    SQLRETURN rc;
    try {
      rc = calls_.Send(h_, b_, spent_);
    } catch (...) {
      given_up_ = true;
      if (!finished_) calls_.EndInsert();
      finished_ = true;
      throw;
    }
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Fail();
    for (size_t r = 0; r < n && r < processed_; ++r)
      if (status_[r] == SQL_PARAM_ERROR) Fail();
    SQLFreeStmt(h_, SQL_RESET_PARAMS);
    rows_ += static_cast<long>(n);
    pending_ = 0;
    for (auto& col : columns_) {
      col.type = CType::None;
      col.ind.clear();
      col.numbers.clear();
      col.text.clear();
      col.offsets.clear();
    }
  }

  SQLHDBC dbc_;
  InsertCalls& calls_;
  std::vector<Value> row_;
  std::shared_ptr<Batch> b_;
  SQLHSTMT& h_ = b_->h;
  std::vector<Column>& columns_ = b_->columns;
  std::vector<SQLUSMALLINT>& status_ = b_->status;
  SQLULEN& processed_ = b_->processed;
  std::chrono::steady_clock::duration spent_{};  // in the sends so far
  size_t pending_ = 0;
  long rows_ = 0;
  bool own_ = false;
  bool finished_ = false;
  bool given_up_ = false;  // a send was given up on
};

// How long a driver may take, after a time limit has passed, to come back with its own error
// before the library gives up on it.
constexpr std::chrono::milliseconds kGrace{300};
// How long a driver may take to come back after Cancel() before the library gives up on it.
constexpr std::chrono::milliseconds kCancelGrace{900};

// Logins and statement calls given up on whose driver call has not returned yet, each on a thread
// of its own; no new login or call starts while there are kGivenUpLimit of them.
std::atomic<int> g_logins_given_up{0};
std::atomic<int> g_calls_given_up{0};
std::atomic<int> g_given_up_limit{8};

Error TooManyGivenUp(const std::string& described) {
  return Error(kErrDatabase, "odbc",
               "数据库服务器没有回应：先前放弃等待的 " +
                   std::to_string(g_logins_given_up + g_calls_given_up) +
                   " 个连接或语句仍未结束，暂不再连接或执行新的语句。请检查服务器和网络后再试：" +
                   described);
}
bool TooManyGivenUpNow() { return g_logins_given_up + g_calls_given_up >= g_given_up_limit; }

// One login on a thread of its own. The caller waits for it up to the login limit and then gives
// up on it: a driver does not keep its own limit against every server (FreeTDS without
// TDS_Version tries the next protocol version without one; a server that answers a byte at a
// time never lets its per-read limit run out). The thread owns the handles and the text it works
// on, so a login given up on ends in its own time and frees them itself.
struct Login {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool given_up = false;
  SQLRETURN rc = SQL_ERROR;
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  std::vector<SQLWCHAR> text;

  static void Run(const std::shared_ptr<Login>& login) {
    SQLWCHAR out[1024];
    SQLSMALLINT out_len = 0;
    SQLRETURN rc =
        SQLDriverConnectW(login->dbc, nullptr, login->text.data(), SQL_NTS, out,
                          static_cast<SQLSMALLINT>(std::size(out)), &out_len, SQL_DRIVER_NOPROMPT);
    {
      std::lock_guard<std::mutex> lock(login->mutex);
      login->rc = rc;
      login->done = true;
      if (!login->given_up) {
        login->ended.notify_all();
        return;
      }
    }
    if (SQL_SUCCEEDED(rc)) SQLDisconnect(login->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, login->dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, login->env);
    g_logins_given_up--;
  }
};

// A call of the connection's user run on a thread of its own under the statement limit (see
// OdbcConnection::Timed). `work` owns what it reads and writes, so that the thread may outlive
// the caller.
struct TimedCall {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool cancelled = false;  // Cancel() reached it
  bool given_up = false;
  std::exception_ptr error;
  std::function<void()> work;
};

class OdbcConnection : public Connection,
                       public std::enable_shared_from_this<OdbcConnection>,
                       private tsql::NativeBackend,
                       private InsertCalls {
 public:
  OdbcConnection(const std::string& cs, const Limits& limits)
      : described_(MaskPassword(cs)), limits_(limits) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
      throw Error(kErrDatabase, "odbc", "cannot allocate an ODBC environment");
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      throw Error(kErrDatabase, "odbc", "cannot allocate an ODBC connection");
    }
    if (limits_.login_timeout_seconds > 0)
      SQLSetConnectAttr(
          dbc_, SQL_ATTR_LOGIN_TIMEOUT,
          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits_.login_timeout_seconds)), 0);
    // FreeTDS ends a braced value only at "};": at the end of the string it would keep the
    // closing brace in the value (a braced password would fail the login).
    std::string in = cs;
    if (!in.empty() && in.back() == '}') in += ';';
    // Connected through the wide call, the driver manager keeps a failed login's messages in
    // UTF-16; through the narrow one it converts them in the process's locale ("??" in C).
    if (limits_.login_timeout_seconds > 0 && TooManyGivenUpNow()) {
      Free();
      throw TooManyGivenUp(described_);
    }
    auto login = std::make_shared<Login>();
    login->env = env_;
    login->dbc = dbc_;
    login->text = Utf16(in);
    std::thread([login] { Login::Run(login); }).detach();
    SQLRETURN rc;
    {
      std::unique_lock<std::mutex> lock(login->mutex);
      auto ended = [&] { return login->done; };
      if (limits_.login_timeout_seconds > 0) {
        auto limit = std::chrono::steady_clock::now() +
                     std::chrono::seconds(limits_.login_timeout_seconds) + kGrace;
        if (!login->ended.wait_until(lock, limit, ended)) {
          login->given_up = true;  // the login's thread frees the handles
          g_logins_given_up++;
          dbc_ = env_ = nullptr;
          throw LoginTimeout();
        }
      } else {
        login->ended.wait(lock, ended);
      }
      rc = login->rc;
    }
    if (!SQL_SUCCEEDED(rc)) {
      std::string state;
      std::string msg = Diagnostic(SQL_HANDLE_DBC, dbc_, &state);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      dbc_ = env_ = nullptr;
      if (IsTimeout(state)) throw LoginTimeout();
      throw Error(kErrDatabase, "odbc", "cannot connect to " + described_ + ": " + msg);
    }
    open_ = true;
    SQLCHAR dbms[256] = {0};
    SQLSMALLINT n = 0;
    SQLGetInfo(dbc_, SQL_DBMS_NAME, dbms, sizeof dbms, &n);
    dbms_ = reinterpret_cast<char*>(dbms);
    // SQL Server receives the statements as written; a SQLite source gets the translation.
    translate_ = FindNoCase(dbms_, "sqlite") != std::string::npos;
    // SQL Server's drivers take UTF-16 calls; the SQLite driver has only the narrow ones, which
    // the driver manager would convert in the process's locale when called wide.
    wide_ = !translate_;
    spid_ = g_next_spid++;
    if (translate_) {
      runner_.emplace(static_cast<tsql::NativeBackend&>(*this), spid_);
    }
  }
  ~OdbcConnection() override {
    Close();
    Free();
  }

  long Execute(std::string_view sql) override {
    Check();
    auto changed = std::make_shared<long>(0);
    Timed([self = shared_from_this(), changed, text = std::string(sql)] {
      Running running(*self);
      *changed = self->runner_ ? self->runner_->Execute(text) : self->Run(text, nullptr, nullptr);
    });
    return *changed;
  }

  Recordset Open(std::string_view sql) override {
    Check();
    auto rs = std::make_shared<Recordset>(std::vector<FieldDef>{});
    Timed([self = shared_from_this(), rs, text = std::string(sql)] {
      Running running(*self);
      if (self->runner_) {
        *rs = self->runner_->Open(text);
      } else {
        self->Run(text, rs.get(), nullptr);
        rs->SetSource(text);
      }
    });
    return std::move(*rs);
  }

  std::unique_ptr<BulkInsert> PrepareInsert(std::string_view table,
                                            const std::vector<std::string>& columns) override {
    Check();
    return std::make_unique<OdbcBulkInsert>(dbc_, static_cast<InsertCalls&>(*this), translate_,
                                            table, columns);
  }

  void BeginTrans() override {
    Check();
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
      Raise(SQL_HANDLE_DBC, dbc_);
  }
  void CommitTrans() override { End(SQL_COMMIT); }
  void RollbackTrans() override { End(SQL_ROLLBACK); }

  // A connection given up on (see Timed) is closed to its user; its handles are freed when the
  // call left running has ended and let go of the connection.
  void Close() override {
    if (!open_) return;
    open_ = false;
    if (!lost_) Free();
  }
  bool IsOpen() const override { return open_ && !lost_; }
  std::string Describe() const override { return described_; }

  void Cancel() override {
    std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
    if (!cancel_state_.RequestLocked()) return;
    if (statement_) SQLCancel(statement_);  // ODBC allows this from another thread
    // The waiting caller gives the driver a moment to come back, then gives up on it.
    if (waiting_) {
      std::lock_guard<std::mutex> call(waiting_->mutex);
      waiting_->cancelled = true;
      waiting_->ended.notify_all();
    }
  }

 private:
  Error LoginTimeout() const {
    return Error(kErrQueryTimeout, "odbc",
                 "连接数据库超时（" + std::to_string(limits_.login_timeout_seconds) + " 秒）：" +
                     described_);
  }
  Error QueryTimeout() const {
    return Error(
        kErrQueryTimeout, "odbc",
        "查询超时（" + std::to_string(limits_.query_timeout_seconds) + " 秒），语句已停止。");
  }
  void Free() {
    if (dbc_) {
      SQLDisconnect(dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    dbc_ = env_ = nullptr;
  }

  // Runs a call of the connection's user under the statement limit: `work` runs on a thread of
  // its own while this one waits for it, for the limit, and for Cancel(). At the limit the
  // running statement is cancelled as Cancel() does and ends with the time-limit error. A driver
  // that has not come back shortly after the limit, or after a Cancel() (a server that stopped
  // answering, deaf to the cancel too, or one that answers a byte at a time, so that the
  // driver's own per-read limit never runs out), is given up on: this call raises the
  // time-limit or the cancel error, the connection is closed to its user, and the call's thread
  // keeps the connection (and what `work` holds) until the driver returns. While too many calls
  // and logins given up on are still running, no new call starts.
  void Timed(std::function<void()> work) {
    std::optional<std::chrono::steady_clock::time_point> limit;
    if (limits_.query_timeout_seconds > 0)
      limit =
          std::chrono::steady_clock::now() + std::chrono::seconds(limits_.query_timeout_seconds);
    (void)Call(std::move(work), limit);
  }
  // Returns whether the limit passed (the statement was cancelled for it; the time-limit mark
  // timed_out_ is cleared again when Call returns).
  bool Call(std::function<void()> work,
            std::optional<std::chrono::steady_clock::time_point> limit) {
    if (TooManyGivenUpNow()) throw TooManyGivenUp(described_);
    auto call = std::make_shared<TimedCall>();
    call->work = std::move(work);
    {
      std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
      timed_out_ = false;
      waiting_ = call;
    }
    struct NoLongerWaiting {
      OdbcConnection& c;
      ~NoLongerWaiting() {
        std::lock_guard<std::mutex> lock(c.cancel_state_.Mutex());
        c.waiting_.reset();
      }
    } no_longer_waiting{*this};
    std::thread([call] {
      try {
        call->work();
      } catch (...) {
        call->error = std::current_exception();
      }
      std::function<void()> done_with;  // let go of the connection outside the lock
      bool given_up;
      {
        std::lock_guard<std::mutex> lock(call->mutex);
        done_with.swap(call->work);
        call->done = true;
        given_up = call->given_up;
        call->ended.notify_all();
      }
      done_with = nullptr;
      if (given_up) g_calls_given_up--;
    }).detach();
    std::unique_lock<std::mutex> lock(call->mutex);
    auto ended = [&] { return call->done; };
    auto ended_or_cancelled = [&] { return call->done || call->cancelled; };
    if (limit)
      call->ended.wait_until(lock, *limit, ended_or_cancelled);
    else
      call->ended.wait(lock, ended_or_cancelled);
    bool by_limit = false;
    if (!call->done) {
      by_limit = !call->cancelled;
      std::chrono::steady_clock::time_point give_up;
      if (by_limit) {
        lock.unlock();
        {
          std::lock_guard<std::mutex> cancel(cancel_state_.Mutex());
          timed_out_ = true;
          if (statement_) SQLCancel(statement_);
        }
        lock.lock();
        give_up = *limit + kGrace;
      } else {
        give_up = std::chrono::steady_clock::now() + kCancelGrace;
      }
      if (!call->ended.wait_until(lock, give_up, ended)) {
        call->given_up = true;  // the call's thread counts it off when the driver returns
        g_calls_given_up++;
        lost_ = true;
        throw by_limit ? QueryTimeout() : Error(kErrCancelled, "odbc", "查询已取消。");
      }
    }
    lock.unlock();  // Cancel() takes the connection's mutex before the call's
    {
      // What the call raised is decided; a later call's error is its own.
      std::lock_guard<std::mutex> cancel(cancel_state_.Mutex());
      timed_out_ = false;
    }
    if (call->error) std::rethrow_exception(call->error);
    return by_limit;
  }

  // One call of the connection's user; Cancel() reaches the statements that run inside it. A
  // Cancel() while a prepared insert is under way is kept until the insert ends.
  class Running {
   public:
    explicit Running(OdbcConnection& c) : c_(c) {
      std::lock_guard<std::mutex> lock(c_.cancel_state_.Mutex());
      c_.cancel_state_.BeginCallLocked();
    }
    ~Running() {
      std::lock_guard<std::mutex> lock(c_.cancel_state_.Mutex());
      c_.cancel_state_.EndCallLocked();
    }

   private:
    OdbcConnection& c_;
  };

  // A prepared insert's sends (InsertCalls). `h` null: only checks that it was not cancelled.
  void BeginInsert() override { cancel_state_.BeginInsert(); }
  void EndInsert() override { cancel_state_.EndInsert(); }
  SQLRETURN Send(SQLHSTMT h, std::shared_ptr<void> keep,
                 std::chrono::steady_clock::duration& spent) override {
    using Clock = std::chrono::steady_clock;
    {
      std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
      if (cancel_state_.Cancelled()) return SQL_ERROR;
      if (!h) return SQL_SUCCESS;
    }
    std::optional<Clock::time_point> limit;
    const Clock::time_point start = Clock::now();
    if (limits_.query_timeout_seconds > 0) {
      auto left = std::chrono::seconds(limits_.query_timeout_seconds) - spent;
      if (left <= Clock::duration::zero()) {
        std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
        timed_out_ = true;  // the insert's time is used up: StatementError tells so
        return SQL_ERROR;
      }
      limit = start + left;
      // The driver's own limit, in whole seconds: what is left, rounded up.
      auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
      SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
    }
    auto rc = std::make_shared<SQLRETURN>(SQL_ERROR);
    struct Spent {
      Clock::duration& spent;
      Clock::time_point start;
      ~Spent() { spent += Clock::now() - start; }
    } count{spent, start};
    bool by_limit = Call(
        [self = shared_from_this(), h, keep = std::move(keep), rc]() mutable {
          {
            Running running(*self);
            bool cancelled;
            {
              std::lock_guard<std::mutex> lock(self->cancel_state_.Mutex());
              cancelled = self->cancel_state_.Cancelled();
              if (!cancelled) self->statement_ = h;
            }
            if (!cancelled) {
              *rc = SQLExecute(h);
              std::lock_guard<std::mutex> lock(self->cancel_state_.Mutex());
              self->statement_ = nullptr;
            }
          }
          keep.reset();  // the statement handle goes before the connection may
        },
        limit);
    if (by_limit) {
      // The send's error is built after Call() has forgotten the mark.
      std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
      timed_out_ = true;
    }
    return *rc;
  }
  Error StatementError(SQLHSTMT h) override {
    std::string state;
    std::string msg = Diagnostic(SQL_HANDLE_STMT, h, &state);
    bool cancelled, timed_out;
    {
      std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
      cancelled = cancel_state_.Cancelled();
      timed_out = timed_out_;
    }
    if (IsTimeout(state) || (timed_out && !cancelled)) return QueryTimeout();
    if (cancelled || state == "HY008") return Error(kErrCancelled, "odbc", "查询已取消。");
    return Error(kErrDatabase, "odbc", msg);
  }
  void SetQueryTimeout(SQLHSTMT h) const {
    if (limits_.query_timeout_seconds > 0)
      SQLSetStmtAttr(
          h, SQL_ATTR_QUERY_TIMEOUT,
          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limits_.query_timeout_seconds)), 0);
  }

  // The statement's error: the server's message, or ours when it was cancelled or timed out.
  [[noreturn]] void RaiseStatement(SQLHSTMT h) { throw StatementError(h); }
  void Check() const {
    if (lost_) throw Error(3704, "odbc", "服务器在语句停止后没有回应，连接已关闭：" + described_);
    if (!open_) throw Error(3704, "odbc", "Operation is not allowed when the object is closed.");
  }
  void End(SQLSMALLINT how) {
    Check();
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, how);
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    if (!SQL_SUCCEEDED(rc)) Raise(SQL_HANDLE_DBC, dbc_);
  }

  // A SQLite data source: the translation runs as written.
  long RunNative(const std::string& sql, const tsql::Statement* st, Recordset* out,
                 bool* got) override {
    return Run(sql, out, st, got);
  }
  // A Select ... Into that failed half-way leaves no table behind.
  void AbortInto(const std::string& table) override {
    try {
      Run("DROP TABLE IF EXISTS \"" + ReplaceAll(table, "\"", "\"\"") + "\"", nullptr, nullptr);
    } catch (...) {
    }
  }

  // Runs one statement text with SQLExecDirect (no parameters, so temporary tables outlive
  // it) and drains every result; the last result with columns goes to `out`.
  long Run(const std::string& text, Recordset* out, const tsql::Statement* st,
           bool* got = nullptr) {
    SQLHSTMT h = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h))) Raise(SQL_HANDLE_DBC, dbc_);
    // The handle is Cancel()'s target while it lives; it is taken back before it is freed.
    struct Current {
      OdbcConnection& c;
      SQLHSTMT h;
      ~Current() {
        {
          std::lock_guard<std::mutex> lock(c.cancel_state_.Mutex());
          c.statement_ = nullptr;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, h);
      }
    } current{*this, h};
    SetQueryTimeout(h);
    {
      std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
      if (cancel_state_.Cancelled()) throw Error(kErrCancelled, "odbc", "查询已取消。");
      statement_ = h;
    }
    // Texts cross the driver manager as UTF-16 both ways, whatever the process's locale.
    SQLRETURN rc;
    if (wide_) {
      std::vector<SQLWCHAR> sql = Utf16(text);
      rc = SQLExecDirectW(h, sql.data(), SQL_NTS);
    } else {
      std::string sql = text;
      rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    }
    if (rc == SQL_NO_DATA) return 0;
    if (!SQL_SUCCEEDED(rc)) RaiseStatement(h);
    long changed = 0;
    for (;;) {
      SQLSMALLINT cols = 0;
      SQLNumResultCols(h, &cols);
      if (cols > 0) {
        if (out) {
          *out = Fetch(h, cols, st);
          if (got) *got = true;
        } else {
          SQLCloseCursor(h);
        }
      } else {
        SQLLEN n = 0;
        if (SQL_SUCCEEDED(SQLRowCount(h, &n)) && n > 0) changed += static_cast<long>(n);
      }
      rc = SQLMoreResults(h);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) RaiseStatement(h);
    }
    return changed;
  }

  std::string TextAttribute(SQLHSTMT h, SQLUSMALLINT column, SQLUSMALLINT field) const {
    if (!wide_) {
      SQLCHAR text[512] = {0};
      SQLSMALLINT len = 0;
      SQLColAttribute(h, column, field, text, sizeof text, &len, nullptr);
      return reinterpret_cast<char*>(text);
    }
    SQLWCHAR text[256] = {0};
    SQLSMALLINT len = 0;  // bytes
    if (!SQL_SUCCEEDED(SQLColAttributeW(h, column, field, text, sizeof text, &len, nullptr)))
      return "";
    size_t n = std::min<size_t>(std::max<SQLSMALLINT>(len, 0) / sizeof(SQLWCHAR), 255);
    return Utf8(text, n);
  }

  Recordset Fetch(SQLHSTMT h, SQLSMALLINT cols, const tsql::Statement* st) {
    std::vector<FieldDef> fields;
    std::vector<bool> width_by_values(cols, false);
    std::vector<SQLSMALLINT> sql_types(cols);
    std::vector<SQLULEN> sql_sizes(cols);
    for (SQLUSMALLINT c = 1; c <= cols; ++c) {
      SQLWCHAR name[512] = {0};
      SQLCHAR narrow_name[512] = {0};
      SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLRETURN rc = wide_ ? SQLDescribeColW(h, c, name, std::size(name), &name_len, &type, &size,
                                             &digits, &nullable)
                           : SQLDescribeCol(h, c, narrow_name, sizeof narrow_name, &name_len, &type,
                                            &size, &digits, &nullable);
      if (!SQL_SUCCEEDED(rc)) RaiseStatement(h);
      sql_types[c - 1] = type;
      sql_sizes[c - 1] = size;
      std::string type_name = TextAttribute(h, c, SQL_DESC_TYPE_NAME);
      FieldDef f{wide_ ? Utf8(name, std::min<size_t>(std::max<SQLSMALLINT>(name_len, 0), 511))
                       : std::string(reinterpret_cast<char*>(narrow_name)),
                 0, 0};
      const tsql::TypeHint* hint =
          st && st->hints_positional && c - 1 < static_cast<int>(st->hints.size())
              ? &st->hints[c - 1]
              : nullptr;
      std::string base = TextAttribute(h, c, SQL_DESC_BASE_TABLE_NAME);
      AdoOf a = MapSqlType(type, size, type_name);
      f.type = a.type;
      f.size = a.size;
      if (hint && hint->ado_type) {
        f.type = hint->ado_type;
        f.size = hint->size;
      } else if (translate_) {
        // The SQLite driver names the declared type without its size, which it reports apart;
        // an expression has no declared type and is typed as the embedded database types it.
        tsql::TypeHint declared = tsql::HintFromDecl(type_name);
        if (declared.ado_type && !IsTextType(declared.ado_type))
          f.type = declared.ado_type, f.size = declared.size;
        width_by_values[c - 1] = base.empty() && IsTextType(f.type);
      }
      if (hint && hint->unnamed) f.name.clear();
      fields.push_back(f);
    }
    // Text widths of expression columns are known once all rows are in.
    std::vector<int64_t> widths(cols, 1);
    Recordset rs(fields);
    std::vector<Value> row(cols);
    // A cell's text becomes the kind of value its field holds (a text stays as it came).
    auto take = [&](int c, std::string&& text, bool null) {
      if (null)
        row[c] = Value();
      else if (IsTextType(fields[c].type))
        row[c] = Value(std::move(text));
      else
        row[c] = CoerceToType(Value(std::move(text)), fields[c].type);
      if (width_by_values[c])
        if (const std::string* t = row[c].text())
          widths[c] = std::max<int64_t>(widths[c], GbkByteWidth(*t));
    };
    // A server's result whose every column has a known bounded width comes in blocks of rows
    // into bound arrays; anything else (long texts, binary data, the SQLite driver, whose
    // declared widths do not bound its values) cell by cell.
    std::vector<Binding> bindings(cols);
    bool blocks = !translate_;
    for (int c = 0; c < cols && blocks; ++c) {
      bindings[c] = BindingOf(sql_types[c], sql_sizes[c], fields[c].type);
      blocks = bindings[c].bytes > 0;
    }
    if (blocks)
      FetchBlocks(h, bindings, fields, width_by_values, widths, rs);
    else
      FetchCells(h, cols, take, [&] { rs.AppendRow(row); });
    rs.ShrinkToFit();
    for (int c = 0; c < cols; ++c) {
      if (!width_by_values[c]) continue;
      FieldDef f = fields[c];
      f.size = widths[c];
      rs.RetypeField(c, f);
    }
    return rs;
  }

  // How a column's cells are bound for block fetches: as text (UTF-16 or, for the digits of a
  // number, narrow), or, where the field holds that kind of value, as a timestamp or an integer
  // that becomes the value the text would have given. `bytes` is 0 when no bound holds.
  struct Binding {
    SQLSMALLINT c_type = SQL_C_WCHAR;
    SQLLEN bytes = 0;
  };
  Binding BindingOf(SQLSMALLINT type, SQLULEN size, int field_type) const {
    constexpr SQLULEN kLongest = 4000;
    const SQLSMALLINT text = wide_ ? SQL_C_WCHAR : SQL_C_CHAR;
    const SQLLEN unit = wide_ ? sizeof(SQLWCHAR) : 4;  // narrow: up to 4 bytes a character
    switch (type) {
      case SQL_CHAR:
      case SQL_VARCHAR:
      case SQL_WCHAR:
      case SQL_WVARCHAR:
        if (size == 0 || size > kLongest) return {};
        return {text, (static_cast<SQLLEN>(size) + 1) * unit};
      case SQL_DECIMAL:
      case SQL_NUMERIC:
        // Sign, point and a leading zero beside the digits.
        if (size == 0 || size > 38) return {};
        return {static_cast<SQLSMALLINT>(IsNumericType(field_type) ? SQL_C_CHAR : text),
                (static_cast<SQLLEN>(size) + 5) * unit};
      case SQL_TINYINT:
      case SQL_SMALLINT:
      case SQL_INTEGER:
      case SQL_BIGINT:
        if (IsIntegerType(field_type)) return {SQL_C_SBIGINT, sizeof(int64_t)};
        return {text, 40 * unit};
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIMESTAMP:
        if (IsDateType(field_type)) return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
        return {text, 40 * unit};
      case SQL_BIT:
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE:
      case SQL_TYPE_TIME:
        return {text, 40 * unit};
      default:
        return {};
    }
  }

  // Rows in blocks into arrays bound per column as `bindings` says, each cell appended to `rs`
  // in the kind its field holds. A value wider than its column says is an error, never a cut
  // text.
  void FetchBlocks(SQLHSTMT h, const std::vector<Binding>& bindings,
                   const std::vector<FieldDef>& fields, const std::vector<bool>& width_by_values,
                   std::vector<int64_t>& widths, Recordset& rs) {
    const auto cols = static_cast<int>(bindings.size());
    SQLLEN row_bytes = 0;
    for (const Binding& b : bindings) row_bytes += b.bytes;
    const auto block = static_cast<SQLULEN>(std::clamp<SQLLEN>((1 << 20) / row_bytes, 1, 1024));
    std::vector<std::vector<char>> data(cols);
    std::vector<std::vector<SQLLEN>> ind(cols, std::vector<SQLLEN>(block));
    // Per field: 1 a text, 2 a number that is neither an integer nor a boolean (its text read
    // as CoerceToType reads it), 0 any other kind.
    std::vector<uint8_t> field_kind(cols);
    for (int c = 0; c < cols; ++c) {
      int t = fields[c].type;
      field_kind[c] = IsTextType(t)                                             ? 1
                      : IsNumericType(t) && !IsIntegerType(t) && t != adBoolean ? 2
                                                                                : 0;
    }
    SQLULEN fetched = 0;
    struct Unbind {
      SQLHSTMT h;
      ~Unbind() {
        SQLFreeStmt(h, SQL_UNBIND);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
      }
    } unbind{h};
    SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0);
    if (!SQL_SUCCEEDED(
            SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block), 0)))
      RaiseStatement(h);
    SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    for (int c = 0; c < cols; ++c) {
      data[c].resize(block * static_cast<size_t>(bindings[c].bytes));
      if (!SQL_SUCCEEDED(SQLBindCol(h, static_cast<SQLUSMALLINT>(c + 1), bindings[c].c_type,
                                    data[c].data(), bindings[c].bytes, ind[c].data())))
        RaiseStatement(h);
    }
    std::string text;
    for (;;) {
      SQLRETURN rc = SQLFetch(h);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) RaiseStatement(h);
      for (SQLULEN r = 0; r < fetched; ++r) {
        for (int c = 0; c < cols; ++c) {
          const Binding& b = bindings[c];
          const char* cell = data[c].data() + r * static_cast<size_t>(b.bytes);
          SQLLEN n = ind[c][r];
          if (n == SQL_NULL_DATA) {
            rs.AppendNullCell(c);
            continue;
          }
          if (b.c_type == SQL_C_SBIGINT) {
            int64_t v;
            std::memcpy(&v, cell, sizeof v);
            rs.AppendIntCell(c, v);
            continue;
          }
          if (b.c_type == SQL_C_TYPE_TIMESTAMP) {
            SQL_TIMESTAMP_STRUCT t;
            std::memcpy(&t, cell, sizeof t);
            rs.AppendDateCell(c, DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second});
            continue;
          }
          // A text: the driver ends it with a NUL, which the width counts.
          const SQLLEN room = b.bytes - (b.c_type == SQL_C_WCHAR ? 2 : 1);
          if (n < 0 || n > room)
            throw Error(kErrDatabase, "odbc",
                        "第 " + std::to_string(c + 1) + " 列的值比驱动程序说明的列宽更长。");
          if (b.c_type == SQL_C_WCHAR)
            Utf8Into(text, reinterpret_cast<const SQLWCHAR*>(cell), n / sizeof(SQLWCHAR));
          else
            text.assign(cell, static_cast<size_t>(n));
          if (field_kind[c] == 2) {
            rs.AppendDoubleCell(c, LeadingNumber(text));
            continue;
          }
          if (field_kind[c] == 0) {
            rs.AppendCell(c, CoerceToType(Value(text), fields[c].type));
            continue;
          }
          if (width_by_values[c]) widths[c] = std::max<int64_t>(widths[c], GbkByteWidth(text));
          rs.AppendTextCell(c, text);
        }
        rs.EndRow();
      }
    }
  }

  // Row by row, each cell read with SQLGetData in pieces of any length.
  template <typename Take, typename Row>
  void FetchCells(SQLHSTMT h, SQLSMALLINT cols, Take& take, Row&& add_row) {
    std::vector<SQLWCHAR> buf(4096);
    std::vector<SQLWCHAR> units;
    std::vector<char> narrow(8192);
    for (;;) {
      SQLRETURN rc = SQLFetch(h);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) RaiseStatement(h);
      for (SQLUSMALLINT c = 1; c <= cols; ++c) {
        units.clear();
        std::string text;
        bool null = false;
        const auto bytes =
            static_cast<SQLLEN>(wide_ ? buf.size() * sizeof(SQLWCHAR) : narrow.size());
        for (;;) {
          SQLLEN ind = 0;
          rc = wide_ ? SQLGetData(h, c, SQL_C_WCHAR, buf.data(), bytes, &ind)
                     : SQLGetData(h, c, SQL_C_CHAR, narrow.data(), bytes, &ind);
          if (rc == SQL_NO_DATA) break;
          if (!SQL_SUCCEEDED(rc)) RaiseStatement(h);
          if (ind == SQL_NULL_DATA) {
            null = true;
            break;
          }
          // Text comes in pieces; each full piece ends with the driver's terminating NUL.
          bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= bytes);
          if (wide_) {
            size_t n = more ? buf.size() - 1 : static_cast<size_t>(ind) / sizeof(SQLWCHAR);
            units.insert(units.end(), buf.begin(), buf.begin() + static_cast<long>(n));
          } else {
            text.append(narrow.data(), more ? narrow.size() - 1 : std::strlen(narrow.data()));
          }
          if (!more) break;
        }
        if (wide_) text = Utf8(units.data(), units.size());
        take(c - 1, std::move(text), null);
      }
      add_row();
    }
  }

  std::string described_;
  Limits limits_;
  CancelState cancel_state_;       // its mutex guards statement_ too
  SQLHSTMT statement_ = nullptr;   // Cancel()'s target while a statement runs
  bool timed_out_ = false;         // the running call passed its limit; guarded as statement_
  std::atomic<bool> lost_{false};  // given up on in a call that passed its limit or was cancelled
  std::shared_ptr<TimedCall> waiting_;  // the call a caller waits for; guarded as statement_
  SQLHENV env_ = nullptr;
  SQLHDBC dbc_ = nullptr;
  bool open_ = false;
  bool translate_ = false;
  bool wide_ = true;
  std::string dbms_;
  long spid_ = 0;
  std::optional<tsql::TranslatingRunner> runner_;  // only on a SQLite data source
};

}  // namespace

ConnectionPtr OpenOdbc(const std::string& connection_string, const Limits& limits) {
  return std::make_shared<OdbcConnection>(connection_string, limits);
}

int LoginsGivenUp() { return g_logins_given_up; }
int CallsGivenUp() { return g_calls_given_up; }
void SetGivenUpLimit(int limit) { g_given_up_limit = limit; }

namespace {

// Blanks, tabs and line breaks: what a driver skips around a key.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Where the password values of a connection string lie, as one reading of it finds them: the
// string is cut into attributes at ";" (empty ones and tokens without "=" are skipped), each a
// key (letter case and the blanks, tabs and line breaks around it ignored), "=" and a value; a
// value that begins with "{" runs to its closing brace and on to the next ";". The ODBC reading
// closes a braced value at a "}" that is not doubled; FreeTDS's only at "};" or the end of the
// string.
void MarkPasswords(const std::string& cs, bool tds_braces, std::vector<bool>& masked) {
  const size_t n = cs.size();
  size_t i = 0;
  while (i < n) {
    size_t semi = cs.find(';', i);
    size_t eq = cs.find('=', i);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
      if (semi == std::string::npos) break;
      i = semi + 1;  // an empty attribute or a token without "="
      continue;
    }
    std::string key = AsciiUpper(TrimSpaces(std::string_view(cs).substr(i, eq - i)));
    size_t v = eq + 1;
    size_t b = v;
    while (b < n && IsSpace(cs[b])) ++b;
    size_t end;
    if (b < n && cs[b] == '{') {
      size_t close;
      if (tds_braces) {
        close = cs.find("};", b + 1);
        close = close == std::string::npos ? n : close + 1;
      } else {
        close = b + 1;
        while (close < n && !(cs[close] == '}' && (close + 1 >= n || cs[close + 1] != '}')))
          close += cs[close] == '}' ? 2 : 1;
        close = std::min(close + 1, n);
      }
      end = cs.find(';', close);
    } else {
      end = semi;
    }
    if (end == std::string::npos) end = n;
    if (key == "PWD" || key == "PASSWORD")
      for (size_t k = v; k < end; ++k) masked[k] = true;
    i = end + 1;
  }
}

}  // namespace

// Every stretch that either reading takes for a password becomes "***": a driver that reads the
// string the other way still finds nothing of the password in the text shown.
std::string MaskPassword(const std::string& cs) {
  std::vector<bool> masked(cs.size(), false);
  MarkPasswords(cs, false, masked);
  MarkPasswords(cs, true, masked);
  std::string out;
  for (size_t i = 0; i < cs.size(); ++i) {
    if (!masked[i]) {
      out += cs[i];
      continue;
    }
    out += "***";
    while (i + 1 < cs.size() && masked[i + 1]) ++i;
  }
  return out;
}

std::string SqliteOdbcConnectionString(const std::string& path) {
  namespace fs = std::filesystem;
  std::string driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
  if (!fs::exists(driver)) driver = "SQLite3";
  // The extension installed with this library (LIBDIR/talvex63/), else the one in "../lib" from
  // the running program.
  std::string ext = InstalledFilePath("libtalvex_sqlite_ext.so");
  return "Driver=" + driver + ";Database=" + path + ";LoadExt=" + ext + ";Timeout=5000";
}

}  // namespace talvex::db
