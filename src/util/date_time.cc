/*
 * Reads the local clock, parses date-time text and writes it back in three fixed layouts. Parse
 * takes a four-digit year, '-' or '/' between the date parts, and an optional time after a blank
 * or 'T', with optional seconds and fraction. All three formatters build their text through
 * PutDigits, which pads each part with zeros.
 */
#include "util/date_time.h"

#include <cstdio>
#include <ctime>

namespace talvex {

DateTime DateTime::Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime d;
  // std::tm counts years from 1900 and months from 0, hence the offsets.
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  return d;
}

DateTime DateTime::Today() {
  DateTime d = Now();
  d.hour = d.minute = d.second = 0;
  return d;
}

namespace {
// Takes up to `digits` digits from position i and moves i past them. No digit at all fails, so "7"
// reads as 7 but an empty part is refused.
bool ReadInt(std::string_view s, size_t& i, int digits, int& out) {
  int v = 0, n = 0;
  while (i < s.size() && n < digits && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  if (n == 0) return false;
  out = v;
  return true;
}
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}
}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  DateTime d;
  size_t i = 0;
  // i must end at 4, so a three-digit year is refused, and a fifth digit is left for the separator
  // check, which then fails.
  if (!ReadInt(s, i, 4, d.year) || i != 4) return std::nullopt;
  if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return std::nullopt;
  ++i;
  if (!ReadInt(s, i, 2, d.month)) return std::nullopt;
  if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return std::nullopt;
  ++i;
  if (!ReadInt(s, i, 2, d.day)) return std::nullopt;
  // The month test comes first, so DaysInMonth never indexes its table with a month outside 1 to
  // 12.
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month))
    return std::nullopt;
  d.hour = d.minute = d.second = 0;
  if (i < s.size()) {
    if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
    ++i;
    if (!ReadInt(s, i, 2, d.hour)) return std::nullopt;
    if (i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    if (!ReadInt(s, i, 2, d.minute)) return std::nullopt;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!ReadInt(s, i, 2, d.second)) return std::nullopt;
      if (i < s.size() && s[i] == '.') {
        // Fraction digits are skipped, not stored, and none need follow the dot.
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      }
    }
    if (i != s.size()) return std::nullopt;
    if (d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
  }
  return d;
}

namespace {
// Writes v as exactly `width` digits (leading zeros) when it fits, else in full: the output of
// "%0*d" without the cost of printf.
char* PutDigits(char* p, int v, int width) {
  // Only widths 2 and 4 are used. A value that does not fit, such as year 12345, goes to snprintf
  // and is written in full.
  if (v < 0 || v >= (width == 2 ? 100 : 10000)) return p + std::snprintf(p, 16, "%0*d", width, v);
  for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
  return p + width;
}
char* PutDate(char* p, const DateTime& d) {
  p = PutDigits(p, d.year, 4);
  *p++ = '-';
  p = PutDigits(p, d.month, 2);
  *p++ = '-';
  return PutDigits(p, d.day, 2);
}
}  // namespace

std::string DateTime::Format() const {
  char b[64];
  char* p = PutDate(b, *this);
  *p++ = ' ';
  p = PutDigits(p, hour, 2);
  *p++ = ':';
  p = PutDigits(p, minute, 2);
  *p++ = ':';
  p = PutDigits(p, second, 2);
  return std::string(b, p);
}
std::string DateTime::FormatDate() const {
  char b[32];
  return std::string(b, PutDate(b, *this));
}

// The digits run together: eight date digits, one hyphen, then six time digits.
std::string DateTime::FormatStamp() const {
  char b[64];
  char* p = PutDigits(b, year, 4);
  p = PutDigits(p, month, 2);
  p = PutDigits(p, day, 2);
  *p++ = '-';
  p = PutDigits(p, hour, 2);
  p = PutDigits(p, minute, 2);
  p = PutDigits(p, second, 2);
  return std::string(b, p);
}

}  // namespace talvex
