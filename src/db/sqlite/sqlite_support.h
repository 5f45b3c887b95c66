#pragma once
// Functions and the collation that the translated statements rely on:
//  TSQL_CI      text comparison ignoring ASCII letter case and trailing blanks
//  TSQL_DT      date and datetime columns: date texts compare as the moments they name
//  t_add(a,b)   "+" of the server: numbers add, texts join, null gives null
//  t_convert(type, size, value, style)  Convert/Cast to char, varchar, numbers, dates, bit
//  t_getdate()  local time "YYYY-MM-DD HH:MM:SS";  t_host_name()  this workstation's name
struct sqlite3;

namespace talvex::db::sqlite_support {
void Register(sqlite3* db);
}  // namespace talvex::db::sqlite_support
