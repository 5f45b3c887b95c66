/*
 * Builds the SQLite statements for a Select ... Into from a fetched Recordset. The first is a
 * CREATE TABLE, with column types chosen by DeclForField and T-SQL collations on text and date
 * columns; multi-row INSERTs follow, with values written by SqlLiteral. NameParts splits a dotted,
 * bracketed T-SQL name, which SqliteObjectName turns into a double-quoted SQLite name and
 * BracketedName into a bracketed one.
 */
#include "db/tsql/select_into.h"

#include <cstdio>

#include "util/error.h"
#include "util/text.h"

namespace talvex::db {

std::string DeclForField(const FieldDef& f) {
  auto sized = [&](const char* base) {
    // A size of zero or less becomes 1, so an unsized char field gives char(1). Types not listed
    // become varchar of the field's size.
    return std::string(base) + "(" + std::to_string(f.size > 0 ? f.size : 1) + ")";
  };
  switch (f.type) {
    case adChar:
      return sized("char");
    case adWChar:
      return sized("nchar");
    case adVarWChar:
      return sized("nvarchar");
    case adLongVarChar:
      return "text";
    case adLongVarWChar:
      return "ntext";
    case adSmallInt:
      return "smallint";
    case adInteger:
      return "int";
    case adBigInt:
      return "bigint";
    case adBoolean:
      return "bit";
    case adSingle:
      return "real";
    case adDouble:
      return "float";
    case adCurrency:
      return "money";
    case adDecimal:
    case adNumeric:
    case adVarNumeric:
      // Every decimal kind gets numeric(38,8), whatever the field's own precision.
      return "numeric(38,8)";
    case adDate:
    case adDBTimeStamp:
      return "datetime";
    case adDBDate:
      return "date";
    case adDBTime:
      return "time";
    default:
      return sized("varchar");
  }
}

std::string SqlLiteral(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return "NULL";
    case Value::Kind::Boolean:
      return v.AsBool() ? "1" : "0";
    case Value::Kind::Integer:
      return std::to_string(v.AsInt());
    case Value::Kind::Floating: {
      char b[40];
      // %.17g keeps enough digits for the text to read back as the same double.
      std::snprintf(b, sizeof b, "%.17g", v.AsDouble());
      return b;
    }
    case Value::Kind::Text:
      // Quotes are doubled, so O'Brien becomes 'O''Brien'.
      return "'" + ReplaceAll(*v.text(), "'", "''") + "'";
    case Value::Kind::Date:
      return "'" + v.AsDate()->Format() + "'";
  }
  return "NULL";
}

// Inside brackets every character is kept, dots and blanks included, and ']]' stands for ']'.
// Outside them, blanks and tabs are dropped and each dot starts a new part. 'dbo.[My Table]' gives
// {"dbo", "My Table"}, while 'a..b' or an empty name throws.
std::vector<std::string> NameParts(std::string_view tsql) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < tsql.size(); ++i) {
    char c = tsql[i];
    if (c == '[') {
      size_t j = i + 1;
      for (; j < tsql.size(); ++j) {
        if (tsql[j] == ']') {
          if (j + 1 < tsql.size() && tsql[j + 1] == ']') {
            parts.back() += ']';
            ++j;
            continue;
          }
          break;
        }
        parts.back() += tsql[j];
      }
      i = j;
    } else if (c == '.') {
      parts.emplace_back();
    } else if (c != ' ' && c != '\t') {
      parts.back() += c;
    }
  }
  for (const auto& p : parts)
    if (p.empty())
      throw Error(kErrDatabase, "db", "Invalid object name '" + std::string(tsql) + "'.");
  return parts;
}

std::string SqliteObjectName(std::string_view tsql) {
  auto parts = NameParts(tsql);
  // Only a two-part name drops a leading dbo: 'dbo.T' gives "T", and three-part names keep every
  // part.
  if (parts.size() == 2 && EqualsNoCase(parts[0], "dbo")) parts.erase(parts.begin());
  std::string out;
  for (const auto& p : parts)
    out += (out.empty() ? "\"" : ".\"") + ReplaceAll(p, "\"", "\"\"") + "\"";
  return out;
}

std::string BracketedName(std::string_view tsql) {
  std::string out;
  for (const auto& p : NameParts(tsql))
    out += (out.empty() ? "[" : ".[") + ReplaceAll(p, "]", "]]") + "]";
  return out;
}

std::string QuotedName(std::string_view name) {
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string IntoColumnName(const Recordset& rows, int index) {
  const FieldDef& f = rows.Field(index);
  // An unnamed column takes its one-based position: the third becomes Column3.
  return f.name.empty() ? "Column" + std::to_string(index + 1) : f.name;
}

std::string IntoCreateStatement(const std::string& table, bool temp, const Recordset& rows) {
  std::string create =
      std::string(temp ? "CREATE TEMP TABLE " : "CREATE TABLE ") + QuotedName(table) + " (";
  for (int i = 0; i < rows.FieldCount(); ++i) {
    const FieldDef& f = rows.Field(i);
    create += (i ? ", " : "") + QuotedName(IntoColumnName(rows, i)) + " " + DeclForField(f);
    if (IsTextType(f.type)) create += " COLLATE TSQL_CI";
    if (IsDateType(f.type)) create += " COLLATE TSQL_DT";
  }
  return create + ")";
}

std::vector<std::string> SelectIntoStatements(const std::string& table, bool temp, Recordset rows) {
  std::string name = QuotedName(table);
  std::vector<std::string> out{IntoCreateStatement(table, temp, rows)};
  // With no rows, only the CREATE statement is returned.
  if (rows.RecordCount() == 0) return out;
  std::string batch;
  int n = 0;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    batch += n ? ",(" : "(";
    for (int i = 0; i < rows.FieldCount(); ++i) batch += (i ? "," : "") + SqlLiteral(rows.Get(i));
    batch += ")";
    // Rows go 200 to an INSERT, so 450 rows give inserts of 200, 200 and 50.
    if (++n == 200) {
      out.push_back("INSERT INTO " + name + " VALUES " + batch);
      batch.clear();
      n = 0;
    }
  }
  if (n) out.push_back("INSERT INTO " + name + " VALUES " + batch);
  return out;
}

}  // namespace talvex::db
