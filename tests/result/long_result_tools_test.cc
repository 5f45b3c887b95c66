// Copy, find and print on results too long to handle cell by cell each time: a copy of the rows
// shown, as shown, that reports its progress and stops when told; find's answers from its
// memory of the earlier texts equal to a search of every cell; a print of many pages that asks
// first, and jobs that read their rows when a page wants them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "result/grid_tools.h"
#include "result/result_grid.h"
#include "support/sample_fixture.h"
#include "util/text.h"

using namespace talvex;
using Kind = forms::PrintJob::RowKind;

namespace {

// The shown cells of the grid's rows as TSV lines, read one by one (header first).
std::string ShownRowsTsv(const forms::Grid& g) {
  std::string out;
  for (int r = 0; r < g.Rows(); ++r) {
    std::string line;
    bool first = true;
    for (int c = g.FixedCols(); c < g.Cols(); ++c) {
      if (g.ColWidth(c) == 0) continue;
      line += (first ? "" : "\t") + TsvField(g.TextMatrix(r, c));
      first = false;
    }
    out += line + "\n";
  }
  return out;
}

class LongResult : public ::testing::Test {
 protected:
  void SetUp() override { conn = talvex::testing::OpenFreshSampleDb(); }
  long Count(const std::string& sql) { return conn->Open(sql).Get(0).AsInt(); }
  db::ConnectionPtr conn;
};

TEST_F(LongResult, CopyOfAFilteredSortedResultIsItsShownRowsInTheirOrder) {
  db::Recordset rs =
      conn->Open("Select Po_No, Line_No, MatName, Quantity, Amount, CreateDate From v_Po_Sea");
  rs.SetFilter("Quantity > 100");
  rs.SetSort("Amount DESC");
  forms::Form form("frmTest");
  auto& g = form.Add<forms::Grid>("grdView");
  BindRecordsetToGrid(rs, g);
  g.SetColWidth(2, 0);  // a hidden column stays off the text
  const long rows = g.Rows() - 1;
  db::Recordset want =
      conn->Open("Select Amount From v_Po_Sea Where Quantity > 100 Order By Amount Desc");
  ASSERT_EQ(rows, want.RecordCount());
  ASSERT_GT(rows, 100);
  g.UserSelectRange(1, 1, g.Rows() - 1, g.Cols() - 1);
  const std::string tsv = SelectionTsv(g);
  EXPECT_EQ(tsv, ShownRowsTsv(g));
  // The rows the database's Where keeps, in the order its Order By gives.
  std::vector<double> amounts;
  size_t at = tsv.find('\n') + 1;
  for (; at < tsv.size(); at = tsv.find('\n', at) + 1) {
    size_t field = at;
    for (int k = 0; k < 3; ++k) field = tsv.find('\t', field) + 1;  // the fourth shown cell
    amounts.push_back(std::stod(tsv.substr(field, tsv.find('\t', field) - field)));
  }
  ASSERT_EQ(amounts.size(), static_cast<size_t>(rows));
  for (size_t i = 0; !want.Eof(); want.MoveNext(), ++i)
    EXPECT_NEAR(amounts[i], want.Get(0).AsDouble(), 1e-6) << i;

  // In steps: the progress counts the rows; a stop leaves no text.
  std::vector<long> steps;
  auto counted = SelectionTsv(
      g, [&](long done, long total) { return steps.push_back(done), total == rows; }, 50);
  ASSERT_TRUE(counted);
  EXPECT_EQ(*counted, tsv);
  ASSERT_EQ(steps.size(), static_cast<size_t>(rows / 50));
  EXPECT_EQ(steps.back(), rows / 50 * 50);
  long calls = 0;
  EXPECT_FALSE(SelectionTsv(
      g, [&](long done, long) { return ++calls, done < 100; }, 50));
  EXPECT_EQ(calls, 2);
}

// Rows made when read: "r<row>c<col>", a tab in every 1000th row's second cell.
class CountingCells : public forms::GridCellSource {
 public:
  std::string CellText(int row, int col) const override {
    if (row == 0) return "列" + std::to_string(col);
    return "r" + std::to_string(row) + (col == 2 && row % 1000 == 0 ? "\t" : "") + "c" +
           std::to_string(col);
  }
};

struct ToolsForm : forms::Form {
  explicit ToolsForm(int rows) : Form("frmTools") {
    SetInnerSize(9000, 5000);
    grid = &Add<forms::Grid>("DBGrid");
    grid->Move(120, 120, 8000, 4000);
    grid->SetCols(4);
    grid->ShowCells(std::make_shared<CountingCells>(), rows + 1);
    grid->SetColWidth(0, 500);
  }
  forms::Grid* grid;
};

TEST(LongResultTools, ACopyShowsProgressAndTheUsersCancelKeepsTheClipboard) {
  ToolsForm f(40000);
  forms::HeadlessUi ui;
  f.SetUi(&ui);
  AttachGridTools(f, *f.grid, {});
  forms::Grid& g = *f.grid;
  g.SetFocus();
  g.UserSelectRange(1, 1, 40000, 3);
  ui.SetClipboardText("之前的");
  ui.cancel_progress_at = 30000;
  g.UserKeyDown(forms::kKeyC, forms::kCtrlMask);
  EXPECT_EQ(ui.ClipboardText(), "之前的");
  ASSERT_EQ(ui.ProgressCalls().size(), 2u);  // 16384 rows, then 32768: cancelled
  EXPECT_EQ(ui.ProgressCalls()[0].text, kCopyProgressText);
  EXPECT_EQ(ui.ProgressCalls()[0].total, 40000);
  EXPECT_EQ(ui.ProgressEnds(), 1);

  ui.cancel_progress_at = -1;
  g.UserKeyDown(forms::kKeyC, forms::kCtrlMask);
  const std::string text = ui.ClipboardText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40001);
  EXPECT_EQ(text.rfind("列1\t列2\t列3\nr1c1\tr1c2\tr1c3\n", 0), 0u);
  EXPECT_NE(text.find("r999c3\nr1000c1\t\"r1000\tc2\"\tr1000c3\n"), std::string::npos);
  EXPECT_EQ(ui.ProgressEnds(), 2);
  // A short copy shows no progress.
  g.UserSelectRange(1, 1, 100, 3);
  const size_t told = ui.ProgressCalls().size();
  g.UserKeyDown(forms::kKeyC, forms::kCtrlMask);
  EXPECT_EQ(ui.ProgressCalls().size(), told);
  EXPECT_EQ(ui.ProgressEnds(), 2);
}

TEST_F(LongResult, FindAnswersFromItsMemoryAsASearchOfEveryCellDoes) {
  db::Recordset rs =
      conn->Open("Select Po_No, MatNo, MatName, Quantity, Amount From v_Po_Sea Order By Po_No");
  forms::Form form("frmTest");
  auto& g = form.Add<forms::Grid>("grdView");
  BindRecordsetToGrid(rs, g);
  const long cells = static_cast<long>(g.Rows() - 1) * (g.Cols() - 1);
  GridFinder finder;
  // Typing on, going back, typing something else, in capitals or not: the cells each text reads
  // (all of them, the matches of the text before it, or none when it was searched before).
  enum Reads { kAll, kNarrow, kNone };
  const std::pair<const char*, Reads> texts[] = {
      {"P", kAll},     {"PO", kNarrow},  {"po0", kNarrow}, {"PO00", kNarrow},
      {"PO0", kNone},  {"P", kNone},     {"", kNone},      {"1", kAll},
      {"12", kNarrow}, {"125", kNarrow}, {"1", kNone},     {"x", kAll},
      {"9", kAll},     {".5", kAll},     {"布", kAll},     {"PO", kAll}};
  const CellPos froms[] = {{1, 1}, {g.Rows() / 2, 3}, {g.Rows() - 1, g.Cols() - 1}, {0, 0}};
  long previous_count = 0;
  for (const auto& [text, reads] : texts) {
    bool first_of_text = true;
    for (CellPos from : froms)
      for (bool forward : {true, false})
        for (bool include : {true, false}) {
          FindOutcome want = FindInGrid(g, text, from, forward, include);
          FindOutcome got = finder.Find(g, text, from, forward, include);
          EXPECT_EQ(got.cell, want.cell) << text;
          EXPECT_EQ(got.rank, want.rank) << text;
          EXPECT_EQ(got.count, want.count) << text;
          const long read = !first_of_text || reads == kNone ? 0
                            : reads == kAll                  ? cells
                                                             : previous_count;
          EXPECT_EQ(finder.CellsRead(), read) << text;
          first_of_text = false;
        }
    previous_count = FindInGrid(g, text, {1, 1}, true, true).count;
  }
  // New cells: the memory goes with the old ones.
  db::Recordset other = conn->Open("Select Top 20 Po_No, Amount From v_Po_Sea Order By Amount");
  BindRecordsetToGrid(other, g);
  FindOutcome got = finder.Find(g, "PO", {1, 1}, true, true);
  EXPECT_EQ(got.count, FindInGrid(g, "PO", {1, 1}, true, true).count);
  EXPECT_EQ(finder.CellsRead(), 20 * 2);
  // A text set in a data cell counts at once.
  g.SetTextMatrix(3, 2, "PO 在这里");
  EXPECT_EQ(finder.Find(g, "PO", {1, 1}, true, true).count, got.count + 1);
}

void SetPageWarning(const std::string& pages) {
  WriteIniValue("Print", "PageWarning", pages,
                (std::filesystem::path(UserDataFolderPath()) / "talvex63.ini").string());
}

TEST(LongResultTools, APrintOfMorePagesThanTheSettingAsksFirstWithTheCount) {
  ToolsForm f(500);
  forms::HeadlessUi ui;
  f.SetUi(&ui);
  AttachGridTools(f, *f.grid,
                  [&]() -> std::optional<forms::PrintJob> { return PrintJobOfGrid(*f.grid, "t"); });
  forms::Grid& g = *f.grid;
  const long pages = forms::PrintPageCount(PrintJobOfGrid(g, "t"));
  ASSERT_GT(pages, 3);
  struct Case {
    std::string setting;
    std::optional<forms::MsgResult> answer;  // none: not asked
    bool printed;
  };
  const Case cases[] = {
      {"", std::nullopt, true},  // a few thousand pages before asking
      {"3", forms::MsgResult::No, false},
      {"3", forms::MsgResult::Yes, true},
      {std::to_string(pages), std::nullopt, true},
  };
  for (const auto& c : cases) {
    SetPageWarning(c.setting);
    ui.ClearMessages();
    const size_t printed = ui.Printed().size();
    if (c.answer) ui.QueueAnswer(*c.answer);
    g.SetFocus();
    g.UserKeyDown(forms::kKeyP, forms::kCtrlMask);
    EXPECT_EQ(ui.Printed().size(), printed + (c.printed ? 1 : 0)) << c.setting;
    if (!c.answer) {
      EXPECT_TRUE(ui.Messages().empty()) << c.setting;
      continue;
    }
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].buttons, forms::MsgButtons::YesNo);
    EXPECT_EQ(ui.Messages()[0].icon, forms::MsgIcon::Question);
    EXPECT_NE(ui.Messages()[0].text.find("共 " + std::to_string(pages) + " 页"), std::string::npos)
        << ui.Messages()[0].text;
  }
  // Printing to a file asks nothing.
  SetPageWarning("3");
  ui.ClearMessages();
  ui.PrintNextToFile("/nonexistent/out.pdf");
  g.UserKeyDown(forms::kKeyP, forms::kCtrlMask);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST(LongResultTools, PagesOfAJobThatReadsItsRowsAreThoseOfTheSameRowsHeld) {
  // A grid of a thousand rows with a new class every so often: the job made from it and the same
  // rows held give the same pages, every page its caption row.
  ToolsForm f(1000);
  auto classes = [](int row) -> std::optional<std::vector<std::string>> {
    if (row % 97 != 1 && row % 230 != 5) return std::nullopt;
    return std::vector<std::string>{"", "类" + std::to_string(row), "b", "c"};
  };
  forms::PrintJob lazy = PrintJobOfGrid(*f.grid, "t", classes);
  forms::PrintJob held = lazy;
  held.source.reset();
  for (size_t i = 0; i < lazy.RowCount(); ++i) held.rows.push_back(lazy.RowAt(i));
  EXPECT_EQ(held.rows.size(), 1000u + 11 + 5);  // rows, captions (1, 98, ...; 5, 235, ...)
  EXPECT_EQ(held.rows[0].cells, (std::vector<std::string>{"类1", "b", "c"}));
  EXPECT_EQ(held.rows[1].cells, (std::vector<std::string>{"r1c1", "r1c2", "r1c3"}));
  EXPECT_EQ(held.rows[5].kind, Kind::Caption);  // row 5
  EXPECT_EQ(held.rows[6].cells[0], "r5c1");
  for (int lines : {2, 3, 7, 40}) {
    EXPECT_EQ(forms::PaginateRows(lazy, lines), forms::PaginateRows(held, lines)) << lines;
    for (const auto& page : forms::PaginateRows(lazy, lines)) {
      ASSERT_FALSE(page.Rows().empty());
      EXPECT_EQ(lazy.KindAt(page.Rows()[0]), Kind::Caption) << lines;
      EXPECT_LE(page.Rows().size(), static_cast<size_t>(lines));
    }
  }
  EXPECT_EQ(forms::PrintPageCount(lazy), forms::PrintPageCount(held));
}

}  // namespace
