// The totals row under a workbook's data: its SUBTOTAL formulas, what they hold for readers that
// do not calculate, and what a spreadsheet makes of them once its reader filters the rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/headless_ui.h"
#include "result/export/excel_export.h"
#include "support/sample_fixture.h"
#include "support/xlsx_reader.h"

using namespace talvex;
using talvex::testing::ReadXlsx;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A block of rows (those starting with "#" are caption rows, the "#" taken off).
struct Block {
  std::vector<ColumnFormat> formats;
  Rows rows;
  std::vector<bool> sums;
};

class Totals : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = talvex::testing::NewTempFolder("totals");
    SetExportFolder(folder);
  }
  void TearDown() override { SetExportFolder(""); }

  std::string Export(const Block& b, bool totals = true) {
    std::string path = ExportBlockToExcel(
        "采购单查询", static_cast<int>(b.formats.size()), b.formats,
        [&](const BlockRowFn& row) {
          for (const auto& r : b.rows) {
            bool caption = !r[0].empty() && r[0][0] == '#';
            std::vector<std::string> cells = r;
            if (caption) cells[0].erase(0, 1);
            row(cells, caption);
          }
        },
        ui, totals ? &b.sums : nullptr);
    EXPECT_TRUE(ui.Messages().empty());
    return path;
  }

  std::string folder;
  forms::HeadlessUi ui;
};

ColumnFormat Text() { return {}; }
ColumnFormat Number(int decimals) { return {true, decimals, std::nullopt}; }
ColumnFormat Date() { return {false, 0, DateLook::Date}; }

// The formula of a cell as the sheet's XML holds it ("" when the cell has none).
std::string FormulaAt(const talvex::testing::XlsxSheet& sheet, const std::string& cell) {
  size_t at = sheet.xml.find("<c r=\"" + cell + "\"");
  if (at == std::string::npos) return "";
  size_t end = sheet.xml.find("</c>", at);
  size_t f = sheet.xml.find("<f>", at);
  if (f == std::string::npos || f > end) return "";
  size_t f_end = sheet.xml.find("</f>", f);
  std::string formula = sheet.xml.substr(f + 3, f_end - f - 3);
  for (size_t p; (p = formula.find("&amp;")) != std::string::npos;) formula.replace(p, 5, "&");
  for (size_t p; (p = formula.find("&quot;")) != std::string::npos;) formula.replace(p, 6, "\"");
  return formula;
}

// 单号, 品名, 数量 (summed), 单价 (not summed), 日期.
const Block kOrders = {{Text(), Text(), Number(2), Number(2), Date()},
                       {{"#单号", "品名", "数量", "单价", "日期"},
                        {"0001", "布", "12.5", "3.25", "2026-12-01"},
                        {"0002", "扣", "4", "0.10", "2026-12-02"},
                        {"0003", "布", "7.25", "3.50", "2026-12-02"},
                        {"0004", "线", "100", "0.02", "2026-12-03"},
                        {"0005", "布", "0.25", "3.25", "2026-12-04"}},
                       {false, false, true, false, false}};

}  // namespace

// Which formula counts the rows depends on what the columns hold; the sums cover the data rows
// of every sheet; each formula keeps the value of all rows for readers that do not calculate.
TEST_F(Totals, FormulasCountAndSumTheDataRowsOfEverySheet) {
  struct Case {
    const char* what;
    Block block;
    long max_rows;                                              // rows of a sheet
    std::vector<std::pair<std::string, std::string>> formulas;  // cell of the last sheet, formula
    Rows totals;  // the totals row's texts as written (A, B, ...)
  };
  Block gaps = kOrders;  // a row without quantity, price and date: no column of numbers only
  for (int c : {2, 3, 4}) gaps.rows[2][c] = "";
  Block groups = gaps;  // and a second remark group's caption row between the data rows
  groups.rows.insert(groups.rows.begin() + 3, {"#单号", "品名", "数量", "单价", "日期"});
  const std::vector<Case> cases = {
      {"numbers in every row: counted by them",
       kOrders,
       1048576,
       {{"A9", "\"合计 \"&SUBTOTAL(2,C4:C8)&\" 行\""}, {"C9", "SUBTOTAL(9,C4:C8)"}},
       {{"合计 5 行", "", "124", "", ""}}},
      {"no column of numbers only: counted by a column without empty cells",
       gaps,
       1048576,
       {{"A9", "\"合计 \"&SUBTOTAL(3,A4:A8)&\" 行\""}, {"C9", "SUBTOTAL(9,C4:C8)"}},
       {{"合计 5 行", "", "120", "", ""}}},
      {"caption rows between the data rows: the number itself",
       groups,
       1048576,
       {{"A10", ""}, {"C10", "SUBTOTAL(9,C4:C9)"}},
       {{"合计 5 行", "", "120", "", ""}}},
      {"rows on three sheets: every sheet's rows, by name",
       kOrders,
       5,
       {{"A5", "\"合计 \"&SUBTOTAL(2,Sheet1!C4:C5,Sheet2!C4:C5,C4:C4)&\" 行\""},
        {"C5", "SUBTOTAL(9,Sheet1!C4:C5,Sheet2!C4:C5,C4:C4)"}},
       {{"合计 5 行", "", "124", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = folder + "/" + std::to_string(&c - cases.data()) + ".xlsx";
    {
      auto wb = CreateXlsxWorkbook(path, c.max_rows);
      ExcelSheet sheet(*wb);
      sheet.Begin("采购单查询", 5);
      sheet.SetColumnFormats(c.block.formats);
      for (const auto& r : c.block.rows) {
        std::vector<std::string> cells = r;
        bool caption = cells[0][0] == '#';
        if (caption) cells[0].erase(0, 1);
        sheet.WriteRow(cells, false, caption);
      }
      sheet.SetTotalledColumns(c.block.sums);
      sheet.WriteTotalsRow();
      wb->Close();
    }
    auto book = ReadXlsx(path);
    const auto& last = book.sheets.back();
    for (const auto& [cell, formula] : c.formulas)
      EXPECT_EQ(FormulaAt(last, cell), formula) << cell;
    long row = last.LastRow();
    EXPECT_EQ(last.Row(row, 5), c.totals[0]);
    EXPECT_EQ(book.StyleAt(book.sheets.size() - 1, row, 3).num_format, "0.00");
    EXPECT_EQ(book.StyleAt(book.sheets.size() - 1, row, 3).border, "thin");
  }
}

// A workbook filtered by its reader: LibreOffice, made to calculate on loading, counts and sums
// only the rows that show; unfiltered, the formulas hold the values of every row.
TEST_F(Totals, AFilteredSheetCountsAndSumsWhatShows) {
  if (!talvex::testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  Block texts = kOrders;  // no column of numbers only: counted by 单号
  for (int c : {2, 3, 4}) texts.rows[2][c] = "";
  struct Case {
    const char* what;
    Block block;
    std::string keep;          // 品名 that the filter keeps
    std::vector<long> hidden;  // the rows it hides
    // The totals row, columns A..C: as written, and as LibreOffice shows it filtered.
    std::vector<std::string> unfiltered, filtered;
  };
  const std::vector<Case> cases = {
      {"counted by numbers",
       kOrders,
       "布",
       {5, 7},
       {"合计 5 行", "", "124"},
       {"合计 3 行", "", "20.00"}},
      {"counted by texts",
       texts,
       "布",
       {5, 7},
       {"合计 5 行", "", "120"},
       {"合计 3 行", "", "20.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Export(c.block);
    ASSERT_FALSE(path.empty());
    // Unfiltered: the values the writer kept for readers that do not calculate.
    EXPECT_EQ(ReadXlsx(path).sheets[0].Row(9, 3), c.unfiltered);
    std::string filtered = folder + "/filtered.xlsx";
    talvex::testing::FilterFirstSheet(path, filtered, "A3:E8", 1, c.keep, c.hidden);
    auto shown = talvex::testing::ReadCalculatedWithLibreOffice(filtered);
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(shown[8].begin(), shown[8].begin() + 3), c.filtered);
    fs::remove(filtered);
  }
}

// Without the totals row asked for, the block ends with its last data row.
TEST_F(Totals, NoTotalsRowUnlessAsked) {
  auto sheet = ReadXlsx(Export(kOrders, false)).sheets.at(0);
  EXPECT_EQ(sheet.LastRow(), 8);
  EXPECT_EQ(sheet.Row(8, 1)[0], "0005");
  EXPECT_EQ(sheet.xml.find("<f>"), std::string::npos);
}
