#pragma once
// A calendar date with a time of day, as the database and the date pickers hold it, and the one
// reading of the local clock that every window, file name and database function uses.
#include <optional>
#include <string>
#include <string_view>

namespace talvex {

struct DateTime {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  // The local clock to the second, and today (the local date at midnight).
  static DateTime Now();
  static DateTime Today();
  // Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]", also with "T" or "/" separators.
  static std::optional<DateTime> Parse(std::string_view text);
  std::string Format() const;       // "YYYY-MM-DD HH:MM:SS"
  std::string FormatDate() const;   // "YYYY-MM-DD"
  std::string FormatStamp() const;  // "YYYYMMDD-HHMMSS", for file names
  bool HasTime() const { return hour || minute || second; }
  auto operator<=>(const DateTime&) const = default;
};

}  // namespace talvex
