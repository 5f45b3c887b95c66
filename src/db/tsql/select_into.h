#pragma once
// "Select ... Into T" for databases that lack it: the select runs first, then these statements
// (SQLite dialect) create T with the types of the fetched fields and insert the rows.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "db/recordset.h"

namespace talvex::db {

// The T-SQL column type of a field ("varchar(20)", "int", "datetime", ...).
std::string DeclForField(const FieldDef& f);
// A value as an SQL literal: quotes doubled, dates "YYYY-MM-DD HH:MM:SS", numbers exact.
std::string SqlLiteral(const Value& v);
// True when the literal of a floating number reads as an integer (a whole number that prints
// without point or exponent): bound values take the same kind.
inline bool IsWholeLiteral(double d) { return d > -1e17 && d < 1e17 && d == std::trunc(d); }
// The parts of a T-SQL object name ("dbo.[T]", "[My Table]", "##T"), brackets removed. Raises
// talvex::Error on an empty part.
std::vector<std::string> NameParts(std::string_view tsql);
// The name as a SQLite statement writes it: the "dbo" owner dropped, every part quoted.
std::string SqliteObjectName(std::string_view tsql);
// The name as a T-SQL statement writes it: every part in brackets.
std::string BracketedName(std::string_view tsql);
// A name between double quotes, as SQLite takes any name.
std::string QuotedName(std::string_view name);
// The column name Select ... Into gives field `index`: its own, or "Column<n>" when it has none.
std::string IntoColumnName(const Recordset& rows, int index);
// CREATE [TEMP] TABLE for the fields of `rows`.
std::string IntoCreateStatement(const std::string& table, bool temp, const Recordset& rows);
// CREATE [TEMP] TABLE and multi-row INSERT statements for `rows`.
std::vector<std::string> SelectIntoStatements(const std::string& table, bool temp, Recordset rows);

}  // namespace talvex::db
