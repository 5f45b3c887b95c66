// The text order of the embedded database (letter case and trailing blanks ignored) compares
// eight bytes at a time; these tests hold it to the plain byte-by-byte order it replaces, over
// texts that mix Chinese, Latin letters of both cases, blanks and digits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "util/text.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {

// The order as it was first written: byte by byte after lowering A..Z.
int ByteByByte(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Sign(int c) { return (c > 0) - (c < 0); }

// Texts whose first difference falls before, on and after an eight-byte boundary, in a letter of
// either case, a digit, a blank, a Chinese byte or the end of the shorter text.
const std::vector<std::string>& Table() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> base = {
        "",
        " ",
        "a",
        "A",
        "Z",
        "z",
        "[",
        "@",
        "`",
        "{",
        "0",
        "9",
        "面料",
        "辅料",
        "华纺布业",
        "S001",
        "s001",
        "S001 ",
        "S0010",
        "PO-2026-000123",
        "po-2026-000123",
        "PO-2026-000124",
        "PO-2026-00012",
        "PO-2026-00012A",
        "PO-2026-00012a",
        "PO-2026-00012z",
        "PO-2026-00012[",
        "Abcdefgh",
        "ABCDEFGH",
        "abcdefgH",
        "abcdefgI",
        "abcdefg@",
        "abcdefgh面料",
        "ABCDEFGH辅料",
        "abcdefghi",
        "O'Neil 辅料",
        "o'neil 辅料",
        "O'Neil  辅料",
        "涤纶 75D/72F 半光",
        "涤纶 75d/72f 半光",
        "涤纶 75D/72F 全光",
        "COTTON 40S/1 精梳 ABC",
        "cotton 40s/1 精梳 abd",
        "1234567890123456",
        "1234567890123457",
        "12345678901234567",
        "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F",
        "\xC0\xC1\xDA\xDB\xE0\xFA\xFF\x80",
    };
    std::vector<std::string> out = base;
    // The same texts moved across the boundary by a common beginning of 1 to 9 bytes.
    for (const char* head : {"X", "xYz", "面", "1234567", "MATERIAL-"})
      for (const auto& s : base) out.push_back(head + s);
    return out;
  }();
  return t;
}

}  // namespace

TEST(Collation, EightBytesAtATimeOrderAsByteByByte) {
  const auto& t = Table();
  for (const auto& a : t)
    for (const auto& b : t) {
      SCOPED_TRACE("'" + a + "' against '" + b + "'");
      EXPECT_EQ(Sign(CompareTextNoCase(a, b)), Sign(ByteByByte(a, b)));
    }
}

// The database's collation on a table of these texts: Order By gives the byte-by-byte order of
// the texts without trailing blanks, and Group By puts together what that order calls equal.
TEST(Collation, TableOrdersAndGroupsAsByteByByte) {
  std::string path =
      (fs::temp_directory_path() / ("talvex_collation_" + std::to_string(::getpid()) + ".db"))
          .string();
  fs::remove(path);
  auto conn = db::OpenSqlite(path);
  conn->Execute("Create Table T (K int, S varchar(40))");
  const auto& t = Table();
  conn->BeginTrans();
  for (size_t i = 0; i < t.size(); ++i)
    conn->Execute("Insert Into T Values(" + std::to_string(i) + ",'" + DoubleQuotes(t[i]) + "')");
  conn->CommitTrans();

  auto key = [](const std::string& s) { return std::string(TrimRightBlanks(s)); };
  std::vector<size_t> expected(t.size());
  for (size_t i = 0; i < t.size(); ++i) expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](size_t x, size_t y) { return ByteByByte(key(t[x]), key(t[y])) < 0; });
  db::Recordset rs = conn->Open("Select K From T Order By S, K");
  std::vector<size_t> got;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    got.push_back(static_cast<size_t>(rs.Get(0).AsInt()));
  EXPECT_EQ(got, expected);

  size_t groups = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    if (i == 0 || ByteByByte(key(t[expected[i - 1]]), key(t[expected[i]])) != 0) ++groups;
  db::Recordset g = conn->Open("Select S, Count(*) From T Group By S");
  EXPECT_EQ(g.RecordCount(), static_cast<long>(groups));
  conn->Close();
  fs::remove(path);
}
