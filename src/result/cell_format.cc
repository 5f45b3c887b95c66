/*
 * Chooses one display format per result column and renders values with it. ColumnFormatOf scans
 * the column's rows once, widening a date to minutes or seconds and raising a number's decimals
 * through DecimalsOf. FormatCell then prints every value of the column the same way, and
 * FixedTextWidth sizes date columns.
 */
#include "result/cell_format.h"

#include <charconv>
#include <cmath>

#include "util/text.h"

namespace talvex {

namespace {
constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
// Indexes 0 to kMaxDecimals of kPow10 must exist for the loop in DecimalsOf.
static_assert(sizeof kPow10 / sizeof kPow10[0] > kMaxDecimals);

std::string Two(int v) {
  // Only the last two digits print: 7 gives "07", and 123 gives "23".
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}
}  // namespace

int DecimalsOf(double value) {
  // Whole numbers, infinities and NaN need no decimals.
  if (!std::isfinite(value) || value == std::trunc(value)) return 0;
  for (int d = 1; d <= kMaxDecimals; ++d) {
    double scaled = value * kPow10[d];
    // What is left below the last decimal is the double's noise when it is far below the
    // fifteen digits a double holds.
    if (std::fabs(scaled - std::nearbyint(scaled)) <= std::max(1.0, std::fabs(scaled)) * 1e-12)
      return d;
  }
  // A value still off at six decimals is cut to kMaxDecimals.
  return kMaxDecimals;
}

CellFormat ColumnFormatOf(const db::Recordset& rs, int field) {
  return ColumnFormatOf(rs, rs.ViewRows(), field);
}

CellFormat ColumnFormatOf(const db::Recordset& rs, const std::vector<uint32_t>& rows, int field) {
  CellFormat f;
  const int type = rs.Field(field).type;
  if (type == db::adBoolean) {
    f.kind = CellFormat::Kind::Flag;
  } else if (db::IsDateType(type)) {
    f.kind = CellFormat::Kind::Date;
    for (uint32_t r : rows) {
      db::Value v = rs.CellAt(r, field);
      if (v.IsNull()) continue;
      auto d = v.AsDate();
      // Nulls, unreadable values and values without a time leave the format as it is; one value
      // with seconds decides the format and ends the scan.
      if (!d || !d->HasTime()) continue;
      if (d->second != 0) {
        f.kind = CellFormat::Kind::DateSeconds;
        break;
      }
      f.kind = CellFormat::Kind::DateMinutes;
    }
  } else if (db::IsNumericType(type)) {
    f.kind = CellFormat::Kind::Number;
    // Integer columns keep 0 decimals without reading any rows, and only floating values raise the
    // count.
    if (!db::IsIntegerType(type))
      for (uint32_t r : rows) {
        db::Value v = rs.CellAt(r, field);
        if (v.kind() != db::Value::Kind::Floating) continue;
        f.decimals = std::max(f.decimals, DecimalsOf(v.AsDouble()));
        if (f.decimals == kMaxDecimals) break;
      }
  }
  return f;
}

std::string FormatCell(const db::Value& v, const CellFormat& f) {
  if (v.IsNull()) return std::string();
  using K = CellFormat::Kind;
  switch (f.kind) {
    case K::Flag:
      return v.AsBool() ? "是" : "否";
    case K::Date:
    case K::DateMinutes:
    case K::DateSeconds: {
      auto d = v.AsDate();
      if (!d) break;
      if (f.kind == K::Date) return d->FormatDate();
      std::string s = d->FormatDate() + " " + Two(d->hour) + ":" + Two(d->minute);
      if (f.kind == K::DateSeconds) s += ":" + Two(d->second);
      return s;
    }
    case K::Number: {
      if (!v.IsNumber()) break;
      double x = v.AsDouble();
      // An integer shown with no decimals goes through the Text path below and reads as its text.
      if (v.kind() == db::Value::Kind::Integer && f.decimals == 0) break;
      if (!std::isfinite(x)) break;
      // Fixed notation of the largest double needs 309 digits plus a sign, a point and six
      // decimals, so 400 characters hold any finite value.
      char b[400];
      auto end = std::to_chars(b, b + sizeof b, x, std::chars_format::fixed, f.decimals).ptr;
      std::string s(b, end);
      // No "-0.00" for a value that rounds to zero.
      if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
      return s;
    }
    case K::Text:
      break;
  }
  return std::string(TrimBlanks(v.AsText()));
}

long FixedTextWidth(const CellFormat& f) {
  // Digits, "-" and ":" of the 9-point font are at most 7 pixels (105 twips) wide; the cell's
  // margins take 8 pixels.
  constexpr long kDigit = 105, kMargins = 120;
  switch (f.kind) {
    case CellFormat::Kind::Date:
      // For example, a date column needs 10 × 105 + 120 = 1170 twips; minutes need 1800 and
      // seconds 2115.
      return 10 * kDigit + kMargins;
    case CellFormat::Kind::DateMinutes:
      return 16 * kDigit + kMargins;
    case CellFormat::Kind::DateSeconds:
      return 19 * kDigit + kMargins;
    default:
      return 0;
  }
}

}  // namespace talvex
