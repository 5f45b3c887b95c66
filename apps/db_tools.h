#pragma once
// Database tools of the demo host: run statements and print their rows, show a translation.
#include <iosfwd>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"

namespace talvex::demo {
// Prints a recordset as TSV with a header of field names (with "name:type:size" when
// `with_types`); null prints as NULL, dates as "YYYY-MM-DD HH:MM:SS".
void PrintTsv(db::Recordset rs, bool with_types, std::ostream& out);
// A SQLite file of the embedded database, or with `odbc` an ODBC connection string or DSN.
db::ConnectionPtr OpenDatabase(const std::string& target, bool odbc);
// talvex-demo sql [--types] (FILE | --odbc CONNECTION) STATEMENT...
int RunSqlCommand(const std::vector<std::string>& args);
// talvex-demo translate STATEMENT
int RunTranslateCommand(const std::vector<std::string>& args);
}  // namespace talvex::demo
