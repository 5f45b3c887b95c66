#pragma once
// Database values and field definitions. A Value is null, boolean, integer, floating, text or a
// date-time (util/date_time.h); a FieldDef names a field with its ADO type number and defined size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "util/date_time.h"

namespace talvex::db {

// ADO type numbers used by the fields of recordsets.
enum AdoType : int {
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBoolean = 11,
  adDecimal = 14,
  adBigInt = 20,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarNumeric = 139,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
};

bool IsTextType(int ado_type);
bool IsDateType(int ado_type);
bool IsIntegerType(int ado_type);
bool IsNumericType(int ado_type);  // integers, floating, currency, decimal
// The defined size ADO reports for fixed-size types (texts: their declared length).
int DefaultSizeOf(int ado_type);

class Value {
 public:
  enum class Kind { Null, Boolean, Integer, Floating, Text, Date };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<int64_t>(i)) {}
  Value(long i) : v_(static_cast<int64_t>(i)) {}
  Value(long long i) : v_(static_cast<int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(DateTime d) : v_(d) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return v_.index() == 0; }
  bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Floating; }
  // The text a text value holds (nullptr for any other kind), to read without a copy.
  const std::string* TextIf() const { return std::get_if<std::string>(&v_); }

  // Text as the value prints: booleans "True"/"False", numbers in plain decimal, dates
  // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" when they have a time, null as empty text.
  std::string AsText() const;
  double AsDouble() const;  // number, or the number at the start of the text; else 0
  int64_t AsInt() const;    // AsDouble rounded half to even
  bool AsBool() const;      // non-zero numbers, "True", "1"
  std::optional<DateTime> AsDate() const;

  const std::string* text() const { return std::get_if<std::string>(&v_); }

  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, DateTime> v_;
};

struct FieldDef {
  std::string name;
  int type = adVarChar;
  int64_t size = 0;
};

// A plain decimal without exponent and without trailing zeros ("12.5", "3", "-0.25").
std::string FormatPlainNumber(double d);
// The number read from the start of a text, as the host language's Val does (blanks skipped,
// sign, digits, one point, exponent); 0 when the text does not begin with a number.
double LeadingNumber(std::string_view text);
// Converts a value to the kind that a field of the given ADO type holds.
Value CoerceToType(const Value& v, int ado_type);

}  // namespace talvex::db
