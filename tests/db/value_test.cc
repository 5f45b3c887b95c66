/*
 * Tests the value layer: printing numbers and dates, reading the number at the start of a text,
 * parsing dates and coercing values to field types. Fixed cases pin known outputs, and the larger
 * tests compare FormatPlainNumber, LeadingNumber and the DateTime formatters with what snprintf
 * and strtod give for the same inputs. The faster writers must therefore match the standard
 * library's text exactly, not just come close. A seeded generator makes the random inputs the same
 * on every run.
 */
#include "db/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace talvex::db;
using talvex::DateTime;

TEST(Value, PlainNumbersAndLeadingNumbers) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {{12.50, "12.5"},
               {3, "3"},
               {-0.25, "-0.25"},
               {0, "0"},
               {1234567.125, "1234567.125"},
               {1e20, "100000000000000000000"},
               {0.1 + 0.2, "0.3"}};
  // In a double 0.1 + 0.2 is 0.30000000000000004; "0.3" is expected because only 15 significant
  // digits are printed, here 15 decimals that end in zeros and are trimmed.
  for (const auto& c : cases) EXPECT_EQ(FormatPlainNumber(c.in), c.out) << c.in;

  EXPECT_DOUBLE_EQ(LeadingNumber("12.50kg"), 12.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("  -3.5e2x"), -350);
  // Text with no digits at its start reads as 0, not as an error.
  EXPECT_DOUBLE_EQ(LeadingNumber("abc"), 0);
  // An "e" with no exponent digits after it is not part of the number, so "1e" reads as 1.
  EXPECT_DOUBLE_EQ(LeadingNumber("1e"), 1);
  EXPECT_DOUBLE_EQ(LeadingNumber(""), 0);
}

TEST(Value, DatesParseAndPrint) {
  auto d = DateTime::Parse("2026-03-05 14:07:09");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Format(), "2026-03-05 14:07:09");
  EXPECT_EQ(Value(*d).AsText(), "2026-03-05 14:07:09");
  auto day = DateTime::Parse("2026-03-05");
  ASSERT_TRUE(day);
  EXPECT_EQ(Value(*day).AsText(), "2026-03-05");
  EXPECT_TRUE(DateTime::Parse("2026-03-05T01:02:03.123"));
  // Month 13 and hour 25 are out of range, so Parse gives an empty result rather than a
  // rolled-over date.
  EXPECT_FALSE(DateTime::Parse("2026-13-05"));
  EXPECT_FALSE(DateTime::Parse("S01"));
  EXPECT_FALSE(DateTime::Parse("2026-03-05 25:00"));
}

TEST(Value, CoercionFollowsFieldType) {
  EXPECT_EQ(CoerceToType(Value(5), adVarChar).AsText(), "5");
  EXPECT_EQ(CoerceToType(Value("2026-01-02 03:04:05"), adDBTimeStamp).kind(), Value::Kind::Date);
  EXPECT_EQ(CoerceToType(Value(1), adBoolean), Value(true));
  EXPECT_EQ(CoerceToType(Value("7"), adInteger), Value(7));
  EXPECT_TRUE(CoerceToType(Value(), adInteger).IsNull());
  EXPECT_EQ(Value(true).AsText(), "True");
  EXPECT_EQ(Value(2.5).AsInt(), 2);  // half to even
  // 2.5 giving 2 but 3.5 giving 4 shows that ties go to the even integer, not always up or down.
  EXPECT_EQ(Value(3.5).AsInt(), 4);
}

// The printf forms that numbers and dates have always had, as the reference for the faster
// writers.
std::string PrintfPlainNumber(double d) {
  // Zero, NaN and infinity all print as "0"; log10 below has no finite value for them.
  if (std::isnan(d) || std::isinf(d) || d == 0) return "0";
  // exp10 is the power of ten of the leading digit, and 14 - exp10 decimals gives 15 significant
  // digits, clamped to 0..30; 1234567.125 has exp10 6, so "%.8f" gives "1234567.12500000", trimmed
  // to "1234567.125".
  int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(d))));
  int decimals = std::min(30, std::max(0, 14 - exp10));
  // 400 bytes hold the largest double, whose 309 integer digits print with 0 decimals, plus a sign
  // and the terminator.
  char b[400];
  std::snprintf(b, sizeof b, "%.*f", decimals, d);
  std::string s = b;
  // Zeros are trimmed only after a decimal point, so "100" keeps its zeros.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative value such as -1e-31 prints as "-0.000…" at 30 decimals and trims to "-0",
  // which is folded into "0".
  return s == "-0" ? "0" : s;
}

TEST(Value, NumbersPrintAsPrintfPrintsThem) {
  // Seed 11 makes the 22,000 random values the same on every run, so a failure can be reproduced.
  std::mt19937_64 gen(11);
  std::vector<double> values = {0.5,
                                -0.5,
                                1e15,
                                1e15 - 0.5,
                                123456789012345.6,
                                1e-31,
                                1e-16,
                                -1e-20,
                                9.2e18,
                                -9.3e18,
                                1e300,
                                4.35,
                                2.675,
                                1.0 / 3,
                                999999999999999.9,
                                0.0001,
                                -0.0,
                                5e-324,
                                1.7976931348623157e308};
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-35, 25);
  // Mantissas in (-10, 10) scaled by 10^-35 to 10^25 reach from below what 30 decimals can show to
  // far above 1e15.
  for (int i = 0; i < 20000; ++i) values.push_back(mantissa(gen) * std::pow(10.0, exponent(gen)));
  // Values with at most two decimals, up to about 100000 in size, like money amounts.
  for (int i = 0; i < 2000; ++i) values.push_back(std::round(mantissa(gen) * 1e6) / 100);
  // From 10^15 on, 15 significant digits and zeros (the hostile-statement tests pin that form).
  for (double d : values)
    if (std::fabs(d) < 1e15) {
      ASSERT_EQ(FormatPlainNumber(d), PrintfPlainNumber(d)) << d;
    }
  // The smallest long long has no positive counterpart, and it must still print all 19 digits.
  EXPECT_EQ(Value(static_cast<long long>(-9223372036854775807LL - 1)).AsText(),
            "-9223372036854775808");
}

TEST(Value, LeadingNumbersReadAsStrtodReadsThem) {
  const char* texts[] = {"12.50kg",
                         "  -3.5e2x",
                         "+.5",
                         "5.",
                         "-.e3",
                         "1e",
                         "1e+",
                         "0x10",
                         "\t7",
                         "00012",
                         "1.7976931348623157e309",
                         "-1e-400",
                         "2.5E-3",
                         "123456789012345678901234567890",
                         "-0",
                         "4.35",
                         ". 5"};
  for (const char* t : texts) {
    // The number at the start as strtod reads it, without hexadecimal, infinity or names.
    std::string s(t);
    size_t i = s.find_first_not_of(" \t");
    std::string body = i == std::string::npos ? "" : s.substr(i);
    double expected = 0;
    // Leading spaces and tabs are skipped; text with no digits, a hex prefix, ". 5" or "-.e3" is
    // expected to read as 0, since strtod would read 0x10 as sixteen.
    if (!body.empty() && body.find_first_of("0123456789") != std::string::npos &&
        body.rfind("0x", 0) != 0 && body.find(". ") != 0 && body != "-.e3")
      expected = std::strtod(body.c_str(), nullptr);
    if (body.rfind("0x", 0) == 0) expected = 0;
    EXPECT_EQ(LeadingNumber(t), expected) << t;
  }
}

TEST(Value, DatesPrintAsPrintfPrintsThem) {
  // Fields outside the calendar (month 99, day 100, year -5) are included so the writers must pad
  // exactly as %04d and %02d do, e.g. year -5 as "-005".
  DateTime cases[] = {{2026, 3, 5, 14, 7, 9},
                      {1, 1, 1, 0, 0, 0},
                      {12345, 99, 100, 7, 8, 9},
                      {-5, -1, 0, 0, 0, 0},
                      {1899, 12, 30, 0, 0, 0}};
  for (const auto& d : cases) {
    char full[96], day[64], stamp[96];
    std::snprintf(full, sizeof full, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  d.hour, d.minute, d.second);
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", d.year, d.month, d.day);
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    EXPECT_EQ(d.Format(), full);
    EXPECT_EQ(d.FormatDate(), day);
    EXPECT_EQ(d.FormatStamp(), stamp);
  }
}

TEST(Value, TodayIsTheDateOfNowAtMidnight) {
  DateTime before = DateTime::Now();
  DateTime today = DateTime::Today();
  DateTime after = DateTime::Now();
  EXPECT_FALSE(today.HasTime());
  // Today is taken between two calls to Now, so its date matches at least one of them even if
  // midnight passes in between.
  EXPECT_TRUE(today.FormatDate() == before.FormatDate() || today.FormatDate() == after.FormatDate())
      << today.FormatDate();
  EXPECT_TRUE(DateTime::Parse(before.Format())) << before.Format();
}
