// The CSV export: fields as RFC 4180 quotes them, numbers written plainly, one caption row, and
// the file read back by a spreadsheet (LibreOffice, told the file is UTF-8 as Excel is told by the
// byte-order mark) and by Python's csv module.
#include "result/export/csv_export.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "forms/headless_ui.h"
#include "result/export/excel_export.h"
#include "support/sample_fixture.h"
#include "support/xlsx_reader.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Codes with leading zeros, texts that need quoting, numbers beyond a thousand.
db::Recordset TrickyData() {
  db::Recordset rs({{"Code", db::adVarChar, 10},
                    {"Name", db::adVarChar, 40},
                    {"Qty", db::adDouble, 8},
                    {"Pieces", db::adInteger, 4}});
  const struct {
    const char* code;
    const char* name;
    double qty;
    int pieces;
  } rows[] = {{"00123", "纯棉针织面料", 1234567.5, 12000},
              {"00124", "red, blue", -0.25, 0},
              {"00125", "6\" zip", 1000, -3400},
              {"00126", "two\nlines", 0.125, 7}};
  for (const auto& r : rows) {
    rs.AddNew();
    rs.Set("Code", r.code);
    rs.Set("Name", r.name);
    rs.Set("Qty", r.qty);
    rs.Set("Pieces", r.pieces);
    rs.Update();
  }
  return rs;
}

db::Recordset Rules() {
  db::Recordset rules({{"ColumnName", db::adVarChar, 30}, {"Caption", db::adVarChar, 30}});
  for (auto [column, caption] :
       {std::pair{"Code", "编号"}, {"Name", "品名"}, {"Qty", "数量"}, {"Pieces", "件数"}}) {
    rules.AddNew();
    rules.Set("ColumnName", column);
    rules.Set("Caption", caption);
    rules.Update();
  }
  return rules;
}

// What the export routine writes to a file named .csv.
std::string ExportCsv(const std::string& folder) {
  forms::HeadlessUi ui;
  std::string path = folder + "/采购单.csv";
  ui.ExportNextToFile(path);
  db::Recordset rules = Rules();
  std::string written = ExportToExcel("采购单查询", TrickyData(), &rules, ui);
  EXPECT_EQ(written, path);
  EXPECT_TRUE(ui.OpenedDocuments().empty());  // a file asked for by name is not opened
  EXPECT_TRUE(ui.Messages().empty());
  return path;
}

}  // namespace

TEST(CsvFields, QuotedOnlyWhereTheRfcSays) {
  const struct {
    std::string text, field;
  } cases[] = {
      {"", ""},
      {"00123", "00123"},
      {"纯棉 面料", "纯棉 面料"},
      {"red, blue", "\"red, blue\""},
      {"6\" zip", "\"6\"\" zip\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"cut \xE7\xBA", "cut \xEF\xBF\xBD"},  // ill-formed UTF-8: U+FFFD
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvField(c.text), c.field);
  }
}

TEST(CsvFields, NumbersHaveNoSeparatorsWhateverTheLocale) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{1234567.5, 2, "1234567.50"}, {12000, 0, "12000"},    {-0.25, 2, "-0.25"},
               {-0.0001, 2, "0.00"},         {0.125, 6, "0.125000"}, {1e15, 0, "1000000000000000"},
               {3.5, 9, "3.500000"}};
  // A locale whose decimal point is a comma and that groups thousands changes nothing.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvNumber(c.value, c.decimals), c.text);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The numbers carry the decimals the column shows in the workbook: as many as its values need.
TEST(CsvExport, ByteOrderMarkCaptionsThenRowsEachEndedByCrLf) {
  const std::string folder = talvex::testing::NewTempFolder("csv_bytes");
  std::string text = Slurp(ExportCsv(folder));
  EXPECT_EQ(text,
            "\xEF\xBB\xBF"
            "编号,品名,数量,件数\r\n"
            "00123,纯棉针织面料,1234567.500,12000\r\n"
            "00124,\"red, blue\",-0.250,0\r\n"
            "00125,\"6\"\" zip\",1000.000,-3400\r\n"
            "00126,\"two\nlines\",0.125,7\r\n");
  EXPECT_FALSE(fs::exists(folder + "/采购单.csv.part"));
}

// Only the first caption row stays: the caption rows that head later remark groups are the
// workbook's.
TEST(CsvExport, OneCaptionRowOfTheRemarkGroups) {
  const std::string folder = talvex::testing::NewTempFolder("csv_groups");
  forms::HeadlessUi ui;
  std::string path = folder + "/groups.csv";
  ui.ExportNextToFile(path);
  std::vector<std::vector<std::string>> rows = {
      {"单号", "规格一"}, {"P1", "S"}, {"P2", "M"}, {"单号", "颜色"}, {"P3", "红"}};
  std::string written = ExportBlockToExcel(
      "采购单查询", 2, std::vector<ColumnFormat>(2),
      [&](const BlockRowFn& row) {
        for (size_t k = 0; k < rows.size(); ++k) row(rows[k], k == 0 || k == 3);
      },
      ui);
  ASSERT_EQ(written, path);
  EXPECT_EQ(Slurp(path), "\xEF\xBB\xBF单号,规格一\r\nP1,S\r\nP2,M\r\nP3,红\r\n");
}

// LibreOffice reads the Chinese captions right (the byte-order mark is no part of the first),
// keeps the quoted fields whole, and takes the numbers for numbers.
TEST(CsvExport, ASpreadsheetReadsItBack) {
  if (!talvex::testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  const std::string folder = talvex::testing::NewTempFolder("csv_lo");
  std::string csv = ExportCsv(folder);
  // Comma-separated, double quotes, UTF-8 (76): how Excel takes a file with this byte-order mark.
  // LibreOffice run headless takes the machine's character set unless told.
  auto sheet = talvex::testing::ReadLayoutWithLibreOffice(csv, "CSV:44,34,76");
  auto text = [&](long row, int col) {
    auto it = sheet.cells.find({row, col});
    return it == sheet.cells.end() ? std::string() : it->second.text;
  };
  EXPECT_EQ(text(1, 1) + text(1, 2) + text(1, 3) + text(1, 4), "编号品名数量件数");
  EXPECT_EQ(text(3, 2), "red, blue");
  EXPECT_EQ(text(4, 2), "6\" zip");
  // The line break stays inside its cell (the reader joins a cell's lines).
  EXPECT_EQ(text(5, 2), "twolines");
  EXPECT_EQ(text(6, 1), "");
  const struct {
    long row;
    int col;
    double value;
  } numbers[] = {{2, 3, 1234567.5}, {2, 4, 12000}, {3, 3, -0.25}, {4, 4, -3400}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.value);
    const auto& cell = sheet.cells.at({n.row, n.col});
    EXPECT_EQ(cell.type, "float");
    EXPECT_DOUBLE_EQ(std::stod(cell.value), n.value);
  }
}

TEST(CsvExport, PythonsCsvModuleReadsItBack) {
  if (std::system("python3 -c 'import csv' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
  const std::string folder = talvex::testing::NewTempFolder("csv_py");
  std::string csv = ExportCsv(folder);
  std::string out = folder + "/read.txt";
  std::string cmd =
      "python3 -c 'import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline=\"\",encoding=\"utf-8-sig\")))\n"
      "print(len(rows), [len(r) for r in rows], repr(rows[4][1]), rows[0][0])' '" +
      csv + "' > '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Slurp(out), "5 [4, 4, 4, 4, 4] 'two\\nlines' 编号\n");
}
