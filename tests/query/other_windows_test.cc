// The production-order window and the fee and payment windows on the sample database, driven
// headless through user actions; totals checked against bare statements on the same tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "common/settings.h"
#include "common/temp_tables.h"
#include "entry/cls_main.h"
#include "entry/host_context.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "host/modules.h"
#include "query/windows/pmc_window.h"
#include "query/windows/prod_window.h"
#include "query/windows/windows.h"
#include "result/export/excel_export.h"
#include "result/preview/search_view.h"
#include "rules/rule_set.h"
#include "support/export_rows.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;
using talvex::testing::ExportRows;

namespace {

// Flattens a recordset into one string per record, with fields trimmed and joined by "|". For
// example, Goods_no "ZZ-A" and Quantity 10 give "ZZ-A|10". It returns at once on zero records, so
// an empty set is never navigated with MoveFirst.
std::vector<std::string> Rows(db::Recordset rs) {
  std::vector<std::string> out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    std::string line;
    for (int i = 0; i < rs.FieldCount(); ++i)
      line += (i ? "|" : "") + std::string(TrimBlanks(rs.Get(i).AsText()));
    out.push_back(line);
  }
  return out;
}

// Reads the grid from row 1 and column 1, so the header row and the fixed first column are left
// out. Each line then holds only data cells, joined with "|" the same way Rows joins fields, so
// the two can be compared directly.
std::vector<std::string> GridRows(const Grid& g) {
  std::vector<std::string> out;
  for (int r = 1; r < g.Rows(); ++r) {
    std::string line;
    for (int c = 1; c < g.Cols(); ++c) line += (c > 1 ? "|" : "") + g.TextMatrix(r, c);
    out.push_back(line);
  }
  return out;
}

// Sorts a copy so grid lines and bare-statement lines can be compared without depending on the
// order either side returns them in.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A number as the grid shows it, from a bare statement's value.
std::string Num(const db::Value& v) { return db::FormatPlainNumber(v.AsDouble()); }

// Every test gets the fixture's context, connection and headless UI from WindowTest. The UI
// records messages, shown forms and opened documents, and the tests read those records.
class OtherWindows : public talvex::testing::WindowTest {
 protected:
  // The base SetUp must run first so ctx and the connection exist before the export folder is set.
  // Files written by the export buttons then land in that folder.
  void SetUp() override {
    talvex::testing::WindowTest::SetUp();
    UseExportFolder();
  }
  // Works for the production window and both payment windows, because each exposes SSTab1 and
  // ctlRules. The chooser is driven through the shared helper by caption, so the tests never name
  // columns directly.
  template <class W>
  void Choose(W& f, const std::vector<std::string>& captions) {
    f.SSTab1().UserSelectTab(2);  // the user sees the chooser's page
    talvex::testing::ChooseOutputFields(f.ctlRules(), captions);
  }
  // Load runs before the form is handed back. The tests depend on what it fills in: the combos,
  // the size column count and the base select.
  std::unique_ptr<frmSea_Prod> OpenProd() {
    auto f = std::make_unique<frmSea_Prod>(ctx);
    f->Load();
    return f;
  }
  // The PmcWindow descriptor decides which variant opens (payments or fees). It supplies the
  // caption, the rule name, the item label and the date columns that the tests compare against.
  std::unique_ptr<PmcQueryForm> OpenPmc(const PmcWindow& w) {
    auto f = std::make_unique<PmcQueryForm>(w, ctx);
    f->Load();
    return f;
  }
  // The orders a user moved to the chosen list (line 0 is the header).
  void ChooseOrders(frmSea_Prod& f, const std::vector<std::string>& orders) {
    // The list is cleared and its header put back first, so each call replaces the previous choice
    // instead of adding to it. Each order is followed by padding and a suffix. The statement takes
    // only the order number from each line, as the In list checked in the tests shows.
    f.lstSelected().Clear();
    f.lstSelected().AddItem("生产单号");
    for (const auto& o : orders) f.lstSelected().AddItem(o + talvex::testing::ListPads(3) + "JO");
  }
  // Probes a table by counting its rows. Any exception counts as "absent", so the answer covers a
  // dropped table and an error of any other kind alike.
  bool TableExists(const std::string& name) {
    try {
      conn().Open("Select Count(*) From " + name);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  // The two lines of the worked example: order P1 has colour RED, length 100 twice.
  std::string TwoLinesOfOneColour() {
    // Uses the smallest existing order so the new lines join to Prod under the INNER JOIN. The two
    // lines have per-line totals 1+2=3 and 3+4=7, so their shared colour RED and length 100 total
    // 10.
    std::string p1 = conn().Open("Select Min(Prod_No) From Prod").Get(0).AsText();
    conn().Execute("Insert Into ProdAdd (Prod_No,Goods_No,ColorID,Long,S1,S2) Values ('" + p1 +
                   "','ZZ-A','RED','100',1,2)");
    conn().Execute("Insert Into ProdAdd (Prod_No,Goods_No,ColorID,Long,S1,S2) Values ('" + p1 +
                   "','ZZ-B','RED','100',3,4)");
    return p1;
  }
};

// ------------------------------------------------------------------ production orders

TEST_F(OtherWindows, ProdWindowOpensOnItsOrderPageWithItsSelects) {
  // The window has to be registered before FindQueryWindow can return it under queryProd.
  RegisterBuiltInWindows();
  ASSERT_NE(FindQueryWindow(queryProd), nullptr);
  auto f = OpenProd();
  EXPECT_EQ(f->Caption(), "生产单查询");
  // Tab 0 is hidden, so the window opens on tab 1.
  EXPECT_FALSE(f->SSTab1().TabVisible(0));
  EXPECT_EQ(f->SSTab1().Tab(), 1);
  EXPECT_EQ(f->SSTab1().TabCaption(1), "生产单条件");
  EXPECT_FALSE(f->Get<CheckBox>("Check1").Visible());
  // The number of size columns comes from the database's size classes, 7 on the sample.
  // QuantitySum wraps each size column in ISNULL so that one missing size does not make the whole
  // line total Null.
  EXPECT_EQ(f->SizeColumnCount(), GetMaxSizeCount(conn()));
  ASSERT_EQ(f->SizeColumnCount(), 7);
  EXPECT_EQ(f->QuantitySum(),
            ",(ISNULL(S1,0)+ISNULL(S2,0)+ISNULL(S3,0)+ISNULL(S4,0)+ISNULL(S5,0)+ISNULL(S6,0)+"
            "ISNULL(S7,0)) As Quantity");
  EXPECT_NE(f->ProdBaseSelect().find(",A.Remark,ISNULL(S1,0) AS S1,"), std::string::npos);
  EXPECT_TRUE(f->ProdBaseSelect().ends_with(
      ",ISNULL(S7,0) AS S7 目标临时表 FROM Prod A INNER JOIN ProdAdd B ON A.Prod_No = B.Prod_No"));
  // The factory combo is filled on Load, unlike the store combo on the hidden page.
  EXPECT_GT(f->Get<ComboBox>("cmbFactory").ListCount(), 0);
  // The document tab of this window is hidden: hidden pages skip their fills.
  EXPECT_EQ(f->Get<ComboBox>("cmbStore").ListCount(), 0);
}

TEST_F(OtherWindows, ProdStatementOverAllOrChosenOrders) {
  auto f = OpenProd();
  Choose(*f, {"生产单号", "客户"});
  // GetSQL returns an optional and the tests dereference it. With no orders chosen, the statement
  // has no Where, and the temp table gets every ProdAdd line, as the count comparison on the next
  // lines shows.
  std::string all = *f->GetSQL();
  EXPECT_EQ(all, "Select X.PROD_NO,X.CLIENT FROM " + f->ProdTempTable() + " X");
  EXPECT_EQ(conn().Open("Select Count(*) From " + f->ProdTempTable()).Get(0).AsInt(),
            conn().Open("Select Count(*) From ProdAdd").Get(0).AsInt());
  // Takes the first two orders in order. MoveNext steps the same recordset to the second one.
  db::Recordset two = conn().Open("Select Top 2 Prod_No From Prod Order By Prod_No");
  std::string p1 = two.Get(0).AsText();
  two.MoveNext();
  std::string p2 = two.Get(0).AsText();
  ChooseOrders(*f, {p1, p2});
  // The chosen orders become an In list, including the double spaces around it. The temp table is
  // refilled with only those orders, which the Distinct check after it confirms.
  std::string some = *f->GetSQL();
  EXPECT_EQ(some, "Select X.PROD_NO,X.CLIENT FROM " + f->ProdTempTable() +
                      " X Where  Prod_No In ('" + p1 + "','" + p2 + "')  ");
  EXPECT_EQ(
      Rows(conn().Open("Select Distinct Prod_No From " + f->ProdTempTable() + " Order By Prod_No")),
      (std::vector<std::string>{p1, p2}));
  // Prod_No and Client only: one result row per line, no question about missing conditions.
  f->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(ui.Messages().empty());
  // Rows()-1 leaves out the header. Order number and client involve no sum, so there is no Group
  // By and every line of the two orders gives its own row.
  EXPECT_EQ(f->DBGrid().Rows() - 1,
            conn()
                .Open("Select Count(*) From ProdAdd Where Prod_No In ('" + p1 + "','" + p2 + "')")
                .Get(0)
                .AsInt());
  EXPECT_EQ(f->DBGrid().TextMatrix(0, 1), "生产单号");
  // A successful run switches the window to the result tab.
  EXPECT_EQ(f->SSTab1().Tab(), 3);
}

TEST_F(OtherWindows, EveryLineCarriesItsColourTotalAndGroupsCountItOnce) {
  // After the worked example, RED/100 lines ZZ-A (3) and ZZ-B (7) both carry Quantity 10 in the
  // temp table.
  std::string p1 = TwoLinesOfOneColour();
  auto f = OpenProd();
  Choose(*f, {"生产单号", "颜色", "长度", "总数量"});
  ChooseOrders(*f, {p1});
  // GetSQL is called for its side effect of filling the temp table that the next check reads.
  std::string sql = *f->GetSQL();
  EXPECT_EQ(Rows(conn().Open("Select Goods_no,Quantity From " + f->ProdTempTable() +
                             " Where ColorID='RED' And Long='100' Order By Goods_no")),
            (std::vector<std::string>{"ZZ-A|10", "ZZ-B|10"}));
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  // The grid must match the bare per-group sums: 3+7 gives 10 for RED/100. Summing the carried
  // Quantity of both lines would give 20, so the window's total has to come from a per-line
  // amount.
  std::vector<std::string> want;
  db::Recordset bare = conn().Open(
      "Select Prod_No,ColorID,Long,Sum(IsNull(S1,0)+IsNull(S2,0)+IsNull(S3,0)+IsNull(S4,0)+"
      "IsNull(S5,0)+IsNull(S6,0)+IsNull(S7,0)) From ProdAdd Where Prod_No='" +
      p1 + "' Group By Prod_No,ColorID,Long");
  for (bare.MoveFirst(); !bare.Eof(); bare.MoveNext())
    want.push_back(bare.Get(0).AsText() + "|" + bare.Get(1).AsText() + "|" + bare.Get(2).AsText() +
                   "|" + Num(bare.Get(3)));
  EXPECT_EQ(Sorted(GridRows(f->DBGrid())), Sorted(want));
  // Checks that the worked example really took part in the comparison, not only that both sides
  // agree.
  EXPECT_NE(std::find(want.begin(), want.end(), p1 + "|RED|100|10"), want.end());
}

TEST_F(OtherWindows, OrderTotalsAndSizesSumOverEveryOrder) {
  TwoLinesOfOneColour();
  auto f = OpenProd();
  Choose(*f, {"生产单号", "尺码1数量", "总数量"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  // Choosing a size and the total makes the window group by order, so the bare statement groups by
  // Prod_No too. The comparison on the number of Prod rows relies on every order having at least
  // one line.
  db::Recordset bare = conn().Open(
      "Select Prod_No,Sum(IsNull(S1,0)),Sum(IsNull(S1,0)+IsNull(S2,0)+IsNull(S3,0)+IsNull(S4,0)+"
      "IsNull(S5,0)+IsNull(S6,0)+IsNull(S7,0)) From ProdAdd Group By Prod_No");
  std::vector<std::string> want;
  for (bare.MoveFirst(); !bare.Eof(); bare.MoveNext())
    want.push_back(bare.Get(0).AsText() + "|" + Num(bare.Get(1)) + "|" + Num(bare.Get(2)));
  EXPECT_EQ(Sorted(GridRows(f->DBGrid())), Sorted(want));
  EXPECT_EQ(f->DBGrid().Rows() - 1, conn().Open("Select Count(*) From Prod").Get(0).AsInt());
}

TEST_F(OtherWindows, SumAndGroupOfTheSelectList) {
  // The rule set maps each column to its caption. The rules the cases need are the summed columns
  // S1, Quantity and Amount, plus Price, which is not summed.
  db::Recordset rules = NewRuleSet();
  for (auto [name, caption] :
       std::vector<std::pair<const char*, const char*>>{{"Prod_No", "生产单号"},
                                                        {"Client", "客户"},
                                                        {"S1", "尺码1数量"},
                                                        {"Quantity", "总数量"},
                                                        {"Amount", "金额"},
                                                        {"Price", "金额单价"}}) {
    rules.AddNew();
    rules.Set("ColumnName", db::Value(std::string(name)));
    rules.Set("Caption", db::Value(std::string(caption)));
    rules.Update();
  }
  // What each case shows: summed columns become Sum(IsNull(X.col,0)), and Quantity becomes Sum of
  // the line expression that is passed in. The other columns get an X. prefix and go into Group
  // By, but only when something is summed. An item that is only summed leaves the group untouched,
  // and NOSUCH is passed through without a prefix.
  struct Case {
    std::string list, want_list, want_group;
  } cases[] = {
      {"PROD_NO,CLIENT", "X.PROD_NO,X.CLIENT", "(unchanged)"},
      {"PROD_NO,S1", "X.PROD_NO,Sum(IsNull(X.S1,0)) As S1", " Group By X.PROD_NO"},
      {"PROD_NO,QUANTITY", "X.PROD_NO,Sum(LINE) As QUANTITY", " Group By X.PROD_NO"},
      {"AMOUNT,CLIENT", "Sum(IsNull(X.AMOUNT,0)) As AMOUNT,X.CLIENT", " Group By X.CLIENT"},
      {"PRICE", "X.PRICE", "(unchanged)"},
      {"S1,QUANTITY", "Sum(IsNull(X.S1,0)) As S1,Sum(LINE) As QUANTITY", "(unchanged)"},
      {"K=1,S1,NOSUCH", "K=1,Sum(IsNull(X.S1,0)) As S1,NOSUCH", " Group By X.K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // "(unchanged)" is a sentinel, so a case where ProdSumAndGroup leaves the group alone can be
    // told apart from one where it writes an empty group.
    std::string list = c.list, group = "(unchanged)";
    ProdSumAndGroup(list, group, rules, "LINE");
    EXPECT_EQ(list, c.want_list);
    EXPECT_EQ(group, c.want_group);
    // After every call the rule set's filter must be back to empty, so the next case's lookups see
    // every rule.
    EXPECT_EQ(rules.Filter(), "");
  }
}

TEST_F(OtherWindows, LinesWithoutColourOrLengthStillGetTheirTotal) {
  // The host's own databases allow lines without colour or length.
  conn().Execute("Drop Table ProdAdd");
  // ProdAdd is rebuilt with nullable ColorID and Long and with ten size columns, while Prod itself
  // stays.
  conn().Execute(
      "Create Table ProdAdd (Prod_No varchar(20), Goods_No varchar(20), ColorID varchar(10) Null, "
      "Long varchar(10) Null, S1 int, S2 int, S3 int, S4 int, S5 int, S6 int, S7 int, S8 int, S9 "
      "int, S10 int)");
  std::string p1 = conn().Open("Select Min(Prod_No) From Prod").Get(0).AsText();
  // Worked example. G1 (Null,100) totals 3 and G2 (Null,100) totals 7, so both carry 10 because
  // Null colours group together. G3 (RED,Null) carries 5, and G4 (RED,90) carries 6+1=7.
  for (const char* values :
       {"'G1',Null,'100',1,2", "'G2',Null,'100',3,4", "'G3','RED',Null,5,0", "'G4','RED','90',6,1"})
    conn().Execute("Insert Into ProdAdd (Prod_No,Goods_No,ColorID,Long,S1,S2) Values ('" + p1 +
                   "'," + values + ")");
  auto f = OpenProd();
  Choose(*f, {"货号"});
  // Only the temp table is read, so the returned statement is discarded.
  f->GetSQL();
  EXPECT_EQ(Rows(conn().Open("Select Goods_no,Quantity From " + f->ProdTempTable() +
                             " Order By Goods_no")),
            (std::vector<std::string>{"G1|10", "G2|10", "G3|5", "G4|7"}));
}

TEST_F(OtherWindows, SizesThatNoClassHasStayEmptyAndNoSizesStillQuery) {
  auto f = OpenProd();
  Choose(*f, {"生产单号", "尺码8数量", "尺码10数量", "尺码7数量"});
  std::string sql = *f->GetSQL();
  // Chosen sizes that no size class has are empty columns under their captions.
  EXPECT_NE(sql.find("Null As S8"), std::string::npos) << sql;
  EXPECT_NE(sql.find("Null As S10"), std::string::npos) << sql;
  EXPECT_NE(sql.find("Sum(IsNull(X.S7,0)) As S7"), std::string::npos) << sql;
  f->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  // Five columns: the fixed column plus the four chosen fields. Row 1 under the S8 caption is
  // empty.
  ASSERT_EQ(f->DBGrid().Cols(), 5);
  EXPECT_EQ(f->DBGrid().TextMatrix(0, 2), "尺码8数量");
  EXPECT_EQ(f->DBGrid().TextMatrix(1, 2), "");

  // Only sizes that do not exist: a result of empty columns. (A fresh rule folder.)
  ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
  auto g = OpenProd();
  Choose(*g, {"尺码9数量"});
  g->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  EXPECT_EQ(g->DBGrid().TextMatrix(0, 1), "尺码9数量");
  // S9 alone is a Null column with no sum, so nothing is grouped and the result has one row per
  // ProdAdd line.
  EXPECT_EQ(g->DBGrid().Rows() - 1, conn().Open("Select Count(*) From ProdAdd").Get(0).AsInt());

  // With no size classes there are no size columns. The total then shows 0 and the result still
  // has one row per order.
  conn().Execute("Delete From DictSize");
  ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
  auto h = OpenProd();
  EXPECT_EQ(h->SizeColumnCount(), 0);
  Choose(*h, {"生产单号", "总数量"});
  h->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  EXPECT_EQ(h->DBGrid().Rows() - 1, conn().Open("Select Count(*) From Prod").Get(0).AsInt());
  EXPECT_EQ(h->DBGrid().TextMatrix(1, 2), "0");
}

TEST_F(OtherWindows, TemporaryTablesGoWhenTheyHaveServed) {
  auto f = OpenProd();
  Choose(*f, {"生产单号", "总数量"});
  f->Get<Button>("cmdOK").UserPress();
  // The names are saved before the second run so it can be checked that the second run drops the
  // first run's detail and export tables.
  std::string detail = f->ProdTempTable(), exported = f->Result().ExportTable;
  ASSERT_TRUE(TableExists(detail));
  ASSERT_TRUE(TableExists(exported));
  // Each new run removes the tables of the previous run, and Unload removes those of the last run,
  // so at most one pair exists per window.
  f->Get<Button>("cmdOK").UserPress();
  EXPECT_FALSE(TableExists(detail));
  EXPECT_FALSE(TableExists(exported));
  std::string detail2 = f->ProdTempTable(), exported2 = f->Result().ExportTable;
  EXPECT_TRUE(TableExists(detail2));
  // The export table holds exactly the rows the grid shows.
  EXPECT_EQ(ExportRows(*ctx.connection, f->Result()).RecordCount(), f->DBGrid().Rows() - 1);
  f->Unload();
  EXPECT_FALSE(TableExists(detail2));
  EXPECT_FALSE(TableExists(exported2));
  // No output field (a fresh rule folder): the tables of that call go at once.
  ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
  auto g = OpenProd();
  // With no output field the run stops with the message and no temp table name is set.
  g->Get<Button>("cmdOK").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "没有选择输出字段！");
  EXPECT_EQ(g->ProdTempTable(), "");
}

TEST_F(OtherWindows, ProdZoomsThroughTheViewerAndExports) {
  auto f = OpenProd();
  // Nothing to zoom into or export yet: both disabled, and the handlers do nothing.
  EXPECT_FALSE(f->Get<ToolBar>("Toolbar1").Enabled());
  EXPECT_FALSE(f->Get<Button>("cmdExcel").Enabled());
  // Calling the handlers directly bypasses the disabled controls. The checks after it show they
  // return without showing or opening anything when there is no result yet.
  f->Toolbar1_ButtonClick();
  f->cmdExcel_Click();
  EXPECT_TRUE(ui.ShownForms().empty());
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  Choose(*f, {"生产单号", "加工厂", "总数量"});
  f->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(f->Get<ToolBar>("Toolbar1").Enabled());
  EXPECT_TRUE(f->Get<Button>("cmdExcel").Enabled());
  int rows = f->DBGrid().Rows() - 1;
  ASSERT_GT(rows, 0);
  bool shown = false;
  // The checks run inside on_show while the viewer is showing. The shown flag proves the callback
  // actually ran.
  ui.on_show = [&](Form& form) {
    auto* view = dynamic_cast<frmSearchView*>(&form);
    ASSERT_NE(view, nullptr);
    shown = true;
    EXPECT_EQ(view->State(), WindowState::Maximized);
    EXPECT_EQ(view->grdView().TextMatrix(0, 1), "生产单号");
    EXPECT_EQ(view->grdView().TextMatrix(0, 3), "总数量");
    EXPECT_EQ(view->grdView().Rows() - 1, rows);
  };
  f->Get<ToolBar>("Toolbar1").UserClickButton(0);
  EXPECT_TRUE(shown);
  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  auto sheet = talvex::testing::ReadXlsx(ui.OpenedDocuments()[0]).sheets.at(0);
  // Layout of the exported sheet: the title in row 1, the captions in row 3 and data from row 4,
  // so the last row is 3 plus the number of rows.
  EXPECT_EQ(sheet.Row(1, 1)[0], "生产单");
  EXPECT_EQ(sheet.Row(3, 3), (std::vector<std::string>{"生产单号", "加工厂", "总数量"}));
  EXPECT_EQ(sheet.LastRow(), 3 + rows);
  EXPECT_EQ(sheet.Row(4, 1)[0], f->DBGrid().TextMatrix(1, 1));
}

// ------------------------------------------------------------------ fees and payments

TEST_F(OtherWindows, PmcWindowsLoadTheirParameters) {
  // The same checks run for both variants, and everything that differs between them is taken from
  // the descriptor.
  for (const PmcWindow* w : {&PmcPayWindow(), &PmcFeeWindow()}) {
    auto f = OpenPmc(*w);
    EXPECT_EQ(f->Caption(), w->caption);
    EXPECT_EQ(f->Get<Label>("Label2", 1).Caption(), w->item_label);
    EXPECT_EQ(f->ctlRules().RuleName(), w->view);
    // The supplier list holds one entry per m_Supplier row.
    EXPECT_EQ(f->cmbPayType().ListCount(), 4);
    EXPECT_EQ(f->lstProd(0).ListCount(),
              conn().Open("Select Count(*) From m_Supplier").Get(0).AsInt());
    EXPECT_EQ(f->Left(), (ui.screen.width - 8130) / 2);
    EXPECT_EQ(f->Top(), (ui.screen.height - 4830) / 3);
    EXPECT_EQ(f->SSTab1().Tab(), 0);
  }
}

TEST_F(OtherWindows, PmcStatementTexts) {
  auto f = OpenPmc(PmcPayWindow());
  Choose(*f, {"付款单号", "金额"});
  // With no condition set, the statement has no Where. It uses Distinct on the variant's view.
  EXPECT_EQ(*f->GetSQL(), "Select Distinct PMC_PaysID,Amount From v_PMC_PAYS");
  f->SSTab1().UserSelectTab(0);
  f->cmbPayType().UserPick(0);
  std::string item = f->cmbPayType().Text();
  EXPECT_EQ(*f->GetSQL(),
            "Select Distinct PMC_PaysID,Amount From v_PMC_PAYS Where  PayType = '" + item + "'");
  // The item text is cleared so the supplier and date conditions can be checked on their own.
  f->cmbPayType().SetText("");
  f->SSTab1().UserSelectTab(1);
  f->lstProd(0).UserSelect({0});
  // The supplier id is the trimmed text before the first tab of the list line.
  std::string s1(TrimBlanks(f->lstProd(0).List(0).substr(0, f->lstProd(0).List(0).find('\t'))));
  f->cmdMove(0).UserPress();
  f->SSTab1().UserSelectTab(0);
  f->Get<DatePicker>("dpkBegin", 1).SetValue(*DateTime::Parse("2026-03-01"));
  f->Get<DatePicker>("dpkEnd", 1).SetValue(*DateTime::Parse("2026-03-31"));
  f->Get<CheckBox>("chkSelect", 1).UserToggle();
  f->Get<CheckBox>("chkSelect", 4).UserToggle();
  // The end date 03-31 becomes "< 04-01", so times of day on the last day are still inside the
  // range. Box 4 adds the not-approved condition.
  EXPECT_EQ(*f->GetSQL(),
            "Select Distinct PMC_PaysID,Amount From v_PMC_PAYS Where  Supplier_ID In ('" + s1 +
                "') AND (Pay_Date >= '2026-03-01' And Pay_Date < '2026-04-01') AND ([Posted] Is "
                "Null Or [posted] ='未审核' )");
  // A quote in the item box stays inside its text.
  f->cmbPayType().SetText("现'金");
  // With the item set again its condition comes last, after " And ", and the single quote is
  // doubled. The statement then still runs, as the next check shows.
  EXPECT_TRUE(f->GetSQL()->ends_with(" And PayType = '现''金'"));
  EXPECT_NO_THROW(conn().Open(*f->GetSQL()));
}

TEST_F(OtherWindows, PmcConditionsGiveTheRowsAndTotalsOfBareStatements) {
  // Each case sets the form's controls, and bare writes the same condition against the base table.
  // The window's rows and amount total are then checked against those of the bare statement.
  struct Case {
    const char* what;
    std::function<void(PmcQueryForm&)> set;
    // The condition on the table itself, as a bare statement writes it.
    std::function<std::string(const PmcWindow&, PmcQueryForm&)> bare;
  };
  // The dates are set before the tab is chosen and the box ticked, so the condition is built from
  // the new range.
  auto dates = [](PmcQueryForm& f, int box, const char* from, const char* to) {
    f.Get<DatePicker>("dpkBegin", box).SetValue(*DateTime::Parse(from));
    f.Get<DatePicker>("dpkEnd", box).SetValue(*DateTime::Parse(to));
    f.SSTab1().UserSelectTab(0);
    f.Get<CheckBox>("chkSelect", box).UserToggle();
  };
  std::vector<Case> cases = {
      {"nothing", [](PmcQueryForm&) {},
       [](const PmcWindow&, PmcQueryForm&) { return std::string("1=1"); }},
      {"document date", [&](PmcQueryForm& f) { dates(f, 0, "2026-06-01", "2026-08-31"); },
       [](const PmcWindow& w, PmcQueryForm&) {
         // Boxes 0, 1 and 2 map to the descriptor's add_date, pay_date and post_date. Between on
         // the date text includes both ends, matching the window's >= start and < day after end.
         return std::string("Convert(Varchar(10),") + w.add_date +
                ",120) Between '2026-06-01' And '2026-08-31'";
       }},
      {"payment date", [&](PmcQueryForm& f) { dates(f, 1, "2026-01-01", "2026-03-15"); },
       [](const PmcWindow& w, PmcQueryForm&) {
         return std::string("Convert(Varchar(10),") + w.pay_date +
                ",120) Between '2026-01-01' And '2026-03-15'";
       }},
      {"approval date", [&](PmcQueryForm& f) { dates(f, 2, "2025-09-01", "2026-09-01"); },
       [](const PmcWindow& w, PmcQueryForm&) {
         return std::string("Convert(Varchar(10),") + w.post_date +
                ",120) Between '2025-09-01' And '2026-09-01'";
       }},
      {"approved",
       [](PmcQueryForm& f) {
         f.SSTab1().UserSelectTab(0);
         f.Get<CheckBox>("chkSelect", 3).UserToggle();
       },
       [](const PmcWindow&, PmcQueryForm&) { return std::string("Posted=1"); }},
      {"not approved",
       [](PmcQueryForm& f) {
         f.SSTab1().UserSelectTab(0);
         f.Get<CheckBox>("chkSelect", 4).UserToggle();
       },
       [](const PmcWindow&, PmcQueryForm&) { return std::string("IsNull(Posted,0)=0"); }},
      {"not approved in a range",
       [&](PmcQueryForm& f) {
         f.SSTab1().UserSelectTab(0);
         f.Get<CheckBox>("chkSelect", 4).UserToggle();
         dates(f, 0, "2026-01-01", "2026-06-30");
       },
       [](const PmcWindow& w, PmcQueryForm&) {
         return std::string("IsNull(Posted,0)=0 And Convert(Varchar(10),") + w.add_date +
                ",120) Between '2026-01-01' And '2026-06-30'";
       }},
      {"item",
       [](PmcQueryForm& f) {
         f.SSTab1().UserSelectTab(0);
         f.cmbPayType().UserPick(1);
       },
       [](const PmcWindow& w, PmcQueryForm& f) {
         EXPECT_FALSE(f.cmbPayType().Text().empty());
         return std::string(w.item_column) + "='" + f.cmbPayType().Text() + "'";
       }},
      {"suppliers",
       [](PmcQueryForm& f) {
         f.SSTab1().UserSelectTab(1);
         f.lstProd(0).UserSelect({0, 2});
         f.cmdMove(0).UserPress();
       },
       [](const PmcWindow&, PmcQueryForm& f) {
         EXPECT_EQ(f.lstProd(1).ListCount(), 2);
         std::string in;
         for (int i = 0; i < f.lstProd(1).ListCount(); ++i) {
           std::string line = f.lstProd(1).List(i);
           in += (i ? ",'" : "'") + line.substr(0, line.find('\t')) + "'";
         }
         return "Supplier_ID In (" + in + ")";
       }},
  };
  for (const PmcWindow* w : {&PmcPayWindow(), &PmcFeeWindow()}) {
    // The base table is picked by which descriptor is running.
    std::string table = w == &PmcPayWindow() ? "PMC_Pays" : "MachiningPays";
    std::string key = w == &PmcPayWindow() ? "PMC_PaysID" : "MachiningPaysID";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(w->name) + ": " + c.what);
      // Each case starts with a new rule folder, so no chosen field or condition carries over from
      // the previous case.
      ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
      auto f = OpenPmc(*w);
      Choose(*f, {w == &PmcPayWindow() ? "付款单号" : "费用单号", "金额"});
      c.set(*f);
      db::Recordset bare =
          conn().Open("Select Count(*),Sum(Amount) From " + table + " Where " + c.bare(*w, *f));
      // The preview closes as soon as it is shown, so the test goes on and reads LastResult.
      ui.on_show = [](Form& form) { form.Close(); };
      f->Get<Button>("cmdPreview").UserPress();
      // When the bare statement finds nothing, the window must report it instead of giving a
      // result, and the case ends there.
      if (bare.Get(0).AsInt() == 0) {
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_EQ(ui.Messages().back().text, "没有合适的数据！");
        continue;
      }
      ASSERT_TRUE(f->LastResult().has_value());
      db::Recordset got = *f->LastResult();
      EXPECT_EQ(got.RecordCount(), bare.Get(0).AsInt());
      double sum = 0;
      for (got.MoveFirst(); !got.Eof(); got.MoveNext()) sum += got["Amount"].AsDouble();
      // The two amount totals are compared within half a cent, allowing for floating-point sums.
      EXPECT_NEAR(sum, bare.Get(1).AsDouble(), 0.005);
    }
  }
}

TEST_F(OtherWindows, PmcApprovedAndNotApprovedTogetherGiveNoRows) {
  auto f = OpenPmc(PmcFeeWindow());
  Choose(*f, {"费用单号"});
  f->SSTab1().UserSelectTab(0);
  // Boxes 3 and 4 together ask for both approved and not approved, which no row can be.
  f->Get<CheckBox>("chkSelect", 3).UserToggle();
  f->Get<CheckBox>("chkSelect", 4).UserToggle();
  // The export stops on the empty result with an information message and opens no document.
  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "没有合适的数据！");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
  EXPECT_TRUE(ui.OpenedDocuments().empty());
}

TEST_F(OtherWindows, PmcMovesSuppliersAndEnablesTheArrows) {
  auto f = OpenPmc(PmcPayWindow());
  f->SSTab1().UserSelectTab(1);
  int n = f->lstProd(0).ListCount();
  // Button 0 moves the selected suppliers and button 1 moves them all. Buttons 2 and 3 move back,
  // so 2 is disabled while the right list is empty.
  EXPECT_TRUE(f->cmdMove(0).Enabled());
  EXPECT_FALSE(f->cmdMove(2).Enabled());
  f->cmdMove(1).UserPress();
  EXPECT_EQ(f->lstProd(1).ListCount(), n);
  // Once every supplier has moved, the left list is empty, so 0 and 1 are disabled and 2 and 3 are
  // enabled.
  EXPECT_FALSE(f->cmdMove(0).Enabled());
  EXPECT_FALSE(f->cmdMove(1).Enabled());
  EXPECT_TRUE(f->cmdMove(2).Enabled());
  EXPECT_TRUE(f->cmdMove(3).Enabled());
  f->lstProd(1).UserSelect({1});
  // A double click moves the selected right-hand item back to the left list.
  f->lstProd(1).UserDblClick();
  EXPECT_EQ(f->lstProd(0).ListCount(), 1);
  EXPECT_TRUE(f->cmdMove(0).Enabled());
}

TEST_F(OtherWindows, PmcPreviewsAndExportsWithCaptions) {
  auto f = OpenPmc(PmcPayWindow());
  Choose(*f, {"付款单号", "供应商", "金额"});
  f->SSTab1().UserSelectTab(0);
  f->Get<CheckBox>("chkSelect", 3).UserToggle();
  // Box 3 selects approved payments only, so the viewer must show as many rows as PMC_Pays has
  // with Posted=1.
  long rows = conn().Open("Select Count(*) From PMC_Pays Where Posted=1").Get(0).AsInt();
  bool shown = false;
  ui.on_show = [&](Form& form) {
    auto* view = dynamic_cast<frmSearchView*>(&form);
    ASSERT_NE(view, nullptr);
    shown = true;
    EXPECT_EQ(view->grdView().TextMatrix(0, 1), "付款单号");
    EXPECT_EQ(view->grdView().TextMatrix(0, 3), "金额");
    EXPECT_EQ(view->grdView().Rows() - 1, rows);
  };
  f->Get<Button>("cmdPreview").UserPress();
  EXPECT_TRUE(shown) << *f->GetSQL();
  // The mouse pointer is back to default after the preview.
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  auto sheet = talvex::testing::ReadXlsx(ui.OpenedDocuments()[0]).sheets.at(0);
  EXPECT_EQ(sheet.Row(1, 1)[0], "付款单查询");
  EXPECT_EQ(sheet.Row(3, 3), (std::vector<std::string>{"付款单号", "供应商", "金额"}));
  EXPECT_EQ(sheet.LastRow(), 3 + rows);
  // No output field (a fresh rule folder): said as the document windows say it, for both
  // buttons, and nothing runs.
  ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
  // Both buttons of both variants, each on a newly opened window with cleared messages. Each must
  // give exactly one information message and leave the pointer at default.
  for (const PmcWindow* w : {&PmcPayWindow(), &PmcFeeWindow()})
    for (const char* button : {"cmdPreview", "cmdExcel"}) {
      auto g = OpenPmc(*w);
      ui.ClearMessages();
      g->Get<Button>(button).UserPress();
      ASSERT_EQ(ui.Messages().size(), 1u) << w->name << " " << button;
      EXPECT_EQ(ui.Messages()[0].text, "没有选择输出字段！");
      EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
      EXPECT_EQ(ui.MousePointer(), kPointerDefault);
    }
  // Still one document, the earlier export, so none of the failed presses opened anything.
  EXPECT_EQ(ui.OpenedDocuments().size(), 1u);
}

// A reversed date range makes its condition as any other and finds nothing: the user is told why.
TEST_F(OtherWindows, PmcReversedDateRangeSaysTheRangeIsEmpty) {
  auto f = OpenPmc(PmcFeeWindow());
  Choose(*f, {"费用单号"});
  f->SSTab1().UserSelectTab(0);
  f->Get<CheckBox>("chkSelect", 1).UserToggle();
  // UserSetDate is used so the dates go in as a user would enter them.
  f->Get<DatePicker>("dpkBegin", 1).UserSetDate(*DateTime::Parse("2026-12-01"));
  f->Get<DatePicker>("dpkEnd", 1).UserSetDate(*DateTime::Parse("2026-01-01"));
  // The statement is still built: the end date plus one day gives "< '2026-01-02'", after the
  // start.
  EXPECT_NE(f->GetSQL()->find("PaysDate >= '2026-12-01' And PaysDate < '2026-01-02'"),
            std::string::npos)
      << *f->GetSQL();
  // The preview reports the empty range instead of running, and no form is shown.
  f->Get<Button>("cmdPreview").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text,
            "日期范围为空：付款日期的开始日期晚于结束日期，这个范围里没有日期。");
  EXPECT_TRUE(ui.ShownForms().empty());
}

// The sample database keeps its dates with a time of day; a date text finds them as the server's
// would.
TEST_F(OtherWindows, PaymentDatesMatchDateTexts) {
  // Takes the date text of any payment and counts the base table's rows on that day by date text.
  std::string day =
      conn().Open("Select Top 1 Convert(Varchar(10),Pay_Date,120) From PMC_Pays").Get(0).AsText();
  long want = conn()
                  .Open("Select Count(*) From PMC_Pays Where Convert(Varchar(10),Pay_Date,120)='" +
                        day + "'")
                  .Get(0)
                  .AsInt();
  ASSERT_GT(want, 0);
  // An equality with the date text on the view must match the same rows that the date text matches
  // on the table.
  EXPECT_EQ(
      conn().Open("Select Count(*) From v_PMC_PAYS Where Pay_Date = '" + day + "'").Get(0).AsInt(),
      want);
}

// A user's script: each window opened through the host, queried and zoomed.
TEST_F(OtherWindows, ScriptsQueryZoomAndExportEachWindow) {
  // The host connection, the user number and the library folder have to be set before the script
  // opens windows through clsMain. They are cleared after Run so later tests do not see them.
  Host().Connection = ctx.connection;
  Host().UserNo = "001";
  SetLibraryFolderPath(talvex::testing::NewTempFolder("lib"));
  // Each dump writes a grid to the output, and expect-none requires that no message comes up after
  // the run.
  const char* script =
      "open 1\n"
      "check chkSelect(3) 1\n"
      "tab 2\n"
      "select ctlRules.lstSrc 0\n"
      "click ctlRules.cmdMove(0)\n"
      "click cmdPreview\n"
      "dump grdView\n"
      "click cmdExit\n"
      "click cmdExcel\n"
      "click cmdNo\n"
      "open 81\n"
      "tab 2\n"
      "click ctlRules.cmdMove(1)\n"
      "click cmdOK\n"
      "expect-none\n"
      "dump DBGrid\n"
      "button Toolbar1 0\n"
      "click cmdExit\n"
      "click cmdExcel\n"
      "close\n";
  std::ostringstream out;
  ScriptDriver driver(script, ui, out);
  clsMain host;
  // The script's open command is handled by the host, so each window opens through ShowQuery with
  // the script's number.
  driver.AddCommand({"open", "N", "opens window N", ScriptCommand::Scope::kHost,
                     [&](ScriptLine& l) { host.ShowQuery(l.Number(1)); }});
  ui.SetDriver(&driver);
  driver.Run();
  ui.SetDriver(nullptr);
  Host().Connection.reset();
  SetLibraryFolderPath("");
  EXPECT_EQ(ui.OpenedDocuments().size(), 2u);
  std::string text = out.str();
  // The ids of the approved payments, then one row per production order line (nothing summed).
  long approved = conn().Open("Select Count(*) From PMC_Pays Where Posted=1").Get(0).AsInt();
  long lines = conn().Open("Select Count(*) From ProdAdd").Get(0).AsInt();
  // The output holds only the two dumps, each with a header: the approved payments plus one, then
  // the lines plus one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), (approved + 1) + (lines + 1)) << text;
  EXPECT_NE(text.find("付款单号"), std::string::npos);
  // Every field of the production-order window: one row per line; its order totals add up to
  // the size quantities of all lines.
  size_t head = text.find("\t生产单号");
  ASSERT_NE(head, std::string::npos);
  head = text.rfind('\n', head) + 1;
  std::vector<std::vector<std::string>> grid;
  // Splits each line on tabs. The loop ends because the dump's last line ends with a newline,
  // which puts at on text.size().
  for (size_t at = head; at < text.size();) {
    size_t end = text.find('\n', at);
    std::vector<std::string> cells;
    std::string line = text.substr(at, end - at);
    for (size_t c = 0;;) {
      size_t tab = line.find('\t', c);
      cells.push_back(line.substr(c, tab == std::string::npos ? tab : tab - c));
      if (tab == std::string::npos) break;
      c = tab + 1;
    }
    grid.push_back(cells);
    at = end + 1;
  }
  auto total = std::find(grid[0].begin(), grid[0].end(), "总数量") - grid[0].begin();
  // The total column must exist in the header, otherwise the index equals the header's size.
  ASSERT_LT(total, static_cast<long>(grid[0].size()));
  // The sizes beyond the size classes' count are there, empty.
  auto s8 = std::find(grid[0].begin(), grid[0].end(), "尺码8数量") - grid[0].begin();
  ASSERT_LT(s8, static_cast<long>(grid[0].size()));
  // S8 lies beyond the 7 size columns, so every row shows it empty.
  for (size_t r = 1; r < grid.size(); ++r) EXPECT_EQ(grid[r][s8], "");
  double sum = 0;
  // The rows are not grouped, so each row's total is its own line's sizes, and the rows add up to
  // the sum of S1 to S7 over all ProdAdd lines.
  for (size_t r = 1; r < grid.size(); ++r) sum += std::stod(grid[r][total]);
  EXPECT_DOUBLE_EQ(sum, conn()
                            .Open("Select Sum(IsNull(S1,0)+IsNull(S2,0)+IsNull(S3,0)+IsNull(S4,0)+"
                                  "IsNull(S5,0)+IsNull(S6,0)+IsNull(S7,0)) From ProdAdd")
                            .Get(0)
                            .AsDouble());
}

}  // namespace
