#include "db_tools.h"

#include <iostream>

#include "common/error.h"
#include "common/text.h"
#include "db/connection.h"
#include "db/odbc/odbc_connection.h"
#include "db/tsql/translator.h"

namespace talvex::demo {

namespace {
std::string CellText(const db::Value& v) {
  if (v.IsNull()) return "NULL";
  if (v.kind() == db::Value::Kind::Date) return v.AsDate()->Format();
  std::string s = v.AsText();
  for (auto& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}
}  // namespace

void PrintTsv(db::Recordset rs, bool with_types, std::ostream& out) {
  for (int i = 0; i < rs.FieldCount(); ++i) {
    if (i) out << '\t';
    const auto& f = rs.Field(i);
    out << f.name;
    if (with_types) out << ':' << f.type << ':' << f.size;
  }
  out << '\n';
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

int RunSqlCommand(const std::vector<std::string>& args) {
  bool types = false, odbc = false;
  std::vector<std::string> rest;
  for (const auto& a : args) {
    if (a == "--types") types = true;
    else if (a == "--odbc") odbc = true;
    else rest.push_back(a);
  }
  if (rest.size() < 2) {
    std::cerr << "usage: talvex-demo sql [--types] (FILE | --odbc CONNECTION) STATEMENT...\n";
    return 2;
  }
  try {
    auto conn = OpenDatabase(rest[0], odbc);
    for (size_t i = 1; i < rest.size(); ++i) {
      db::Recordset rs = conn->Open(rest[i]);
      if (rs.FieldCount() > 0) PrintTsv(rs, types, std::cout);
    }
    return 0;
  } catch (const Error& e) {
    std::cerr << "error: " << e.Description() << '\n';
    return 1;
  }
}

int RunTranslateCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: talvex-demo translate STATEMENT\n";
    return 2;
  }
  try {
    std::cout << db::tsql::TranslateToText(args[0]) << '\n';
    return 0;
  } catch (const Error& e) {
    std::cerr << "error: " << e.Description() << '\n';
    return 1;
  }
}

}  // namespace talvex::demo
