// The spreadsheet export: the sheet layout read back from the .xlsx file, continuation sheets,
// cancelling, failures and the message for a desktop without a spreadsheet program.
#include "result/excel_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "forms/headless_ui.h"
#include "support/sample_fixture.h"
#include "support/xlsx_reader.h"
#include "util/error.h"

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

db::Recordset MakeRules() {
  db::Recordset rules({{"ColumnName", db::adVarChar, 30}, {"Caption", db::adVarChar, 30}});
  rules.AddNew();
  rules.Set("ColumnName", "Code");
  rules.Set("Caption", "编号");
  rules.Update();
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
  // Every cell of the block, the blank one too: text format, left, thin blue border.
  for (long r = 3; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      ASSERT_TRUE(sheet.Has(r, c));
      const auto& s = book.StyleAt(0, r, c);
      EXPECT_EQ(s.num_format, "@");
      EXPECT_EQ(s.h_align, "left");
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

TEST_F(Export, TitleSpansTheResultAndTheBlockTheExportTable) {
  // A result of 4 fields whose export table has 3 columns, one caption row per group.
  db::Recordset result({{"Remarks", db::adVarChar, 10},
                        {"PO_NO", db::adVarChar, 10},
                        {"Material_No", db::adVarChar, 10},
                        {"F1", db::adVarChar, 10}});
  db::Recordset grid({{"PO_NO", db::adVarChar, 10},
                      {"Material_No", db::adVarChar, 10},
                      {"F1", db::adVarChar, 10}});
  std::vector<std::vector<std::string>> rows = {{"单号", "", "颜色"},
                                                {"0001", "", "红"},
                                                {"单号", "", "尺码"},
                                                {"0002", "", "L"},
                                                {"0003", "", "M"}};
  for (const auto& r : rows) {
    grid.AddNew();
    for (int i = 0; i < 3; ++i) grid.Set(i, r[i]);
    grid.Update();
  }
  std::vector<long> captions = {0, 2};
  std::string path = ExportResultToExcel(result, grid, MakeRules(), "采购单查询", ui, &captions);
  XlsxBook book = ReadXlsx(path);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.merges, std::vector<std::string>{"A1:D1"});
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(sheet.Row(3 + k, 3), rows[k]);
  EXPECT_FALSE(sheet.Has(3, 4));
  EXPECT_EQ(sheet.LastRow(), 7);
}

TEST_F(Export, WithoutASpreadsheetProgramTheFileIsKeptAndNamed) {
  ui.can_open_documents = false;
  std::string path = ExportToExcel("物料分类号查询", MakeData(2), nullptr, ui);
  ASSERT_EQ(ui.Messages().size(), 1u);
  const auto& m = ui.Messages()[0];
  EXPECT_EQ(m.text.rfind("Office -- Excel 未安装!不能导出到 Excel ", 0), 0u);
  EXPECT_NE(m.text.find(path), std::string::npos);
  EXPECT_EQ(m.icon, forms::MsgIcon::Critical);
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
        ContinuationCase{6, {0}, 4, {{"C0", "d1", "d2", "d3"}}}));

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
