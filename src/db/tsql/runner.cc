/*
 * Translates T-SQL into SQLite statements with the connection's spid and runs them on the backend.
 * Execute and Open both go through Translate, and both send Select ... Into statements to
 * SelectInto instead of running them directly.
 */
#include "db/tsql/runner.h"

#include "db/tsql/select_into.h"
#include "util/text.h"

namespace talvex::db::tsql {

std::vector<Statement> TranslatingRunner::Translate(std::string_view tsql) {
  Options o;
  o.spid = spid_;
  std::vector<Statement> stmts = tsql::Translate(tsql, o);
  // A single statement mentioning sysobjects is enough for the views to be created before any
  // statement runs. CREATE ... IF NOT EXISTS makes repeating this harmless.
  for (const auto& st : stmts)
    if (FindNoCase(st.sql, "sysobjects") != std::string::npos) {
      for (const char* s : kCatalogViews) backend_.RunNative(s, nullptr, nullptr, nullptr);
      break;
    }
  return stmts;
}

long TranslatingRunner::Execute(std::string_view tsql) {
  long changed = 0;
  for (const auto& st : Translate(tsql)) {
    if (!st.into_table.empty())
      changed += SelectInto(st);
    else
      changed += backend_.RunNative(st.sql, nullptr, nullptr, nullptr);
  }
  return changed;
}

Recordset TranslatingRunner::Open(std::string_view tsql) {
  auto stmts = Translate(tsql);
  Recordset rs(std::vector<FieldDef>{});
  for (const auto& st : stmts) {
    if (!st.into_table.empty()) {
      SelectInto(st);
      continue;
    }
    Recordset one;
    bool got = false;
    backend_.RunNative(st.sql, &st, &one, &got);
    // Only the rows of the last statement that returned a result are kept. If none returned one,
    // the recordset has no fields.
    if (got) rs = one;
  }
  rs.SetSource(std::string(tsql));
  return rs;
}

// Select ... Into: run the select, then create the table with the types the server would give
// and insert the rows, all or nothing.
long TranslatingRunner::SelectInto(const Statement& st) {
  Recordset rows(std::vector<FieldDef>{});
  bool got = false;
  // The select runs before BeginInto, so only the create and insert statements fall inside the
  // all-or-nothing part. AbortInto runs before the error is rethrown.
  backend_.RunNative(st.sql, &st, &rows, &got);
  auto stmts = SelectIntoStatements(st.into_table, st.into_temp, rows);
  backend_.BeginInto();
  try {
    for (const auto& s : stmts) backend_.RunNative(s, nullptr, nullptr, nullptr);
    backend_.CommitInto();
  } catch (...) {
    backend_.AbortInto(st.into_table);
    throw;
  }
  return rows.RecordCount();
}

}  // namespace talvex::db::tsql
