/*
 * Backs the database subcommands. RunSql opens one connection through OpenDatabase, runs each
 * statement in turn, and hands every recordset that has fields to PrintTsv, which renders each
 * cell through CellText. RunTranslate prints the translated text of one statement. Both catch
 * Error, write a single ErrorLine to the error stream and return 1.
 */
#include "db_tools.h"

#include <ostream>

#include "db/connection.h"
#include "db/odbc/odbc_connection.h"
#include "db/tsql/translator.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::demo {

namespace {
std::string CellText(const db::Value& v) {
  if (v.IsNull()) return "NULL";
  // Date values go through their own Format rather than AsText.
  if (v.kind() == db::Value::Kind::Date) return v.AsDate()->Format();
  std::string s = v.AsText();
  // Tabs and line breaks inside a value become spaces, so each record stays one TSV line with the
  // same number of columns as the header.
  for (auto& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}
}  // namespace

std::string ErrorLine(const std::string& file, const std::string& text) {
  // For example, file "a.db" with text "cannot open a.db" gives "talvex-demo: error: cannot open
  // a.db\n", so the file is named only once.
  bool named = file.empty() || text.find(file) != std::string::npos;
  return "talvex-demo: error: " + (named ? "" : file + ": ") + text + "\n";
}

void PrintTsv(db::Recordset rs, bool with_types, std::ostream& out) {
  for (int i = 0; i < rs.FieldCount(); ++i) {
    if (i) out << '\t';
    const auto& f = rs.Field(i);
    out << f.name;
    if (with_types) out << ':' << f.type << ':' << f.size;
  }
  out << '\n';
  // The header line is printed even for an empty result; rows are walked only when there are
  // records.
  if (rs.RecordCount() == 0) return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (int i = 0; i < rs.FieldCount(); ++i) {
      if (i) out << '\t';
      out << CellText(rs.Get(i));
    }
    out << '\n';
  }
}

db::ConnectionPtr OpenDatabase(const std::string& target, bool odbc) {
  return odbc ? db::OpenOdbc(target) : db::OpenSqlite(target);
}

int RunSql(const std::string& target, bool odbc, bool with_types,
           const std::vector<std::string>& statements, std::ostream& out, std::ostream& err) {
  try {
    auto conn = OpenDatabase(target, odbc);
    for (const auto& statement : statements) {
      db::Recordset rs = conn->Open(statement);
      if (rs.FieldCount() > 0) PrintTsv(rs, with_types, out);
    }
    return 0;
  } catch (const Error& e) {
    // Output already written is flushed first, so printed rows come before the error line when
    // both streams go to one terminal.
    out.flush();
    // An ODBC target is a connection string, so no file is named for it.
    err << ErrorLine(odbc ? "" : target, e.Description());
    return 1;
  }
}

int RunTranslate(const std::string& statement, std::ostream& out, std::ostream& err) {
  try {
    out << db::tsql::TranslateToText(statement) << '\n';
    return 0;
  } catch (const Error& e) {
    err << ErrorLine("", e.Description());
    return 1;
  }
}

}  // namespace talvex::demo
