#pragma once
// "Select ... Into T" for databases that lack it: the select runs first, then these statements
// (SQLite dialect) create T with the types of the fetched fields and insert the rows.
#include <string>
#include <vector>

#include "db/recordset.h"

namespace talvex::db {

// The T-SQL column type of a field ("varchar(20)", "int", "datetime", ...).
std::string DeclForField(const FieldDef& f);
// A value as an SQL literal: quotes doubled, dates "YYYY-MM-DD HH:MM:SS", numbers exact.
std::string SqlLiteral(const Value& v);
// CREATE [TEMP] TABLE and multi-row INSERT statements for `rows`.
std::vector<std::string> SelectIntoStatements(const std::string& table, bool temp, Recordset rows);

}  // namespace talvex::db
