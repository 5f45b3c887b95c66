// The document query windows on the sample database, driven headless through user actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "common/conditions.h"
#include "common/settings.h"
#include "db/tsql/translator.h"
#include "entry/cls_main.h"
#include "entry/host_context.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/frame/statement.h"
#include "result/export/excel_export.h"
#include "result/export/result_export.h"
#include "result/layout/layout_file.h"
#include "result/preview/search_preview.h"
#include "result/result_grid.h"
#include "result/result_print.h"
#include "support/export_rows.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;
using talvex::testing::ExportRows;

namespace {
std::string Pad(int n) { return talvex::testing::ListPads(n); }

class Windows : public talvex::testing::WindowTest {
 protected:
  void SetUp() override {
    talvex::testing::WindowTest::SetUp();
    ctx.server_process_id = 60;
  }
  void NewRuleFolder() { ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data"; }
  std::unique_ptr<QueryForm> Open(int number) {
    auto f = std::make_unique<QueryForm>(*FindDocumentWindow(number), ctx);
    f->Load();
    return f;
  }
  // Chooses output fields by caption, in this order.
  void Choose(QueryForm& f, const std::vector<std::string>& captions) {
    f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));  // the user sees the chooser's page
    talvex::testing::ChooseOutputFields(f.ctlRules(), captions);
  }
};
}  // namespace

TEST_F(Windows, WorkedExamplesGiveTheExactTexts) {
  auto f = Open(queryPo);
  f->Get<ListBox>("List1", 1).AddItem("S01\tABC");
  Choose(*f, {"采购单号", "供应商编号"});
  std::string sql = *f->GetSQL();
  EXPECT_EQ(sql,
            "Select Z.Remarks,X.PO_NO,X.SUPPLIER_ID,X.Material_No FROM v_Po_Sea X,v_Material_A "
            "Y,v_DictFieldRemarks Z Where  X.Supplier_ID In ('S01') And "
            "X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField  ");
  EXPECT_TRUE(f->MaterialNoAdded());
  EXPECT_EQ(FinishStatement(sql, false),
            "Select Distinct  Z.Remarks,X.PO_NO,X.SUPPLIER_ID,X.Material_No FROM v_Po_Sea "
            "X,v_Material_A Y,v_DictFieldRemarks Z Where  X.Supplier_ID In ('S01') And "
            "X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField");
  EXPECT_EQ(FinishStatement(sql, true),
            "Select Distinct  Z.Remarks,X.PO_NO,X.SUPPLIER_ID,X.Material_No FROM v_Po_Sea "
            "X,v_Material_A Y,v_DictFieldRemarks Z Where  X.Supplier_ID In ('S01') And "
            "X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField   Order By "
            "Z.Remarks,X.PO_NO,X.SUPPLIER_ID,X.Material_No");

  // A window of the same rule name would find the choice above in its rule file: start afresh.
  NewRuleFolder();
  auto g = Open(queryPo);
  auto& pos = g->Get<ListBox>("List2", 1);
  pos.AddItem("采购单" + Pad(5) + "手工单");
  pos.AddItem("P1" + Pad(7) + "H1");
  pos.AddItem("p2" + Pad(7) + "H2");
  Choose(*g, {"采购单号", "物料备注", "数量", "审核", "分类号"});
  sql = *g->GetSQL();
  EXPECT_EQ(sql,
            "Select Z.Remarks,X.PO_NO,X.MATERIALREMARK,Sum(IsNull(X.QUANTITY,0)) As "
            "QUANTITY,POSTED = Case When X.Posted = 1 Then '已审核' Else '未审核' End "
            ",X.MATERIAL_NO FROM v_Po_Sea X,v_Material_A Y,v_DictFieldRemarks Z Where  X.Po_No "
            "In ('P1','P2') And X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField   Group "
            "By Z.Remarks,X.PO_NO,X.MATERIALREMARK,X.POSTED ,X.MATERIAL_NO");
  EXPECT_FALSE(g->MaterialNoAdded());
  std::string f10 = "X.F1,X.F2,X.F3,X.F4,X.F5,X.F6,X.F7,X.F8,X.F9,X.F10";
  std::string finished = FinishStatement(sql, false);
  EXPECT_TRUE(finished.starts_with("Select Distinct  Z.Remarks,X.PO_NO," + f10 + ",Sum("))
      << finished;
  EXPECT_NE(finished.find("Group By Z.Remarks,X.PO_NO," + f10 + ",X.POSTED"), std::string::npos);
  // Ordered by the output columns: the sum and the posted text by their names.
  std::string ordered = FinishStatement(sql, true);
  EXPECT_TRUE(
      ordered.ends_with(" Order By Z.Remarks,X.PO_NO," + f10 + ",QUANTITY,POSTED,X.MATERIAL_NO"))
      << ordered;
}

TEST_F(Windows, TheOrderBoxRunsWithSumsAndThePostedText) {
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "物料备注", "数量", "审核"});
  f->Check1().UserToggle();
  f->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  auto& grid = f->DBGrid();
  ASSERT_GT(grid.Rows(), 10);
  // Sorted by the output columns: Z.Remarks first, then the order number.
  EXPECT_EQ(f->SSTab1().Tab(), f->SSTab1().Tabs() - 1);
  const auto& rs = *f->Result().ResultRecordset;
  db::Recordset walk = rs.Clone();
  std::string prev;
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    std::string key = walk["Remarks"].AsText() + "|" + walk["PO_NO"].AsText();
    EXPECT_LE(prev, key);
    prev = key;
  }
}

TEST_F(Windows, CatalogueFactsPerWindow) {
  struct Row {
    int number;
    const char* view;
    const char* rule;
    std::vector<int> hidden;
    int tabs;
  } rows[] = {
      {11, "v_PriceSet_Sea", "v_PriceSet_Sea", {2, 4}, 7},
      {12, "v_Po_Sea", "POSearch", {}, 6},
      {13, "V_MatchOut_SEA", "V_MatchOut_SEA", {3}, 6},
      {14, "V_MatchIn_SEA", "V_MatchIn_SEA", {3}, 6},
      {21, "v_POAccept_Sea", "v_POAccept_Sea", {}, 7},
      {22, "V_POBACK_SEA", "POBSearch", {}, 7},
      {23, "v_Ma_Usher_Sea", "v_Ma_Usher_Sea", {0, 4}, 7},
      {24, "V_Ma_Back_Sea", "V_Ma_Back_Sea", {0, 4}, 7},
      {25, "v_Ma_SwapOut_Sea", "v_Ma_SwapOut_Sea", {0, 4}, 7},
      {26, "v_Ma_Swap_In_Sea", "v_Ma_Swap_In_Sea", {0, 4}, 7},
      {27, "v_Ma_Stk_Chk_Sea", "v_Ma_Stk_Chk_Sea", {0, 2, 4}, 7},
      {28, "v_Ma_Stock_Set_Sea", "v_Ma_Stock_Set_Sea", {0, 4}, 7},
      {51, "v_MachComp_Sea", "v_MachComp_Sea", {0, 2, 4}, 7},
      {52, "V_MachiningDictate", "V_MachiningDictate", {4}, 7},
      {53, "V_MachiningSend", "V_MachiningSend", {0, 2, 4}, 7},
      {54, "V_MachiningSendW", "V_MachiningSendW", {0, 2, 4}, 7},
      {55, "V_MachiningBack", "V_MachiningBack", {0, 2, 4}, 7},
      {56, "V_MachiningBackW", "V_MachiningBackW", {0, 2, 4}, 7},
  };
  ASSERT_EQ(DocumentWindows().size(), std::size(rows));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    auto f = Open(r.number);
    EXPECT_EQ(f->SSTab1().Tabs(), r.tabs);
    std::vector<int> hidden;
    for (int i = 0; i < f->SSTab1().Tabs(); ++i)
      if (!f->SSTab1().TabVisible(i)) hidden.push_back(i);
    EXPECT_EQ(hidden, r.hidden);
    EXPECT_TRUE(f->SSTab1().TabVisible(f->SSTab1().Tab()));  // opens on its first visible tab
    EXPECT_EQ(f->ctlRules().RuleName(), r.rule);
    EXPECT_EQ(f->SSTab1().TabCaption(f->SSTab1().Tabs() - 2), "输出字段");
    EXPECT_EQ(f->SSTab1().TabCaption(f->SSTab1().Tabs() - 1), "输出结果");
    // Every chosen list gets one entry; the fragments come in the window's order.
    const DocWindow& window = f->window();
    for (PageKind p :
         {PageKind::Supplier, PageKind::Document, PageKind::PurchaseOrder, PageKind::Prod}) {
      if (ListBox* l = f->ChosenList(p)) {
        if (p == PageKind::Supplier) {
          l->AddItem("S001\t华纺布业");
        } else {
          l->AddItem("header");
          l->AddItem("DOC-1" + Pad(6));
        }
      }
    }
    if (f->MaterialList()) {
      f->MaterialList()->AddColumn("Material_ID", "", 0);
      f->MaterialList()->AddItem("1");
      f->MaterialList()->SetChecked(0, true);
    }
    Choose(*f, {f->ctlRules().lstSrc().List(0)});
    std::string sql = *f->GetSQL();
    EXPECT_NE(sql.find(std::string(" FROM ") + r.view + " X,v_Material_A Y,v_DictFieldRemarks Z"),
              std::string::npos)
        << sql;
    size_t last = 0;
    for (PageKind p : window.fragments) {
      std::string piece;
      switch (p) {
        case PageKind::Supplier:
          piece = "X.Supplier_ID In ('S001')";
          break;
        case PageKind::Document:
          piece = std::string("X.") + window.key + " In ('DOC-1')";
          break;
        case PageKind::PurchaseOrder:
          piece = "X.Po_No In ('DOC-1')";
          break;
        case PageKind::Material:
          piece = "X.Material_ID In (Select Material_ID From ##A";
          break;
        case PageKind::Prod:
          piece = r.number == queryMachinOrder
                      ? "X.MachiningDictateID In(Select Distinct MachiningDictateID From "
                        "MachiningDictateProd Where Prod_No In ('DOC-1'))"
                      : "X.Prod_No In ('DOC-1')";
          break;
        default:
          break;
      }
      size_t at = sql.find(piece);
      EXPECT_NE(at, std::string::npos) << piece << "\n" << sql;
      EXPECT_GE(at, last) << piece;
      last = at;
    }
    EXPECT_NE(sql.find("X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField"),
              std::string::npos);
    EXPECT_NO_THROW(conn().Open(FinishStatement(sql, false))) << sql;
  }
}

TEST_F(Windows, EveryWindowRunsAQueryAndFillsTheGrid) {
  for (const auto& window : DocumentWindows()) {
    SCOPED_TRACE(window.name);
    auto f = Open(window.number);
    Choose(*f, {"物料名称", "数量", "金额"});
    f->Get<Button>("cmdOK").UserPress();
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
    EXPECT_GT(f->DBGrid().Rows(), 2);
    EXPECT_EQ(f->DBGrid().Cols(), 1 + 3 + 1);  // three fields and the added class number
    EXPECT_EQ(f->DBGrid().ColWidth(4), 0);
    EXPECT_EQ(f->DBGrid().TextMatrix(0, 2), "数量");
    EXPECT_EQ(f->DBGrid().TextMatrix(0, 3), "金额");
    EXPECT_FALSE(f->ExportTableName().empty());
    ui.ClearMessages();
  }
}

TEST_F(Windows, MessagesOfEmptyAndFailingRunsKeepThePreviousResult) {
  auto f = Open(queryPoAccept);
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "没有选择输出字段！");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  Choose(*f, {"收货单号"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  int rows = f->DBGrid().Rows();
  ASSERT_GT(rows, 2);
  // A chosen document that does not exist: no rows, the grid stays.
  auto& docs = f->Get<ListBox>("List3", 1);
  docs.AddItem("header");
  docs.AddItem("NO-SUCH-DOC" + Pad(2));
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[1].text, "没有合适的数据！");
  EXPECT_EQ(f->DBGrid().Rows(), rows);
  // A failing statement: its description, plain, and the grid stays.
  conn().Execute("Drop View v_POAccept_Sea");
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_EQ(ui.Messages().size(), 3u);
  EXPECT_NE(ui.Messages()[2].text.find("v_POAccept_Sea"), std::string::npos);
  EXPECT_EQ(ui.Messages()[2].icon, MsgIcon::None);
  EXPECT_EQ(ui.Messages()[2].title, kDefaultTitle);
  EXPECT_EQ(f->DBGrid().Rows(), rows);
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  EXPECT_FALSE(f->Closed());
}

TEST_F(Windows, StockAdjustmentReportsErrorsWithTheirSource) {
  auto f = Open(queryStockSet);
  Choose(*f, {"损益单号"});
  conn().Execute("Drop Table DictFieldDesc");  // the material join now fails
  conn().Execute("Drop View v_DictFieldRemarks");
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "错误");
  EXPECT_TRUE(ui.Messages()[0].text.starts_with("统计失败,请重试!\r\n\r\n错误源:"));
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Critical);
}

TEST_F(Windows, AddedClassNumberIsHiddenAndRemarkCaptionsFollowTheRow) {
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "物料备注"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  const ResultState& r = f->Result();
  EXPECT_EQ(r.RemarkFieldCount, 10);
  EXPECT_EQ(r.FirstRemarkColumn, 2);
  auto& grid = f->DBGrid();
  // Columns: row number, PO_NO, F1..F10, the zero-width class number.
  ASSERT_EQ(grid.Cols(), 1 + 1 + 10 + 1);
  EXPECT_EQ(grid.ColWidth(12), 0);
  EXPECT_EQ(grid.ColWidth(0), 500);
  // Hiding concerns this result only: the chooser's rule for Material_No stays as it was.
  db::Recordset rules = f->ctlRules().Recordset().Clone();
  rules.SetFilter("ColumnName='Material_No'");
  EXPECT_TRUE(rules["Visible"].AsBool());
  EXPECT_GT(rules["Width"].AsInt(), 0);
  // Captions of the remark columns name the fields of the current row's class.
  auto title_of = [&](const std::string& no) {
    return conn()
        .Open("Select A.F1 From DictFieldDesc A,m_Material_No B Where B.Material_No='" + no +
              "' And B.RemarkCode=A.DescField")
        .Get(0)
        .AsText();
  };
  EXPECT_EQ(grid.TextMatrix(0, 2), title_of(RowMaterialNo(r, 1)));
  int other = -1;
  for (size_t k = 2; k < static_cast<size_t>(grid.Rows()) && other < 0; ++k)
    if (RowMaterialNo(r, k)[0] != RowMaterialNo(r, 1)[0] && RowMaterialNo(r, k) != "O02")
      other = static_cast<int>(k);
  ASSERT_GT(other, 0);
  grid.UserSelectCell(other, 1);
  EXPECT_EQ(grid.TextMatrix(0, 2), title_of(RowMaterialNo(r, other)));
  std::string before = grid.TextMatrix(0, 2);
  // A row whose class has no description leaves the captions as they were.
  for (size_t k = 1; k < static_cast<size_t>(grid.Rows()); ++k)
    if (RowMaterialNo(r, k) == "O02") {
      grid.UserSelectCell(static_cast<int>(k), 2);
      break;
    }
  EXPECT_EQ(grid.TextMatrix(0, 2), before);
  // The export table: empty class numbers, a caption row per remark group.
  std::set<std::string> groups;
  db::Recordset res = *r.ResultRecordset;
  for (res.MoveFirst(); !res.Eof(); res.MoveNext()) groups.insert(res["Remarks"].AsText());
  ASSERT_FALSE(f->ExportTableName().empty());  // written as the export's first step writes it
  db::Recordset exp = ExportRows(conn(), r);
  int captions = 0;
  for (exp.MoveFirst(); !exp.Eof(); exp.MoveNext()) {
    EXPECT_EQ(exp["Material_No"].AsText(), "");
    captions += exp["PO_NO"].AsText() == "采购单号";
  }
  EXPECT_EQ(captions, static_cast<int>(groups.size()));
  EXPECT_GE(groups.size(), 5u);
}

TEST_F(Windows, ZoomAndExportWorkOnTheLastResult) {
  std::string exports = talvex::testing::NewTempFolder("exports");
  SetExportFolder(exports);
  auto f = Open(queryPo);
  f->SSTab1().UserSelectTab(f->SSTab1().Tabs() - 1);
  auto& zoom = f->Get<ToolBar>("Toolbar1");
  auto& excel = f->Get<Button>("cmdExcel");
  std::vector<std::string> shown;
  std::vector<std::string> captions;
  ui.on_show = [&](Form& form) {
    shown.push_back(form.name());
    auto& g = form.Get<Grid>("grdView");
    captions = {g.TextMatrix(0, g.ColIndex("PO_NO")),
                std::to_string(g.ColWidth(g.ColIndex("Remarks"))),
                g.TextMatrix(0, g.ColIndex("F1"))};
  };
  // Before any query both are disabled (they do nothing and say nothing) over an empty grid:
  // no rows, no columns, no cell to stand on.
  EXPECT_FALSE(zoom.Enabled());
  EXPECT_FALSE(excel.Enabled());
  EXPECT_EQ(f->DBGrid().Rows(), 0);
  EXPECT_EQ(f->DBGrid().Cols(), f->DBGrid().FixedCols());
  zoom.UserClickButton(0);
  excel.UserPress();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(ui.OpenedDocuments().empty());

  Choose(*f, {"采购单号", "物料备注"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(zoom.Enabled());
  EXPECT_TRUE(excel.Enabled());
  const ResultState& r = f->Result();
  zoom.UserClickButton(0);
  ASSERT_EQ(shown, std::vector<std::string>{"frmSearchPreView"});
  std::string f1 =
      conn()
          .Open("Select A.F1 From DictFieldDesc A,m_Material_No B Where B.Material_No='" +
                RowMaterialNo(r, 1) + "' And B.RemarkCode=A.DescField")
          .Get(0)
          .AsText();
  EXPECT_EQ(captions, (std::vector<std::string>{"采购单号", "0", f1}));

  excel.UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  auto book = talvex::testing::ReadXlsx(ui.OpenedDocuments()[0]);
  const auto& sheet = book.sheets.at(0);
  EXPECT_EQ(sheet.Row(1, 1)[0], f->Caption());
  int n = r.ResultRecordset->FieldCount();
  ASSERT_LE(n, 26);
  EXPECT_EQ(sheet.merges, std::vector<std::string>{std::string("A1:") + char('A' + n - 1) + "1"});
  // The block is the export table, row for row, caption rows included.
  db::Recordset exp = ExportRows(conn(), r);
  long row = 3;
  int c = exp.FieldCount();
  for (exp.MoveFirst(); !exp.Eof(); exp.MoveNext(), ++row) {
    std::vector<std::string> want;
    for (int i = 0; i < c; ++i) want.push_back(exp.Get(i).AsText());
    ASSERT_EQ(sheet.Row(row, c), want) << row;
  }
  EXPECT_EQ(sheet.LastRow(), row - 1);
  EXPECT_FALSE(r.CaptionRows.empty());
  EXPECT_EQ(sheet.Row(3 + r.CaptionRows[0], 1)[0], "采购单号");

  // No spreadsheet program: the user is told where the workbook was kept, as information.
  ui.can_open_documents = false;
  excel.UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text,
            "没有找到可以打开工作簿的程序。\n工作簿已保存到: " + ui.OpenedDocuments().back());
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
  EXPECT_TRUE(std::filesystem::exists(ui.OpenedDocuments().back()));
  SetExportFolder("");
}

// The workbook and the paper are made from the held result as the export table was written:
// emptying the table afterwards changes neither.
TEST_F(Windows, TheWorkbookAndThePaperComeFromTheHeldResult) {
  std::string exports = talvex::testing::NewTempFolder("exports");
  SetExportFolder(exports);
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "手工单号", "物料备注", "数量"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  const ResultState& r = f->Result();
  auto rows_of = [](const std::optional<forms::PrintJob>& job) {
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < job->RowCount(); ++i) rows.push_back(job->RowAt(i).cells);
    return rows;
  };
  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  const std::string table = r.ExportTable;
  auto paper = ResultPrintJob(conn(), r, f->DBGrid(), f->Caption());
  ASSERT_TRUE(paper);
  ASSERT_GT(paper->RowCount(), r.CaptionRows.size() + 100);

  conn().Execute("Delete From " + table);
  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 2u);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(r.ExportTable, table);  // written once
  auto first = talvex::testing::ReadXlsx(ui.OpenedDocuments()[0]);
  auto second = talvex::testing::ReadXlsx(ui.OpenedDocuments()[1]);
  EXPECT_EQ(second.sheets.at(0).xml, first.sheets.at(0).xml);
  EXPECT_EQ(first.sheets.at(0).LastRow(), 2 + static_cast<long>(paper->RowCount()) - 1);
  auto again = ResultPrintJob(conn(), r, f->DBGrid(), f->Caption());
  ASSERT_TRUE(again);
  EXPECT_EQ(rows_of(again), rows_of(paper));
  SetExportFolder("");
}

// Paper and workbook show the cells as the grid does: every printed data row is a grid row as
// shown (the column's decimals, a date's time), captions stand as their column's cells; the
// workbook's date fields are date cells in the grid's look, and the class number that the grid
// hides (added to title the remark columns) leaves no empty column after the last field.
TEST_F(Windows, PaperAndWorkbookShowTheCellsAsTheGridDoes) {
  std::string exports = talvex::testing::NewTempFolder("exports");
  SetExportFolder(exports);
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "开单日期", "审核日期", "物料备注", "数量", "单价", "金额"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  const ResultState& r = f->Result();
  ASSERT_TRUE(r.Plan.hide_material_no);
  const Grid& g = f->DBGrid();
  std::vector<int> shown;  // the grid columns a person sees
  for (int c = 1; c < g.Cols(); ++c)
    if (g.ColWidth(c) != 0) shown.push_back(c);
  std::multiset<std::vector<std::string>> on_screen, on_paper;
  for (int row = 1; row < g.Rows(); ++row) {
    std::vector<std::string> cells;
    for (int c : shown) cells.push_back(g.TextMatrix(row, c));
    on_screen.insert(cells);
  }
  auto paper = ResultPrintJob(conn(), r, g, f->Caption());
  ASSERT_TRUE(paper);
  ASSERT_EQ(paper->columns.size(), shown.size());
  for (size_t k = 0; k < shown.size(); ++k)
    EXPECT_EQ(paper->columns[k].right, g.ColAlignment(shown[k]) == Grid::Align::Right) << k;
  for (size_t i = 0; i < paper->RowCount(); ++i)
    if (paper->KindAt(i) == PrintJob::RowKind::Data) on_paper.insert(paper->RowAt(i).cells);
  EXPECT_EQ(on_paper, on_screen);
  // The sample's amounts have decimals and its opening dates times: the case would pass on plain
  // texts otherwise.
  auto column = [&](const char* caption) {
    for (size_t k = 0; k < shown.size(); ++k)
      if (g.TextMatrix(0, shown[k]) == caption) return static_cast<int>(k);
    ADD_FAILURE() << caption;
    return 0;
  };
  const int posted = column("审核日期"), opened = column("开单日期"), amount = column("金额");
  bool time_seen = false, decimals_seen = false;
  for (const auto& cells : on_screen) {
    time_seen |= cells[opened].size() > 10;
    decimals_seen |= cells[amount].find('.') != std::string::npos;
  }
  EXPECT_TRUE(time_seen);
  EXPECT_TRUE(decimals_seen);

  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  auto book = talvex::testing::ReadXlsx(ui.OpenedDocuments()[0]);
  const auto& sheet = book.sheets.at(0);
  const long first = 3 + static_cast<long>(r.CaptionRows.size() > 0);
  // The look of a date column: as long as its texts on screen.
  auto look_of = [&](int k) -> std::string {
    size_t n = 0;
    for (const auto& cells : on_screen) n = std::max(n, cells[k].size());
    return n == 19 ? "yyyy-mm-dd hh:mm:ss" : n == 16 ? "yyyy-mm-dd hh:mm" : "yyyy-mm-dd";
  };
  long dates = 0;
  for (long row = 3; row <= sheet.LastRow(); ++row) {
    EXPECT_FALSE(sheet.Has(row, static_cast<int>(shown.size()) + 1)) << row;
    if (row < first || sheet.Row(row, 1)[0] == "采购单号") continue;
    for (int k : {opened, posted}) {
      auto found = sheet.cells.find({row, k + 1});
      if (found == sheet.cells.end() || found->second.text.empty()) continue;
      const auto& cell = found->second;
      ++dates;
      EXPECT_EQ(cell.type, "") << row;
      EXPECT_EQ(book.StyleAt(0, row, k + 1).num_format, look_of(k)) << row;
    }
  }
  EXPECT_GT(dates, 100);
  SetExportFolder("");
}

// The exported workbook as a spreadsheet program reads it: LibreOffice, headless, gives the
// title, the caption row of each remark group and every row with its leading zeros; the
// quantities are numbers with the decimals the column needs; the columns are as wide as their
// texts, the page landscape and one page wide with the first caption row on every page.
TEST_F(Windows, LibreOfficeReadsTheExportBack) {
  if (!talvex::testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::string exports = talvex::testing::NewTempFolder("exports");
  SetExportFolder(exports);
  conn().Execute("Update PO Set Self_NO='007' Where PO_NO In (Select Min(PO_NO) From PO)");
  conn().Execute("Update POList Set Quantity=16.7 Where PO_NO In (Select Min(PO_NO) From PO)");
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "手工单号", "物料备注", "数量"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  f->Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  SetExportFolder("");
  const std::string path = ui.OpenedDocuments()[0];

  auto lines = talvex::testing::ReadWithLibreOffice(path);
  const ResultState& r = f->Result();
  db::Recordset exp = ExportRows(conn(), r);
  int c = exp.FieldCount();
  int qty = exp.FieldIndex("Quantity");
  ASSERT_GE(qty, 0);
  std::set<long> caption_lines;
  for (long k : r.CaptionRows) caption_lines.insert(2 + k);
  ASSERT_EQ(lines.size(), static_cast<size_t>(exp.RecordCount()) + 2);
  EXPECT_EQ(lines[0].at(0), f->Caption());
  long row = 2, zeros = 0;
  std::set<size_t> decimals_shown;
  for (exp.MoveFirst(); !exp.Eof(); exp.MoveNext(), ++row) {
    std::vector<std::string> want;
    for (int i = 0; i < c; ++i) want.push_back(exp.Get(i).AsText());
    std::vector<std::string> got = lines[row];
    got.resize(c);
    if (!caption_lines.count(row) && !want[qty].empty()) {
      // A number, shown with the column's decimals: the same value.
      EXPECT_DOUBLE_EQ(std::stod(got[qty]), std::stod(want[qty])) << "line " << row + 1;
      size_t point = got[qty].find('.');
      decimals_shown.insert(point == std::string::npos ? 0 : got[qty].size() - point - 1);
      got[qty] = want[qty];
    }
    ASSERT_EQ(got, want) << "line " << row + 1;
    zeros += want[1] == "007";
  }
  EXPECT_GT(zeros, 0);
  // One number of decimals for the whole column, enough for 16.7.
  ASSERT_EQ(decimals_shown.size(), 1u);
  EXPECT_GE(*decimals_shown.begin(), 1u);
  ASSERT_FALSE(r.CaptionRows.empty());
  for (long k : r.CaptionRows) EXPECT_EQ(lines[2 + k].at(0), "采购单号");

  auto lo = talvex::testing::ReadLayoutWithLibreOffice(path);
  EXPECT_EQ(lo.orientation, "landscape");
  EXPECT_EQ(lo.scale_to_x, 1);
  EXPECT_EQ(lo.header_first, 3);
  EXPECT_EQ(lo.header_last, 3);
  ASSERT_EQ(lo.cells.at({3, qty + 1}).text, "数量");
  EXPECT_EQ(lo.cells.at({3, qty + 1}).type, "string");
  EXPECT_EQ(lo.cells.at({4, qty + 1}).type, "float");
  EXPECT_EQ(lo.cells.at({4, 1}).type, "string");
  // The columns that only the title spans are hidden; the others are as wide as their texts:
  // the purchase-order numbers' column is wider than the narrow quantities'. The export table's
  // columns that the grid hides (the class number) are left out of the workbook.
  int n = r.ResultRecordset->FieldCount();
  int left_out = 0;
  for (int field : r.Plan.shown) left_out += r.Plan.fields[field].kind == ColumnKind::InvisibleRule;
  ASSERT_GT(left_out, 0);
  ASSERT_GE(lo.column_widths.size(), static_cast<size_t>(n));
  for (int col = 0; col < n; ++col) EXPECT_EQ(lo.column_hidden[col], col >= c - left_out) << col;
  EXPECT_GT(lo.column_widths[0], lo.column_widths[qty]);
}

// The printed export: LibreOffice lays a long purchase-order result out one page wide, in
// landscape, as many pages long as it takes, every page headed by the caption row. The first
// page is kept as PNG for a look ($TALVEX_SHOTS, else a temporary folder).
TEST_F(Windows, PrintedExportIsOnePageWideWithCaptionsOnEveryPage) {
  if (!talvex::testing::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  std::string exports = talvex::testing::NewTempFolder("exports");
  SetExportFolder(exports);
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "手工单号", "供应商", "物料编号", "物料名称", "数量", "单价", "金额",
              "物料备注"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  f->Get<Button>("cmdExcel").UserPress();
  SetExportFolder("");
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u);
  const char* env = std::getenv("TALVEX_SHOTS");
  std::string shots = env && *env ? env : talvex::testing::NewTempFolder("shots");
  std::filesystem::create_directories(shots);
  std::string book = shots + "/export_po.xlsx";
  std::filesystem::copy_file(ui.OpenedDocuments()[0], book,
                             std::filesystem::copy_options::overwrite_existing);
  std::string pdf = talvex::testing::ConvertWithLibreOffice(book, "pdf", ".pdf", shots);
  auto run = [](const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      ::pclose(p);
    }
    return out;
  };
  std::string info = run("pdfinfo '" + pdf + "'");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) << info;
  int pages = std::stoi(m[1]);
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+)")));
  EXPECT_GT(std::stod(m[1]), std::stod(m[2]));  // landscape
  db::Recordset exp = ExportRows(conn(), f->Result());
  ASSERT_GT(exp.RecordCount(), 100);
  // One page wide: each page holds its rows whole; a page holds dozens of rows, never all.
  EXPECT_GT(pages, 1);
  EXPECT_LT(pages, exp.RecordCount() / 15);
  // Every page begins with the caption row and shows the last column.
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    std::string text = run("pdftotext -layout -f " + std::to_string(page) + " -l " +
                           std::to_string(page) + " '" + pdf + "' -");
    EXPECT_NE(text.find("采购单号"), std::string::npos);
    EXPECT_NE(text.find("金额"), std::string::npos);
  }
  run("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + shots + "/export_po'");
  EXPECT_TRUE(std::filesystem::exists(shots + "/export_po-1.png") ||
              std::filesystem::exists(shots + "/export_po-01.png"));
}

TEST_F(Windows, ExportGroupOrderFollowsTheStatement) {
  conn().Execute(
      "Create Table T3 (Remarks varchar(10), PO_NO varchar(10), Material_No varchar(15))");
  conn().Execute("Insert Into T3 Values ('B','1','F01'),('A','2','T01'),('B','3','F01')");
  db::Recordset rules =
      conn().Open("Select 'PO_NO' As ColumnName, '单号' As Caption, 1 As Visible, 0 As Width");
  auto run = [&](const std::string& sql) {
    db::Recordset rs = conn().Open(sql);
    Form form("f");
    auto& grid = form.Add<Grid>("DBGrid");
    ResultState st;
    FillResultGrid(ctx, rs, rules, st, grid, false, ui);
    std::string order;
    ExportTableOf(ctx, st);
    db::Recordset e = ExportRows(conn(), st);
    for (e.MoveFirst(); !e.Eof(); e.MoveNext()) order += e["PO_NO"].AsText() + " ";
    std::string shown;
    for (int r = 1; r < grid.Rows(); ++r) shown += grid.TextMatrix(r, 1) + " ";
    return order + "| " + shown;
  };
  EXPECT_EQ(run("Select Remarks, PO_NO, Material_No From T3"), "单号 2 单号 1 3 | 1 2 3 ");
  EXPECT_EQ(run("Select Remarks, PO_NO, Material_No From T3 Order By PO_NO"),
            "单号 1 单号 2 单号 3 | 1 2 3 ");
  Form form("f");
  auto& grid = form.Add<Grid>("DBGrid");
  ResultState st;
  db::Recordset empty = conn().Open("Select * From T3 Where 1=0");
  FillResultGrid(ctx, empty, rules, st, grid, false, ui);
  EXPECT_EQ(grid.Rows(), 0);
  EXPECT_EQ(grid.FixedRows(), 0);
}

// A new result that shows nothing (no rows, or no field with a rule) leaves no export of the
// result before it: there is nothing to export.
TEST_F(Windows, AResultThatShowsNothingExportsNothingOfTheOneBefore) {
  std::string exports = talvex::testing::NewTempFolder("exports");
  SetExportFolder(exports);
  conn().Execute("Create Table T4 (Remarks varchar(10), PO_NO varchar(10), Other varchar(10))");
  conn().Execute("Insert Into T4 Values ('A','1','x'),('B','2','y')");
  db::Recordset rules =
      conn().Open("Select 'PO_NO' As ColumnName, '单号' As Caption, 1 As Visible, 0 As Width");
  for (const char* next : {"Select Remarks, PO_NO From T4 Where 1=0", "Select Other From T4"}) {
    Form form("f");
    auto& grid = form.Add<Grid>("DBGrid");
    ResultState st;
    FillResultGrid(ctx, conn().Open("Select Remarks, PO_NO From T4"), rules, st, grid, false, ui);
    ASSERT_FALSE(ExportTableOf(ctx, st).empty());
    FillResultGrid(ctx, conn().Open(next), rules, st, grid, false, ui);
    EXPECT_EQ(ExportTableOf(ctx, st), "") << next;
    EXPECT_EQ(ExportResultWorkbook(conn(), st, "采购单查询", ui), "") << next;
  }
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_TRUE(std::filesystem::is_empty(exports));
  SetExportFolder("");
}

TEST_F(Windows, ShowQueryOpensEveryDocumentWindowThroughTheHost) {
  clsMain host;
  host.Connect(ctx.connection);
  std::vector<std::string> captions;
  ui.on_show = [&](Form& f) { captions.push_back(f.Caption()); };
  for (const auto& window : DocumentWindows()) host.ShowQuery(window.number);
  EXPECT_EQ(captions.size(), 18u);
  EXPECT_EQ(captions[1], "采购单查询");
  EXPECT_EQ(captions.back(), "加工收料单查询");
  host.ShowQuery(3);  // not a module: nothing shows
  EXPECT_EQ(captions.size(), 18u);
}

TEST_F(Windows, ClassNumbersReachTheExportOnceChosenAfterAQueryWithout) {
  {
    auto f = Open(queryPo);
    Choose(*f, {"采购单号", "物料备注"});
    f->Get<Button>("cmdOK").UserPress();
    ASSERT_TRUE(ui.Messages().empty());
    Choose(*f, {"数量"});  // a change of the chooser after the query writes the rule file
  }
  auto g = Open(queryPo);  // the same rule file
  Choose(*g, {"分类号"});
  g->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  const ResultState& r = g->Result();
  EXPECT_NE(g->DBGrid().ColWidth(r.Plan.material_no_column), 0);  // shown
  ASSERT_FALSE(g->ExportTableName().empty());
  db::Recordset exp = ExportRows(conn(), r);
  int with_class = 0;
  for (exp.MoveFirst(); !exp.Eof(); exp.MoveNext())
    with_class += exp["Material_No"].AsText() != "" && exp["Material_No"].AsText() != "分类号";
  EXPECT_GT(with_class, 0);
}

TEST_F(Windows, ARuleFolderThatCannotBeWrittenStillOpensTheWindow) {
  ctx.rule_folder = "/proc/talvex-no-such-folder/data";  // never writable, even for root
  auto f = Open(queryPo);
  EXPECT_GT(f->ctlRules().lstSrc().ListCount(), 10);
  ASSERT_EQ(ui.Messages().size(), 1u);  // told once
  EXPECT_NE(ui.Messages()[0].text.find("无法保存"), std::string::npos);
  Choose(*f, {"采购单号", "数量"});
  EXPECT_EQ(ui.Messages().size(), 1u);
  f->Get<Button>("cmdOK").UserPress();
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_GT(f->DBGrid().Rows(), 1);
}

// Every window's statements, driven as a user drives them, stay exactly as recorded: the text the
// server receives is the library's contract.
TEST_F(Windows, EveryWindowWritesTheRecordedStatements) {
  auto read = [](const std::string& name) {
    std::ifstream in(std::string(TALVEX_TEST_DATA) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string script = read("every_window.script");
  ASSERT_FALSE(script.empty());
  std::ostringstream out;
  ScriptDriver driver(script, ui, out);
  std::vector<std::unique_ptr<QueryForm>> opened;
  driver.AddCommand(
      {"open", "N", "opens document window N", ScriptCommand::Scope::kHost, [&](ScriptLine& l) {
         opened.push_back(std::make_unique<QueryForm>(*FindDocumentWindow(l.Number(1)), ctx));
         ui.ShowModal(*opened.back(), nullptr);
       }});
  ui.SetDriver(&driver);
  driver.Run();
  ui.SetDriver(nullptr);
  EXPECT_EQ(out.str(), read("every_window.sql"));
}

// Every recorded statement, and every window's statement for fields without the posted column,
// finished as OK runs it (with its Distinct), gives on the embedded database the rows, in the same
// order, that it gives under a Distinct that surely runs (an outer one): where the translation
// leaves the Distinct out, the Group By made it a repetition.
TEST_F(Windows, StatementsGiveTheSameRowsWhereTheirDistinctIsLeftOut) {
  std::vector<std::string> statements;
  std::ifstream in(std::string(TALVEX_TEST_DATA) + "/every_window.sql");
  for (std::string line; std::getline(in, line);)
    if (AsciiUpper(line).find("GROUP BY") != std::string::npos) statements.push_back(line);
  for (const auto& window : DocumentWindows()) {
    auto f = Open(window.number);
    Choose(*f, {"物料名称", "数量", "金额"});
    statements.push_back(*f->GetSQL());
  }
  auto lines = [](db::Recordset rs) {
    std::vector<std::string> out;
    if (rs.RecordCount() == 0) return out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      std::string line;
      for (int i = 0; i < rs.FieldCount(); ++i)
        line += (i ? "|" : "") + (rs.Get(i).IsNull() ? "NULL" : rs.Get(i).AsText());
      out.push_back(line);
    }
    return out;
  };
  int left_out = 0, kept = 0, rows = 0;
  for (const auto& statement : statements) {
    for (bool ordered : {false, true}) {
      std::string sql = FinishStatement(statement, ordered);
      SCOPED_TRACE(sql);
      bool dropped = db::tsql::TranslateToText(sql).find("DISTINCT") == std::string::npos;
      (dropped ? left_out : kept)++;
      std::vector<std::string> got = lines(conn().Open(sql));
      EXPECT_EQ(got, lines(conn().Open("Select Distinct * From (" + sql + ") D")));
      rows += static_cast<int>(got.size());
    }
  }
  // Both kinds are there, and they return rows.
  EXPECT_GT(left_out, 0);
  EXPECT_GT(kept, 0);
  EXPECT_GT(rows, 0);
}

// OK leaves the export table due: it is written, once, when the export first asks for it, from the
// held result; the next OK makes a new one due and leaves the written one on the server.
TEST_F(Windows, TheExportTableIsWrittenWhenTheExportFirstNeedsIt) {
  auto tables = [&] {
    return conn()
        .Open("Select Count(*) From tempdb..sysObjects Where Name Like '##A%'")
        .Get(0)
        .AsInt();
  };
  auto exists = [&](const std::string& name) {
    return conn()
               .Open("Select Count(*) From tempdb..sysObjects Where Name='" + name + "'")
               .Get(0)
               .AsInt() == 1;
  };
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "物料备注", "数量"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(f->Result().ExportPending);
  EXPECT_TRUE(f->Result().ExportTable.empty());
  EXPECT_TRUE(f->Result().CaptionRows.empty());
  const long after_ok = tables();

  const std::string name = f->ExportTableName();
  ASSERT_FALSE(name.empty());
  EXPECT_TRUE(exists(name));
  EXPECT_FALSE(f->Result().ExportPending);
  EXPECT_EQ(tables(), after_ok + 1);
  EXPECT_EQ(f->ExportTableName(), name);  // written once
  EXPECT_EQ(tables(), after_ok + 1);
  // A caption row per remark group and every row of the grid.
  const ResultState& r = f->Result();
  ASSERT_FALSE(r.CaptionRows.empty());
  db::Recordset rows = ExportRows(conn(), r);
  EXPECT_EQ(rows.RecordCount(), static_cast<long>(f->DBGrid().Rows() - 1 + r.CaptionRows.size()));
  rows.MoveFirst();
  EXPECT_EQ(rows.Get(0).AsText(), "采购单号");

  f->Get<Button>("cmdOK").UserPress();
  EXPECT_TRUE(f->Result().ExportPending);
  EXPECT_TRUE(exists(name));
  const long after_second = tables();
  const std::string second = f->ExportTableName();
  EXPECT_NE(second, name);
  EXPECT_TRUE(exists(second));
  EXPECT_EQ(tables(), after_second + 1);
}

// The zoom opens no smaller than its window (maximised over a maximised one) and no smaller than
// the user left it; the size goes into the layout file beside the grid's layout, which a reader of
// the grid layout passes over.
TEST_F(Windows, ZoomOpensOverItsWindowAndKeepsItsSize) {
  auto f = Open(queryPo);
  Choose(*f, {"采购单号", "数量", "开单日期"});
  f->Get<Button>("cmdOK").UserPress();
  ASSERT_TRUE(ui.Messages().empty());
  f->SetSize(15000, 9000);
  f->NotifyResize();
  std::vector<std::pair<long, long>> sizes;
  std::vector<WindowState> states;
  long grid_width = 0;
  ui.on_show = [&](Form& form) {
    sizes.emplace_back(form.Width(), form.Height());
    states.push_back(form.State());
    auto& g = form.Get<Grid>("grdView");
    grid_width = g.Width();
    // The order dates carry times: the column is wider than its rule's 1100 for them.
    int date = g.ColIndex("CreateDate");
    ASSERT_GE(date, 1);
    EXPECT_EQ(g.TextMatrix(1, date).size(), std::string("2026-06-30 08:15").size());
    EXPECT_GE(g.ColWidth(date), FixedTextWidth({CellFormat::Kind::DateMinutes}));
    form.SetSize(16500, 9600);  // the user makes it larger
    form.NotifyResize();
  };
  auto& zoom = f->Get<ToolBar>("Toolbar1");
  zoom.UserClickButton(0);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], std::make_pair(15000L, 9000L));
  EXPECT_GT(grid_width, 7815);  // the grid grew with the window
  zoom.UserClickButton(0);      // as the user left it
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[1], std::make_pair(16500L, 9600L));
  EXPECT_EQ(states[1], WindowState::Normal);
  f->SetState(WindowState::Maximized);
  zoom.UserClickButton(0);
  EXPECT_EQ(states.back(), WindowState::Maximized);
  EXPECT_TRUE(ui.Messages().empty());

  // The file: the grid's rows and the size rows, each under its own grid name.
  db::Recordset file = db::Recordset::OpenFile(FormInfoPath());
  int grid_rows = 0;
  std::map<std::string, long> size;
  for (file.MoveFirst(); !file.Eof(); file.MoveNext()) {
    EXPECT_EQ(file["ModuleID"].AsText(), f->name());
    if (file["GridID"].AsText() == "grdView") ++grid_rows;
    if (file["GridID"].AsText() == "frmSearchPreView")
      size[file["FieldName"].AsText()] = static_cast<long>(file["Width"].AsDouble());
  }
  EXPECT_GE(grid_rows, 3);
  EXPECT_EQ(size, (std::map<std::string, long>{{"Height", 9600}, {"Width", 16500}}));
  auto saved = SavedWindowSize(FormInfoPath(), f->name(), "frmSearchPreView");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, std::make_pair(16500L, 9600L));
  EXPECT_FALSE(SavedWindowSize(FormInfoPath(), "frmSea_Other", "frmSearchPreView"));
}

TEST_F(Windows, HelpShowsTheWindowsKeys) {
  auto f = Open(queryPo);
  f->Get<Button>("cmdHelp").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  const auto& m = ui.Messages()[0];
  EXPECT_EQ(m.title, "键盘操作");
  for (const char* want : {"Ctrl+Tab 或 Ctrl+PgDn：下一页", "Enter：条件页中移到下一个输入项",
                           "Alt+O：确定", "Esc：放弃（关闭窗口）", "Alt+H：帮助"})
    EXPECT_NE(m.text.find(want), std::string::npos) << want << "\n" << m.text;
}

// A range that ends before it begins still makes its condition (only documents without that date
// pass it) and the user is told that the range is empty.
TEST_F(Windows, AReversedDateRangeListsAndSaysItIsEmpty) {
  auto f = Open(queryPo);
  conn().Execute("Update PO Set CreateDate=Null Where PO_NO In (Select Min(PO_NO) From PO)");
  std::string undated =
      conn().Open("Select PO_NO From PO Where CreateDate Is Null").Get(0).AsText();
  f->SSTab1().UserSelectTab(f->TabOf(PageKind::PurchaseOrder));
  f->Get<CheckBox>("chkSelect", 0).UserToggle();
  f->Get<DatePicker>("dpkBegin", 0).UserSetDate(*DateTime::Parse("2026-12-01"));
  f->Get<DatePicker>("dpkEnd", 0).UserSetDate(*DateTime::Parse("2026-01-01"));
  f->Get<Button>("cmdSelect", 2).UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text,
            "日期范围为空：开单日期的开始日期晚于结束日期，这个范围里没有日期。");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
  auto& offered = f->Get<ListBox>("List2", 0);
  // The header, then the one order without a date (if the user may see its supplier).
  ASSERT_LE(offered.ListCount(), 2);
  if (offered.ListCount() == 2) {
    EXPECT_TRUE(offered.List(1).starts_with(undated));
  }
  // In order again: no message.
  f->Get<DatePicker>("dpkBegin", 0).UserSetDate(*DateTime::Parse("2000-01-01"));
  f->Get<DatePicker>("dpkEnd", 0).UserSetDate(*DateTime::Parse("2030-12-31"));
  f->Get<Button>("cmdSelect", 2).UserPress();
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_GT(offered.ListCount(), 1);
}
