/*
 * Checks the shared helper routines against a sample database or plain inputs: temporary table
 * names and export column and value texts, INI reading and writing, the library folder path, error
 * reports through a headless UI, filling and moving list items, rule captions and remark titles.
 * Tests built on WithSampleDb get a connection from OpenFreshSampleDb in SetUp before each test
 * body, so the rows one test deletes or updates are not meant to be seen by another. The number
 * and date tests derive their expected text by printing a value, reading the print back, printing
 * again and cutting the result to 20 bytes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/lists.h"
#include "common/remarks.h"
#include "common/settings.h"
#include "common/temp_tables.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "rules/rule_set.h"
#include "support/sample_fixture.h"
#include "util/atomic_file.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {
// gtest builds a new fixture for each TEST_F, so conn() dereferences the connection SetUp just
// opened and must not be called if that open failed.
struct WithSampleDb : ::testing::Test {
  void SetUp() override { connection = talvex::testing::OpenFreshSampleDb(); }
  db::ConnectionPtr connection;
  db::Connection& conn() { return *connection; }
};
}  // namespace

TEST_F(WithSampleDb, TemporaryTableNamesAndDrops) {
  // Two names asked for with the same argument must differ, and each must fit in the 15 characters
  // of the pattern string below.
  std::string a = NewTempTableName(conn(), 57), b = NewTempTableName(conn(), 57);
  EXPECT_TRUE(a.starts_with("##A57"));
  EXPECT_NE(a, b);  // one statement's two tables never share a name
  EXPECT_LE(a.size(), std::string("##A57HHMMSS1000").size());
  conn().Execute("Create Table " + a + " (X Int)");
  conn().Execute("Create Table " + b + " (X Int)");
  DropTableIfExists(conn(), a);
  // A select on the dropped table must raise talvex::Error, while the other table stays usable.
  EXPECT_THROW(conn().Open("Select * From " + a), talvex::Error);
  EXPECT_NO_THROW(conn().Open("Select * From " + b));
  DropTableIfExists(conn(), "##NotThere");  // only the test runs
  // The sample data gives 7; once DictSize is emptied the count is 0.
  EXPECT_EQ(GetMaxSizeCount(conn()), 7);
  conn().Execute("Delete From DictSize");
  EXPECT_EQ(GetMaxSizeCount(conn()), 0);
}

TEST(TempTables, ColumnDefinitionsAndValueItems) {
  using namespace db;
  FieldDef po{"PO_NO", adVarChar, 10};
  // The varchar width grows to the caption's width when that is wider: five caption characters
  // keep 10, six give 12, which is two bytes per character.
  EXPECT_EQ(TempColumnDefinition(po, adVarChar, "采购单号码"), "[PO_NO] varchar(10)");
  EXPECT_EQ(TempColumnDefinition(po, adVarChar, "采购单号码码"), "[PO_NO] varchar(12)");
  // A numeric of size 19 becomes varchar(20), an adChar keeps its own size even under a long
  // caption, and type 128 gives no definition at all.
  EXPECT_EQ(TempColumnDefinition({"Q", adNumeric, 19}, adNumeric, ""), "[Q] varchar(20)");
  EXPECT_EQ(TempColumnDefinition({"C", adChar, 8}, adChar, "很长很长很长的标题"), "[C] varchar(8)");
  EXPECT_EQ(TempColumnDefinition({"B", 128, 8}, 128, ""), "");
  // Each row pairs a field and value with the select item expected: a number without trailing
  // zeros, a null number as '0', a date reduced to its date part, and text trimmed with its quote
  // doubled.
  struct Item {
    FieldDef f;
    Value v;
    const char* out;
  } items[] = {
      {{"Price", adCurrency, 8}, Value(12.50), "'12.5' As Price"},
      {{"Q", adNumeric, 19}, Value(), "'0' As Q"},
      {{"D", adDBTimeStamp, 16}, Value(), "'' As D"},
      {{"D", adDBTimeStamp, 16},
       Value(*DateTime::Parse("2026-03-04 10:11:12")),
       "'2026-03-04' As D"},
      {{"P", adBoolean, 2}, Value(true), "'0' As P"},
      {{"N", adVarChar, 20}, Value("  O'K "), "'O''K' As N"},
      {{"N", adVarChar, 20}, Value(), "'' As N"},
  };
  for (const auto& i : items) EXPECT_EQ(TempValueItem(i.f, i.v, i.f.type), i.out);
  EXPECT_EQ(NullToZero(Value()), Value(0));
  EXPECT_EQ(NullToDefault(Value(), Value("x")), Value("x"));
}

TEST(Settings, IniValuesKeepTheRestOfTheFile) {
  std::string dir = talvex::testing::NewTempFolder("ini");
  std::string path = dir + "/host.ini";
  // The leading comment and the other section are written so the later checks can show that writes
  // leave them in place.
  std::ofstream(path)
      << "; host settings\r\n[Other]\r\nKeep=1\r\n[frmMain]\r\nWidth1 =  1200  \r\n";
  // Blanks around the key and around the value are dropped, so "Width1 =  1200  " reads as 1200.
  EXPECT_EQ(ReadIniValue("frmMain", "Width1", "0", path), "1200");
  EXPECT_EQ(ReadIniValue("frmMain", "Missing", "0", path), "0");
  EXPECT_EQ(ReadIniValue("frmMain", "Missing", "", path), "");
  EXPECT_EQ(ReadIniValue("x", "y", "d", dir + "/none.ini"), "d");
  // These writes add a key, overwrite one, and add a whole new section.
  WriteIniValue("frmMain", "Width2", "900", path);
  WriteIniValue("frmMain", "Width1", "1300", path);
  WriteIniValue("New", "Key", "值", path);
  EXPECT_EQ(ReadIniValue("Other", "Keep", "", path), "1");
  EXPECT_EQ(ReadIniValue("frmMain", "Width1", "", path), "1300");
  EXPECT_EQ(ReadIniValue("frmMain", "Width2", "", path), "900");
  EXPECT_EQ(ReadIniValue("New", "Key", "", path), "值");
  std::string long_value(300, 'x');
  WriteIniValue("frmMain", "Long", long_value, path);
  // A value of 300 bytes reads back as 255; 200 two-byte characters read back as 254 bytes,
  // because 255 would split the last character.
  EXPECT_EQ(ReadIniValue("frmMain", "Long", "", path), std::string(255, 'x'));
  std::string chinese;
  for (int i = 0; i < 200; ++i) chinese += "中";
  WriteIniValue("frmMain", "Chinese", chinese, path);
  EXPECT_EQ(GbkByteWidth(ReadIniValue("frmMain", "Chinese", "", path)), 254);
  EXPECT_EQ(ReadWholeFile(path).find("; host settings"), 0u);
}

TEST(Settings, LibraryFolderAndErrorReport) {
  // A missing trailing slash is added, and even an empty path yields one ending in '/'.
  SetLibraryFolderPath("/opt/factory/lib/");
  EXPECT_EQ(LibraryFolderPath(), "/opt/factory/lib/");
  SetLibraryFolderPath("/opt/factory/lib");
  EXPECT_EQ(LibraryFolderPath(), "/opt/factory/lib/");
  SetLibraryFolderPath("");
  EXPECT_EQ(LibraryFolderPath().back(), '/');

  HeadlessUi ui;
  // A null error shows nothing and returns false, which is why only one message is counted below.
  EXPECT_FALSE(ShowErrorReport(ui, nullptr, "统计失败,请重试!", "错误"));
  try {
    try {
      throw Error(3021, "S", "没有当前记录", 7);
    } catch (const Error& e) {
      RaiseWithSource(e, "GetSQL", 12);
    }
  } catch (const Error& e) {
    EXPECT_EQ(e.Source(), "S --> GetSQL[12]");
    EXPECT_TRUE(ShowErrorReport(ui, &e, "统计失败,请重试!", "错误"));
  }
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "错误");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Critical);
  // The report is the caller's text, a blank line, then source, line number, error number and
  // description, each ending in CRLF.
  EXPECT_EQ(ui.Messages()[0].text,
            "统计失败,请重试!\r\n\r\n错误源:S --> GetSQL[12]\r\n错误行号:7\r\n错误编号:3021\r\n"
            "错误描述:没有当前记录");
}

TEST_F(WithSampleDb, ListFillsAndMoves) {
  Form f("page");
  // Two list boxes share the name List1 and differ only by index, like a control array.
  auto& list = f.Add<ListBox>("List1", 0);
  auto& chosen = f.Add<ListBox>("List1", 1);
  auto& combo = f.Add<ComboBox>("cmb");
  FillListFromStatement(
      conn(), "Select Supplier_ID,ShortName,Name From m_Supplier Order By Supplier_ID", list);
  ASSERT_GT(list.ListCount(), 30);
  // Three columns are selected, but the item holds the first two joined by a tab.
  EXPECT_EQ(list.List(0), "S001\t华纺布业");
  FillComboFromTable(conn(), combo, "DictWorkShop", "WorkShop");
  // The combo is filled with 5 rows but left with nothing selected.
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.ListCount(), 5);
  FillComboNoAndName(conn(), combo, "M_Material_NO", "Material_NO,Name");
  EXPECT_EQ(combo.List(0), "F01\t梭织面料");

  list.UserSelect({1, 3});
  // Items 1 and 3 move across, and the remaining list selects its first item.
  MoveListItems(list, chosen, false);
  EXPECT_EQ(chosen.ListCount(), 2);
  EXPECT_EQ(list.ListIndex(), 0);  // the first remaining item is selected

  // Document lists: line 0 is the header of both lists and never moves.
  auto& src = f.Add<ListBox>("List3", 0);
  auto& dst = f.Add<ListBox>("List3", 1);
  for (const char* s : {"header", "D1", "D2", "D3", "D4"}) src.AddItem(s);
  dst.AddItem("header");
  src.UserSelect({2, 4});
  MoveListLines(src, dst, false);
  EXPECT_EQ(src.Items(), (std::vector<std::string>{"header", "D1", "D3"}));
  EXPECT_EQ(src.ListIndex(), 2);
  EXPECT_EQ(dst.Items(), (std::vector<std::string>{"header", "D2", "D4"}));
  // With true, every line but the header goes back, leaving dst with its header alone.
  MoveListLines(dst, src, true);
  EXPECT_EQ(dst.Items(), (std::vector<std::string>{"header"}));
  MoveListLines(dst, src, true);  // only a header: nothing moves
  EXPECT_EQ(src.ListCount(), 5);
}

TEST_F(WithSampleDb, RuleCaptionsAndCaptionRows) {
  db::Recordset rules = conn().Open("Select * From ColumnRules Where TableName='POSearch'");
  // The name is trimmed before the lookup, and a name with no rule returns itself.
  EXPECT_EQ(RuleCaptionOf(rules, " Po_No "), "采购单号");
  EXPECT_EQ(RuleCaptionOf(rules, "X7"), "X7");
  db::Recordset result = conn().Open("Select Top 1 Po_No As PO_NO, 1 As X7 From v_Po_Sea");
  // The result has one record whose fields are named after the query's columns and hold their
  // captions, each field sized 50.
  auto rows = BuildCaptionRows(result, &rules);
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ((*rows)["PO_NO"].AsText(), "采购单号");
  EXPECT_EQ((*rows)["X7"].AsText(), "X7");
  EXPECT_EQ(rows->Field(0).size, 50);
}

TEST_F(WithSampleDb, RemarkTitlesAndFieldCounts) {
  db::Recordset fab = GetRemarkTitles(conn(), "F01");
  ASSERT_EQ(fab.RecordCount(), 1);
  // Titles are read by position, from 1 through 10, out of the class's single record.
  EXPECT_EQ(RemarkTitle(fab, 1), "幅宽");
  EXPECT_EQ(RemarkTitle(fab, 10), "产地");
  EXPECT_EQ(GetRemarkTitles(conn(), "O02").RecordCount(), 0);  // a class without a description
  EXPECT_EQ(GetRemarkTitles(conn(), "NONE").RecordCount(), 0);
  EXPECT_EQ(GetRemarkTitles(conn(), "T'05").RecordCount(),
            0);  // a quote in a class number is harmless
  std::string code;
  // The argument is a list of quoted class numbers; the count is returned and the code comes back
  // through the last parameter, so "'T01','P01'" gives 5 and TRM.
  EXPECT_EQ(GetRemarkFieldCount(conn(), "'T01','P01'", code), 5);
  EXPECT_EQ(code, "TRM");
  // An empty list gives 10 and FAB, and a class with no description gives 0 and clears the code.
  EXPECT_EQ(GetRemarkFieldCount(conn(), "", code), 10);
  EXPECT_EQ(code, "FAB");
  EXPECT_EQ(GetRemarkFieldCount(conn(), "'O02'", code), 0);
  EXPECT_EQ(code, "");
  conn().Execute("Update DictFieldDesc Set F4='   ' Where DescField='TRM'");
  EXPECT_EQ(GetRemarkFieldCount(conn(), "'T01'", code), 4);  // a title of blanks counts as empty
}

// A number of a numeric column goes into the export table as the text its value prints, which
// is what reading that text back and printing the number again gives.
TEST(TempTables, NumberTextsAreTheirPrintedAndReReadTexts) {
  // These cover sums that do not round exactly, thirds, values near 1e15, the smallest and largest
  // doubles, both zeros, and values whose print is longer than 20 bytes.
  const double numbers[] = {0.1 + 0.2,
                            -0.25,
                            12.5,
                            1.0 / 3,
                            2.0 / 3,
                            1e15 + 0.5,
                            1e15,
                            123456789.123456789,
                            9.999999999999999,
                            -1e-20,
                            1e-7,
                            5e-324,
                            1.7976931348623157e308,
                            0.0,
                            -0.0,
                            99999999999999.99,
                            1234567890123456789.0};
  db::FieldDef f{"Amount", db::adDouble, 8};
  for (double d : numbers) {
    std::string reprinted = CutToByteWidth(
        db::FormatPlainNumber(db::LeadingNumber(db::FormatPlainNumber(d))), 20, true);
    // The adDouble and adNumeric column kinds must give the same text for the same value.
    EXPECT_EQ(TempValueText(f, db::Value(d), db::adDouble), reprinted) << d;
    EXPECT_EQ(TempValueText(f, db::Value(d), db::adNumeric), reprinted) << d;
  }
  // Texts in text columns lose their blanks, whatever kind the value is.
  EXPECT_EQ(TempValueText(f, db::Value("  布 "), db::adVarChar), "布");
  EXPECT_EQ(TempValueText(f, db::Value(12.5), db::adChar), "12.5");
}

// Integers, booleans and dates give the texts that printing them, reading the print back and
// printing again gives: an integer as the number it reads as, a date as its date part.
TEST(TempTables, IntegerAndDateTextsAreTheirReReadTexts) {
  db::FieldDef f{"Qty", db::adInteger, 4};
  // These include the 32-bit limits, a value a double cannot hold exactly, and the 64-bit limits.
  const long long integers[] = {0,
                                -1,
                                42,
                                2147483647LL,
                                -2147483648LL,
                                9007199254740993LL,  // 2^53 + 1: not a double
                                123456789012345678LL,
                                LLONG_MAX,
                                LLONG_MIN};
  for (long long i : integers) {
    db::Value v(i);
    std::string reprinted =
        CutToByteWidth(db::FormatPlainNumber(db::LeadingNumber(v.AsText())), 20, true);
    // The same integer must give the same text whether the column kind is integer, big integer,
    // double or numeric.
    for (int type : {db::adInteger, db::adBigInt, db::adDouble, db::adNumeric})
      EXPECT_EQ(TempValueText(f, v, type), reprinted) << i << " type " << type;
  }
  EXPECT_EQ(TempValueText(f, db::Value(true), db::adInteger), "0");
  // Only the leading number of the text counts, so "  12.50 x" gives 12.5.
  EXPECT_EQ(TempValueText(f, db::Value("  12.50 x"), db::adInteger), "12.5");

  db::FieldDef d{"Day", db::adDBTimeStamp, 16};
  // Midnight, the last second of a year and year 1 must each come out as their date part alone.
  const DateTime dates[] = {{2026, 1, 5, 0, 0, 0}, {2026, 12, 31, 23, 59, 59}, {1, 2, 3, 4, 5, 6}};
  for (const auto& day : dates) {
    db::Value v(day);
    std::string text(TrimBlanks(v.AsText()));
    ASSERT_FALSE(text.empty());
    for (int type : {db::adDate, db::adDBDate, db::adDBTimeStamp})
      EXPECT_EQ(TempValueText(d, v, type), v.AsDate()->FormatDate()) << text;
  }
  // A date given as text also loses its time, and blank or null text gives an empty string.
  EXPECT_EQ(TempValueText(d, db::Value("2026-03-04 10:11:12"), db::adDBTimeStamp), "2026-03-04");
  EXPECT_EQ(TempValueText(d, db::Value("  "), db::adDBTimeStamp), "");
  EXPECT_EQ(TempValueText(d, db::Value(), db::adDBTimeStamp), "");
}
