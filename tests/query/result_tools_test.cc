// The totals row, find, copy and print of the result windows on the sample database, driven by
// scripts as a user drives them: the sums are the bare statement's sums, find counts what the
// statement holds, copy gives the grid's cells, print gives the export's caption rows per class.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "entry/cls_main.h"
#include "forms/script.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/windows/prod_window.h"
#include "result/grid_totals.h"
#include "result/result_grid.h"
#include "rules/rule_set.h"
#include "support/tsv_lines.h"
#include "support/window_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {

using talvex::testing::Lines;
using talvex::testing::SplitTabs;

// Fixture helpers that recompute, straight from the database, what the result windows should show.
// Each test can then compare a window against SQL over the very statement that window ran.
class ResultTools : public talvex::testing::WindowTest {
 protected:
  // The sum of `expression` over the rows of `statement`, with `decimals` decimals (those of
  // its column in the grid, which the totals row keeps).
  std::string SqlSum(const std::string& statement, const std::string& expression, int decimals,
                     const std::string& where = "") {
    // Wraps the statement as derived table T, so the optional condition filters its output columns
    // by name; with where "Quantity > 50" the query becomes "Select Sum(...) As S From (stmt) T
    // Where Quantity > 50".
    db::Recordset rs = conn().Open("Select Sum(" + expression + ") As S From (" + statement +
                                   ") T" + (where.empty() ? "" : " Where " + where));
    // An empty or all-null set gives a null Sum, printed as zero with the column's decimals: with
    // decimals 2 the text is "0.00".
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals,
                  rs.Get(0).IsNull() ? 0.0 : rs.Get(0).AsDouble());
    return text;
  }
  // The decimals grid column `col` shows (its cells all show as many).
  static int Decimals(const Grid& g, int col) {
    // Row 0 holds the captions, so this reads row 1, the first data row; the grid needs at least
    // one data row.
    const std::string cell = g.TextMatrix(1, col);
    size_t dot = cell.find('.');
    // Counts the characters after the first dot: "12.50" gives 2 and "7" gives 0.
    return dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
  }
  // Counts the statement's rows through the same derived table and optional condition as SqlSum,
  // so counts and sums cover the same rows.
  long SqlCount(const std::string& statement, const std::string& where = "") {
    return static_cast<long>(conn()
                                 .Open("Select Count(*) From (" + statement + ") T" +
                                       (where.empty() ? "" : " Where " + where))
                                 .Get(0)
                                 .AsInt());
  }
  // Loads the query window for the queryPo document window, switches to the rules tab as a user
  // would and chooses five output fields. Callers still have to press OK to run the query.
  std::unique_ptr<QueryForm> OpenPo() {
    auto f = std::make_unique<QueryForm>(*FindDocumentWindow(queryPo), ctx);
    f->Load();
    f->SSTab1().UserSelectTab(f->TabOf(PageKind::Rules));
    talvex::testing::ChooseOutputFields(f->ctlRules(),
                                        {"采购单号", "供应商", "数量", "单价", "金额"});
    return f;
  }
};

TEST_F(ResultTools, TheTotalsRowHoldsTheBareStatementsSums) {
  auto f = OpenPo();
  // The first output line of the totals command is the totals row, tab-separated, with one cell
  // per grid column, column 0 included.
  std::string out = RunShown(*f, "click cmdOK\ntotals DBGrid\n");
  // Source() is the statement that actually ran, so the expected values come from the same rows
  // the grid shows.
  const std::string statement = f->Result().ResultRecordset->Source();
  const Grid& g = f->DBGrid();
  std::vector<std::string> totals = SplitTabs(Lines(out).at(0));
  ASSERT_EQ(static_cast<int>(totals.size()), g.Cols());
  // Column 0 holds the row-count label instead of a sum.
  EXPECT_EQ(totals[0], TotalsLabel(SqlCount(statement)));
  std::map<std::string, std::string> by_caption;
  std::map<std::string, int> decimals;
  // Keying by caption keeps the checks independent of the order of the output columns.
  for (int c = 1; c < g.Cols(); ++c) {
    by_caption[g.TextMatrix(0, c)] = totals[c];
    decimals[g.TextMatrix(0, c)] = Decimals(g, c);
  }
  EXPECT_EQ(by_caption.at("数量"), SqlSum(statement, "Quantity", decimals.at("数量")));
  EXPECT_EQ(by_caption.at("金额"), SqlSum(statement, "Amount", decimals.at("金额")));
  // Rules out an empty result, where both sides would agree on a bare zero.
  EXPECT_NE(by_caption.at("金额"), "0");
  EXPECT_EQ(by_caption.at("单价"), "");  // a sum of unit prices means nothing
  EXPECT_EQ(by_caption.at("采购单号"), "");
}

// The script selects tab 2, presses the rules control's move button at index 1, then runs the
// query. The checks below expect all seven size columns among the output.
TEST_F(ResultTools, TheProductionOrderWindowTotalsItsSizeQuantities) {
  frmSea_Prod f(ctx);
  f.Load();
  std::string out = RunShown(f,
                             "tab 2\n"
                             "click ctlRules.cmdMove(1)\n"
                             "click cmdOK\n"
                             "totals DBGrid\n");
  const Grid& g = f.DBGrid();
  std::vector<std::string> totals = SplitTabs(Lines(out).at(0));
  ASSERT_EQ(static_cast<int>(totals.size()), g.Cols());
  std::map<std::string, std::string> by_caption;
  std::map<std::string, int> decimals;
  for (int c = 1; c < g.Cols(); ++c) {
    by_caption[g.TextMatrix(0, c)] = totals[c];
    decimals[g.TextMatrix(0, c)] = Decimals(g, c);
  }
  // Without a condition the window sums every production-order line into its rows: the totals
  // are the lines' sums. Prices and the allowance ratio show nothing.
  const std::string lines = "Select * From ProdAdd";
  EXPECT_EQ(totals[0], TotalsLabel(SqlCount(lines)));
  // Each size is wrapped in IsNull, so a line missing one size still adds its other sizes; a bare
  // S1+...+S7 would be null for that line and drop out of the sum.
  EXPECT_EQ(by_caption.at("总数量"), SqlSum(lines,
                                            "IsNull(S1,0)+IsNull(S2,0)+IsNull(S3,0)+"
                                            "IsNull(S4,0)+IsNull(S5,0)+IsNull(S6,0)+"
                                            "IsNull(S7,0)",
                                            decimals.at("总数量")));
  // Counts the size columns found through the caption their rule gives. Requiring seven at the end
  // means every size S1 to S7 was found and checked.
  int sizes = 0;
  for (int k = 1; k <= 7; ++k) {
    const std::string size = "S" + std::to_string(k);
    int c = -1;
    // When no rule exists for the size, FindRule fails and the column stays unfound; if several
    // columns carry the caption, the last one wins.
    for (int i = 1; i < g.Cols(); ++i)
      if (FindRule(*f.Result().ResultRules, size) &&
          g.TextMatrix(0, i) == FindRule(*f.Result().ResultRules, size)->caption)
        c = i;
    if (c < 0) continue;
    EXPECT_EQ(totals[c], SqlSum(lines, size, Decimals(g, c))) << size;
    ++sizes;
  }
  EXPECT_EQ(sizes, 7);
  EXPECT_EQ(by_caption.at("加放比例"), "");
}

// Filters and sorts a recordset by hand, then binds it to a bare grid. The totals must cover only
// the filtered rows, and the sort must leave them unchanged.
TEST_F(ResultTools, TheTotalsFollowTheFilterAndSortOfTheRowsShown) {
  const std::string statement =
      "Select Po_No, Line_No, Quantity, Price, Amount From v_Po_Sea Where Amount > 0";
  db::Recordset rs = conn().Open(statement);
  rs.SetFilter("Quantity > 50");
  rs.SetSort("Amount DESC");
  Form form("frmRows");
  Grid& grid = form.Add<Grid>("grdRows");
  BindRecordsetToGrid(rs, grid);
  std::string out = RunShown(form, "totals grdRows\n");
  // Cells by position: label, Po_No and Line_No empty, the Quantity sum, Price empty, the Amount
  // sum. The decimals are read from the bound grid's columns 3 and 5.
  EXPECT_EQ(SplitTabs(Lines(out).at(0)),
            (std::vector<std::string>{
                TotalsLabel(SqlCount(statement, "Quantity > 50")), "", "",
                SqlSum(statement, "Quantity", Decimals(grid, 3), "Quantity > 50"), "",
                SqlSum(statement, "Amount", Decimals(grid, 5), "Quantity > 50")}));
}

TEST_F(ResultTools, FindCountsTheMatchesAndEscClosesOnlyTheBar) {
  auto f = OpenPo();
  f->Get<Button>("cmdOK").UserPress();
  const std::string statement = f->Result().ResultRecordset->Source();
  // Takes the order number shown in data row 5, trimmed, so the result needs at least five data
  // rows.
  std::string po(TrimBlanks(f->DBGrid().TextMatrix(5, 1)));
  std::string supplier = conn()
                             .Open("Select Top 1 ShortName From (" + statement +
                                   ") T Where ShortName Like '%纺%' Or ShortName Like '%布%'")
                             .Get(0)
                             .AsText();
  ASSERT_FALSE(supplier.empty());
  // The order number is searched in lower case, so the test expects find to ignore case. Key 13
  // steps to the next match, and key 27 closes the bar before each new search.
  std::string out = RunShown(*f, "find DBGrid " + AsciiLower(po) +
                                     "\n"
                                     "dump lblFindCount\n"
                                     "key txtFind 13\n"
                                     "dump lblFindCount\n"
                                     "key txtFind 27\n"
                                     "find DBGrid " +
                                     supplier +
                                     "\n"
                                     "dump lblFindCount\n"
                                     "key txtFind 27\n"
                                     "find DBGrid 没有这样的字\n"
                                     "dump lblFindCount\n"
                                     "key txtFind 27\n"
                                     "print still open\n");
  long po_rows = SqlCount(statement, "Po_No = '" + po + "'");
  // The supplier is counted with a substring match, as the test expects find to match text inside
  // a cell.
  long supplier_rows = SqlCount(statement, "ShortName Like '%" + supplier + "%'");
  // At least two matches are needed so that Enter has a second match to move to.
  ASSERT_GT(po_rows, 1);
  const auto lines = Lines(out);
  ASSERT_EQ(lines.size(), 5u) << out;
  EXPECT_EQ(lines[0], "第 1 个 / 共 " + std::to_string(po_rows) + " 个");
  EXPECT_EQ(lines[1], "第 2 个 / 共 " + std::to_string(po_rows) + " 个");
  // Compares only from the total onward, leaving the position part of the label unchecked.
  EXPECT_EQ(lines[2].substr(lines[2].find("共")), "共 " + std::to_string(supplier_rows) + " 个");
  EXPECT_EQ(lines[3], "找不到");
  EXPECT_EQ(lines[4], "still open");  // Esc closed the bar, never the window
  EXPECT_FALSE(f->Get<Frame>("fraFind").Visible());
}

// The range command selects rows 2 to 4 of columns 1 and 2; the rows command then selects the
// whole of row 7.
TEST_F(ResultTools, CopyGivesTheSelectedCellsWithCaptions) {
  auto f = OpenPo();
  std::string out = RunShown(*f,
                             "click cmdOK\n"
                             "range DBGrid 2 1 4 2\n"
                             "copy DBGrid\n"
                             "clipboard\n"
                             "rows DBGrid 7\n"
                             "copy DBGrid\n"
                             "clipboard\n");
  const Grid& g = f->DBGrid();
  // The expected copy starts with a caption line for the selected columns, followed by one
  // tab-separated line per selected row.
  std::string want = g.TextMatrix(0, 1) + "\t" + g.TextMatrix(0, 2) + "\n";
  for (int r = 2; r <= 4; ++r) want += g.TextMatrix(r, 1) + "\t" + g.TextMatrix(r, 2) + "\n";
  // A whole row: every shown column (the added class number is hidden, width 0).
  std::string head, row;
  for (int c = 1; c < g.Cols(); ++c) {
    // Zero-width columns are left out of both the caption line and the row line.
    if (g.ColWidth(c) == 0) continue;
    head += (head.empty() ? "" : "\t") + g.TextMatrix(0, c);
    row += (c == 1 ? "" : "\t") + g.TextMatrix(7, c);
  }
  // The two clipboard dumps follow each other in the output: first the range, then the whole row.
  EXPECT_EQ(out, want + head + "\n" + row + "\n");
}

TEST_F(ResultTools, PrintGivesTheExportsCaptionRowsPerClassAndTheTotals) {
  auto f = OpenPo();
  RunShown(*f, "click cmdOK\nclick cmdPrint\n");
  // Pressing cmdPrint once must queue exactly one print job.
  ASSERT_EQ(ui.Printed().size(), 1u);
  const PrintJob& job = ui.Printed()[0];
  const ResultState& state = f->Result();
  EXPECT_EQ(job.title, f->Caption());
  // The export table's rows, its caption rows where it has them, then the totals.
  ASSERT_EQ(job.RowCount(),
            static_cast<size_t>(SqlCount("Select * From " + state.ExportTable)) + 1);
  // Collects the indices of caption rows so they can be compared one by one with the positions the
  // window recorded.
  std::vector<long> captions;
  for (size_t i = 0; i < job.RowCount(); ++i)
    if (job.KindAt(i) == PrintJob::RowKind::Caption) captions.push_back(static_cast<long>(i));
  EXPECT_EQ(captions, state.CaptionRows);
  EXPECT_GT(captions.size(), 1u);  // several classes
  EXPECT_EQ(job.KindAt(job.RowCount() - 1), PrintJob::RowKind::Totals);
  // The printed totals row starts with the same text as the grid footer in column 0.
  EXPECT_EQ(job.RowAt(job.RowCount() - 1).cells[0], f->DBGrid().FooterText(0));
  // 打印 changed no statement: the window's statement is the one that ran.
  EXPECT_EQ(job.columns.size(), 5u);
}

}  // namespace
