#pragma once
// One T-SQL dialect for every backend that runs SQLite underneath (the embedded database and a
// SQLite data source reached through ODBC): the runner translates the library's T-SQL, carries
// out Select ... Into, and sets up the catalogue views; the backend only runs SQLite text.
//
// The runner holds a reference to its backend, which must outlive it. Every failure raises
// talvex::Error (the translator's syntax errors, the backend's database errors).
#include <string>
#include <string_view>

#include "db/recordset.h"
#include "db/tsql/translator.h"

namespace talvex::db::tsql {

// The catalogue views behind sysObjects and tempdb..sysObjects, made on a connection before the
// first statement that reads them (and again should a rolled-back transaction have taken them).
inline const char* const kCatalogViews[] = {
    "CREATE TEMP VIEW IF NOT EXISTS sysobjects AS SELECT name COLLATE TSQL_CI AS Name, "
    "CASE type WHEN 'table' THEN 'U' ELSE 'V' END AS xtype FROM main.sqlite_master "
    "WHERE type IN ('table','view')",
    "CREATE TEMP VIEW IF NOT EXISTS tempdb_sysobjects AS SELECT name COLLATE TSQL_CI AS Name, "
    "'U' AS xtype FROM sqlite_temp_master WHERE type = 'table'"};

// What a backend gives the runner.
class NativeBackend {
 public:
  virtual ~NativeBackend() = default;
  // Runs SQLite text (one statement or several). When `out` is given, the rows of the last
  // result that has columns go there, typed with the hints of `st` (may be null), and `*got`
  // (when given) becomes true. Returns the number of rows changed.
  virtual long RunNative(const std::string& sql, const Statement* st, Recordset* out,
                         bool* got) = 0;
  // Around the statements that create and fill the table of a Select ... Into: the backend
  // makes them all or nothing in its own way.
  virtual void BeginInto() {}
  virtual void CommitInto() {}
  virtual void AbortInto(const std::string& table) = 0;
};

class TranslatingRunner {
 public:
  TranslatingRunner(NativeBackend& backend, long spid) : backend_(backend), spid_(spid) {}

  // Connection::Execute and Connection::Open for T-SQL text.
  long Execute(std::string_view tsql);
  Recordset Open(std::string_view tsql);

 private:
  // The translation; makes the catalogue views first when a statement reads them, so that a
  // connection that never asks costs nothing at opening.
  std::vector<Statement> Translate(std::string_view tsql);
  long SelectInto(const Statement& st);

  NativeBackend& backend_;
  long spid_;
};

}  // namespace talvex::db::tsql
