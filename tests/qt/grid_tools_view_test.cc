// Find, copy, the totals row and print in the Qt view, with real key presses and mouse clicks
// on real widgets (offscreen), and a printed PDF read back as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/settings.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "result/grid_tools.h"
#include "result/preview/search_preview.h"
#include "result/preview/search_view.h"
#include "support/sample_fixture.h"
#include "util/text.h"

using namespace talvex;

namespace {

using talvex::testing::WidgetFor;

QPoint CellCenter(QTableView* t, int row, int col) {
  return t->visualRect(t->model()->index(row, col)).center();
}

class GridToolsView : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = talvex::testing::OpenFreshSampleDb();
    SetLibraryFolderPath(talvex::testing::NewTempFolder("qtlib"));
  }
  void TearDown() override { SetLibraryFolderPath(""); }
  db::ConnectionPtr conn;
  qt::QtUi ui;
};

TEST_F(GridToolsView, CtrlFFindsEscClosesTheBarAndCtrlCCopiesTheBlock) {
  db::Recordset rs =
      conn->Open("Select Top 30 Po_No, MatName, Quantity, Amount From v_Po_Sea Order By Po_No");
  frmSearchView view(*conn);
  view.SetUi(&ui);
  view.Load();
  view.Recordset(rs);
  forms::Grid& g = view.grdView();
  qt::FormView dialog(view, nullptr);
  dialog.show();
  QTableView* table = WidgetFor<QTableView>(dialog, "grdView");
  ASSERT_NE(table, nullptr);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCenter(table, 0, 1));
  EXPECT_EQ(g.Row(), 1);

  // Ctrl+F: the bar shows over the grid with the focus in its box; typing finds.
  QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
  QLineEdit* box = WidgetFor<QLineEdit>(dialog, "txtFind");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(view.FocusedControl(), &view.Get<forms::TextBox>("txtFind"));
  const std::string po = g.TextMatrix(12, 1);
  const int first = [&] {
    for (int r = 1;; ++r)
      if (g.TextMatrix(r, 1) == po) return r;
  }();
  QTest::keyClicks(box, QString::fromStdString(AsciiLower(po)));
  EXPECT_EQ(g.Row(), first);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(table->currentIndex().row(), first - 1);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(view.Closed());  // Esc closed the bar, not the window
  EXPECT_TRUE(dialog.isVisible());

  // A block by click and Shift+click, then Ctrl+C.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCenter(table, 1, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(table, 3, 3));
  EXPECT_EQ(g.RowSel() + g.Row(), 2 + 4);
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  std::string want =
      g.TextMatrix(0, 1) + "\t" + g.TextMatrix(0, 2) + "\t" + g.TextMatrix(0, 3) + "\n";
  for (int r = 2; r <= 4; ++r)
    want += g.TextMatrix(r, 1) + "\t" + g.TextMatrix(r, 2) + "\t" + g.TextMatrix(r, 3) + "\n";
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), want);

  // The totals row stands under the table.
  auto* footer = dialog.findChild<QWidget*>("gridFooter");
  ASSERT_NE(footer, nullptr);
  EXPECT_TRUE(footer->isVisible());
  EXPECT_EQ(footer->geometry().top(), table->geometry().bottom() + 1);
  EXPECT_EQ(g.FooterText(0), "合计 30 行");
  dialog.close();
}

// The sum of `rows` cells of 99.99 as the totals row writes it (no trailing zeros).
std::string SumOfRows(long rows) {
  std::string text = std::to_string(rows * 9999 / 100);
  if (long cents = rows * 9999 % 100) {
    text += "." + std::to_string(100 + cents).substr(1);
    if (text.back() == '0') text.pop_back();
  }
  return text;
}

// A column fitted to its texts is as wide as its sum in the totals row too: a sum wider than the
// column's cells is not cut at the left (it would read as a smaller number).
TEST_F(GridToolsView, AColumnIsAsWideAsItsSum) {
  conn->Execute("Create Table Big (Name varchar(10), Qty numeric(18,2))");
  conn->Execute("Insert Into Big Select 'A', 99.99 From v_Po_Sea");
  frmSearchView view(*conn);
  view.SetUi(&ui);
  view.Load();
  view.Recordset(conn->Open("Select Name, Qty From Big"));
  forms::Grid& g = view.grdView();
  qt::FormView dialog(view, nullptr);
  dialog.show();
  QTableView* table = WidgetFor<QTableView>(dialog, "grdView");
  ASSERT_NE(table, nullptr);
  const int qty = g.ColIndex("Qty");
  ASSERT_GT(qty, 0);
  const long rows = g.Rows() - 1;
  ASSERT_GT(rows, 1000);
  ASSERT_EQ(g.FooterText(qty), SumOfRows(rows));
  QFont bold = table->font();
  bold.setBold(true);
  const int sum = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(g.FooterText(qty)));
  EXPECT_GE(table->columnWidth(qty), sum + 2 * 4);  // the totals row's margins
  // Still fitted: the cells alone would have made it narrower.
  EXPECT_GT(sum, QFontMetrics(table->font()).horizontalAdvance("99.99") * 3 / 2);
  dialog.close();
}

std::string PdfText(const std::string& pdf) {
  std::string txt = pdf + ".txt";
  std::string command = "pdftotext -layout '" + pdf + "' '" + txt + "'";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream in(txt);
  std::stringstream s;
  s << in.rdbuf();
  // The layout's blanks say nothing of the page (pdftotext drops those between Chinese and
  // digits): compare without any.
  std::string text;
  for (char c : s.str())
    if (c != ' ' && c != '\t') text += c;
  return text;
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(GridToolsView, PrintingThePreviewWritesAPdfWithTitlesPagesAndClassCaptions) {
  db::Recordset result = conn->Open(
      "Select Top 150 Z.Remarks, X.Po_No, X.MatNo, X.Quantity, X.Amount, X.Material_No, "
      "X.F1, X.F2, X.F3 From v_Po_Sea X, v_Material_A Y, v_DictFieldRemarks Z "
      "Where X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField Order By X.Material_No");
  db::Recordset rules = conn->Open("Select * From ColumnRules Where TableName='POSearch'");
  frmSearchPreView preview(*conn, "frmSea_PO");
  preview.SetUi(&ui);
  preview.Load();
  preview.PrintTitle("采购单查询");
  preview.MaxRemarkFieldCount(3);
  preview.RecordsetRule(rules);
  preview.Recordset(result);
  qt::FormView dialog(preview, nullptr);
  dialog.show();
  const char* keep = std::getenv("TALVEX_SHOTS");
  std::string pdf =
      (keep && *keep ? std::string(keep) : talvex::testing::NewTempFolder("pdf")) + "/result.pdf";
  ui.PrintNextToFile(pdf);
  auto* print = WidgetFor<QPushButton>(dialog, "cmdPrint");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text().toStdString(), "打印");
  QTest::mouseClick(print, Qt::LeftButton);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());
  // Every page: the title, the date and its number of all.
  size_t pages = CountOf(text, "采购单查询");
  EXPECT_GE(pages, 3u) << text;
  EXPECT_EQ(CountOf(text, "打印日期：" + TodayText()), pages);
  for (size_t n = 1; n <= pages; ++n)
    EXPECT_EQ(CountOf(text, "第" + std::to_string(n) + "页/共" + std::to_string(pages) + "页"), 1u)
        << n;
  // The caption row on every page, at least; a caption row for every class.
  EXPECT_GE(CountOf(text, "采购单号"), pages);
  db::Recordset classes = conn->Open(
      "Select Count(*) From (Select Distinct Material_No From (Select Top 150 X.Material_No From "
      "v_Po_Sea X, v_Material_A Y, v_DictFieldRemarks Z Where X.Material_ID=Y.Material_ID And "
      "Y.RemarkCode=Z.DescField Order By X.Material_No) A) B");
  EXPECT_GE(CountOf(text, "采购单号"), static_cast<size_t>(classes.Get(0).AsInt()));
  EXPECT_NE(text.find("合计150行"), std::string::npos);
  EXPECT_NE(text.find(preview.grdView().TextMatrix(150, preview.grdView().ColIndex("Po_No"))),
            std::string::npos);
  dialog.close();
}

}  // namespace
