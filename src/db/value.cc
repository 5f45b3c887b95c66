/*
 * Conversions between database values and field types. It provides type-group tests and default
 * sizes keyed by ADO type number, a plain-decimal formatter and a leading-number reader used by
 * the Value accessors, and CoerceToType, which picks an accessor by the target type's group, so a
 * text converts the same way wherever it is read as a number.
 */
#include "db/value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace talvex::db {

bool IsTextType(int t) {
  return t == adChar || t == adWChar || t == adVarChar || t == adLongVarChar || t == adVarWChar ||
         t == adLongVarWChar;
}
bool IsDateType(int t) {
  return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp;
}
bool IsIntegerType(int t) { return t == adSmallInt || t == adInteger || t == adBigInt; }
bool IsNumericType(int t) {
  return IsIntegerType(t) || t == adSingle || t == adDouble || t == adCurrency || t == adDecimal ||
         t == adNumeric || t == adVarNumeric;
}

// Sizes in bytes for the fixed-size types; text types and any type not listed give 0, so texts
// need their declared length from elsewhere.
int DefaultSizeOf(int t) {
  switch (t) {
    case adSmallInt:
      return 2;
    case adInteger:
      return 4;
    case adSingle:
      return 4;
    case adDouble:
      return 8;
    case adCurrency:
      return 8;
    case adDate:
      return 8;
    case adBoolean:
      return 2;
    case adDecimal:
      return 16;
    case adBigInt:
      return 8;
    case adNumeric:
      return 19;
    case adVarNumeric:
      return 19;
    case adDBDate:
      return 6;
    case adDBTime:
      return 6;
    case adDBTimeStamp:
      return 16;
    default:
      return 0;
  }
}

std::string FormatPlainNumber(double d) {
  // NaN, infinities and both zeros print as "0", so no "-0", "nan" or "inf" text leaves this
  // function.
  if (std::isnan(d) || std::isinf(d)) return "0";
  if (d == 0) return "0";
  char b[400];
  // Whole numbers print exactly as the fixed form below would print them, without the search.
  if (d == std::trunc(d) && std::fabs(d) < 1e15)
    return std::string(b, std::to_chars(b, b + sizeof b, static_cast<int64_t>(d)).ptr);
  // 15 significant digits, as the host language prints a double, without exponent.
  int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(d))));
  // Example: 1e20 prints by "%.14e" as 1.00000000000000e+20; its 15 digits are padded with zeros
  // to exp + 1 = 21 places, giving a one followed by twenty zeros.
  if (exp10 >= 15) {
    // Beyond 15 digits "%f" would print the binary expansion's digits: keep 15 significant
    // digits and fill with zeros, as the number was meant.
    std::snprintf(b, sizeof b, "%.14e", d);
    std::string m = b;
    size_t e = m.find('e');
    int exp = std::atoi(m.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
      if (m[i] >= '0' && m[i] <= '9') digits += m[i];
    digits.resize(static_cast<size_t>(exp) + 1, '0');
    return (d < 0 ? "-" : "") + digits;
  }
  // Decimals give 15 significant digits: 12.5 has exp10 1, so 13 decimals print
  // "12.5000000000000", trimmed below to "12.5". The cap of 30 holds tiny values such as 1e-40 to
  // zeros that trim to "0".
  int decimals = 14 - exp10;
  if (decimals > 30) decimals = 30;
  char* end = std::to_chars(b, b + sizeof b, d, std::chars_format::fixed, decimals).ptr;
  std::string_view s(b, static_cast<size_t>(end - b));
  if (s.find('.') != std::string_view::npos) {
    while (!s.empty() && s.back() == '0') s.remove_suffix(1);
    if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  }
  // A tiny negative number prints as "-0.000…" and trims to "-0", which is returned as "0".
  if (s == "-0") return std::string(1, '0');
  return std::string(s);
}

// Reads "  -12.5e3abc" as -12500. An "e" without digits after it is not consumed, so "3e" gives 3,
// and text with no digit before any exponent, such as "." or "e5", gives 0.
double LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  size_t start = i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool ed = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ed = true;
    if (ed) i = j;
  }
  // The span is a plain decimal; from_chars reads it exactly as strtod would, without a copy.
  double d = 0;
  auto r = std::from_chars(s.data() + start, s.data() + i, d);
  // from_chars leaves d unchanged when the value is out of range, so strtod reads a copy and gives
  // its own result, for example infinity for "1e400".
  if (r.ec == std::errc::result_out_of_range) {
    std::string copy(s.substr(start, i - start));
    d = std::strtod(copy.c_str(), nullptr);
  }
  return negative ? -d : d;
}

std::string Value::AsText() const {
  switch (kind()) {
    case Kind::Null:
      return "";
    case Kind::Boolean:
      return std::get<bool>(v_) ? "True" : "False";
    case Kind::Integer: {
      char b[24];
      return std::string(b, std::to_chars(b, b + sizeof b, std::get<int64_t>(v_)).ptr);
    }
    case Kind::Floating:
      return FormatPlainNumber(std::get<double>(v_));
    case Kind::Text:
      return std::get<std::string>(v_);
    case Kind::Date: {
      const auto& d = std::get<DateTime>(v_);
      return d.HasTime() ? d.Format() : d.FormatDate();
    }
  }
  return "";
}

double Value::AsDouble() const {
  switch (kind()) {
    case Kind::Boolean:
      // True is -1, as the host language's booleans are; dates and null give 0.
      return std::get<bool>(v_) ? -1 : 0;
    case Kind::Integer:
      return static_cast<double>(std::get<int64_t>(v_));
    case Kind::Floating:
      return std::get<double>(v_);
    case Kind::Text:
      return LeadingNumber(std::get<std::string>(v_));
    default:
      return 0;
  }
}

int64_t Value::AsInt() const {
  if (kind() == Kind::Integer) return std::get<int64_t>(v_);
  // Integers return as they are; other kinds round AsDouble to the nearest whole number in the
  // current rounding mode, which by default takes 2.5 to 2.
  double d = std::nearbyint(AsDouble());
  // Out of range (or not a number): the nearest end of the range instead of undefined behaviour.
  if (!(d > -9223372036854775808.0)) return d != d ? 0 : INT64_MIN;
  if (d >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(d);
}

bool Value::AsBool() const {
  switch (kind()) {
    case Kind::Boolean:
      return std::get<bool>(v_);
    case Kind::Integer:
      return std::get<int64_t>(v_) != 0;
    case Kind::Floating:
      return std::get<double>(v_) != 0;
    case Kind::Text: {
      const auto& s = std::get<std::string>(v_);
      // Only "true" in any letter case counts as a word; "False" or "yes" fall to the number
      // reading and give false, while " -2" gives true.
      if (s.size() == 4 && (s[0] | 32) == 't' && (s[1] | 32) == 'r' && (s[2] | 32) == 'u' &&
          (s[3] | 32) == 'e')
        return true;
      return LeadingNumber(s) != 0;
    }
    default:
      return false;
  }
}

std::optional<DateTime> Value::AsDate() const {
  if (kind() == Kind::Date) return std::get<DateTime>(v_);
  if (kind() == Kind::Text) return DateTime::Parse(std::get<std::string>(v_));
  return std::nullopt;
}

// Null stays null for every type. A date target keeps the value as it was when it has no date
// reading, and a type outside every group returns the value unchanged.
Value CoerceToType(const Value& v, int t) {
  if (v.IsNull()) return v;
  if (IsTextType(t)) return v.kind() == Value::Kind::Text ? v : Value(v.AsText());
  if (IsDateType(t)) {
    if (auto d = v.AsDate()) return Value(*d);
    return v;
  }
  if (t == adBoolean) return Value(v.AsBool());
  // Integer kinds are kept; anything else goes through AsInt, so 2.7 becomes 3 and text "1e30"
  // becomes INT64_MAX.
  if (IsIntegerType(t)) {
    if (v.kind() == Value::Kind::Integer) return v;
    return Value(static_cast<long long>(v.AsInt()));
  }
  if (IsNumericType(t)) {
    if (v.kind() == Value::Kind::Floating) return v;
    if (v.kind() == Value::Kind::Integer) return Value(v.AsDouble());
    return Value(v.AsDouble());
  }
  return v;
}

}  // namespace talvex::db
