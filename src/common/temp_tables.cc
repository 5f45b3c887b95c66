#include "common/temp_tables.h"

#include <chrono>
#include <cmath>
#include <random>
#include <set>

#include "common/conditions.h"
#include "util/date_time.h"
#include "util/text.h"

namespace talvex {

std::string NewTempTableName(db::Connection& conn, int32_t server_process_id) {
  // Names this process made in the current second: a second table of the same statement must not
  // get (and so drop) the name of the first one.
  static std::set<std::string> issued;
  static DateTime issued_second;
  static std::mt19937 gen;
  DateTime now = DateTime::Now();
  if (now != issued_second) issued.clear(), issued_second = now;
  char hms[8];
  std::snprintf(hms, sizeof hms, "%02d%02d%02d", now.hour, now.minute, now.second);
  std::string name;
  do {
    // Re-seeded from the clock at every draw.
    gen.seed(static_cast<unsigned>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(gen);
    long random = static_cast<long>(std::nearbyint(fraction * 1000));  // halves to even
    name = "##A" + std::to_string(server_process_id) + hms + std::to_string(random);
  } while (issued.count(name) && issued.size() < 1001);
  issued.insert(name);
  DropTableIfExists(conn, name);
  return name;
}

void DropTableIfExists(db::Connection& conn, const std::string& name) {
  std::string test =
      name.starts_with("##")
          ? "Select * From tempdb..sysObjects Where [Name]='" + DoubleQuotes(name) + "'"
          : "Select * From sysObjects Where [Name]='" + DoubleQuotes(name) + "'";
  if (!conn.Open(test).Eof()) conn.Execute("Drop Table " + name);
}

std::string TempColumnDefinition(const db::FieldDef& field, int t, const std::string& caption) {
  using namespace db;
  switch (t) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDate:
    case adBoolean:
    case adDecimal:
    case adBigInt:
    case adNumeric:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
    case adVarNumeric:
      return "[" + field.name + "] varchar(20)";
    case adChar:
      return "[" + field.name + "] varchar(" + std::to_string(field.size) + ")";
    case adVarChar: {
      int64_t w = field.size;
      if (!caption.empty() && CodePageByteLength(caption) >= w) w = CodePageByteLength(caption);
      return "[" + field.name + "] varchar(" + std::to_string(w) + ")";
    }
    default:
      return "";
  }
}

namespace {
// A number's text is ASCII, a byte a character: its first `width` bytes are what cutting it to
// that byte width keeps.
std::string FirstBytes(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}
}  // namespace

std::optional<std::string> TempValueText(const db::FieldDef&, const db::Value& v, int t) {
  using namespace db;
  switch (t) {
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adBoolean:
    case adDecimal:
    case adBigInt:
    case adNumeric:
    case adVarNumeric: {
      // A boolean reads through its text, which does not begin with a number: 0. A number's
      // own text has at most 15 significant digits, so reading it back gives the same text
      // (short of the largest numbers, whose rounded text reads back as too large): written as
      // it is, without printing and reading it again.
      if (v.kind() == Value::Kind::Floating && std::fabs(v.AsDouble()) < 1e300)
        return FirstBytes(v.AsText(), 20);
      // An integer's text reads back as the integer itself (the nearest double either way).
      double n = v.kind() == Value::Kind::Boolean   ? 0
                 : v.kind() == Value::Kind::Integer ? static_cast<double>(v.AsInt())
                                                    : LeadingNumber(v.AsText());
      return FirstBytes(FormatPlainNumber(n), 20);
    }
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: {
      // A date's own text is never empty: its date part as it is.
      if (v.kind() == Value::Kind::Date) return v.AsDate()->FormatDate();
      std::string text(TrimBlanks(v.AsText()));
      auto d = v.AsDate();
      if (text.empty() || !d) return std::string();
      return d->FormatDate();
    }
    case adChar:
    case adVarChar:
      if (const std::string* text = v.TextIf()) return std::string(TrimBlanks(*text));
      return std::string(TrimBlanks(v.AsText()));
    default:
      return std::nullopt;
  }
}

std::string TempValueItem(const db::FieldDef& field, const db::Value& v, int t) {
  auto text = TempValueText(field, v, t);
  if (!text) return "";
  return "'" + DoubleQuotes(*text) + "' As " + field.name;
}

db::Value NullToZero(const db::Value& v) { return v.IsNull() ? db::Value(0) : v; }
db::Value NullToDefault(const db::Value& v, const db::Value& fallback) {
  return v.IsNull() ? fallback : v;
}

int32_t GetMaxSizeCount(db::Connection& conn) {
  db::Recordset rs = conn.Open(
      "SELECT (COUNT(Size_Class)) AS Num, size_class From dbo.DictSize GROUP BY size_class order "
      "by Num desc");
  if (rs.Eof()) return 0;
  return static_cast<int32_t>(NullToZero(rs["Num"]).AsInt());
}

}  // namespace talvex
