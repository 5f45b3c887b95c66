#include "db/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/error.h"
#include "common/text.h"
#include "db/tsql/runner.h"

#ifndef TALVEX_SQLITE_EXT_PATH
#define TALVEX_SQLITE_EXT_PATH ""
#endif

namespace talvex::db {

namespace {

std::atomic<long> g_next_spid{151};

// The first diagnostic message of a handle, without the "[vendor][driver]" prefixes.
std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
  SQLCHAR state[6] = {0};
  SQLCHAR text[2048] = {0};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  std::string all;
  for (SQLSMALLINT rec = 1; rec <= 5; ++rec) {
    SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, text, sizeof text, &len);
    if (!SQL_SUCCEEDED(rc)) break;
    std::string_view m(reinterpret_cast<char*>(text));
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

struct AdoOf {
  int type;
  int64_t size;
};

AdoOf MapSqlType(SQLSMALLINT sql_type, SQLULEN col_size, const std::string& type_name) {
  std::string tn = AsciiLower(type_name);
  auto sized = [&](int t) { return AdoOf{t, col_size > 0 ? static_cast<int64_t>(col_size) : 1}; };
  switch (sql_type) {
    case SQL_CHAR: return sized(adChar);
    case SQL_VARCHAR: return sized(adVarChar);
    case SQL_LONGVARCHAR: return {adLongVarChar, 2147483647};
    case SQL_WCHAR: return sized(adWChar);
    case SQL_WVARCHAR: return sized(adVarWChar);
    case SQL_WLONGVARCHAR: return {adLongVarWChar, 1073741823};
    case SQL_INTEGER: return {adInteger, 4};
    case SQL_SMALLINT:
    case SQL_TINYINT: return {adSmallInt, 2};
    case SQL_BIGINT: return {adBigInt, 8};
    case SQL_BIT: return {adBoolean, 2};
    case SQL_REAL: return {adSingle, 4};
    case SQL_FLOAT:
    case SQL_DOUBLE: return {adDouble, 8};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      if (tn.find("money") != std::string::npos) return {adCurrency, 8};
      return {adNumeric, 19};
    case SQL_TYPE_DATE: return {adDBDate, 6};
    case SQL_TYPE_TIME: return {adDBTime, 6};
    case SQL_DATETIME:
    case SQL_TYPE_TIMESTAMP: return {adDBTimeStamp, 16};
    default: return sized(adVarChar);
  }
}

class OdbcConnection : public Connection, private tsql::NativeBackend {
 public:
  explicit OdbcConnection(const std::string& cs) : described_(MaskPassword(cs)) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
      throw Error(kErrDatabase, "odbc", "cannot allocate an ODBC environment");
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      throw Error(kErrDatabase, "odbc", "cannot allocate an ODBC connection");
    }
    SQLCHAR out[1024];
    SQLSMALLINT out_len = 0;
    std::string in = cs;
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                    out, sizeof out, &out_len, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
      std::string msg = Diagnostic(SQL_HANDLE_DBC, dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      dbc_ = env_ = nullptr;
      throw Error(kErrDatabase, "odbc", "cannot connect to " + described_ + ": " + msg);
    }
    open_ = true;
    SQLCHAR dbms[256] = {0};
    SQLSMALLINT n = 0;
    SQLGetInfo(dbc_, SQL_DBMS_NAME, dbms, sizeof dbms, &n);
    dbms_ = reinterpret_cast<char*>(dbms);
    // SQL Server receives the statements as written; a SQLite source gets the translation.
    translate_ = FindNoCase(dbms_, "sqlite") != std::string::npos;
    spid_ = g_next_spid++;
    if (translate_) {
      runner_.emplace(static_cast<tsql::NativeBackend&>(*this), spid_);
      runner_->SetUp();
    }
  }
  ~OdbcConnection() override { Close(); }

  long Execute(std::string_view sql) override {
    Check();
    if (runner_) return runner_->Execute(sql);
    return Run(std::string(sql), nullptr, nullptr);
  }

  Recordset Open(std::string_view sql) override {
    Check();
    if (runner_) return runner_->Open(sql);
    Recordset rs(std::vector<FieldDef>{});
    Run(std::string(sql), &rs, nullptr);
    rs.SetSource(std::string(sql));
    return rs;
  }

  void BeginTrans() override {
    Check();
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
      Raise(SQL_HANDLE_DBC, dbc_);
  }
  void CommitTrans() override { End(SQL_COMMIT); }
  void RollbackTrans() override { End(SQL_ROLLBACK); }

  void Close() override {
    if (!open_) return;
    open_ = false;
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    dbc_ = env_ = nullptr;
  }
  bool IsOpen() const override { return open_; }
  std::string Describe() const override { return described_; }

 private:
  void Check() const {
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
    struct Free {
      SQLHSTMT h;
      ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } guard{h};
    std::string sql = text;
    SQLRETURN rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    if (rc == SQL_NO_DATA) return 0;
    if (!SQL_SUCCEEDED(rc)) Raise(SQL_HANDLE_STMT, h);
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
      if (!SQL_SUCCEEDED(rc)) Raise(SQL_HANDLE_STMT, h);
    }
    return changed;
  }

  Recordset Fetch(SQLHSTMT h, SQLSMALLINT cols, const tsql::Statement* st) {
    std::vector<FieldDef> fields;
    std::vector<bool> width_by_values(cols, false);
    for (SQLUSMALLINT c = 1; c <= cols; ++c) {
      SQLCHAR name[512] = {0};
      SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      if (!SQL_SUCCEEDED(SQLDescribeCol(h, c, name, sizeof name, &name_len, &type, &size, &digits,
                                        &nullable)))
        Raise(SQL_HANDLE_STMT, h);
      SQLCHAR tn[128] = {0};
      SQLSMALLINT tn_len = 0;
      SQLColAttribute(h, c, SQL_DESC_TYPE_NAME, tn, sizeof tn, &tn_len, nullptr);
      std::string type_name = reinterpret_cast<char*>(tn);
      FieldDef f{reinterpret_cast<char*>(name), 0, 0};
      const tsql::TypeHint* hint =
          st && st->hints_positional && c - 1 < static_cast<int>(st->hints.size())
              ? &st->hints[c - 1]
              : nullptr;
      SQLCHAR base[256] = {0};
      SQLSMALLINT base_len = 0;
      SQLColAttribute(h, c, SQL_DESC_BASE_TABLE_NAME, base, sizeof base, &base_len, nullptr);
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
        if (declared.ado_type && !IsTextType(declared.ado_type)) f.type = declared.ado_type,
                                                                 f.size = declared.size;
        width_by_values[c - 1] = base[0] == 0 && IsTextType(f.type);
      }
      if (hint && hint->unnamed) f.name.clear();
      fields.push_back(f);
    }
    std::vector<std::vector<Value>> rows;
    std::vector<char> buf(8192);
    for (;;) {
      SQLRETURN rc = SQLFetch(h);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) Raise(SQL_HANDLE_STMT, h);
      std::vector<Value> row(cols);
      for (SQLUSMALLINT c = 1; c <= cols; ++c) {
        std::string text;
        bool null = false;
        for (;;) {
          SQLLEN ind = 0;
          rc = SQLGetData(h, c, SQL_C_CHAR, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
          if (rc == SQL_NO_DATA) break;
          if (!SQL_SUCCEEDED(rc)) Raise(SQL_HANDLE_STMT, h);
          if (ind == SQL_NULL_DATA) {
            null = true;
            break;
          }
          // Text comes in pieces; each full piece ends with the driver's terminating NUL.
          bool more = rc == SQL_SUCCESS_WITH_INFO &&
                      (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(buf.size()));
          text.append(buf.data(), more ? buf.size() - 1 : std::strlen(buf.data()));
          if (!more) break;
        }
        row[c - 1] = null ? Value() : CoerceToType(Value(std::move(text)), fields[c - 1].type);
      }
      rows.push_back(std::move(row));
    }
    for (int c = 0; c < cols; ++c) {
      if (!width_by_values[c]) continue;
      int64_t w = 1;
      for (const auto& r : rows)
        if (const std::string* t = r[c].text()) w = std::max<int64_t>(w, GbkByteWidth(*t));
      fields[c].size = w;
    }
    Recordset rs(fields);
    rs.ReserveRows(rows.size());
    for (auto& r : rows) rs.AppendRow(std::move(r));
    return rs;
  }

  std::string described_;
  SQLHENV env_ = nullptr;
  SQLHDBC dbc_ = nullptr;
  bool open_ = false;
  bool translate_ = false;
  std::string dbms_;
  long spid_ = 0;
  std::optional<tsql::TranslatingRunner> runner_;  // only on a SQLite data source
};

}  // namespace

ConnectionPtr OpenOdbc(const std::string& connection_string) {
  return std::make_shared<OdbcConnection>(connection_string);
}

std::string MaskPassword(const std::string& cs) {
  std::string out;
  size_t i = 0;
  while (i < cs.size()) {
    size_t eq = cs.find('=', i);
    if (eq == std::string::npos) {
      out += cs.substr(i);
      break;
    }
    std::string key = cs.substr(i, eq - i);
    size_t v = eq + 1, end;
    if (v < cs.size() && cs[v] == '{') {
      end = cs.find('}', v);
      end = end == std::string::npos ? cs.size() : end + 1;
    } else {
      end = cs.find(';', v);
      if (end == std::string::npos) end = cs.size();
    }
    std::string k = AsciiUpper(TrimBlanks(key));
    out += key + "=" + (k == "PWD" || k == "PASSWORD" ? "***" : cs.substr(v, end - v));
    if (end < cs.size() && cs[end] == ';') {
      out += ';';
      ++end;
    }
    i = end;
  }
  return out;
}

std::string SqliteOdbcConnectionString(const std::string& path) {
  namespace fs = std::filesystem;
  std::string driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
  if (!fs::exists(driver)) driver = "SQLite3";
  std::string ext = TALVEX_SQLITE_EXT_PATH;
  if (ext.empty() || !fs::exists(ext)) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    ext = (self.parent_path().parent_path() / "lib" / "libtalvex_sqlite_ext.so").string();
  }
  return "Driver=" + driver + ";Database=" + path + ";LoadExt=" + ext + ";Timeout=5000";
}

}  // namespace talvex::db
