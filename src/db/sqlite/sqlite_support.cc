/*
 * Registers two collations and four SQL functions on a SQLite connection so that translated T-SQL
 * behaves as the server would. Register installs CompareTsql and CompareDates as collations. It
 * wires t_add and t_convert through Guarded, which turns a thrown exception into an SQLite error
 * result. Add and Convert share the helpers: TextOf reads any value as text, TextAsNumber parses
 * decimal text, and ConversionFailed and Overflow build the server's error messages.
 */
#include "db/sqlite/sqlite_support.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "db/value.h"
#include "util/text.h"

namespace talvex::db::sqlite_support {

namespace {

// Only trailing blanks are stripped before comparing, so 'abc  ' equals 'abc', while leading
// blanks still count. CompareTextNoCase decides the rest.
int CompareTsql(void*, int la, const void* a, int lb, const void* b) {
  std::string_view x(static_cast<const char*>(a), static_cast<size_t>(la));
  std::string_view y(static_cast<const char*>(b), static_cast<size_t>(lb));
  while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
  while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
  return CompareTextNoCase(x, y);
}

// The order of a date or datetime column: a text that reads as a date compares as the moment it
// names, so '2023-08-23' equals a stored '2023-08-23 00:00:00' and sorts before any later time of
// that day, as the server converts a date text before comparing. Other texts keep their bytes.
std::string DateKey(std::string_view text) {
  // A text that DateTime::Parse rejects keeps its own bytes as the key, so such texts sort
  // bytewise among the formatted keys of real dates.
  auto d = DateTime::Parse(text);
  if (!d) return std::string(text);
  std::string key = d->Format();
  // Fractional seconds count only when the text also has a colon, so a dot inside a date part is
  // not read as a fraction. Trailing zeros go, so '12:00:00.500' and '12:00:00.5' share the key
  // suffix '.5', and '.000' adds nothing and matches the whole-second text.
  size_t dot = text.find('.');
  if (dot != std::string_view::npos && text.find(':') != std::string_view::npos) {
    std::string_view frac = TrimBlanks(text.substr(dot + 1));
    while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
    if (!frac.empty()) key += "." + std::string(frac);
  }
  return key;
}

int CompareDates(void*, int la, const void* a, int lb, const void* b) {
  std::string x = DateKey({static_cast<const char*>(a), static_cast<size_t>(la)});
  std::string y = DateKey({static_cast<const char*>(b), static_cast<size_t>(lb)});
  return x.compare(y) < 0 ? -1 : x == y ? 0 : 1;
}

// sqlite3_value_text is called before sqlite3_value_bytes, so the length is that of the UTF-8 text
// just produced and embedded zero bytes are kept. A null pointer becomes an empty text.
std::string TextOf(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return std::string(reinterpret_cast<const char*>(t ? t : (const unsigned char*)""),
                     static_cast<size_t>(sqlite3_value_bytes(v)));
}

// A text that is a decimal number (blanks around allowed), as the server converts it for "+":
// no hexadecimal, no infinity, nothing beyond the range of a double.
bool TextAsNumber(const std::string& s, double* out) {
  std::string_view t = TrimBlanks(s);
  if (t.empty()) return false;
  // The character filter rejects hexadecimal, 'inf' and 'nan' before strtod could accept them.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return false;
  std::string z(t);
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(z.c_str(), &end);
  // Parsing must consume the whole trimmed text, so '12abc' fails. It must also consume something,
  // so '.' and '-' fail. A result that is not finite fails too: '1e999' gives infinity and is
  // rejected.
  if (*end || end == z.c_str() || !std::isfinite(d)) return false;
  *out = d;
  return true;
}

// The server's names of the conversion targets in its messages.
std::string ServerTypeName(const std::string& type) { return AsciiLower(type); }

void ConversionFailed(sqlite3_context* ctx, const std::string& text, const std::string& type) {
  std::string m = "Conversion failed when converting the varchar value '" + text +
                  "' to data type " + ServerTypeName(type) + ".";
  sqlite3_result_error(ctx, m.c_str(), -1);
}

void Overflow(sqlite3_context* ctx, const std::string& type) {
  std::string m =
      "Arithmetic overflow error converting expression to data type " + ServerTypeName(type) + ".";
  sqlite3_result_error(ctx, m.c_str(), -1);
}

// A callback never lets an exception (an allocation that failed) reach SQLite.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  try {
    F(ctx, argc, argv);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void ResultNumber(sqlite3_context* ctx, double d, bool integral) {
  // The 9.2e18 bound keeps the cast within the int64 range. Larger whole sums come back as
  // doubles.
  if (integral && std::fabs(d) < 9.2e18)
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  else
    sqlite3_result_double(ctx, d);
}

void Add(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // Two integers add with an overflow check that reports a BIGINT overflow. If either operand is a
  // float, the sum is a double.
  bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
  bool nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
  if (na && nb) {
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
      sqlite3_int64 r;
      if (__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r))
        Overflow(ctx, "BIGINT");
      else
        sqlite3_result_int64(ctx, r);
    } else

      sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
    return;
  }
  if (na != nb) {
    // A number and a text: the text is converted to a number, as the server does.
    double x, y;
    std::string other = TextOf(na ? argv[1] : argv[0]);
    if (TextAsNumber(other, na ? &y : &x)) {
      if (na)
        x = sqlite3_value_double(argv[0]);
      else
        y = sqlite3_value_double(argv[1]);
      // The sum stays an integer only when the numeric operand is an integer and the text holds a
      // whole value. So 2 + '3' and 2 + '3.0' give integer 5, while 2 + '3.5' gives 5.5.
      bool integral = (na ? ta : tb) == SQLITE_INTEGER && std::floor(na ? y : x) == (na ? y : x);
      ResultNumber(ctx, x + y, integral);
      return;
    }
    // The server converts the text to the number's type and fails when it is no number.
    ConversionFailed(ctx, other, (na ? ta : tb) == SQLITE_INTEGER ? "INT" : "FLOAT");
    return;
  }
  // Neither operand is a number, so both are read as text and joined: 'ab' + 'cd' gives 'abcd'.
  std::string r = TextOf(argv[0]) + TextOf(argv[1]);
  sqlite3_result_text(ctx, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
}

// Style numbers as the server's Convert takes them. For 2023-08-23 14:05:09, style 112 gives
// '20230823', 111 gives '2023/08/23', and 108 gives only '14:05:09'.
std::string FormatDateStyle(const DateTime& d, int style) {
  char b[32];
  switch (style) {
    case 112:
      std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
      return b;
    case 23:
      return d.FormatDate();
    case 108:
      std::snprintf(b, sizeof b, "%02d:%02d:%02d", d.hour, d.minute, d.second);
      return b;
    case 111:
      std::snprintf(b, sizeof b, "%04d/%02d/%02d", d.year, d.month, d.day);
      return b;
    default:
      return d.Format();  // 120, 20, 121 and the rest: "YYYY-MM-DD HH:MM:SS"
  }
}

// Any type name not listed is checked against the INT range. The BIGINT upper bound is exclusive
// because 2^63 itself does not fit.
bool FitsInteger(const std::string& type, double t) {
  if (type == "TINYINT") return t >= 0 && t <= 255;
  if (type == "SMALLINT") return t >= -32768 && t <= 32767;
  if (type == "BIGINT") return t >= -9223372036854775808.0 && t < 9223372036854775808.0;
  return t >= -2147483648.0 && t <= 2147483647.0;
}

// The arguments are type, size, value and style. The type is matched exactly in upper case, so the
// translator must pass names such as 'VARCHAR'. A null value gives null before the size is
// checked.
void Convert(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string type = TextOf(argv[0]);
  int64_t size = sqlite3_value_int64(argv[1]);
  sqlite3_value* v = argv[2];
  int style = sqlite3_value_int(argv[3]);
  int vt = sqlite3_value_type(v);
  if (vt == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  if (type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR" || type == "NCHAR") {
    if (size < 1 || size > 8000) {
      std::string m = "The size (" + std::to_string(size) + ") given to the type '" +
                      ServerTypeName(type) +
                      "' exceeds the maximum allowed for any data type (8000).";
      sqlite3_result_error(ctx, m.c_str(), -1);
      return;
    }
    std::string s;
    // Floats are written by FormatPlainNumber; integers and texts keep their text.
    if (vt == SQLITE_FLOAT) {
      s = FormatPlainNumber(sqlite3_value_double(v));
    } else {
      s = TextOf(v);
      if (vt == SQLITE_TEXT) {
        // A date text of at least 10 characters is reformatted by the style. Convert(varchar,
        // '2023-08-23', 112) gives '20230823'.
        if (auto d = DateTime::Parse(s); d && s.size() >= 10) s = FormatDateStyle(*d, style);
      }
    }
    // The text is cut to `size` by CutToGbkWidth. CHAR and NCHAR are then padded with blanks up to
    // `size` as GbkByteWidth measures it.
    s = CutToGbkWidth(s, size);
    if (type == "CHAR" || type == "NCHAR") {
      int64_t w = GbkByteWidth(s);
      if (w < size) s.append(static_cast<size_t>(size - w), ' ');
    }
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return;
  }
  if (type == "DATETIME" || type == "SMALLDATETIME" || type == "DATE") {
    auto d = DateTime::Parse(TextOf(v));
    if (!d) {
      sqlite3_result_error(ctx,
                           "Conversion failed when converting date and/or time from "
                           "character string.",
                           -1);
      return;
    }
    // DATE clears the time but still yields the full format: '2023-08-23 14:05:00' becomes
    // '2023-08-23 00:00:00'.
    if (type == "DATE") d->hour = d->minute = d->second = 0;
    std::string s = d->Format();
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return;
  }
  // Any remaining type needs a number: integers and floats are read directly, and texts must pass
  // TextAsNumber. An INTEGER target is reported as INT.
  double d;
  if (vt == SQLITE_INTEGER || vt == SQLITE_FLOAT) {
    d = sqlite3_value_double(v);
  } else if (!TextAsNumber(TextOf(v), &d)) {
    ConversionFailed(ctx, TextOf(v), type == "INTEGER" ? "INT" : type);
    return;
  }
  // BIT gives 1 for any nonzero value, so '0.5' gives 1. Types not handled below, such as FLOAT,
  // give a double.
  if (type == "BIT") {
    sqlite3_result_int(ctx, d != 0);
  } else if (type == "INT" || type == "INTEGER" || type == "SMALLINT" || type == "BIGINT" ||
             type == "TINYINT") {
    // The whole part must fit the target type, as on the server.
    const std::string shown = type == "INTEGER" ? "INT" : type;
    // Integer inputs are checked and returned as int64 without going through a double, so BIGINT
    // values above 2^53 keep every digit.
    if (vt == SQLITE_INTEGER) {
      sqlite3_int64 i = sqlite3_value_int64(v);
      if (type != "BIGINT" && !FitsInteger(type, static_cast<double>(i)))
        Overflow(ctx, shown);
      else
        sqlite3_result_int64(ctx, i);
      return;
    }
    // Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3. Converting 300.7 to TINYINT
    // truncates to 300, which fails FitsInteger and reports an overflow.
    double t = std::trunc(d);
    if (!FitsInteger(type, t))
      Overflow(ctx, shown);
    else
      sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(t));
  } else
    sqlite3_result_double(ctx, d);
}

void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  const std::string now = DateTime::Now().Format();
  sqlite3_result_text(ctx, now.c_str(), -1, SQLITE_TRANSIENT);
}

void HostName(sqlite3_context* ctx, int, sqlite3_value**) {
  char b[256] = {0};
  // The buffer is zero-filled and one byte is held back, so the name stays terminated even if
  // gethostname truncates it. On failure the result is 'localhost'.
  if (gethostname(b, sizeof b - 1) != 0) std::strcpy(b, "localhost");
  sqlite3_result_text(ctx, b, -1, SQLITE_TRANSIENT);
}

}  // namespace

void Register(sqlite3* db) {
  sqlite3_create_collation(db, "TSQL_CI", SQLITE_UTF8, nullptr, CompareTsql);
  sqlite3_create_collation(db, "TSQL_DT", SQLITE_UTF8, nullptr, CompareDates);
  // t_add and t_convert are marked deterministic, so SQLite may reuse or factor out their results.
  // t_getdate and t_host_name are not, so they are evaluated on each call.
  int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "t_add", 2, det, nullptr, Guarded<Add>, nullptr, nullptr);
  sqlite3_create_function(db, "t_convert", 4, det, nullptr, Guarded<Convert>, nullptr, nullptr);
  sqlite3_create_function(db, "t_getdate", 0, SQLITE_UTF8, nullptr, GetDate, nullptr, nullptr);
  sqlite3_create_function(db, "t_host_name", 0, SQLITE_UTF8, nullptr, HostName, nullptr, nullptr);
}

}  // namespace talvex::db::sqlite_support
