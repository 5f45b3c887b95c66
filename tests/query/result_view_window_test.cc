// The purchase-order window's result grid sorted, filtered and grouped by script as a clerk does
// with clicks: what the grid then shows, and what the totals row, find, copy and print give,
// against the statement's own rows.
#include <gtest/gtest.h>

#include <sstream>

#include "entry/cls_main.h"
#include "forms/script.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "result/grid_totals.h"
#include "result/result_print.h"
#include "result/result_view.h"
#include "support/tsv_lines.h"
#include "support/window_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {

using talvex::testing::Lines;
using talvex::testing::SplitTabs;

class ResultViewWindow : public talvex::testing::WindowTest {
 protected:
  // The purchase-order window with five output fields (chosen on the first opening: the window
  // keeps them for the next).
  std::unique_ptr<QueryForm> OpenPo() {
    auto f = std::make_unique<QueryForm>(*FindDocumentWindow(queryPo), ctx);
    f->Load();
    if (!fields_chosen_) {
      f->SSTab1().UserSelectTab(f->TabOf(PageKind::Rules));
      talvex::testing::ChooseOutputFields(f->ctlRules(),
                                          {"采购单号", "供应商", "开单日期", "数量", "金额"});
      fields_chosen_ = true;
    }
    return f;
  }
  // `what` of the statement's rows, then `tail` (Where, Group By, Order By).
  db::Recordset Sql(const std::string& what, const std::string& statement,
                    const std::string& tail) {
    return conn().Open("Select " + what + " From (" + statement + ") T " + tail);
  }
  bool fields_chosen_ = false;
};

TEST_F(ResultViewWindow, SortFilterAndGroupThenTotalsFindCopyAndPrintFollowTheView) {
  auto f = OpenPo();
  f->Get<Button>("cmdOK").UserPress();
  const std::string statement = f->Result().ResultRecordset->Source();
  db::Recordset suppliers = Sql("ShortName", statement,
                                "Where ShortName Is Not Null Group By ShortName Having "
                                "Count(*) > 2 Order By Count(*) Desc");
  ASSERT_GE(suppliers.RecordCount(), 3);
  // Two suppliers shown, a third filtered out.
  std::string s1 = suppliers.Get("ShortName").AsText();
  suppliers.MoveNext();
  std::string s2 = suppliers.Get("ShortName").AsText();
  suppliers.MoveNext();
  std::string hidden = suppliers.Get("ShortName").AsText();
  const std::string where =
      "Where ShortName In ('" + DoubleQuotes(s1) + "','" + DoubleQuotes(s2) + "')";
  Grid& g = f->DBGrid();
  const int last_col = g.Cols() - 1;
  db::Recordset groups = Sql("ShortName, Sum(Amount) As Amount", statement,
                             where + " Group By ShortName Order By ShortName");
  db::Recordset rows = Sql("*", statement, where + " Order By ShortName, Amount Desc");
  const long grid_rows = rows.RecordCount() + groups.RecordCount();
  std::string out = RunShown(*f,
                             "sort DBGrid 金额 desc\n"
                             "filter DBGrid 供应商 = " +
                                 s1 + " " + s2 +
                                 "\n"
                                 "group DBGrid 供应商\n"
                                 "print --dump\n"
                                 "dump DBGrid\n"
                                 "print --totals\n"
                                 "totals DBGrid\n"
                                 "find DBGrid " +
                                 hidden +
                                 "\n"
                                 "dump lblFindCount\n"
                                 "key txtFind 27\n"
                                 "range DBGrid 1 1 " +
                                 std::to_string(grid_rows) + " " + std::to_string(last_col) +
                                 "\n"
                                 "copy DBGrid\n"
                                 "print --preview\n"
                                 "button Toolbar1 0\n"
                                 "totals grdView\n"
                                 "close\n"
                                 "print --clipboard\n"
                                 "clipboard\n");
  const auto lines = Lines(out);
  auto at = [&](const std::string& mark) {
    auto it = std::find(lines.begin(), lines.end(), mark);
    EXPECT_NE(it, lines.end()) << mark << "\n" << out;
    return static_cast<size_t>(it - lines.begin());
  };
  const size_t dump = at("--dump"), totals = at("--totals"), preview = at("--preview"),
               clip = at("--clipboard");

  // The rows: each supplier's rows, the largest amount first, then its 小计 row.
  std::vector<std::vector<std::string>> shown;
  for (size_t i = dump + 2; i < totals; ++i) shown.push_back(SplitTabs(lines[i]));
  ASSERT_EQ(static_cast<long>(shown.size()), grid_rows);
  ASSERT_EQ(shown.size(), static_cast<size_t>(rows.RecordCount() + groups.RecordCount()));
  const int supplier_col = 2, amount_col = 5;
  ASSERT_EQ(SplitTabs(lines[dump + 1])[supplier_col], "供应商");
  ASSERT_EQ(SplitTabs(lines[dump + 1])[amount_col], "金额");
  size_t k = 0;
  rows.MoveFirst();
  for (groups.MoveFirst(); !groups.Eof(); groups.MoveNext()) {
    std::string name = groups.Get("ShortName").AsText();
    for (; !rows.Eof() && rows.Get("ShortName").AsText() == name; rows.MoveNext(), ++k) {
      ASSERT_NE(shown[k][0], "小计");
      EXPECT_EQ(shown[k][supplier_col], name);
      EXPECT_NEAR(std::stod(shown[k][amount_col]), rows.Get("Amount").AsDouble(), 0.005);
    }
    ASSERT_EQ(shown[k][0], "小计");
    EXPECT_EQ(shown[k][supplier_col], name);
    EXPECT_NEAR(std::stod(shown[k][amount_col]), groups.Get("Amount").AsDouble(), 0.005);
    ++k;
  }
  // The totals row: the rows shown, without the 小计 rows.
  EXPECT_EQ(SplitTabs(lines[totals + 1])[0], TotalsLabel(rows.RecordCount()));
  // The preview opens on the rows the filter shows, in the statement's order, grouped alike.
  EXPECT_EQ(SplitTabs(lines.at(preview + 1))[0], TotalsLabel(rows.RecordCount()));
  // Find looks only in the rows shown.
  EXPECT_EQ(lines[totals + 2], "找不到");
  // Copy: the rows shown in their order, 小计 rows too, without the row numbers.
  std::vector<std::string> copied(lines.begin() + static_cast<long>(clip) + 1, lines.end());
  ASSERT_EQ(copied.size(), shown.size() + 1);
  for (size_t i = 0; i < shown.size(); ++i) {
    std::vector<std::string> cells;  // without the row numbers and the hidden class number
    for (int c = 1; c < g.Cols(); ++c)
      if (g.ColWidth(c) != 0) cells.push_back(shown[i][c]);
    EXPECT_EQ(SplitTabs(copied[i + 1]), cells) << i;
  }
  // Print: the same rows, then the totals row.
  std::optional<PrintJob> job = ResultPrintJob(conn(), f->Result(), g, "采购单");
  ASSERT_TRUE(job);
  std::vector<std::vector<std::string>> printed;
  for (size_t r = 0; r < job->RowCount(); ++r)
    if (job->KindAt(r) == PrintJob::RowKind::Data) printed.push_back(job->RowAt(r).cells);
  ASSERT_EQ(printed.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(printed[i], SplitTabs(copied[i + 1])) << i;
  EXPECT_EQ(job->KindAt(job->RowCount() - 1), PrintJob::RowKind::Totals);
}

TEST_F(ResultViewWindow, ScriptCommandsNameColumnsAndRefuseWhatIsNoColumn) {
  const struct {
    const char* line;
    const char* error;  // a part of the error, or "" for a line that runs
  } cases[] = {
      {"sort DBGrid 2 asc", ""},
      {"sort DBGrid 供应商 desc add", ""},
      {"sort DBGrid 没有 asc", "no column 没有"},
      {"sort DBGrid 0 asc", "holds no data"},
      {"sort DBGrid 2 up", "asc, desc or none"},
      {"filter DBGrid 数量 between 1", "filter:"},
      {"filter DBGrid 采购单号 ~ PO", ""},
      {"filter DBGrid off", ""},
      {"freeze DBGrid 2", ""},
      {"freeze DBGrid 99", "columns"},
      {"group DBGrid off", ""},
  };
  for (const auto& c : cases) {
    auto f = OpenPo();
    std::string script = std::string("click cmdOK\n") + c.line + "\n";
    if (*c.error) {
      try {
        RunShown(*f, script);
        ADD_FAILURE() << c.line << " ran";
      } catch (const Error& e) {
        EXPECT_NE(e.Description().find(c.error), std::string::npos)
            << c.line << ": " << e.Description();
      }
    } else {
      EXPECT_NO_THROW(RunShown(*f, script)) << c.line;
    }
  }
  auto f = OpenPo();
  std::vector<GridViewState> seen;
  f->DBGrid().on_row_col_change = [&] { seen.push_back(f->DBGrid().View()); };
  RunShown(*f,
           "click cmdOK\nsort DBGrid 2 asc\nsort DBGrid 金额 desc add\nfreeze DBGrid 2\n"
           "cell DBGrid 2 2\nclick cmdOK\ncell DBGrid 3 3\n");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].sort, (std::vector<GridSortKey>{{2, false}, {5, true}}));
  EXPECT_EQ(seen[0].frozen, 2);
  // A new query starts in the statement's order, the frozen columns kept.
  EXPECT_TRUE(seen[1].sort.empty());
  EXPECT_EQ(seen[1].frozen, 2);
}

TEST_F(ResultViewWindow, ValuesListsTheColumnsDistinctValuesWithCounts) {
  auto f = OpenPo();
  std::string out = RunShown(*f, "click cmdOK\nvalues DBGrid 供应商\n");
  const std::string statement = f->Result().ResultRecordset->Source();
  db::Recordset counts = Sql("ShortName, Count(*) As N", statement,
                             "Where ShortName Is Not Null Group By ShortName Order By ShortName");
  std::vector<std::string> want;
  for (counts.MoveFirst(); !counts.Eof(); counts.MoveNext())
    want.push_back(std::string(TrimBlanks(counts.Get("ShortName").AsText())) + "\t" +
                   std::to_string(counts.Get(1).AsInt()));
  std::vector<std::string> got = Lines(out);
  ASSERT_FALSE(got.empty());
  if (SplitTabs(got.back())[0].empty()) got.pop_back();  // the blank ones, last
  EXPECT_EQ(got, want);
}

}  // namespace
