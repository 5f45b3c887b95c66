#pragma once
// Database tools of the demo host: run statements and print their rows, show a translation.
#include <iosfwd>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"

namespace talvex::demo {
// The one shape of talvex-demo's error lines: "talvex-demo: error: FILE: TEXT\n". FILE is the file
// the error concerns (left out when empty or when TEXT already names it, so it shows once).
std::string ErrorLine(const std::string& file, const std::string& text);
// Prints a recordset as TSV with a header of field names (with "name:type:size" when
// `with_types`); null prints as NULL, dates as "YYYY-MM-DD HH:MM:SS".
void PrintTsv(db::Recordset rs, bool with_types, std::ostream& out);
// A SQLite file of the embedded database, or with `odbc` an ODBC connection string or DSN.
db::ConnectionPtr OpenDatabase(const std::string& target, bool odbc);
// Runs the statements in order on one connection to `target` and prints the rows of each to `out`;
// the first failure goes to `err` (an ErrorLine naming the database file) and stops. Returns the
// exit code (0, or 1 on failure).
int RunSql(const std::string& target, bool odbc, bool with_types,
           const std::vector<std::string>& statements, std::ostream& out, std::ostream& err);
// Prints what the embedded database runs for `statement`; returns the exit code.
int RunTranslate(const std::string& statement, std::ostream& out, std::ostream& err);
}  // namespace talvex::demo
