// The compact storage of recordsets: every kind of value comes back as it went in, through
// appends, edits and clones; sorting by precomputed keys orders rows as the value comparison
// does; fields are retyped in place.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "db/column_store.h"
#include "db/recordset.h"
#include "util/error.h"
#include "util/text.h"

using namespace talvex::db;
using talvex::DateTime;

namespace {

std::vector<Value> EveryKind() {
  using namespace std::string_literals;
  return {Value(),
          Value(true),
          Value(false),
          Value(0),
          Value(-1),
          Value(static_cast<long long>(LLONG_MIN)),
          Value(static_cast<long long>(LLONG_MAX)),
          Value(0.1),
          Value(-2.5e300),
          Value(""),
          Value("a"),
          Value("a\0b"s),
          Value("采购单号 O'Brien"),
          Value(std::string(300, 'x')),
          Value(std::string(20000, 'y')),  // longer than an arena chunk
          Value(DateTime{2026, 1, 5, 0, 0, 0}),
          Value(DateTime{2026, 12, 31, 23, 59, 59}),
          Value(DateTime{40000, 1, 1, 0, 0, 0}),  // beyond the packed form
          Value(DateTime{-1, 300, 1, 0, 0, 0})};
}

// Rows whose cells run through every kind in every column, enough of them for many chunks.
Recordset Filled(int rows) {
  Recordset rs({{"A", adVarChar, 50}, {"B", adVarChar, 50}, {"C", adInteger, 0}});
  auto kinds = EveryKind();
  for (int r = 0; r < rows; ++r)
    rs.AppendRow({kinds[r % kinds.size()], kinds[(r * 7) % kinds.size()], Value(r)});
  return rs;
}

TEST(RecordsetStorage, EveryKindComesBackAsStored) {
  auto kinds = EveryKind();
  Recordset rs = Filled(5000);
  ASSERT_EQ(rs.RecordCount(), 5000);
  int r = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r) {
    const Value& a = kinds[r % kinds.size()];
    const Value& b = kinds[(r * 7) % kinds.size()];
    ASSERT_EQ(rs.Get(0), a) << "row " << r << ": " << a.AsText().substr(0, 40);
    ASSERT_EQ(rs.Get(0).kind(), a.kind()) << r;
    ASSERT_EQ(rs.Get("b"), b) << r;
    ASSERT_EQ(rs.Get(2).AsInt(), r);
  }
}

TEST(RecordsetStorage, EditsThroughClonesKeepOtherCellsAndEarlierReads) {
  Recordset rs = Filled(200);
  Recordset clone = rs.Clone();
  clone.SetSort("C DESC");
  // Rewrite every text of column A many times over through the clone.
  for (int round = 0; round < 5; ++round)
    for (clone.MoveFirst(); !clone.Eof(); clone.MoveNext())
      clone.Set("A", "round " + std::to_string(round) + " row " + clone.Get(2).AsText());
  clone.MoveFirst();
  Value read = rs.Get(0);  // row 0 of the natural order
  rs.Set(0, "changed");
  rs.Update();
  EXPECT_EQ(read.AsText(), "round 4 row 0");
  EXPECT_EQ(rs.Get(0).AsText(), "changed");
  auto kinds = EveryKind();
  int r = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r) {
    if (r > 0) {
      EXPECT_EQ(rs.Get(0).AsText(), "round 4 row " + std::to_string(r));
    }
    EXPECT_EQ(rs.Get(1), kinds[(r * 7) % kinds.size()]) << r;
  }
  // A new row through the clone lands in its sorted place and in the shared rows.
  clone.AddNew();
  clone.Set("A", Value(DateTime{2030, 2, 3, 4, 5, 6}));
  clone.Set("C", 1000);
  clone.Update();
  EXPECT_EQ(clone.AbsolutePosition(), 1);
  EXPECT_EQ(rs.RecordCount(), 201);
  rs.MoveLast();
  EXPECT_EQ(rs.Get(0).AsText(), "2030-02-03 04:05:06");
}

// The order that sorting must give: nulls first, numbers by value, texts without letter case,
// dates in time order, booleans false first.
int Reference(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  if (a.IsNumber() && b.IsNumber())
    return a.AsDouble() < b.AsDouble() ? -1 : (b.AsDouble() < a.AsDouble() ? 1 : 0);
  if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date)
    return *a.AsDate() < *b.AsDate() ? -1 : (*b.AsDate() < *a.AsDate() ? 1 : 0);
  if (a.kind() == Value::Kind::Boolean && b.kind() == Value::Kind::Boolean)
    return static_cast<int>(a.AsBool()) - static_cast<int>(b.AsBool());
  return talvex::CompareTextNoCase(a.AsText(), b.AsText());
}

TEST(RecordsetStorage, SortOrdersAsTheValuesCompare) {
  std::mt19937 gen(7);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  // Texts that share long prefixes and differ in letter case, with and without a NUL byte.
  const char* texts[] = {
      "po2601", "PO2601", "po26010000001", "PO26010000002", "po2601000000", "", "采购", "采购单号",
      "Z",      "a"};
  Recordset rs({{"Seq", adInteger, 0},
                {"N", adDouble, 0},
                {"T", adVarChar, 20},
                {"D", adDBTimeStamp, 0},
                {"B", adBoolean, 0}});
  for (int r = 0; r < 3000; ++r) {
    std::vector<Value> row(5);
    row[0] = Value(r);
    if (pick(6) != 0) row[1] = pick(2) ? Value(pick(50) - 25) : Value(pick(100) / 4.0);
    if (pick(8) != 0) row[2] = Value(texts[pick(10)]);
    if (pick(20) == 0) row[2] = Value(std::string("PO2601\0x", 8));
    if (pick(5) != 0)
      row[3] = Value(DateTime{2025 + pick(2), 1 + pick(12), 1 + pick(3), pick(2), 0, 0});
    if (pick(4) != 0) row[4] = Value(pick(2) == 1);
    rs.AppendRow(row);
  }
  struct Case {
    const char* sort;
    std::vector<std::pair<int, bool>> keys;  // field, descending
  } cases[] = {{"T", {{2, false}}},
               {"T DESC, N", {{2, true}, {1, false}}},
               {"[N] DESC", {{1, true}}},
               {"D, T", {{3, false}, {2, false}}},
               {"B DESC, D DESC", {{4, true}, {3, true}}}};
  for (const auto& c : cases) {
    rs.SetSort(c.sort);
    ASSERT_EQ(rs.RecordCount(), 3000);
    std::vector<std::vector<Value>> rows;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      rows.push_back({rs.Get(0), rs.Get(1), rs.Get(2), rs.Get(3), rs.Get(4)});
    std::vector<bool> seen(3000);
    for (const auto& row : rows) seen[row[0].AsInt()] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 3000) << c.sort;
    for (size_t i = 1; i < rows.size(); ++i) {
      int order = 0;
      for (auto [f, desc] : c.keys) {
        int k = Reference(rows[i - 1][f], rows[i][f]);
        if (k != 0) {
          order = desc ? -k : k;
          break;
        }
      }
      // Out of order, or equal keys not in their natural order (the sort is stable).
      ASSERT_TRUE(order < 0 || (order == 0 && rows[i - 1][0].AsInt() < rows[i][0].AsInt()))
          << c.sort << " at " << i;
    }
  }
  // A field of mixed kinds compares value by value: numbers with numbers, the rest as texts.
  Recordset mixed({{"M", adVarChar, 10}});
  for (Value v : {Value("x"), Value(2.5), Value(), Value(1), Value("3"), Value(2.5)})
    mixed.AppendRow({v});
  mixed.SetSort("M DESC");
  std::string order;
  for (mixed.MoveFirst(); !mixed.Eof(); mixed.MoveNext()) order += mixed.Get(0).AsText() + ",";
  EXPECT_EQ(order, "x,3,2.5,2.5,1,,");
}

TEST(RecordsetStorage, RetypeFieldConvertsTheValuesOfThatField) {
  Recordset rs({{"A", adVarChar, 1}, {"B", adVarChar, 1}});
  rs.AppendRow({Value(12), Value(3)});
  rs.AppendRow({Value("x"), Value(2.5)});
  rs.AppendRow({Value(), Value(4)});
  rs.RetypeField(0, {"A", adVarChar, 7});
  rs.RetypeField(1, {"B", adDouble, 0});
  EXPECT_EQ(rs.Field(0).size, 7);
  EXPECT_EQ(rs.Field(1).size, 8);
  rs.MoveFirst();
  EXPECT_EQ(rs.Get(0), Value("12"));
  EXPECT_EQ(rs.Get(1), Value(3.0));
  rs.MoveNext();
  EXPECT_EQ(rs.Get(0), Value("x"));
  rs.MoveNext();
  EXPECT_TRUE(rs.Get(0).IsNull());
  EXPECT_EQ(rs.Get(1).kind(), Value::Kind::Floating);
}

TEST(RecordsetStorage, FilterReadsTextCellsInPlace) {
  Recordset rs({{"Code", adVarChar, 10}, {"N", adInteger, 0}});
  for (const char* c : {"5", "05", "abc", "ABD", "b"}) rs.AppendRow({Value(c), Value(7)});
  rs.AppendRow({Value(), Value(12)});
  struct Case {
    const char* criteria;
    long count;
  } cases[] = {{"Code = 5", 1},    {"Code = 'ABC'", 1},         {"Code > 'abc'", 2},
               {"Code <> 'b'", 4}, {"Code LIKE 'ab_'", 2},      {"N LIKE '1*'", 1},
               {"Code = NULL", 1}, {"N = 7 AND Code >= 'A'", 3}};
  for (const auto& c : cases) {
    rs.SetFilter(c.criteria);
    EXPECT_EQ(rs.RecordCount(), c.count) << c.criteria;
  }
}

}  // namespace

// A text cell reads as a view of the stored text, the same text Get gives; any other kind gives
// no view. The views stay valid through later appends, edits of other rows and a shrink.
TEST(RecordsetStorage, TextViewsReadTextCellsInPlace) {
  auto kinds = EveryKind();
  Recordset rs = Filled(3000);
  std::vector<std::pair<std::string_view, std::string>> kept;
  int r = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r) {
    for (int f = 0; f < 3; ++f) {
      Value v = rs.Get(f);
      auto view = rs.TextView(f);
      ASSERT_EQ(view.has_value(), v.kind() == Value::Kind::Text) << r << "/" << f;
      if (!view) continue;
      ASSERT_EQ(*view, *v.text()) << r << "/" << f;
      if (r % 97 == 0) kept.emplace_back(*view, *v.text());
    }
  }
  ASSERT_FALSE(kept.empty());
  for (int k = 0; k < 4000; ++k)
    rs.AppendRow({Value(std::string(k % 300, 'z')), Value(), Value(k)});
  rs.MoveFirst();
  rs.Set(0, Value("replaced"));
  rs.Update();
  rs.ShrinkToFit();
  for (const auto& [view, text] : kept) ASSERT_EQ(view, text);
  // The first row now reads its new text; a row being edited reads its edit.
  rs.MoveFirst();
  EXPECT_EQ(rs.TextView(0), std::optional<std::string_view>("replaced"));
  rs.Set(1, Value("editing"));
  EXPECT_EQ(rs.TextView(1), std::optional<std::string_view>("editing"));
  rs.Set(1, Value());
  EXPECT_FALSE(rs.TextView(1).has_value());
  rs.CancelUpdate();
  EXPECT_THROW(rs.TextView(3), talvex::Error);
  rs.MoveLast();
  rs.MoveNext();
  EXPECT_THROW(rs.TextView(0), talvex::Error);
  EXPECT_EQ(rs.RecordCount(), 7000);
}

// Rows in blocks: every row reads back what went in, across block ends, with and without room
// reserved beforehand, after rows are changed and after the room is given back.
TEST(RecordsetStorage, RowBlocksKeepEveryRowAcrossBlockEnds) {
  constexpr size_t kB = RowBlocks<uint64_t>::kBlockRows;
  for (size_t n : {size_t{0}, size_t{1}, kB - 1, kB, kB + 1, 3 * kB + 7}) {
    for (size_t reserved : {size_t{0}, n / 2, n, 2 * n + 1}) {
      RowBlocks<uint64_t> rows;
      rows.reserve(reserved);
      for (size_t i = 0; i < n; ++i) rows.push_back(i * 2654435761u);
      ASSERT_EQ(rows.size(), n);
      for (size_t i = 0; i < n; i += 3) rows[i] = ~rows[i];
      rows.shrink_to_fit();
      for (size_t i = 0; i < n; ++i) {
        uint64_t want = i * 2654435761u;
        ASSERT_EQ(rows[i], i % 3 == 0 ? ~want : want) << n << " " << reserved << " " << i;
      }
      rows.push_back(7);
      ASSERT_EQ(rows[n], 7u);
    }
  }
}

namespace {

// The texts of one column by row: repeated, distinct, empty, null (nullopt) and longer than an
// arena chunk, in a pattern that mixes them.
std::vector<std::optional<std::string>> ColumnTexts(const std::string& pattern, int rows) {
  std::vector<std::optional<std::string>> out;
  for (int r = 0; r < rows; ++r) {
    switch (pattern[r % pattern.size()]) {
      case 'r':  // one of a few repeated texts
        out.push_back("供应商" + std::to_string(r % 5));
        break;
      case 'd':  // a text no other row has
        out.push_back("PO" + std::to_string(1000000 + r));
        break;
      case 'e':
        out.push_back("");
        break;
      case 'n':
        out.push_back(std::nullopt);
        break;
      case 'l':  // long, and repeated
        out.push_back(std::string(9000 + r % 2, 'L'));
        break;
    }
  }
  return out;
}

}  // namespace

// Appended texts read back exactly, whatever mix of repeated, distinct, empty, null and long texts
// a column holds, through Append (a Value) and AppendText alike; an equal text appended again
// reads from the bytes already stored.
TEST(RecordsetStorage, RepeatedTextsReadBackAndShareTheirBytes) {
  struct Case {
    const char* pattern;
    int rows;
  } cases[] = {{"r", 5000}, {"d", 5000}, {"rrrd", 20000}, {"ddddr", 20000}, {"renl", 3000},
               {"e", 100},  {"n", 100},  {"l", 40},       {"rdenl", 9000},  {"rrrrrrrrrd", 50000}};
  for (const auto& c : cases) {
    auto texts = ColumnTexts(c.pattern, c.rows);
    for (bool through_value : {false, true}) {
      ColumnStore col;
      for (const auto& t : texts) {
        if (!t)
          through_value ? col.Append(Value()) : col.AppendNull();
        else
          through_value ? col.Append(Value(*t)) : col.AppendText(*t);
      }
      ASSERT_EQ(col.size(), texts.size());
      std::vector<std::string_view> first(5);
      for (size_t r = 0; r < texts.size(); ++r) {
        ASSERT_EQ(col.IsNullAt(r), !texts[r]) << c.pattern << " " << r;
        if (!texts[r]) continue;
        ASSERT_EQ(col.KindAt(r), Value::Kind::Text);
        ASSERT_EQ(col.TextAt(r), *texts[r]) << c.pattern << " " << r;
        ASSERT_EQ(col.Get(r), Value(*texts[r])) << c.pattern << " " << r;
        if (c.pattern == std::string("r")) {
          auto& f = first[r % 5];
          if (f.data() == nullptr) f = col.TextAt(r);
          EXPECT_EQ(col.TextAt(r).data(), f.data()) << r;
        }
      }
    }
  }
  // Few distinct texts take few bytes; distinct ones take their own.
  ColumnStore repeated, distinct;
  for (const auto& t : ColumnTexts("r", 50000)) repeated.AppendText(*t);
  for (const auto& t : ColumnTexts("d", 50000)) distinct.AppendText(*t);
  EXPECT_LT(repeated.ArenaBytes(), 1024u);
  EXPECT_GE(distinct.ArenaBytes(), 50000u * 10);
}

// A cell set to a new text gets bytes of its own: the other rows that shared the old text, their
// earlier views and the clones of the recordset keep reading it; a row set back to the old text
// reads it again.
TEST(RecordsetStorage, SettingASharedTextLeavesTheRowsThatShareIt) {
  Recordset rs({{"Supplier", adVarChar, 20}, {"N", adInteger, 0}});
  for (int r = 0; r < 300; ++r) rs.AppendRow({Value(r % 3 ? "宏达" : "Acme"), Value(r)});
  rs.ShrinkToFit();
  Recordset clone = rs.Clone();
  clone.SetSort("N DESC");
  rs.MoveFirst();
  rs.MoveNext();  // row 1: 宏达, as rows 2, 4, 5, ...
  std::string_view before = *rs.TextView(0);
  rs.Set("Supplier", Value("新供应商"));
  rs.Update();
  EXPECT_EQ(rs.Get(0), Value("新供应商"));
  EXPECT_EQ(before, "宏达");
  long changed = 0;
  for (clone.MoveFirst(); !clone.Eof(); clone.MoveNext()) {
    long n = static_cast<long>(clone.Get(1).AsInt());
    std::string want = n == 1 ? "新供应商" : (n % 3 ? "宏达" : "Acme");
    ASSERT_EQ(clone.Get(0).AsText(), want) << n;
    changed += want == "新供应商";
  }
  EXPECT_EQ(changed, 1);
  // An edit through the clone of a row sharing Acme; then row 1 back to 宏达.
  clone.SetFilter("N = 3");
  clone.Set(0, Value("Zeta"));
  clone.Update();
  rs.Set(0, Value("宏达"));
  rs.Update();
  clone.SetFilter("");
  clone.SetSort("");
  for (clone.MoveFirst(); !clone.Eof(); clone.MoveNext()) {
    long n = static_cast<long>(clone.Get(1).AsInt());
    ASSERT_EQ(clone.Get(0).AsText(), n == 3 ? "Zeta" : (n % 3 ? "宏达" : "Acme")) << n;
  }
  // New rows after the shrink still read back.
  rs.AddNew();
  rs.Set(0, Value("Acme"));
  rs.Update();
  EXPECT_EQ(rs.Get(0), Value("Acme"));
  EXPECT_EQ(clone.RecordCount(), 301);
}

// Rows appended a cell at a time read back as the same rows appended as Values: every kind in one
// column, a field left without a cell null; a second cell for one field of a row is refused.
TEST(RecordsetStorage, RowsAppendedCellByCellReadAsRowsOfValues) {
  auto kinds = EveryKind();
  std::vector<FieldDef> fields = {{"A", adVarChar, 50}, {"B", adVarChar, 50}, {"C", adInteger, 0}};
  Recordset by_value(fields), by_cell(fields);
  Recordset clone = by_cell.Clone();
  for (size_t r = 0; r < 3 * kinds.size(); ++r) {
    const Value& v = kinds[r % kinds.size()];
    by_value.AppendRow({v, Value(), Value(static_cast<long long>(r))});
    // Field B gets no cell; C comes before A.
    by_cell.AppendIntCell(2, static_cast<int64_t>(r));
    switch (v.kind()) {
      case Value::Kind::Null:
        by_cell.AppendNullCell(0);
        break;
      case Value::Kind::Integer:
        by_cell.AppendIntCell(0, v.AsInt());
        break;
      case Value::Kind::Floating:
        by_cell.AppendDoubleCell(0, v.AsDouble());
        break;
      case Value::Kind::Text:
        by_cell.AppendTextCell(0, *v.text());
        break;
      case Value::Kind::Date:
        by_cell.AppendDateCell(0, *v.AsDate());
        break;
      case Value::Kind::Boolean:
        by_cell.AppendCell(0, v);
        break;
    }
    by_cell.EndRow();
  }
  EXPECT_THROW(by_cell.AppendTextCell(3, "x"), talvex::Error);
  by_cell.AppendTextCell(1, "once");
  EXPECT_THROW(by_cell.AppendTextCell(1, "twice"), talvex::Error);
  by_cell.EndRow();
  by_value.AppendRow({Value(), Value("once")});
  ASSERT_EQ(clone.RecordCount(), by_value.RecordCount());
  for (clone.MoveFirst(), by_value.MoveFirst(); !by_value.Eof();
       clone.MoveNext(), by_value.MoveNext()) {
    for (int f = 0; f < 3; ++f) {
      ASSERT_EQ(clone.Get(f), by_value.Get(f)) << by_value.AbsolutePosition() << "/" << f;
      ASSERT_EQ(clone.Get(f).kind(), by_value.Get(f).kind());
    }
  }
}

// A column keeps what every cell holds through the changes of its layout: texts and nulls
// first (one kind, four-byte places), then another kind appended or set in their midst, a cell
// set to null or back; compared cell by cell with the values it was given.
TEST(RecordsetStorage, ColumnsReadBackThroughChangesOfKind) {
  struct Step {
    size_t row;  // where a value is set; npos: appended
    Value value;
  };
  const size_t npos = std::string::npos;
  auto text = [](size_t r) { return Value("品名" + std::to_string(r % 7)); };
  struct Case {
    const char* name;
    size_t rows;  // rows of texts (every fifth null) appended first
    std::vector<Step> steps;
  } cases[] = {
      {"texts only", 9000, {}},
      {"an integer appended", 9000, {{npos, Value(42)}, {npos, text(1)}}},
      {"a date appended", 5000, {{npos, Value(DateTime{2026, 5, 6, 7, 8, 9})}}},
      {"a number set", 5000, {{4097, Value(2.5)}, {3, Value()}}},
      {"null set then text", 300, {{1, Value()}, {4, Value("x")}}},
      {"all null then a kind", 0, {{npos, Value()}, {npos, Value()}, {1, Value(7)}}},
      {"a long text", 100, {{npos, Value(std::string(70000, 'q'))}, {2, Value(true)}}},
      {"wide dates",
       0,
       {{npos, Value(DateTime{40000, 1, 1, 0, 0, 0})}, {npos, Value()}, {1, Value("t")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnStore col;
    std::vector<Value> want;
    for (size_t r = 0; r < c.rows; ++r) {
      want.push_back(r % 5 == 4 ? Value() : text(r));
      if (r % 2)
        col.Append(want.back());
      else if (want.back().IsNull())
        col.AppendNull();
      else
        col.AppendText(*want.back().text());
    }
    for (const auto& s : c.steps) {
      if (s.row == npos) {
        col.Append(s.value);
        want.push_back(s.value);
      } else {
        col.Set(s.row, s.value);
        want[s.row] = s.value;
      }
    }
    col.ShrinkToFit();
    ASSERT_EQ(col.size(), want.size());
    for (size_t r = 0; r < want.size(); ++r) {
      ASSERT_EQ(col.Get(r), want[r]) << r;
      ASSERT_EQ(col.KindAt(r), want[r].kind()) << r;
      ASSERT_EQ(col.IsNullAt(r), want[r].IsNull()) << r;
      if (auto t = want[r].text()) {
        ASSERT_EQ(col.TextAt(r), *t) << r;
      }
      ASSERT_TRUE(col.Equals(r, want[r])) << r;
    }
  }
}

// Texts of one length that differ in a single byte, at every place and length up to past the
// longest compared in words, stay distinct: each reads back as appended, twice over.
TEST(RecordsetStorage, TextsDifferingInOneByteStayDistinct) {
  std::vector<std::string> texts;
  for (size_t n = 0; n <= 40; ++n) {
    std::string base(n, 'a');
    texts.push_back(base);
    for (size_t i = 0; i < n; ++i) {
      std::string t = base;
      t[i] = 'b';
      texts.push_back(t);
    }
  }
  ColumnStore col;
  for (int round = 0; round < 2; ++round)
    for (const auto& t : texts) col.AppendText(t);
  ASSERT_EQ(col.size(), 2 * texts.size());
  for (size_t r = 0; r < col.size(); ++r) ASSERT_EQ(col.TextAt(r), texts[r % texts.size()]) << r;
}
