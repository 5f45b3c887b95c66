// The view of a result grid on the sample database: its orders are SQLite's own Order By on the
// same column through the library's collation (blanks last, ties in the statement's order), its
// filters are Where clauses, its 小计 rows are Group By sums, its values list is a Group By count.
#include "result/result_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/headless_ui.h"
#include "result/grid_totals.h"
#include "result/result_grid.h"
#include "support/sample_fixture.h"
#include "util/text.h"

using namespace talvex;
using forms::GridFilter;
using forms::SortDir;

namespace {

// The columns of the rows under test, as the statement gives them and the grid shows them.
enum Col { kRid = 1, kSupplier, kRemark, kCreated, kPosted, kQuantity, kAmount };

class ResultViewTest : public ::testing::Test {
 protected:
  static constexpr const char* kStatement =
      "Select Rid, ShortName, Remark, CreateDate, PostedDate, Quantity, Amount From ViewRows "
      "Order By Rid";

  void SetUp() override {
    conn_ = talvex::testing::OpenFreshSampleDb();
    // The purchase-order lines numbered in one order (Rid), with remarks that differ only in
    // letter case or trailing blanks, blank ones, Chinese ones and none, so that ties and
    // blanks are many.
    conn_->Execute(
        "Create Table ViewRows (Rid int, ShortName varchar(40), Remark varchar(60), "
        "CreateDate datetime, PostedDate datetime, Quantity numeric(18,4), Amount money)");
    db::Recordset src = conn_->Open(
        "Select ShortName, LineRemark, CreateDate, PostedDate, Quantity, Amount From v_Po_Sea "
        "Order By Po_No Desc, Line_No");
    const char* remarks[] = {"abc", "ABC  ", "  ", "", "布料", "Abd", "辅料", "b"};
    conn_->BeginTrans();
    int rid = 0;
    for (src.MoveFirst(); !src.Eof(); src.MoveNext()) {
      ++rid;
      auto quoted = [&](int field) {
        db::Value v = src.Get(field);
        if (v.IsNull()) return std::string("Null");
        if (v.kind() == db::Value::Kind::Date) return "'" + v.AsDate()->Format() + "'";
        if (v.IsNumber()) return v.AsText();
        return "'" + DoubleQuotes(v.AsText()) + "'";
      };
      std::string remark = rid % 5 == 0 ? "Null" : "'" + std::string(remarks[rid % 8]) + "'";
      // Some quantities left out, so the number column has blanks too.
      std::string quantity = rid % 11 == 0 ? "Null" : quoted(4);
      conn_->Execute("Insert Into ViewRows Values (" + std::to_string(rid) + "," + quoted(0) + "," +
                     remark + "," + quoted(2) + "," + quoted(3) + "," + quantity + "," + quoted(5) +
                     ")");
    }
    conn_->CommitTrans();
    ASSERT_GT(rid, 500);
    rs_ = conn_->Open(kStatement);
    grid_ = &form_.Add<forms::Grid>("grdView");
    BindRecordsetToGrid(rs_, *grid_);
    grid_->SetRedraw(true);
    view_ = ResultViewOf(*grid_);
    ASSERT_TRUE(view_);
  }

  // The Rid of each data row the grid shows, in its order.
  std::vector<long> ShownRids() const {
    std::vector<long> rids;
    for (int r = 1; r < grid_->Rows(); ++r)
      if (!view_->IsSubtotal(r)) rids.push_back(std::stol(grid_->TextMatrix(r, kRid)));
    return rids;
  }
  std::vector<long> SqlRids(const std::string& tail) {
    std::vector<long> rids;
    db::Recordset rs = conn_->Open("Select Rid From ViewRows " + tail);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rids.push_back(rs.Get(0).AsInt());
    return rids;
  }
  // An Order By of a text column with its blank cells last (null, empty or all blanks: the grid
  // shows them alike, so they tie), in the library's collation.
  static std::string BlanksLast(const std::string& column, const char* dir = "") {
    return Blank(column) + ", (Case When " + Blank(column) + " = 1 Then '' Else " + column +
           " End) Collate TSQL_CI" + dir;
  }
  static std::string Blank(const std::string& column) {
    return "(Case When " + column + " Is Null Or LTrim(RTrim(" + column +
           ")) = '' Then 1 Else 0 End)";
  }

  db::ConnectionPtr conn_;
  db::Recordset rs_;
  forms::Form form_{"frmView"};
  forms::Grid* grid_ = nullptr;
  std::shared_ptr<const ResultView> view_;
};

TEST_F(ResultViewTest, SortsAsOrderByDoesWithBlanksLastAndTiesInTheStatementsOrder) {
  const struct {
    std::vector<std::pair<Col, SortDir>> keys;
    std::string order_by;
  } cases[] = {
      {{{kSupplier, SortDir::Ascending}}, "ShortName"},
      {{{kSupplier, SortDir::Descending}}, "ShortName Desc"},
      {{{kRemark, SortDir::Ascending}}, BlanksLast("Remark")},
      {{{kRemark, SortDir::Descending}}, BlanksLast("Remark", " Desc")},
      {{{kQuantity, SortDir::Ascending}}, "(Quantity Is Null), Quantity"},
      {{{kQuantity, SortDir::Descending}}, "(Quantity Is Null), Quantity Desc"},
      {{{kAmount, SortDir::Descending}}, "Amount Desc"},
      {{{kCreated, SortDir::Ascending}}, "CreateDate"},
      {{{kPosted, SortDir::Descending}}, "(PostedDate Is Null), PostedDate Desc"},
      {{{kSupplier, SortDir::Ascending}, {kCreated, SortDir::Descending}},
       "ShortName, CreateDate Desc"},
      {{{kRemark, SortDir::Descending}, {kQuantity, SortDir::Ascending}},
       BlanksLast("Remark", " Desc") + ", (Quantity Is Null), Quantity"},
  };
  for (const auto& c : cases) {
    bool add = false;
    for (auto [col, dir] : c.keys) {
      grid_->UserSort(col, dir, add);
      add = true;
    }
    EXPECT_EQ(ShownRids(), SqlRids("Order By " + c.order_by + ", Rid")) << c.order_by;
    EXPECT_EQ(grid_->View().sort.size(), c.keys.size());
  }
  // None: back to the statement's order.
  grid_->UserSort(kSupplier, SortDir::None);
  EXPECT_TRUE(grid_->View().sort.empty());
  EXPECT_EQ(ShownRids(), SqlRids("Order By Rid"));
}

TEST_F(ResultViewTest, AHeaderClickCyclesAndShiftAddsAKey) {
  const std::vector<forms::GridSortKey> after_each[] = {
      {{kSupplier, false}},
      {{kSupplier, true}},
      {},
  };
  for (const auto& keys : after_each) {
    grid_->UserClickHeader(kSupplier);
    EXPECT_EQ(grid_->View().sort, keys);
  }
  grid_->UserClickHeader(kSupplier);
  grid_->UserClickHeader(kQuantity, true);
  grid_->UserClickHeader(kQuantity, true);
  EXPECT_EQ(grid_->View().sort,
            (std::vector<forms::GridSortKey>{{kSupplier, false}, {kQuantity, true}}));
  EXPECT_EQ(grid_->View().SortRank(kQuantity), 2);
  EXPECT_EQ(ShownRids(), SqlRids("Order By ShortName, (Quantity Is Null), Quantity Desc, Rid"));
  // A plain click on one of several keys starts over with it alone.
  grid_->UserClickHeader(kQuantity);
  EXPECT_EQ(grid_->View().sort, (std::vector<forms::GridSortKey>{{kQuantity, false}}));
  // The keys stay with their columns when the columns move.
  grid_->UserMoveColumn(kQuantity, 1);
  grid_->UserClickHeader(1);
  EXPECT_EQ(grid_->View().sort, (std::vector<forms::GridSortKey>{{kQuantity, true}}));
}

TEST_F(ResultViewTest, FiltersShowTheRowsAWhereClauseSelects) {
  std::string supplier(TrimBlanks(grid_->TextMatrix(1, kSupplier)));
  std::string other = conn_->Open("Select Max(ShortName) From ViewRows").Get(0).AsText();
  ASSERT_NE(supplier, other);
  GridFilter values = GridFilter::Values({supplier, AsciiLower(other)});
  GridFilter remark_values = GridFilter::Values({"abc", ""});
  GridFilter contains = GridFilter::Contains("B");
  GridFilter contains_cjk = GridFilter::Contains("料");
  GridFilter quantity = GridFilter::Between("100", "500");
  GridFilter from_quantity = GridFilter::Between("300", "");
  GridFilter created = GridFilter::Between("2026-03-01", "2026-06-30");
  const struct {
    std::vector<std::pair<Col, GridFilter>> filters;
    std::string where;
  } cases[] = {
      {{{kSupplier, values}},
       "ShortName In ('" + DoubleQuotes(supplier) + "','" + DoubleQuotes(other) + "')"},
      {{{kRemark, remark_values}}, "Remark = 'abc' Or " + Blank("Remark") + " = 1"},
      {{{kRemark, contains}}, "Remark Like '%b%'"},
      {{{kRemark, contains_cjk}}, "Remark Like '%料%'"},
      {{{kQuantity, quantity}}, "Quantity Between 100 And 500"},
      {{{kQuantity, from_quantity}}, "Quantity >= 300"},
      {{{kCreated, created}}, "CreateDate Between '2026-03-01' And '2026-06-30'"},
      {{{kCreated, created}, {kRemark, contains}, {kQuantity, from_quantity}},
       "CreateDate Between '2026-03-01' And '2026-06-30' And Remark Like '%b%' And "
       "Quantity >= 300"},
  };
  for (const auto& c : cases) {
    grid_->UserClearFilter(-1);
    for (const auto& [col, f] : c.filters) grid_->UserFilter(col, f);
    std::vector<long> want = SqlRids("Where " + c.where + " Order By Rid");
    EXPECT_FALSE(want.empty()) << c.where;
    EXPECT_EQ(ShownRids(), want) << c.where;
    EXPECT_EQ(grid_->FooterText(0), TotalsLabel(static_cast<long>(want.size())));
  }
  // Clearing one column's filter leaves the others.
  grid_->UserClearFilter(kRemark);
  EXPECT_EQ(ShownRids(), SqlRids("Where CreateDate Between '2026-03-01' And '2026-06-30' And "
                                 "Quantity >= 300 Order By Rid"));
  // Filtered and sorted at once: the filter's rows in the sort's order.
  grid_->UserSort(kAmount, SortDir::Descending);
  EXPECT_EQ(ShownRids(), SqlRids("Where CreateDate Between '2026-03-01' And '2026-06-30' And "
                                 "Quantity >= 300 Order By Amount Desc, Rid"));
  grid_->UserClearFilter(-1);
  EXPECT_TRUE(grid_->View().filters.empty());
  EXPECT_EQ(ShownRids(), SqlRids("Order By Amount Desc, Rid"));
}

TEST_F(ResultViewTest, ARangeThatIsNoNumberIsRefusedAndTheRowsStay) {
  forms::HeadlessUi ui;
  form_.SetUi(&ui);
  grid_->UserFilter(kQuantity, GridFilter::Between("100", "500"));
  std::vector<long> before = ShownRids();
  grid_->UserFilter(kQuantity, GridFilter::Between("一百", ""));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].text.find("一百"), std::string::npos);
  EXPECT_EQ(ShownRids(), before);
  EXPECT_EQ(grid_->View().FilterOf(kQuantity)->low, "100");
}

TEST_F(ResultViewTest, SubtotalsAreTheGroupBySums) {
  grid_->UserFilter(kQuantity, GridFilter::Between("1", ""));
  grid_->UserSort(kAmount, SortDir::Descending);
  grid_->UserGroup(kSupplier);
  db::Recordset groups = conn_->Open(
      "Select Max(ShortName), Count(*), Sum(Quantity), Sum(Amount), Max(Amount) From ViewRows "
      "Where Quantity >= 1 Group By ShortName Order By ShortName");
  auto decimals = [&](int col) {
    std::string cell = grid_->TextMatrix(1, col);
    size_t dot = cell.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
  };
  auto fixed = [](const db::Value& v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v.AsDouble());
    return std::string(text);
  };
  int row = 1;
  long groups_seen = 0;
  for (groups.MoveFirst(); !groups.Eof(); groups.MoveNext(), ++groups_seen) {
    long count = groups.Get(1).AsInt();
    // The group's rows, the largest amount first (the sort within the group), then its 小计.
    ASSERT_FALSE(view_->IsSubtotal(row));
    EXPECT_EQ(grid_->TextMatrix(row, kAmount), fixed(groups.Get(4), decimals(kAmount)));
    for (long k = 0; k < count; ++k, ++row) {
      ASSERT_FALSE(view_->IsSubtotal(row)) << row;
      EXPECT_TRUE(EqualsNoCase(grid_->TextMatrix(row, kSupplier), groups.Get(0).AsText()));
    }
    ASSERT_TRUE(view_->IsSubtotal(row)) << row;
    EXPECT_EQ(grid_->TextMatrix(row, 0), "小计");
    EXPECT_TRUE(EqualsNoCase(grid_->TextMatrix(row, kSupplier), groups.Get(0).AsText()));
    EXPECT_EQ(grid_->TextMatrix(row, kQuantity), fixed(groups.Get(2), decimals(kQuantity)));
    EXPECT_EQ(grid_->TextMatrix(row, kAmount), fixed(groups.Get(3), decimals(kAmount)));
    EXPECT_EQ(grid_->TextMatrix(row, kRemark), "");
    ++row;
  }
  EXPECT_GT(groups_seen, 2);
  EXPECT_EQ(row, grid_->Rows());
  // The totals row stays the grand total of the rows shown.
  db::Recordset all = conn_->Open("Select Count(*), Sum(Amount) From ViewRows Where Quantity >= 1");
  EXPECT_EQ(grid_->FooterText(0), TotalsLabel(static_cast<long>(all.Get(0).AsInt())));
  EXPECT_EQ(grid_->FooterText(kAmount), fixed(all.Get(1), decimals(kAmount)));
  // Descending on the grouped column: the groups in the other order.
  grid_->UserSort(kSupplier, SortDir::Descending);
  groups.MoveLast();
  EXPECT_TRUE(EqualsNoCase(grid_->TextMatrix(1, kSupplier), groups.Get(0).AsText()));
  // Off: no 小计 rows.
  grid_->UserGroup(-1);
  EXPECT_EQ(grid_->Rows(), static_cast<int>(all.Get(0).AsInt()) + 1);
}

TEST_F(ResultViewTest, DistinctValuesAreTheGroupByCountsOfTheOtherFiltersRows) {
  grid_->UserFilter(kQuantity, GridFilter::Between("", "200"));
  // The column's own filter does not narrow its list.
  grid_->UserFilter(kRemark, GridFilter::Values({"b"}));
  std::vector<forms::GridValueCount> values = grid_->DistinctValues(kRemark);
  db::Recordset counts =
      conn_->Open("Select Max(Remark), Count(*) From ViewRows Where Quantity <= 200 And " +
                  Blank("Remark") + " = 0 Group By Remark Order By Remark");
  std::vector<std::pair<std::string, long>> want, got;
  for (counts.MoveFirst(); !counts.Eof(); counts.MoveNext())
    want.emplace_back(AsciiLower(TrimBlanks(counts.Get(0).AsText())), counts.Get(1).AsInt());
  want.emplace_back("", conn_
                            ->Open("Select Count(*) From ViewRows Where Quantity <= 200 And " +
                                   Blank("Remark") + " = 1")
                            .Get(0)
                            .AsInt());
  for (const auto& v : values) got.emplace_back(AsciiLower(v.text), v.count);
  EXPECT_EQ(got, want);
  EXPECT_EQ(got.back().first, "");  // the blanks last
}

TEST_F(ResultViewTest, HoldsFourBytesARowShownAndNothingWhilePlain) {
  EXPECT_EQ(view_->HeldBytes(), 0u);
  grid_->UserSort(kAmount, SortDir::Ascending);
  EXPECT_LE(view_->HeldBytes(), 4u * static_cast<size_t>(view_->AllRows()));
  grid_->UserSort(kAmount, SortDir::None);
  EXPECT_EQ(view_->HeldBytes(), 0u);
}

}  // namespace
