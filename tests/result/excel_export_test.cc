// The spreadsheet export: the sheet layout read back from the .xlsx file, continuation sheets,
// cancelling, failures and the message for a desktop without a spreadsheet program.
#include "result/export/excel_export.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "forms/headless_ui.h"
#include "result/export/result_export.h"
#include "result/export/xlsx_module.h"
#include "result/result_grid.h"
#include "rules/rule_set.h"
#include "support/sample_fixture.h"
#include "support/xlsx_reader.h"
#include "util/error.h"
#include "util/file_error.h"
#include "util/installed_files.h"

using namespace talvex;
using talvex::testing::ReadXlsx;
using talvex::testing::XlsxBook;
namespace fs = std::filesystem;

namespace {

db::Recordset MakeData(long rows) {
  db::Recordset rs(
      {{"Code", db::adVarChar, 10}, {"Name", db::adVarChar, 20}, {"Qty", db::adDouble, 8}});
  for (long k = 1; k <= rows; ++k) {
    rs.AddNew();
    rs.Set("Code", "00" + std::to_string(k));
    rs.Set("Name", k == 2 ? db::Value() : db::Value("品名" + std::to_string(k)));
    rs.Set("Qty", static_cast<double>(k) + 0.5);
    rs.Update();
  }
  return rs;
}

// Caption rules (every column visible): column name and caption.
db::Recordset MakeRules(const std::vector<std::pair<std::string, std::string>>& captions = {
                            {"Code", "编号"}}) {
  db::Recordset rules({{"ColumnName", db::adVarChar, 30},
                       {"Caption", db::adVarChar, 30},
                       {"Visible", db::adBoolean, 2},
                       {"Width", db::adInteger, 4}});
  for (const auto& [column, caption] : captions) {
    rules.AddNew();
    rules.Set("ColumnName", column);
    rules.Set("Caption", caption);
    rules.Set("Visible", true);
    rules.Set("Width", 0);
    rules.Update();
  }
  return rules;
}

std::vector<fs::path> FilesIn(const std::string& folder) {
  std::vector<fs::path> out;
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
  return out;
}

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = talvex::testing::NewTempFolder("export");
    SetExportFolder(folder);
  }
  void TearDown() override { SetExportFolder(""); }
  std::string folder;
  forms::HeadlessUi ui;
};

// The export of a document window's result as the window makes it: the query's result laid into
// the grid, the export table written, the workbook made from the held result.
class ResultExport : public Export {
 protected:
  void SetUp() override {
    Export::SetUp();
    ctx.connection = talvex::testing::OpenFreshSampleDb();
    ctx.server_process_id = 61;
  }
  db::Connection& conn() { return ctx.Connection(); }
  std::string ExportQuery(const std::string& sql, const db::Recordset& rules,
                          bool material_no_added = false) {
    forms::Form form("f");
    auto& grid = form.Add<forms::Grid>("DBGrid");
    ResultState state;
    FillResultGrid(ctx, conn().Open(sql), rules, state, grid, material_no_added, ui);
    if (ExportTableOf(ctx, state).empty()) return "";
    return ExportResultWorkbook(conn(), state, "采购单查询", ui);
  }
  WindowContext ctx;
};

}  // namespace

TEST_F(Export, SheetLayoutTitleCaptionsAndTextBlock) {
  db::Recordset data = MakeData(3);
  db::Recordset rules = MakeRules();
  std::string path = ExportToExcel("生产单", data, &rules, ui);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(ui.Messages().empty());
  ASSERT_EQ(ui.OpenedDocuments(), std::vector<std::string>{path});
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
  EXPECT_EQ(ui.MousePointer(), forms::kPointerDefault);

  XlsxBook book = ReadXlsx(path);
  ASSERT_EQ(book.sheets.size(), 1u);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Row(1, 1)[0], "生产单");
  EXPECT_EQ(sheet.merges, std::vector<std::string>{"A1:C1"});
  EXPECT_EQ(book.StyleAt(0, 1, 1).font_size, 18);
  EXPECT_EQ(book.StyleAt(0, 1, 1).h_align, "center");
  EXPECT_EQ(book.StyleAt(0, 1, 1).v_align, "center");
  EXPECT_FALSE(sheet.Has(2, 1));
  EXPECT_EQ(sheet.Row(3, 3), (std::vector<std::string>{"编号", "Name", "Qty"}));
  EXPECT_EQ(sheet.Row(4, 3), (std::vector<std::string>{"001", "品名1", "1.5"}));
  EXPECT_EQ(sheet.Row(5, 3), (std::vector<std::string>{"002", "", "2.5"}));
  EXPECT_EQ(sheet.Row(6, 3), (std::vector<std::string>{"003", "品名3", "3.5"}));
  EXPECT_EQ(sheet.LastRow(), 6);
  // Every cell of the block, the blank one too, has a thin blue border. Texts (the caption row
  // too) are left-aligned in the text format; the numbers of the numeric field are numbers,
  // right-aligned, with the decimals its values need.
  for (long r = 3; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      ASSERT_TRUE(sheet.Has(r, c));
      const auto& s = book.StyleAt(0, r, c);
      bool number = c == 3 && r > 3;
      EXPECT_EQ(s.num_format, number ? "0.0" : "@");
      EXPECT_EQ(s.h_align, number ? "right" : "left");
      EXPECT_EQ(sheet.cells.at({r, c}).type, number ? "" : (r == 5 && c == 2 ? "" : "inlineStr"));
      EXPECT_EQ(s.border, "thin");
      EXPECT_EQ(s.border_colour, "FF0000FF");
    }
}

TEST_F(Export, ExportingTwiceGivesTwoWorkbooksWithTheSameRows) {
  db::Recordset data = MakeData(4);
  std::string a = ExportToExcel("货品资料查询", data, nullptr, ui);
  std::string b = ExportToExcel("货品资料查询", data, nullptr, ui);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  auto sa = ReadXlsx(a).sheets[0], sb = ReadXlsx(b).sheets[0];
  for (long r = 1; r <= 7; ++r) EXPECT_EQ(sa.Row(r, 3), sb.Row(r, 3)) << r;
}

TEST_F(ResultExport, TitleSpansTheResultAndTheBlockTheExportTable) {
  // A result of 4 fields: the remark group (no rule: not shown), the document number, the class
  // number the statement added (hidden in the grid, left out of the sheet) and a remark titled
  // per class. One caption row per group, the remark's caption the title of the group's class.
  conn().Execute(
      "Insert Into DictFieldDesc (DescField, F1) Values ('ZTC', '颜色'), ('ZTS', '尺码')");
  conn().Execute(
      "Insert Into m_Material_No (Material_No, RemarkCode) Values ('ZT01', 'ZTC'), "
      "('ZT02', 'ZTS')");
  conn().Execute(
      "Create Table ZT (Remarks varchar(10), PO_NO varchar(10), Material_No varchar(15), "
      "F1 varchar(10))");
  conn().Execute(
      "Insert Into ZT Values ('A', '0001', 'ZT01', '红'), ('B', '0002', 'ZT02', 'L'), "
      "('B', '0003', 'ZT02', 'M')");
  std::string path = ExportQuery("Select Remarks, PO_NO, Material_No, F1 From ZT",
                                 MakeRules({{"PO_NO", "单号"}, {"Material_No", "分类号"}}), true);
  ASSERT_FALSE(path.empty());
  XlsxBook book = ReadXlsx(path);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.merges, std::vector<std::string>{"A1:D1"});
  const std::vector<std::vector<std::string>> rows = {
      {"单号", "颜色"}, {"0001", "红"}, {"单号", "尺码"}, {"0002", "L"}, {"0003", "M"}};
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(sheet.Row(3 + k, 2), rows[k]) << k;
  EXPECT_FALSE(sheet.Has(3, 3));
  EXPECT_EQ(sheet.LastRow(), 7);
  // The columns that only the title spans are hidden: neither the sheet nor its print is wider
  // than the block.
  for (int c = 1; c <= 2; ++c) EXPECT_FALSE(sheet.columns.at(c).hidden) << c;
  for (int c = 3; c <= 4; ++c) EXPECT_TRUE(sheet.columns.at(c).hidden) << c;
  EXPECT_TRUE(sheet.fit_to_page);
  EXPECT_EQ(sheet.fit_to_width, 1);
}

TEST_F(Export, WithoutASpreadsheetProgramTheUserIsToldWhereTheWorkbookIs) {
  ui.can_open_documents = false;
  std::string path = ExportToExcel("物料分类号查询", MakeData(2), nullptr, ui);
  ASSERT_EQ(ui.Messages().size(), 1u);
  const auto& m = ui.Messages()[0];
  // The export succeeded: information, not an error.
  EXPECT_EQ(m.text, "没有找到可以打开工作簿的程序。\n工作簿已保存到: " + path);
  EXPECT_EQ(m.icon, forms::MsgIcon::Information);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ReadXlsx(path).sheets[0].Row(4, 1)[0], "001");
}

TEST_F(Export, ATitleNeverPointsTheFileElsewhere) {
  std::string path = ExportToExcel("../../etc/报表:一?", MakeData(1), nullptr, ui);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
  EXPECT_EQ(fs::path(path).filename().string().rfind("_._.._etc_报表_一__", 0), 0u);
}

TEST_F(Export, CancellingLeavesNoFileAndNoMessage) {
  ui.cancel_progress_at = 1024;
  std::string path = ExportToExcel("生产单", MakeData(5000), nullptr, ui);
  EXPECT_EQ(path, "");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_TRUE(FilesIn(folder).empty());
  ASSERT_FALSE(ui.ProgressCalls().empty());
  EXPECT_EQ(ui.ProgressCalls().back().done, 1024);
  EXPECT_EQ(ui.ProgressCalls().back().total, 5000);
  EXPECT_EQ(ui.ProgressEnds(), 1);
  EXPECT_EQ(ui.MousePointer(), forms::kPointerDefault);
}

TEST_F(Export, AFolderThatCannotBeWrittenIsReported) {
  std::string blocker = folder + "/file";
  { std::ofstream(blocker) << "x"; }
  SetExportFolder(blocker + "/sub");
  EXPECT_EQ(ExportToExcel("生产单", MakeData(2), nullptr, ui), "");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_EQ(ui.MousePointer(), forms::kPointerDefault);
}

// Sheets shorter than the real ones, so that the continuation is cheap to see.
struct ContinuationCase {
  long max_rows;
  std::vector<long> caption_rows;  // rows of the data that are captions
  long data_rows;
  // Expected first column of rows 3.. of every sheet.
  std::vector<std::vector<std::string>> sheets;
};

class Continuation : public ::testing::TestWithParam<ContinuationCase> {};

TEST_P(Continuation, RowsGoOnToFurtherSheetsUnderTitleAndCaptions) {
  const ContinuationCase& tc = GetParam();
  std::string path = talvex::testing::NewTempFolder("cont") + "/c.xlsx";
  db::Recordset data({{"A", db::adVarChar, 10}, {"B", db::adVarChar, 10}});
  for (long k = 0; k < tc.data_rows; ++k) {
    bool caption = std::count(tc.caption_rows.begin(), tc.caption_rows.end(), k) > 0;
    data.AddNew();
    data.Set("A", (caption ? "C" : "d") + std::to_string(k));
    data.Set("B", "0" + std::to_string(k));
    data.Update();
  }
  auto wb = CreateXlsxWorkbook(path, tc.max_rows);
  ExcelSheet sheet(*wb);
  sheet.Begin("标题", 2);
  data.MoveFirst();
  ExcelWriteBlock(sheet, data, 3, false, &tc.caption_rows);
  wb->Close();
  XlsxBook book = ReadXlsx(path);
  ASSERT_EQ(book.sheets.size(), tc.sheets.size());
  for (size_t s = 0; s < tc.sheets.size(); ++s) {
    SCOPED_TRACE("sheet " + std::to_string(s + 1));
    const auto& sh = book.sheets[s];
    EXPECT_EQ(sh.Row(1, 1)[0], "标题");
    EXPECT_EQ(sh.merges, std::vector<std::string>{"A1:B1"});
    std::vector<std::string> firsts;
    for (long r = 3; r <= sh.LastRow(); ++r) firsts.push_back(sh.Row(r, 1)[0]);
    EXPECT_EQ(firsts, tc.sheets[s]);
    EXPECT_LE(sh.LastRow(), tc.max_rows);
    // A sheet that a caption row opens is frozen below it and prints it on every page.
    bool headed = !firsts.empty() && firsts[0][0] == 'C';
    EXPECT_EQ(sh.frozen_rows, headed ? 3 : 0);
    EXPECT_EQ(sh.print_titles, headed ? "$3:$3" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Continuation,
    ::testing::Values(
        // One caption row, then data: every further sheet repeats it.
        ContinuationCase{
            7, {0}, 9, {{"C0", "d1", "d2", "d3", "d4"}, {"C0", "d5", "d6", "d7", "d8"}}},
        // Groups: a continuation repeats the caption row of the group in force.
        ContinuationCase{
            6, {0, 3}, 9, {{"C0", "d1", "d2", "C3"}, {"C3", "d4", "d5", "d6"}, {"C3", "d7", "d8"}}},
        // No caption rows: plain continuation.
        ContinuationCase{5, {}, 5, {{"d0", "d1", "d2"}, {"d3", "d4"}}},
        // Exactly full: no empty further sheet.
        ContinuationCase{6, {0}, 4, {{"C0", "d1", "d2", "d3"}}},
        // A group that opens a sheet heads it alone, without the captions of the group before.
        ContinuationCase{6, {0, 4}, 8, {{"C0", "d1", "d2", "d3"}, {"C4", "d5", "d6", "d7"}}}));

TEST(Workbook, RowsOutOfTheSheetAreRefusedAndNothingIsLeft) {
  std::string folder = talvex::testing::NewTempFolder("wb");
  std::string path = folder + "/w.xlsx";
  {
    auto wb = CreateXlsxWorkbook(path, 10);
    wb->AddSheet();
    EXPECT_THROW(wb->WriteBlockCell(11, 1, "x", false), Error);
    EXPECT_THROW(wb->WriteBlockCell(0, 1, "x", false), Error);
    wb->Discard();
  }
  EXPECT_TRUE(FilesIn(folder).empty());
  {
    auto wb = CreateXlsxWorkbook(path);
    wb->AddSheet();
    wb->WriteBlockCell(1, 1, "x", false);
  }  // dropped without Close: nothing at the path
  EXPECT_TRUE(FilesIn(folder).empty());
}

namespace {

// A column width as written (libxlsxwriter adds the cell padding, 5 pixels of 7 a character)
// in characters.
double CharsOf(const talvex::testing::XlsxColumn& c) { return c.width - 5.0 / 7; }

struct WidthCase {
  std::vector<std::string> texts;  // the cells of the column
  double number = 0;               // and, when decimals >= 0, a number cell
  int decimals = -1;
  double width;  // in characters
};

}  // namespace

TEST(Workbook, ColumnsAreAsWideAsTheirWidestCell) {
  const std::vector<WidthCase> cases = {
      {{"001", "0001234567"}, 0, -1, 12},  // the widest text and a margin of 2
      {{"采购单号", "PO1"}, 0, -1, 10},    // a Chinese character counts two
      {{"品名1"}, 0, -1, 7},
      {{"", ""}, 0, -1, 4},  // blank cells: the narrowest column
      {{"x"}, 0, -1, 4},
      {{std::string(100, 'a')}, 0, -1, 60},  // a long text: the widest column
      {{"数量"}, 1234.5, 2, 9},              // the number as shown: "1234.50"
  };
  std::string folder = talvex::testing::NewTempFolder("widths");
  auto wb = CreateXlsxWorkbook(folder + "/w.xlsx");
  wb->AddSheet();
  wb->WriteTitle(1, 1, static_cast<int>(cases.size()), "标题不算宽度标题不算宽度标题不算宽度");
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < cases.size(); ++c) {
      const WidthCase& w = cases[c];
      long row = 3 + static_cast<long>(r);
      int col = static_cast<int>(c) + 1;
      if (r < w.texts.size())
        wb->WriteBlockCell(row, col, w.texts[r], false);
      else if (r == w.texts.size() && w.decimals >= 0)
        wb->WriteBlockNumber(row, col, w.number, w.decimals);
      else
        wb->WriteBlockCell(row, col, "", false);
    }
  wb->Close();
  auto sheet = ReadXlsx(wb->Path()).sheets.at(0);
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("column " + std::to_string(c + 1));
    const auto& col = sheet.columns.at(static_cast<int>(c) + 1);
    EXPECT_NEAR(CharsOf(col), cases[c].width, 0.15);
    EXPECT_FALSE(col.hidden);
  }
  EXPECT_EQ(sheet.cells.at({4, 7}).text, "1234.5");
  EXPECT_EQ(sheet.cells.at({4, 7}).type, "");
}

// Every sheet, the first and those that continue it: landscape A4, one page wide and as long as
// it takes, the caption row printed on every page and the sheet frozen below it.
TEST_F(Export, EverySheetIsSetUpForPaperAndFrozenBelowItsCaptions) {
  db::Recordset data = MakeData(9);
  db::Recordset rules = MakeRules();
  std::optional<db::Recordset> header = BuildCaptionRows(data, &rules);
  ASSERT_TRUE(header);
  std::string path = folder + "/p.xlsx";
  auto wb = CreateXlsxWorkbook(path, 7);
  ExcelSheet sheet(*wb);
  sheet.Begin("生产单", 3);
  data.MoveFirst();
  ExcelWriteTable(sheet, data, *header, 3, false);
  wb->Close();
  XlsxBook book = ReadXlsx(path);
  ASSERT_EQ(book.sheets.size(), 3u);
  for (const auto& s : book.sheets) {
    EXPECT_EQ(s.Row(3, 1)[0], "编号");
    EXPECT_EQ(s.orientation, "landscape");
    EXPECT_EQ(s.paper, 9);
    EXPECT_TRUE(s.fit_to_page);
    EXPECT_EQ(s.fit_to_width, 1);
    EXPECT_EQ(s.fit_to_height, 0);
    EXPECT_EQ(s.frozen_rows, 3);
    EXPECT_EQ(s.print_titles, "$3:$3");
    // As written: the pane below row 3, the page set-up, the number cells without a text type.
    EXPECT_NE(s.xml.find("<pane ySplit=\"3\" topLeftCell=\"A4\""), std::string::npos);
    EXPECT_NE(s.xml.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos);
    EXPECT_NE(s.xml.find("fitToHeight=\"0\" orientation=\"landscape\""), std::string::npos);
    EXPECT_EQ(s.cells.at({4, 3}).type, "");
    EXPECT_EQ(s.xml.find("t=\"s\""), std::string::npos);
  }
}

TEST_F(ResultExport, NumericFieldsOfTheExportTableBecomeNumbers) {
  // The export table holds texts; its columns of numeric result fields become numbers with the
  // decimals the column needs (caption rows stay text, a text that is no number stays text).
  conn().Execute(
      "Create Table ZT (Remarks varchar(10), PO_NO varchar(10), Qty float, Amount numeric(19,4), "
      "Lines int, Done bit)");
  conn().Execute(
      "Insert Into ZT Values ('A', '0001', 16.7, 85.73, 3, 1), ('A', '0002', -2, 1200, 12, 0), "
      "('B', '0003', 0.125, Null, 0, 1)");
  std::string path = ExportQuery("Select Remarks, PO_NO, Qty, Amount, Lines, Done From ZT",
                                 MakeRules({{"PO_NO", "单号"},
                                            {"Qty", "数量"},
                                            {"Amount", "金额"},
                                            {"Lines", "行数"},
                                            {"Done", "完成"}}));
  ASSERT_FALSE(path.empty());
  XlsxBook book = ReadXlsx(path);
  const auto& sheet = book.sheets[0];
  struct Expect {
    long row;
    int col;
    std::string text, type, format, align;
  };
  const std::vector<Expect> expected = {
      {3, 2, "数量", "inlineStr", "@", "left"},  // a caption row
      {4, 1, "0001", "inlineStr", "@", "left"},  // a text field keeps its leading zeros
      {4, 2, "16.7", "", "0.000", "right"},      // three decimals: 0.125 needs them
      {5, 2, "-2", "", "0.000", "right"},
      {7, 2, "0.125", "", "0.000", "right"},
      {4, 3, "85.73", "", "0.00", "right"},
      {5, 3, "1200", "", "0.00", "right"},
      {7, 3, "0", "", "0.00", "right"},  // no value: the export table holds 0 for it
      {4, 4, "3", "", "0", "right"},
      {6, 4, "行数", "inlineStr", "@", "left"},  // the second group's caption row
      {4, 5, "0", "inlineStr", "@", "left"},     // a bit field: the table's 0, as text
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.col));
    ASSERT_TRUE(sheet.Has(e.row, e.col));
    EXPECT_EQ(sheet.cells.at({e.row, e.col}).text, e.text);
    EXPECT_EQ(sheet.cells.at({e.row, e.col}).type, e.type);
    EXPECT_EQ(book.StyleAt(0, e.row, e.col).num_format, e.format);
    EXPECT_EQ(book.StyleAt(0, e.row, e.col).h_align, e.align);
    EXPECT_EQ(book.StyleAt(0, e.row, e.col).border, "thin");
  }
  EXPECT_EQ(sheet.frozen_rows, 3);
  EXPECT_EQ(sheet.print_titles, "$3:$3");
  EXPECT_TRUE(sheet.columns.at(6).hidden);  // Remarks: in the title's span only
}

// Texts with ill-formed UTF-8 from the database: the workbook stays well formed, every row
// reads back, and each ill-formed part is one U+FFFD.
TEST_F(Export, IllFormedTextStillGivesAWellFormedWorkbook) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"bad\xff\xfe", "bad\uFFFD\uFFFD"},
      {"cut \xe4\xb8", "cut \uFFFD"},  // a character cut short
      {"\xed\xa0\x80 surrogate", "\uFFFD\uFFFD\uFFFD surrogate"},
      {"over\xc0\xaflong", "over\uFFFD\uFFFDlong"},
      {"non\xef\xbf\xbe"
       "char",
       "non\uFFFDchar"},         // U+FFFE: no XML character
      {"ctl\x01z", "ctl\x01z"},  // a control character is kept
      {"中文", "中文"}};
  db::Recordset data({{"Code", db::adVarChar, 10}, {"Text", db::adVarChar, 40}});
  for (int k = 0; k < 210; ++k) {
    data.AddNew();
    data.Set("Code", "0" + std::to_string(k));
    data.Set("Text", k % 30 == 7 ? texts[(k / 30) % texts.size()].first : "正常");
    data.Update();
  }
  std::string path = ExportToExcel("物料\xff查询", data, nullptr, ui);
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(ui.Messages().empty());
  XlsxBook book = ReadXlsx(path);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.Row(1, 1)[0], "物料\uFFFD查询");
  for (int k = 7; k < 210; k += 30) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sheet.Row(4 + k, 2)[1], texts[(k / 30) % texts.size()].second);
  }
  EXPECT_EQ(sheet.LastRow(), 213);
  if (!talvex::testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  auto lines = talvex::testing::ReadWithLibreOffice(path);
  ASSERT_EQ(lines.size(), 213u);  // the title, the empty row, the captions, 210 rows
  for (int k = 0; k < 210; ++k) EXPECT_EQ(lines[3 + k].at(0), "0" + std::to_string(k));
  EXPECT_EQ(lines[3 + 37].at(1), "cut \uFFFD");
}

// Four exports of one window at once, in the same second: four workbooks, each with its own
// rows, no failure, no part file left.
TEST_F(Export, ExportsStartedTogetherNeverShareAName) {
  constexpr int kExports = 4;
  std::vector<std::string> paths(kExports);
  std::vector<forms::HeadlessUi> uis(kExports);
  std::vector<db::Recordset> data;
  for (int t = 0; t < kExports; ++t) {
    data.push_back(MakeData(300));
    db::Recordset& d = data.back();
    d.MoveFirst();
    d.Set("Code", "export" + std::to_string(t));
    d.Update();
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kExports; ++t)
    threads.emplace_back(
        [&, t] { paths[t] = ExportToExcel("采购单查询", data[t], nullptr, uis[t]); });
  for (auto& th : threads) th.join();
  std::set<std::string> distinct(paths.begin(), paths.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kExports));
  for (int t = 0; t < kExports; ++t) {
    SCOPED_TRACE(t);
    ASSERT_FALSE(paths[t].empty());
    EXPECT_TRUE(uis[t].Messages().empty());
    EXPECT_EQ(ReadXlsx(paths[t]).sheets[0].Row(4, 1)[0], "export" + std::to_string(t));
  }
  EXPECT_EQ(FilesIn(folder).size(), static_cast<size_t>(kExports));
}

TEST(Workbook, TakesTheNextFreeNameAndNeverReplacesAFile) {
  std::string folder = talvex::testing::NewTempFolder("names");
  { std::ofstream(folder + "/w.xlsx") << "keep"; }
  auto first = CreateXlsxWorkbook(folder + "/w.xlsx");
  auto second = CreateXlsxWorkbook(folder + "/w.xlsx");  // while the first is being written
  EXPECT_EQ(first->Path(), folder + "/w(2).xlsx");
  EXPECT_EQ(second->Path(), folder + "/w(3).xlsx");
  EXPECT_TRUE(fs::exists(folder + "/w(2).xlsx.part"));
  for (auto* wb : {first.get(), second.get()}) {
    wb->AddSheet();
    wb->WriteBlockCell(1, 1, wb == first.get() ? "first" : "second", false);
  }
  // A file that takes the first one's name meanwhile stays: the first takes the next free name.
  { std::ofstream(folder + "/w(2).xlsx") << "came meanwhile"; }
  first->Close();
  second->Close();
  EXPECT_EQ(first->Path(), folder + "/w(4).xlsx");
  EXPECT_EQ(second->Path(), folder + "/w(3).xlsx");
  EXPECT_EQ(ReadXlsx(first->Path()).sheets[0].Row(1, 1)[0], "first");
  EXPECT_EQ(ReadXlsx(second->Path()).sheets[0].Row(1, 1)[0], "second");
  std::ifstream keep(folder + "/w.xlsx"), meanwhile(folder + "/w(2).xlsx");
  std::string a, b;
  std::getline(keep, a);
  std::getline(meanwhile, b);
  EXPECT_EQ(a, "keep");
  EXPECT_EQ(b, "came meanwhile");
  EXPECT_EQ(FilesIn(folder).size(), 4u);  // no part file left
}

// A part file that a killed export left is cleared by the next export; one that a running export
// writes, and files that are not workbook parts, stay.
TEST_F(Export, StalePartFilesAreClearedAndLiveOnesKept) {
  // An export killed while writing: a child process, killed as a user's kill would.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto wb = CreateXlsxWorkbook(folder + "/killed.xlsx");
    wb->AddSheet();
    wb->WriteBlockCell(1, 1, "x", false);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(fs::exists(folder + "/killed.xlsx.part"));
  auto live = CreateXlsxWorkbook(folder + "/live.xlsx");  // being written here
  { std::ofstream(folder + "/notes.part") << "not a workbook"; }
  fs::create_symlink(folder + "/notes.part", folder + "/link.xlsx.part");

  std::string path = ExportToExcel("生产单", MakeData(2), nullptr, ui);
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(fs::exists(folder + "/killed.xlsx.part"));
  EXPECT_TRUE(fs::exists(folder + "/live.xlsx.part"));
  EXPECT_TRUE(fs::exists(folder + "/notes.part"));
  EXPECT_TRUE(fs::is_symlink(folder + "/link.xlsx.part"));
  live->AddSheet();
  live->WriteBlockCell(1, 1, "live", false);
  live->Close();
  EXPECT_EQ(ReadXlsx(folder + "/live.xlsx").sheets[0].Row(1, 1)[0], "live");
  EXPECT_EQ(ClearStaleWorkbookParts(folder), 0);
}

// ------------------------------------------------------------------ the writer module
namespace {

// Whether a file whose name holds `part` is mapped into this process.
bool Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// The file of a library mapped into this process whose path holds `part`.
std::string MappedPath(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    size_t slash = line.find('/');
    if (slash != std::string::npos && line.find(part, slash) != std::string::npos)
      return line.substr(slash);
  }
  return part;
}

// The libraries that only the workbook writer brings in.
const char* const kWriterLibraries[] = {kXlsxModuleFile, "libxlsxwriter", "libcrypto"};

// Runs `check` in a process of its own (this test alone, started afresh), where no workbook has
// been written yet: it returns what failed, empty when all held.
void InFreshProcess(const std::function<std::string()>& check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string failed = check();
        std::fputs(failed.c_str(), stderr);
        std::fflush(stderr);
        _exit(failed.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST_F(Export, TheWriterModuleIsLoadedByTheFirstExportOnly) {
  InFreshProcess([&] {
    std::string failed;
    for (const char* lib : kWriterLibraries)
      if (Mapped(lib)) failed += std::string(lib) + " is loaded before any export\n";
    std::string path = ExportToExcel("生产单", MakeData(2), nullptr, ui);
    if (path.empty() || !fs::exists(path)) failed += "the export made no workbook\n";
    for (const char* lib : {kXlsxModuleFile, "libxlsxwriter"})
      if (!Mapped(lib)) failed += std::string(lib) + " is not loaded after the export\n";
    return failed;
  });
}

// The module cannot be loaded: the user reads why in Chinese, no file is made or opened and the
// export reports nothing kept. The module is looked for at the path the test gives (the only
// setting that does so); once it is there again, the next export works.
TEST_F(Export, AWriterModuleThatCannotBeLoadedIsToldInChineseAndNothingIsKept) {
  InFreshProcess([&] {
    std::string not_a_library = folder + "-not-a-library.so";
    { std::ofstream(not_a_library) << "text"; }
    struct Case {
      std::string module, reason;
    } cases[] = {
        {folder + "-missing/" + kXlsxModuleFile, "No such file or directory"},
        {not_a_library, not_a_library},
        // A library of another build: without this build's entry point.
        {MappedPath("/libz.so"), std::string("undefined symbol: ") + kXlsxModuleEntry},
    };
    std::string failed;
    for (const Case& c : cases) {
      forms::HeadlessUi case_ui;
      SetXlsxModulePath(c.module);
      std::string path = ExportToExcel("生产单", MakeData(2), nullptr, case_ui);
      std::string what = c.module + ": ";
      if (!path.empty()) failed += what + "the export reported a workbook " + path + "\n";
      if (case_ui.Messages().size() != 1) {
        failed += what + std::to_string(case_ui.Messages().size()) + " messages\n";
      } else {
        const std::string& text = case_ui.Messages()[0].text;
        if (text.rfind("无法加载 Excel 导出模块：", 0) != 0 ||
            text.find(c.reason) == std::string::npos)
          failed += what + "message " + text + "\n";
      }
      if (!case_ui.OpenedDocuments().empty()) failed += what + "a document was opened\n";
      if (!FilesIn(folder).empty()) failed += what + "files were left in the export folder\n";
      if (case_ui.MousePointer() != forms::kPointerDefault)
        failed += what + "pointer not restored\n";
    }
    for (const char* lib : kWriterLibraries)
      if (Mapped(lib)) failed += std::string(lib) + " is loaded after the failed exports\n";
    SetXlsxModulePath("");
    forms::HeadlessUi again;
    std::string path = ExportToExcel("生产单", MakeData(2), nullptr, again);
    if (path.empty() || !again.Messages().empty())
      failed += "the export failed once the module was there again\n";
    else if (ReadXlsx(path).sheets[0].Row(4, 1)[0] != "001")
      failed += "the workbook written then does not hold the rows\n";
    return failed;
  });
}

// A damaged copy of the real module (cut short anywhere, or of another class or machine) is
// refused with the reason before it is loaded, instead of ending the program when it is mapped;
// the real one works afterwards.
TEST_F(Export, ADamagedWriterModuleIsRefusedBeforeItIsLoaded) {
  InFreshProcess([&] {
    const std::string real = InstalledFilePath(kXlsxModuleFile);
    std::string bytes;
    {
      std::ifstream in(real, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() < 60000) return "the module " + real + " is unexpectedly small\n";
    const std::string damaged = "：文件已损坏或不完整";
    const std::string foreign = "：不是本机可用的共享库";
    struct Case {
      std::string name;
      std::function<std::string(std::string)> damage;
      std::string reason;
    };
    auto cut = [](size_t n) { return [n](std::string b) { return b.substr(0, n); }; };
    auto poke = [](size_t at, char c) {
      return [at, c](std::string b) {
        b[at] = c;
        return b;
      };
    };
    std::vector<Case> cases;
    for (size_t n : {size_t{0}, size_t{3}, size_t{63}, size_t{64}, size_t{200}, size_t{4096},
                     size_t{12000}, size_t{30000}, size_t{56000}})
      cases.push_back({"cut to " + std::to_string(n) + " bytes", cut(n), damaged});
    cases.push_back({"of the other class", poke(EI_CLASS, ELFCLASS32), foreign});
    cases.push_back({"of another machine", poke(offsetof(ElfW(Ehdr), e_machine), 0x7f), foreign});
    std::string failed;
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const std::string module = folder + "-module" + std::to_string(i) + ".so";
      std::ofstream(module, std::ios::binary) << c.damage(bytes);
      forms::HeadlessUi case_ui;
      SetXlsxModulePath(module);
      std::string path = ExportToExcel("生产单", MakeData(2), nullptr, case_ui);
      std::string what = c.name + ": ";
      if (!path.empty()) failed += what + "the export reported a workbook " + path + "\n";
      const std::string expected = "无法加载 Excel 导出模块：" + module + c.reason;
      if (case_ui.Messages().size() != 1)
        failed += what + std::to_string(case_ui.Messages().size()) + " messages\n";
      else if (case_ui.Messages()[0].text.rfind(expected, 0) != 0)
        failed += what + "message " + case_ui.Messages()[0].text + "\n";
      if (!FilesIn(folder).empty()) failed += what + "files were left in the export folder\n";
      if (Mapped(module)) failed += what + "the damaged module was loaded\n";
    }
    SetXlsxModulePath(real);
    forms::HeadlessUi again;
    std::string path = ExportToExcel("生产单", MakeData(2), nullptr, again);
    if (path.empty() || !again.Messages().empty())
      failed += "the export failed with the real module\n";
    SetXlsxModulePath("");
    return failed;
  });
}

// Code is never loaded from a path compiled in for the build: neither this program nor the
// shared core library beside the module holds the path of the build tree's module or extension
// (they are found from where the library or the program is).
TEST(WriterModule, NoPathOfTheBuildTreeIsCompiledIn) {
  const std::string module = InstalledFilePath(kXlsxModuleFile);
  const std::string lib = fs::path(module).parent_path().string();
  ASSERT_TRUE(fs::is_regular_file(module)) << module;
  std::vector<std::string> files = {fs::read_symlink("/proc/self/exe").string()};
  if (fs::exists(lib + "/libtalvex63_core.so")) files.push_back(lib + "/libtalvex63_core.so");
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << file;
    for (const std::string& path : {module, lib + "/libtalvex_sqlite_ext.so"})
      EXPECT_EQ(bytes.find(path), std::string::npos) << file << " holds " << path;
  }
}

TEST(FileErrors, ReasonsInChineseWithTheSystemsText) {
  const std::vector<std::pair<int, std::string>> cases = {
      {EACCES, "文件夹不能写入，没有权限（Permission denied）"},
      {EROFS, "文件夹不能写入，磁盘是只读的（Read-only file system）"},
      {ENOSPC, "磁盘已满（No space left on device）"},
      {EDQUOT, "磁盘配额已用完（Disk quota exceeded）"},
      {ENOENT, "文件夹不存在（No such file or directory）"},
      {ENOTDIR, "路径中有一项不是文件夹（Not a directory）"},
      {ENAMETOOLONG, "文件名太长（File name too long）"},
      {EIO, "磁盘读写出错（Input/output error）"},
      {ENOTSUP, "文件系统出错（Operation not supported）"},
  };
  for (const auto& [err, text] : cases) EXPECT_EQ(DescribeFileError(err), text) << err;
}

TEST_F(Export, FileSystemFailuresAreToldInChinese) {
  std::string blocker = folder + "/file";
  { std::ofstream(blocker) << "x"; }
  const std::vector<std::pair<std::string, std::string>> cases = {
      // A folder that would have to be made inside a file.
      {blocker + "/sub", "不能创建导出文件夹 " + blocker + "/sub：路径中有一项不是文件夹（"},
      // A folder nobody may write into, not even the administrator.
      {"/sys/kernel", "：文件夹不能写入，没有权限（Permission denied）"},
  };
  for (const auto& [target, text] : cases) {
    SCOPED_TRACE(target);
    forms::HeadlessUi u;
    SetExportFolder(target);
    EXPECT_EQ(ExportToExcel("生产单", MakeData(2), nullptr, u), "");
    ASSERT_EQ(u.Messages().size(), 1u);
    EXPECT_NE(u.Messages()[0].text.find(text), std::string::npos) << u.Messages()[0].text;
    EXPECT_TRUE(u.OpenedDocuments().empty());
  }
}

// A full disk, for real: a small file system of its own, mounted where only a child process
// sees it (needs the right to mount; skipped without it).
TEST_F(Export, AFullDiskIsToldInChinese) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string out;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      out = "SKIP";
    } else {
      forms::HeadlessUi u;
      db::Recordset data({{"A", db::adVarChar, 40}, {"B", db::adVarChar, 40}});
      unsigned seed = 7;
      for (int k = 0; k < 20000; ++k) {
        data.AddNew();
        seed = seed * 1103515245 + 12345;
        data.Set("A", std::to_string(seed));
        data.Set("B", std::to_string(seed * 7919));
        data.Update();
      }
      std::string path = ExportToExcel("生产单", data, nullptr, u);
      out = path.empty() && u.Messages().size() == 1 ? u.Messages()[0].text : "no failure";
      for (const auto& f : FilesIn(folder)) out += "\nleft: " + f.string();
    }
    (void)!::write(pipe_fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  if (text == "SKIP") GTEST_SKIP() << "no right to mount a small file system";
  EXPECT_NE(text.find("不能写入工作簿 " + folder + "/生产单_"), std::string::npos) << text;
  EXPECT_NE(text.find("：磁盘已满（No space left on device）"), std::string::npos) << text;
  EXPECT_EQ(text.find("left:"), std::string::npos) << text;
}

// LibreOffice reads the set-up back: the column widths, the page (landscape, one page wide),
// the caption row repeated on every page, numbers as numbers shown with their decimals, texts
// as texts with their leading zeros, and the hidden column that only the title spans.
TEST_F(ResultExport, LibreOfficeReadsWidthsPageSetUpAndCellTypes) {
  if (!talvex::testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  conn().Execute(
      "Create Table ZT (Remarks varchar(10), PO_NO varchar(10), Name varchar(30), Qty float)");
  conn().Execute(
      "Insert Into ZT Values ('A', '000123', '纯棉针织面料', 16.7), ('A', '000124', 'Cotton', "
      "85.73)");
  std::string path = ExportQuery("Select Remarks, PO_NO, Name, Qty From ZT",
                                 MakeRules({{"PO_NO", "单号"}, {"Name", "品名"}, {"Qty", "数量"}}));
  ASSERT_FALSE(path.empty());
  auto written = ReadXlsx(path).sheets[0];
  auto lo = talvex::testing::ReadLayoutWithLibreOffice(path);
  EXPECT_EQ(lo.orientation, "landscape");
  EXPECT_EQ(lo.scale_to_x, 1);
  EXPECT_EQ(lo.header_first, 3);
  EXPECT_EQ(lo.header_last, 3);
  ASSERT_GE(lo.column_widths.size(), 4u);
  // LibreOffice measures a character with the fonts it has: its widths are the written ones
  // times one factor.
  double factor = lo.column_widths[0] / written.columns.at(1).width;
  EXPECT_GT(factor, 0.05);
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(lo.column_widths[c - 1] / written.columns.at(c).width, factor, factor * 0.02);
    EXPECT_FALSE(lo.column_hidden[c - 1]);
  }
  EXPECT_GT(lo.column_widths[1], lo.column_widths[0]);  // six Chinese characters: 12 wide
  EXPECT_TRUE(lo.column_hidden[3]);
  const std::vector<std::tuple<long, int, std::string, std::string, std::string>> cells = {
      {1, 1, "string", "", "采购单查询"}, {3, 3, "string", "", "数量"},
      {4, 1, "string", "", "000123"},     {4, 2, "string", "", "纯棉针织面料"},
      {4, 3, "float", "16.7", "16.70"},   {5, 3, "float", "85.73", "85.73"}};
  for (const auto& [row, col, type, value, text] : cells) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
    ASSERT_TRUE(lo.cells.count({row, col}));
    EXPECT_EQ(lo.cells.at({row, col}).type, type);
    EXPECT_EQ(lo.cells.at({row, col}).value, value);
    EXPECT_EQ(lo.cells.at({row, col}).text, text);
  }
}

// Date fields are date cells of the sheet (a spreadsheet sorts and filters them as dates), shown
// as the grid shows the column: the date alone, or with the time to the minute or the second.
TEST_F(Export, DateFieldsBecomeDateCellsInTheGridsLook) {
  db::Recordset data({{"Code", db::adVarChar, 10},
                      {"Day", db::adDBTimeStamp, 8},
                      {"Minute", db::adDBTimeStamp, 8},
                      {"Second", db::adDBTimeStamp, 8}});
  const std::vector<std::vector<std::string>> values = {
      {"001", "2026-10-01", "2026-10-01 08:30:00", "2026-10-01 08:30:15"},
      {"002", "2026-12-31", "2026-12-31 00:00:00", ""}};
  for (const auto& row : values) {
    data.AddNew();
    data.Set(0, row[0]);
    for (int c = 1; c < 4; ++c)
      data.Set(c, row[c].empty() ? db::Value() : db::Value(*DateTime::Parse(row[c])));
    data.Update();
  }
  std::string path = ExportToExcel("到货", data, nullptr, ui);
  ASSERT_FALSE(path.empty());
  XlsxBook book = ReadXlsx(path);
  const auto& sheet = book.sheets[0];
  // Serial days from 1899-12-30, the time as the day's fraction.
  const std::vector<std::tuple<long, int, std::string, std::string>> cells = {
      {4, 2, "46296", "yyyy-mm-dd"},
      {4, 3, "46296.354166666664", "yyyy-mm-dd hh:mm"},
      {4, 4, "46296.354340277778", "yyyy-mm-dd hh:mm:ss"},
      {5, 2, "46387", "yyyy-mm-dd"},
      {5, 3, "46387", "yyyy-mm-dd hh:mm"}};
  for (const auto& [row, col, serial, look] : cells) {
    SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
    ASSERT_TRUE(sheet.Has(row, col));
    EXPECT_EQ(sheet.cells.at({row, col}).type, "");  // a number: the sheet's date
    EXPECT_NEAR(std::stod(sheet.cells.at({row, col}).text), std::stod(serial), 1e-9);
    EXPECT_EQ(book.StyleAt(0, row, col).num_format, look);
    EXPECT_EQ(book.StyleAt(0, row, col).h_align, "left");
    EXPECT_EQ(book.StyleAt(0, row, col).border, "thin");
  }
  EXPECT_EQ(sheet.cells.at({5, 4}).text, "");           // null: a bordered blank
  EXPECT_EQ(sheet.cells.at({3, 2}).type, "inlineStr");  // the caption row stays text
  // The columns are as wide as the dates they show.
  EXPECT_LT(sheet.columns.at(2).width, sheet.columns.at(3).width);
  EXPECT_LT(sheet.columns.at(3).width, sheet.columns.at(4).width);
}

// Without a folder set, workbooks go to the folder talvex63 in the desktop's documents folder as
// the user-dirs file names it; without one, to the library's folder of the user's data.
TEST(ExportFolder, TheDesktopsDocumentsFolderElseTheUsersDataFolder) {
  struct Case {
    const char* name;
    const char* user_dirs;  // the file's line (nullptr: no file)
    bool make_documents;
    const char* expected;  // under the temporary home
  };
  const Case cases[] = {
      {"documents", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"", true, "文档/talvex63"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"@/文档\"", true, "文档/talvex63"},
      {"missing folder", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"", false, "data/talvex63/exports"},
      {"the home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"", true, "data/talvex63/exports"},
      {"no file", nullptr, true, "data/talvex63/exports"},
  };
  auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return std::make_pair(std::string(name), v ? std::optional<std::string>(v) : std::nullopt);
  };
  const auto saved = {keep("HOME"), keep("XDG_CONFIG_HOME"), keep("XDG_DATA_HOME"),
                      keep("XDG_DOCUMENTS_DIR")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = talvex::testing::NewTempFolder("home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    fs::create_directories(home + "/config");
    if (c.make_documents) fs::create_directories(home + "/文档");
    if (c.user_dirs) {
      std::string line = c.user_dirs;
      if (auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, home);
      std::ofstream(home + "/config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     << line << "\n";
    }
    EXPECT_EQ(fs::path(ExportFolder()).lexically_normal(),
              fs::path(home + "/" + c.expected).lexically_normal());
  }
  for (const auto& [name, value] : saved)
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
}
