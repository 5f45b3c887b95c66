// Reports without a window: the saved set run headless writes what the window's own buttons
// write for the same result.
#include "talvex63/report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/settings.h"
#include "entry/cls_main.h"
#include "result/export/excel_export.h"
#include "support/sample_fixture.h"
#include "support/xlsx_reader.h"
#include "talvex63/windows.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {

// A CSV date ("2026-12-01", with " 09:30" or " 09:30:15" after it) and the serial number a sheet
// keeps for it (days since 1899-12-30, the time as a fraction of a day).
bool IsoDate(const std::string& t) {
  return t.size() >= 10 && t[4] == '-' && t[7] == '-' &&
         std::isdigit(static_cast<unsigned char>(t[0]));
}
double SheetSerial(const std::string& t) {
  using namespace std::chrono;
  int y = std::stoi(t.substr(0, 4)), m = std::stoi(t.substr(5, 2)), d = std::stoi(t.substr(8, 2));
  int hh = 0, mm = 0, ss = 0;
  if (t.size() >= 16) hh = std::stoi(t.substr(11, 2)), mm = std::stoi(t.substr(14, 2));
  if (t.size() >= 19) ss = std::stoi(t.substr(17, 2));
  auto days = sys_days(year(y) / month(m) / day(d)) - sys_days(year(1899) / December / day(30));
  return days.count() + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

// Chooses output fields and three documents of 采购单查询 and saves them as 日报.
constexpr const char* kSaveSet =
    "tab 4\nselect ctlRules.lstSrc 0 1 2 3 4 5\n"
    "click ctlRules.cmdMove(0)\ntab 3\nclick cmdSelect(2)\nselect List2(0) 1 3 5\n"
    "click cmdMoves(0)\nsets-save 日报 this-month\n";

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = talvex::testing::NewTempFolder("report");
    for (const char* d : {"lib", "data", "exports", "out"})
      fs::create_directories(folder_ + "/" + d);
    setenv("HOME", folder_.c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    SetLibraryFolderPath(folder_ + "/lib");
    SetExportFolder(folder_ + "/exports");
    connection_ = talvex::testing::OpenFreshSampleDb();
    host_.Connect(connection_);
    host_.UserNo("001");
  }
  void TearDown() override {
    SetExportFolder("");
    SetLibraryFolderPath("");
  }

  // Runs a script in the window of 采购单查询, as the user would.
  std::string InWindow(const std::string& script) {
    std::ostringstream out;
    ScriptedWindows windows(script + "close\n", out);
    host_.ShowQuery(queryPo);
    EXPECT_TRUE(windows.Finished()) << out.str();
    return out.str();
  }

  ReportOutcome Report(const std::string& set, const std::string& file) {
    return RunReport({connection_, "001", queryPo, set, folder_ + "/out/" + file});
  }

  // The one workbook the window's To Excel.. left in the export folder.
  std::string WindowsWorkbook() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder_ + "/exports")) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? "" : files[0].string();
  }

  std::string folder_;
  db::ConnectionPtr connection_;
  clsMain host_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A caption row of the block: the first one (row 3), and those that head later remark groups,
// which repeat its first caption.
bool IsCaptionRow(const talvex::testing::XlsxSheet& sheet, long row) {
  return row == 3 || (row > 3 && sheet.Row(row, 1) == sheet.Row(3, 1));
}

}  // namespace

// The report's workbook is the one To Excel.. writes after the set is loaded and OK pressed: the
// same sheets, cell for cell and style for style.
TEST_F(ReportTest, TheWorkbookIsTheWindowsOwn) {
  InWindow(kSaveSet);
  InWindow("sets-load 日报\nclick cmdOK\nclick cmdExcel\n");
  ReportOutcome done = Report("日报", "日报.xlsx");
  EXPECT_EQ(done.path, folder_ + "/out/日报.xlsx");
  auto window = talvex::testing::ReadXlsx(WindowsWorkbook());
  auto report = talvex::testing::ReadXlsx(done.path);
  ASSERT_EQ(report.sheets.size(), window.sheets.size());
  ASSERT_GT(report.sheets[0].LastRow(), 4);
  for (size_t s = 0; s < report.sheets.size(); ++s)
    EXPECT_EQ(report.sheets[s].xml, window.sheets[s].xml);
  ASSERT_EQ(report.styles.size(), window.styles.size());
  // The rows below the title, the empty row and the caption rows (one a remark group).
  const auto& sheet = report.sheets[0];
  long captions = 0;
  for (long r = 3; r <= sheet.LastRow(); ++r) captions += IsCaptionRow(sheet, r);
  EXPECT_GT(captions, 1);
  EXPECT_EQ(done.rows, sheet.LastRow() - 2 - captions);
  // Nothing but the output is left in its folder; the export folder got no second workbook.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ + "/out"), fs::directory_iterator()), 1);
  WindowsWorkbook();
  // A second run replaces the file.
  EXPECT_NO_THROW(Report("日报", "日报.xlsx"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ + "/out"), fs::directory_iterator()), 1);
}

// The CSV holds the workbook's block: its first caption row, then the data rows, numbers as the
// number cells hold them.
TEST_F(ReportTest, TheCsvHoldsTheWorkbooksRows) {
  InWindow(kSaveSet);
  std::string xlsx = Report("日报", "日报.xlsx").path;
  std::string csv = Report("日报", "日报.csv").path;
  auto sheet = talvex::testing::ReadXlsx(xlsx).sheets.at(0);
  std::string text = Slurp(csv);
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  std::vector<std::vector<std::string>> lines;
  std::stringstream in(text.substr(3));
  for (std::string line; std::getline(in, line);) {
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.emplace_back();
    std::stringstream fields(line);
    for (std::string f; std::getline(fields, f, ',');) lines.back().push_back(f);
    if (line.back() == ',') lines.back().push_back("");
  }
  int columns = static_cast<int>(lines.at(0).size());
  ASSERT_GE(columns, 2);
  // The rows of the block but the caption rows of later remark groups, in order.
  std::vector<long> kept;
  for (long r = 3; r <= sheet.LastRow(); ++r)
    if (r == 3 || !IsCaptionRow(sheet, r)) kept.push_back(r);
  ASSERT_LT(kept.size(), static_cast<size_t>(sheet.LastRow() - 2));  // some were left out
  ASSERT_EQ(lines.size(), kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    long r = kept[k];
    SCOPED_TRACE(r);
    std::vector<std::string> cells = sheet.Row(r, columns);
    ASSERT_EQ(lines[k].size(), cells.size());
    for (int c = 0; c < columns; ++c) {
      const auto it = sheet.cells.find({r, c + 1});
      if (it != sheet.cells.end() && it->second.type.empty() && IsoDate(lines[k][c]))
        EXPECT_NEAR(SheetSerial(lines[k][c]), std::stod(cells[c]), 1e-6);  // a date cell
      else if (it != sheet.cells.end() && it->second.type.empty())         // a number cell
        EXPECT_DOUBLE_EQ(std::stod(lines[k][c]), std::stod(cells[c]));
      else
        EXPECT_EQ(lines[k][c], cells[c]);
    }
  }
}

// A set whose documents are gone is not run: the error names them, and no file is written.
TEST_F(ReportTest, ASetWhoseDocumentsAreGoneIsNamedAndNotRun) {
  InWindow(kSaveSet);
  std::string chosen = InWindow("sets-load 日报\ndump List2(1)\n");
  // The list's first line is its header; the documents follow, their number first.
  std::string first = chosen.substr(chosen.find('\n') + 1);
  first = first.substr(first.find_first_not_of('*'));
  first = first.substr(0, first.find_first_of(" \t\n"));
  ASSERT_FALSE(first.empty());
  connection_->Execute("Delete From POList Where PO_NO='" + first + "'");
  connection_->Execute("Delete From PO Where PO_NO='" + first + "'");
  try {
    Report("日报", "日报.xlsx");
    FAIL() << "the report ran";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("日报"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find(first), std::string::npos) << e.Description();
    EXPECT_EQ(e.Description().find('\n'), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(folder_ + "/out/日报.xlsx"));
}
