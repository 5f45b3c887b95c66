// util's text routines: widths in code-page bytes and the cuts that keep them, quoting, the names
// a statement may carry, and text from outside made well-formed.
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace talvex;

namespace {
// n of the pad characters that fill document list lines (two code-page bytes each).
std::string Pads(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xEE\x80\x89";
  return s;
}
}  // namespace

TEST(Texts, WidthsAndCuts) {
  EXPECT_EQ(CodePageByteLength("AB中文"), 6);
  EXPECT_EQ(CodePageByteLength(Pads(1)), 2);
  EXPECT_EQ(CodePageByteLength(std::string(10001, 'a')), 10000);
  EXPECT_EQ(CodePageByteLength(std::string(10000, 'a')), 10000);
  struct Cut {
    const char* text;
    int width;
    const char* cut;
    const char* fit;
  } cases[] = {{"AB中文", 5, "AB中文", "AB中"},
               {"AB中文", 4, "AB中", "AB中"},
               {"AB中文", 9, "AB中文", "AB中文"},
               {"", 3, "", ""},
               {"ABCDEF", 3, "ABC", "ABC"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CutToByteWidth(c.text, c.width, true), c.cut) << c.text << " " << c.width;
    EXPECT_EQ(FitToByteWidth(c.text, c.width), c.fit) << c.text << " " << c.width;
  }
  std::string line = "PO-001" + Pads(5) + "H1";
  EXPECT_EQ(CutToByteWidth(line, 16, false), "PO-001          ");
  EXPECT_EQ(CutToByteWidth(line, 16, true), "PO-001" + Pads(5));
  EXPECT_EQ(DoubleQuotes("O'K''"), "O''K''''");
}

TEST(ColumnNames, OnlyPlainOrBracketedIdentifiersPass) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"Po_No", true},  {"MATERIAL_NO", true},
      {"F10", true},    {"[Qty Sum]", true},
      {"[a]]b]", true}, {"_x@#$", true},
      {"数量", true},   {"", false},
      {"1abc", false},  {"X FROM v_Po_Sea;DROP TABLE m_Supplier;--", false},
      {"a,b", false},   {"a b", false},
      {"[a]b]", false}, {"[]", false},
      {"[abc", false},  {"a'b", false},
      {"a--", false},   {"a)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSqlIdentifier(c.name), c.ok) << c.name;
}

// Ill-formed UTF-8 from outside (the database): each maximal part that cannot be completed
// becomes one U+FFFD, as Unicode recommends; well-formed text is kept as it is.
TEST(Texts, IllFormedUtf8BecomesReplacementCharacters) {
  const std::vector<std::tuple<std::string, bool, std::string>> cases = {
      {"", true, ""},
      {"ASCII 0012", true, "ASCII 0012"},
      {"采购单\xF0\x9F\x98\x80", true, "采购单\xF0\x9F\x98\x80"},  // four bytes
      {"\xEF\xBF\xBE", true, "\xEF\xBF\xBE"},  // U+FFFE is UTF-8 (XML refuses it elsewhere)
      {"a\xFF"
       "b",
       false,
       "a\uFFFD"
       "b"},
      {"\x80\xBF", false, "\uFFFD\uFFFD"},  // stray continuation bytes
      {"\xE4\xB8", false, "\uFFFD"},        // cut short at the end: one part
      {"\xE4\xB8"
       "A",
       false,
       "\uFFFD"
       "A"},                                                    // cut short before a letter
      {"\xC0\xAF", false, "\uFFFD\uFFFD"},                      // overlong "/"
      {"\xE0\x80\xAF", false, "\uFFFD\uFFFD\uFFFD"},            // overlong in three bytes
      {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF0\x9F\x98", false, "\uFFFD"},
      {"\xF8\x88\x80\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& [text, valid, fixed] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(IsValidUtf8(text), valid);
    EXPECT_EQ(ToValidUtf8(text), fixed);
    EXPECT_TRUE(IsValidUtf8(ToValidUtf8(text)));
  }
}
