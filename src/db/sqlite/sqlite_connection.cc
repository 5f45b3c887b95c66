// The embedded database backend: SQLite running the library's T-SQL through the translator,
// with functions and a collation that behave as the server's defaults do.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>

#include "db/cancel_state.h"
#include "db/connection.h"
#include "db/sqlite/sqlite_support.h"
#include "db/tsql/runner.h"
#include "db/tsql/select_into.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::db {

namespace {

std::atomic<long> g_next_spid{51};

[[noreturn]] void Raise(sqlite3* db, const std::string& sql) {
  (void)sql;
  throw Error(kErrDatabase, "sqlite", sqlite3_errmsg(db));
}

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

std::string_view ColumnText(sqlite3_stmt* st, int i) {
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return {t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, i))};
}

Value ReadColumn(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
      return Value();
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(st, i));
    default:
      return Value(ColumnText(st, i));
  }
}

// The last date text read in a column and what it gave: the rows of one document repeat it.
struct LastDate {
  std::string text;
  std::optional<DateTime> date;
  bool valid = false;
};

// What the cells of a field of an ADO type become (as CoerceToType converts them).
enum class Target { Integer, Floating, Text, Date, Other };
Target TargetOf(int type) {
  if (IsIntegerType(type)) return Target::Integer;
  if (IsNumericType(type)) return Target::Floating;
  if (IsTextType(type)) return Target::Text;
  if (IsDateType(type)) return Target::Date;
  return Target::Other;
}

// Appends a cell that is not null to field `i` as CoerceToType would convert it for the field's
// target, where that needs no Value: the kinds the target holds, and a text read as a date.
// False (nothing appended) for the other cases.
bool AppendSettled(Recordset& rs, sqlite3_stmt* st, int i, int kind, Target target,
                   LastDate& last) {
  switch (kind) {
    case SQLITE_INTEGER:
      if (target == Target::Integer) {
        rs.AppendIntCell(i, sqlite3_column_int64(st, i));
        return true;
      }
      if (target == Target::Floating) {
        rs.AppendDoubleCell(i, static_cast<double>(sqlite3_column_int64(st, i)));
        return true;
      }
      return false;
    case SQLITE_FLOAT:
      if (target == Target::Floating) {
        rs.AppendDoubleCell(i, sqlite3_column_double(st, i));
        return true;
      }
      return false;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      if (target == Target::Text) {
        rs.AppendTextCell(i, ColumnText(st, i));
        return true;
      }
      if (target == Target::Date) {
        // A text that is no date stays the text (as CoerceToType keeps it).
        std::string_view text = ColumnText(st, i);
        if (!last.valid || text != last.text) {
          last.text.assign(text);
          last.date = DateTime::Parse(text);
          last.valid = true;
        }
        if (last.date)
          rs.AppendDateCell(i, *last.date);
        else
          rs.AppendTextCell(i, text);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// Binds a value as the literal of its kind would store it.
int BindValue(sqlite3_stmt* st, int i, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return sqlite3_bind_null(st, i);
    case Value::Kind::Boolean:
      return sqlite3_bind_int(st, i, v.AsBool() ? 1 : 0);
    case Value::Kind::Integer:
      return sqlite3_bind_int64(st, i, v.AsInt());
    case Value::Kind::Floating: {
      double d = v.AsDouble();
      if (IsWholeLiteral(d)) return sqlite3_bind_int64(st, i, static_cast<int64_t>(d));
      return sqlite3_bind_double(st, i, d);
    }
    case Value::Kind::Text: {
      const std::string& t = *v.text();
      return sqlite3_bind_text64(st, i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case Value::Kind::Date: {
      std::string t = v.AsDate()->Format();
      return sqlite3_bind_text64(st, i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

// What a prepared insert needs of its connection: its sends run as the connection's cancellable
// calls, and an interrupted send raises the connection's error.
class InsertCalls {
 public:
  // The insert is under way from BeginInsert to EndInsert: a Cancel() meanwhile stops the send
  // that runs then or, between sends, the next one.
  virtual void BeginInsert() = 0;
  virtual void EndInsert() = 0;
  // Steps `stmt` once as a cancellable call under the query time limit; SQLITE_INTERRUPT without
  // stepping when the insert was cancelled before. With no statement it only checks that.
  virtual int Step(sqlite3_stmt* stmt) = 0;
  // The error of a send that ended with `rc`: cancelled, timed out, or the database's message.
  virtual Error SendError(int rc) const = 0;

 protected:
  ~InsertCalls() = default;
};

// One prepared INSERT, stepped once a row. Without the caller's transaction it holds a
// savepoint of its own from the first row to Finish.
class SqliteBulkInsert : public BulkInsert {
 public:
  // Names as SQLite writes them (quoted where they need it).
  SqliteBulkInsert(sqlite3* db, InsertCalls& calls, const std::string& table,
                   const std::vector<std::string>& columns)
      : db_(db), calls_(calls), columns_(static_cast<int>(columns.size())), texts_(columns.size()) {
    if (columns.empty()) throw Error(kErrDatabase, "sqlite", "An insert needs columns.");
    std::string sql = "INSERT INTO " + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + columns[i];
    sql += ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) Raise(db_, sql);
    stmt_.reset(raw);
    if (sqlite3_get_autocommit(db_)) {
      Exec("SAVEPOINT talvex_bulk");
      own_ = true;
    }
    calls_.BeginInsert();
  }
  ~SqliteBulkInsert() override {
    if (!finished_) calls_.EndInsert();
    if (own_)
      sqlite3_exec(db_, "ROLLBACK TO talvex_bulk; RELEASE talvex_bulk", nullptr, nullptr, nullptr);
  }

  int ColumnCount() const override { return columns_; }
  void Bind(int column, const Value& value) override {
    CheckColumn(column);
    if (BindValue(stmt_.get(), column + 1, value) != SQLITE_OK) Fail(sqlite3_errcode(db_));
  }
  void BindText(int column, std::string_view text) override {
    CheckColumn(column);
    // Kept in the column's own buffer until the row is sent: no allocation a cell once the
    // buffers have grown to the texts' sizes.
    std::string& kept = texts_[column];
    kept.assign(text);
    if (sqlite3_bind_text64(stmt_.get(), column + 1, kept.data(), kept.size(), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK)
      Fail(sqlite3_errcode(db_));
  }
  void AddRow() override {
    if (finished_) throw Error(kErrDatabase, "sqlite", "The insert is finished.");
    int rc = calls_.Step(stmt_.get());
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
    if (rc != SQLITE_DONE) Fail(rc);
    ++rows_;
  }
  long Finish() override {
    if (!finished_) {
      // A Cancel() since the last row stops the insert before its rows are committed.
      int rc = calls_.Step(nullptr);
      if (rc != SQLITE_DONE) Fail(rc);
      finished_ = true;
      calls_.EndInsert();
      stmt_.reset();
      if (own_) {
        own_ = false;
        Exec("RELEASE talvex_bulk");
      }
    }
    return rows_;
  }

 private:
  void CheckColumn(int column) const {
    if (column < 0 || column >= columns_)
      throw Error(kErrDatabase, "sqlite", "Column index out of range.");
  }
  [[noreturn]] void Fail(int rc) {
    Error error = calls_.SendError(rc);
    finished_ = true;
    calls_.EndInsert();  // before the rollback, which a pending Cancel() must not interrupt
    if (own_) {
      own_ = false;
      sqlite3_exec(db_, "ROLLBACK TO talvex_bulk; RELEASE talvex_bulk", nullptr, nullptr, nullptr);
    }
    throw error;
  }
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "error";
      sqlite3_free(err);
      throw Error(kErrDatabase, "sqlite", m);
    }
  }

  sqlite3* db_;
  InsertCalls& calls_;
  StmtPtr stmt_;
  int columns_;
  std::vector<std::string> texts_;  // the bound texts of the row being built, by column
  long rows_ = 0;
  bool own_ = false;
  bool finished_ = false;
};

class SqliteConnection : public Connection, private tsql::NativeBackend, private InsertCalls {
 public:
  SqliteConnection(const std::string& path, const Limits& limits) : path_(path), limits_(limits) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open database";
      sqlite3_close(db_);
      db_ = nullptr;
      throw Error(kErrDatabase, "sqlite", path + ": " + msg);
    }
    spid_ = g_next_spid++;
    sqlite3_busy_timeout(db_, 5000);
    // Cancel() and the time limit are checked every few thousand steps of the running statement.
    sqlite3_progress_handler(db_, 4000, &SqliteConnection::Progress, this);
    sqlite_support::Register(db_);
    runner_.emplace(static_cast<tsql::NativeBackend&>(*this), spid_);
  }
  ~SqliteConnection() override { Close(); }

  long Execute(std::string_view sql) override {
    Check();
    Running running(*this);
    return runner_->Execute(sql);
  }

  Recordset Open(std::string_view sql) override {
    Check();
    Running running(*this);
    return runner_->Open(sql);
  }

  std::unique_ptr<BulkInsert> PrepareInsert(std::string_view table,
                                            const std::vector<std::string>& columns) override {
    Check();
    std::vector<std::string> names;
    for (const auto& c : columns) names.push_back(SqliteObjectName(c));
    return std::make_unique<SqliteBulkInsert>(db_, static_cast<InsertCalls&>(*this),
                                              SqliteObjectName(table), names);
  }

  void BeginTrans() override {
    RunRaw("BEGIN");
    callers_transaction_ = true;
  }
  void CommitTrans() override { EndTrans("COMMIT"); }
  void RollbackTrans() override {
    // A write statement stopped by Cancel() or the time limit undoes the whole transaction it
    // ran in: then nothing is left to roll back.
    if (callers_transaction_ && db_ && sqlite3_get_autocommit(db_)) {
      callers_transaction_ = false;
      return;
    }
    EndTrans("ROLLBACK");
  }

  void Close() override {
    if (db_) {
      sqlite3_close_v2(db_);
      db_ = nullptr;
    }
  }
  bool IsOpen() const override { return db_ != nullptr; }
  std::string Describe() const override { return path_; }

  void Cancel() override {
    std::lock_guard<std::mutex> lock(cancel_state_.Mutex());
    cancel_state_.RequestLocked();
  }

 private:
  // Marks one call of the connection's user: Cancel() reaches only statements of a running call
  // (or of a prepared insert under way), and the time limit counts from its start.
  class Running {
   public:
    explicit Running(SqliteConnection& c) : c_(c) {
      std::lock_guard<std::mutex> lock(c_.cancel_state_.Mutex());
      c_.cancel_state_.BeginCallLocked();
      c_.timed_out_ = false;
      int limit = c_.limits_.query_timeout_seconds;
      c_.deadline_ = limit > 0 ? Clock::now() + std::chrono::seconds(limit) : Clock::time_point{};
    }
    ~Running() {
      std::lock_guard<std::mutex> lock(c_.cancel_state_.Mutex());
      c_.cancel_state_.EndCallLocked();
      c_.deadline_ = Clock::time_point{};
    }

   private:
    SqliteConnection& c_;
  };
  using Clock = std::chrono::steady_clock;

  // A prepared insert's sends (InsertCalls).
  void BeginInsert() override { cancel_state_.BeginInsert(); }
  void EndInsert() override { cancel_state_.EndInsert(); }
  int Step(sqlite3_stmt* stmt) override {
    Running running(*this);
    if (cancel_state_.Cancelled()) return SQLITE_INTERRUPT;
    return stmt ? sqlite3_step(stmt) : SQLITE_DONE;
  }
  Error SendError(int rc) const override {
    if (rc == SQLITE_INTERRUPT) {
      if (timed_out_) return TimeoutError();
      return Error(kErrCancelled, "sqlite", "查询已取消。");
    }
    return Error(kErrDatabase, "sqlite", sqlite3_errmsg(db_));
  }
  Error TimeoutError() const {
    return Error(
        kErrQueryTimeout, "sqlite",
        "查询超时（" + std::to_string(limits_.query_timeout_seconds) + " 秒），语句已停止。");
  }

  static int Progress(void* self) {
    auto* c = static_cast<SqliteConnection*>(self);
    if (c->cancel_state_.Cancelled()) return 1;
    if (c->deadline_ != Clock::time_point{} && Clock::now() > c->deadline_) {
      c->timed_out_ = true;
      return 1;
    }
    return 0;
  }

  // The error of the last failed call: the database's message, or ours for an interruption.
  [[noreturn]] void Raise(const std::string& message) const {
    if (sqlite3_errcode(db_) == SQLITE_INTERRUPT) {
      if (timed_out_) throw TimeoutError();
      throw Error(kErrCancelled, "sqlite", "查询已取消。");
    }
    throw Error(kErrDatabase, "sqlite", message);
  }
  [[noreturn]] void Raise() const { Raise(sqlite3_errmsg(db_)); }

  void Check() const {
    if (!db_) throw Error(3704, "sqlite", "Operation is not allowed when the object is closed.");
  }

  void EndTrans(const char* sql) {
    try {
      RunRaw(sql);
    } catch (...) {
      callers_transaction_ = db_ && !sqlite3_get_autocommit(db_);
      throw;
    }
    callers_transaction_ = false;
  }

  void RunRaw(const char* sql) {
    Check();
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "error";
      sqlite3_free(err);
      Raise(m);
    }
  }

  // Runs every statement of `text`; the rows of the last one with columns go to `out`.
  long RunNative(const std::string& text, const tsql::Statement* st, Recordset* out,
                 bool* got) override {
    long changed = 0;
    const char* tail = text.c_str();
    while (tail && *tail) {
      sqlite3_stmt* raw = nullptr;
      if (sqlite3_prepare_v2(db_, tail, -1, &raw, &tail) != SQLITE_OK) Raise();
      if (!raw) break;  // only blanks left
      StmtPtr stmt(raw);
      if (sqlite3_column_count(raw) > 0 && out) {
        *out = Fetch(raw, st);
        if (got) *got = true;
      } else {
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) Raise();
        if (!sqlite3_stmt_readonly(raw)) changed += sqlite3_changes(db_);
      }
    }
    return changed;
  }

  struct ColumnType {
    int ado = 0;
    int64_t size = 0;
  };

  // Steps through a prepared select and builds the recordset with ADO types: declared types
  // first, then the translator's hints, then the values themselves.
  Recordset Fetch(sqlite3_stmt* raw, const tsql::Statement* st) {
    int n = sqlite3_column_count(raw);
    std::vector<ColumnType> types(n);
    std::vector<std::string> names(n);
    for (int i = 0; i < n; ++i) {
      const char* nm = sqlite3_column_name(raw, i);
      names[i] = nm ? nm : "";
      const char* decl = sqlite3_column_decltype(raw, i);
      const tsql::TypeHint* hint =
          st && st->hints_positional && i < static_cast<int>(st->hints.size()) ? &st->hints[i]
                                                                               : nullptr;
      if (hint && hint->unnamed) names[i] = "";
      if (hint && hint->ado_type) {
        types[i] = {hint->ado_type, hint->size};
      } else if (decl && *decl) {
        auto h = tsql::HintFromDecl(decl);
        if (h.ado_type) types[i] = {h.ado_type, h.size};
      }
    }
    // Columns without a type are typed by what they hold, which is known once all rows are in;
    // until then they keep the values as read.
    struct Seen {
      bool text = false, real = false, integer = false, big = false;
      int64_t width = 0;
    };
    std::vector<Seen> seen(n);
    std::vector<LastDate> last_dates(n);
    std::vector<Target> targets(n);
    for (int i = 0; i < n; ++i) targets[i] = TargetOf(types[i].ado);
    std::vector<FieldDef> fields;
    for (int i = 0; i < n; ++i)
      fields.push_back({names[i], types[i].ado ? types[i].ado : adVarChar, types[i].size});
    Recordset rs(std::move(fields));
    // Each cell goes into the rows in its own kind as SQLite gives it, converted only where the
    // field's type holds another kind: no Value, no copy of a text on the way.
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) {
        int kind = sqlite3_column_type(raw, i);
        if (kind == SQLITE_NULL) {
          rs.AppendNullCell(i);
          continue;
        }
        const int type = types[i].ado;
        if (type) {
          if (AppendSettled(rs, raw, i, kind, targets[i], last_dates[i])) continue;
          rs.AppendCell(i, CoerceToType(ReadColumn(raw, i), type));
          continue;
        }
        Seen& s = seen[i];
        switch (kind) {
          case SQLITE_INTEGER: {
            s.integer = true;
            int64_t x = sqlite3_column_int64(raw, i);
            if (x > 2147483647LL || x < -2147483648LL) s.big = true;
            rs.AppendIntCell(i, x);
            break;
          }
          case SQLITE_FLOAT:
            s.real = true;
            rs.AppendDoubleCell(i, sqlite3_column_double(raw, i));
            break;
          default: {
            std::string_view text = ColumnText(raw, i);
            s.text = true;
            s.width = std::max<int64_t>(s.width, GbkByteWidth(text));
            rs.AppendTextCell(i, text);
            break;
          }
        }
      }
      rs.EndRow();
    }
    if (rc != SQLITE_DONE) Raise();
    rs.ShrinkToFit();
    for (int i = 0; i < n; ++i) {
      if (types[i].ado) continue;
      const Seen& s = seen[i];
      ColumnType t;
      if (s.text || (!s.real && !s.integer))
        t = {adVarChar, std::max<int64_t>(s.width, 1)};
      else if (s.real)
        t = {adDouble, 8};
      else
        t = s.big ? ColumnType{adBigInt, 8} : ColumnType{adInteger, 4};
      rs.RetypeField(i, {names[i], t.ado, t.size});
    }
    return rs;
  }

  // The table of a Select ... Into is created and filled inside a savepoint.
  void BeginInto() override { RunRaw("SAVEPOINT talvex_into"); }
  void CommitInto() override { RunRaw("RELEASE talvex_into"); }
  void AbortInto(const std::string&) override {
    sqlite3_exec(db_, "ROLLBACK TO talvex_into; RELEASE talvex_into", nullptr, nullptr, nullptr);
  }

  std::string path_;
  Limits limits_;
  sqlite3* db_ = nullptr;
  long spid_ = 0;
  CancelState cancel_state_;
  bool callers_transaction_ = false;  // begun by BeginTrans, not yet ended by the caller
  bool timed_out_ = false;            // set and read on the calling thread only
  Clock::time_point deadline_;
  std::optional<tsql::TranslatingRunner> runner_;  // set once the file is open
};

}  // namespace

ConnectionPtr OpenSqlite(const std::string& path, const Limits& limits) {
  return std::make_shared<SqliteConnection>(path, limits);
}

}  // namespace talvex::db
