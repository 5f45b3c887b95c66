// The result grid as people read it in the Qt view, the preview and viewer windows as real
// dialogs, Qt's own texts in Chinese, and the progress dialog that cancels an export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "common/settings.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "result/export/excel_export.h"
#include "result/preview/search_preview.h"
#include "result/preview/search_view.h"
#include "support/sample_fixture.h"
#include "support/xlsx_reader.h"

using namespace talvex;

namespace {

QTableView* TableOf(qt::FormView& view, const std::string& name) {
  for (auto* w : view.findChildren<QTableView*>())
    if (w->property("talvex_control").toString().toStdString() == name) return w;
  return nullptr;
}

// A form with one grid: a row-number column, a text column and a number column.
struct GridForm : forms::Form {
  GridForm(int rows) : Form("frmGrid") {
    SetInnerSize(6000, 4000);
    grid = &Add<forms::Grid>("DBGrid");
    grid->Move(0, 0, 6000, 4000);
    grid->SetCols(4);
    grid->SetRows(rows + 1);
    grid->SetTextMatrix(0, 1, "品名");
    grid->SetTextMatrix(0, 2, "数量");
    grid->SetTextMatrix(0, 3, "备注");
    grid->SetColAlignment(2, forms::Grid::Align::Right);
    for (int r = 1; r <= rows; ++r) {
      grid->SetTextMatrix(r, 0, std::to_string(r));
      grid->SetTextMatrix(r, 1, r == 1 ? "一个很长很长很长很长很长的品名，列宽放不下" : "短");
      grid->SetTextMatrix(r, 2, std::to_string(r * 10));
      grid->SetColKey(1, "Name");
      grid->SetColKey(2, "Qty");
      grid->SetColKey(3, "Memo");
    }
    grid->SetColWidth(1, 900);
  }
  forms::Grid* grid;
};

}  // namespace

TEST(ResultGridView, RowNumbersStayWideEnoughAndInPlace) {
  GridForm f(12345);
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTableView* t = TableOf(view, "DBGrid");
  ASSERT_NE(t, nullptr);
  // The fixed column is the vertical header: it does not scroll sideways.
  EXPECT_TRUE(t->isColumnHidden(0));
  ASSERT_TRUE(t->verticalHeader()->isVisible());
  EXPECT_EQ(t->model()->headerData(12344, Qt::Vertical).toString(), "12345");
  int need = t->verticalHeader()->fontMetrics().horizontalAdvance("12345");
  EXPECT_GE(t->verticalHeader()->sizeHint().width(), need);
  t->horizontalScrollBar();
  t->scrollTo(t->model()->index(0, 3));
  EXPECT_EQ(t->verticalHeader()->x(), t->frameWidth());
}

TEST(ResultGridView, TooltipsAlignmentFittingAndMovingReachTheGrid) {
  GridForm f(3);
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTableView* t = TableOf(view, "DBGrid");
  auto* m = t->model();
  // A clipped cell tells its whole text; a cell that fits has no tooltip.
  EXPECT_EQ(m->data(m->index(0, 1), Qt::ToolTipRole).toString().toStdString(),
            f.grid->TextMatrix(1, 1));
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::ToolTipRole).isValid());
  // Numbers to the right, texts to the left.
  EXPECT_TRUE(m->data(m->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_TRUE(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
  // Double-clicking the right border of a column fits it to its text, and the grid keeps it.
  QHeaderView* h = t->horizontalHeader();
  int x = h->sectionViewportPosition(1) + h->sectionSize(1) - 1;
  QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
  int fitted = t->columnWidth(1);
  EXPECT_GT(fitted, qt::Px(900));
  EXPECT_EQ(f.grid->ColWidth(1), qt::Twips(fitted));
  // Dragging a column moves it in the grid, cells and key with it.
  h->moveSection(3, 1);
  EXPECT_EQ(f.grid->ColKey(1), "Memo");
  EXPECT_EQ(f.grid->ColKey(2), "Name");
  EXPECT_EQ(h->visualIndex(1), 1);  // the view shows the grid's order again
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("备注"));
}

TEST(ResultGridView, QtOwnButtonsSpeakChinese) {
  qt::QtUi ui;
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
  QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_TRUE(buttons.button(QDialogButtonBox::No)->text().startsWith(QString::fromUtf8("否")));
}

TEST(ResultGridView, TheProgressDialogCancelsAnExport) {
  qt::QtUi ui;
  std::string folder = talvex::testing::NewTempFolder("qtexport");
  SetExportFolder(folder);
  db::Recordset rs({{"A", db::adVarChar, 10}});
  for (int k = 0; k < 200000; ++k) {
    rs.AddNew();
    rs.Set("A", "0" + std::to_string(k));
    rs.Update();
  }
  // The user presses 取消 as soon as the dialog shows. Should the export finish first, its
  // message box is closed too, so the test fails instead of waiting for ever.
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* p = qobject_cast<QProgressDialog*>(w)) p->cancel();  // shown or not yet
      if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) m->reject();
    }
  });
  timer.start(0);
  std::string path = ExportToExcel("生产单", rs, nullptr, ui);
  timer.stop();
  EXPECT_EQ(path, "");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(ui.Messages().empty());
  SetExportFolder("");
}

// Renders the preview, the viewer and an exported sheet to PNG files for people to look at
// ($TALVEX_SHOTS, else a temporary folder).
TEST(ResultWindowsView, PreviewViewerAndExportedSheetRender) {
  auto conn = talvex::testing::OpenFreshSampleDb();
  std::string lib = talvex::testing::NewTempFolder("qtlib");
  SetLibraryFolderPath(lib);
  const char* env = std::getenv("TALVEX_SHOTS");
  std::string shots = env && *env ? env : talvex::testing::NewTempFolder("shots");
  db::Recordset result = conn->Open(
      "Select Top 40 Z.Remarks, X.Po_No, X.MatNo, X.MatName, X.Quantity, X.Amount, X.Material_No, "
      "X.F1, X.F2, X.F3, X.F4, X.F5, X.F6, X.F7, X.F8, X.F9, X.F10 "
      "From v_Po_Sea X, v_Material_A Y, v_DictFieldRemarks Z "
      "Where X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField");
  db::Recordset rules = conn->Open("Select * From ColumnRules Where TableName='POSearch'");
  frmSearchPreView preview(*conn, "frmSea_PO");
  qt::QtUi ui;
  preview.SetUi(&ui);
  preview.Load();
  preview.MaxRemarkFieldCount(4);
  preview.RecordsetRule(rules);
  preview.Recordset(result);
  EXPECT_TRUE(qt::RenderFormToPng(preview, shots + "/preview.png"));

  frmSearchView viewer(*conn);
  viewer.SetUi(&ui);
  viewer.Load();
  viewer.Recordset(result);
  viewer.RecordsetRule(rules);
  viewer.SetGridHead(0);
  EXPECT_TRUE(qt::RenderFormToPng(viewer, shots + "/viewer.png"));

  // The exported sheet, read back from the file, shown in a grid as a spreadsheet would.
  SetExportFolder(shots);
  forms::HeadlessUi headless;
  std::string path = ExportToExcel("采购单查询", result, &rules, headless);
  ASSERT_FALSE(path.empty());
  auto book = talvex::testing::ReadXlsx(path);
  const auto& sheet = book.sheets[0];
  GridForm shown(0);
  forms::Grid& g = *shown.grid;
  shown.SetInnerSize(12000, 6000);
  g.Move(0, 0, 12000, 6000);
  int cols = result.FieldCount();
  g.SetCols(cols + 1);
  g.SetRows(static_cast<int>(sheet.LastRow()) + 1);
  for (int c = 1; c <= cols; ++c) {
    g.SetTextMatrix(0, c, std::string(1, static_cast<char>('A' + c - 1)));
    g.SetColWidth(c, 1100);
    g.SetColAlignment(c, forms::Grid::Align::Left);
  }
  for (const auto& [rc, cell] : sheet.cells) {
    g.SetTextMatrix(static_cast<int>(rc.first), 0, std::to_string(rc.first));
    g.SetTextMatrix(static_cast<int>(rc.first), rc.second, cell.text);
  }
  EXPECT_TRUE(qt::RenderFormToPng(shown, shots + "/export_sheet.png"));
  std::printf("screenshots in %s\n", shots.c_str());
  SetExportFolder("");
  SetLibraryFolderPath("");
}
