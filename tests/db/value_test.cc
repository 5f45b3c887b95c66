#include <gtest/gtest.h>

#include "db/value.h"

using namespace talvex::db;

TEST(Value, PlainNumbersAndLeadingNumbers) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {{12.50, "12.5"}, {3, "3"}, {-0.25, "-0.25"}, {0, "0"},
               {1234567.125, "1234567.125"}, {1e20, "100000000000000000000"}, {0.1 + 0.2, "0.3"}};
  for (const auto& c : cases) EXPECT_EQ(FormatPlainNumber(c.in), c.out) << c.in;

  EXPECT_DOUBLE_EQ(LeadingNumber("12.50kg"), 12.5);
  EXPECT_DOUBLE_EQ(LeadingNumber("  -3.5e2x"), -350);
  EXPECT_DOUBLE_EQ(LeadingNumber("abc"), 0);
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
  EXPECT_EQ(Value(3.5).AsInt(), 4);
}
