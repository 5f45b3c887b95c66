// The master-data windows as real dialogs: the class-number list takes the user's column widths
// and header clicks from the widgets, and each window renders for looking at.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <cstdlib>

#include "common/settings.h"
#include "forms/form.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "query/windows/goods_window.h"
#include "query/windows/list_view_ex.h"
#include "query/windows/material_no_window.h"
#include "query/windows/supplier_window.h"
#include "result/export/excel_export.h"
#include "support/sample_fixture.h"

using namespace talvex;

namespace {
// Drives nothing: any modal form handed to it is left as it is.
struct NoDriver : forms::ModalDriver {
  void Drive(forms::Form&) override {}
};

// Finds the tree view whose "talvex_control" property equals `name`, taking the first match in
// `findChildren` order; nullptr when none matches.
QTreeView* TreeOf(qt::FormView& view, const std::string& name) {
  for (auto* w : view.findChildren<QTreeView*>())
    if (w->property("talvex_control").toString().toStdString() == name) return w;
  return nullptr;
}

// Uses `TALVEX_SHOTS` when it is set and non-empty; otherwise each call makes a new temporary
// folder.
std::string ShotsFolder() {
  const char* env = std::getenv("TALVEX_SHOTS");
  return env && *env ? env : talvex::testing::NewTempFolder("shots");
}
}  // namespace

TEST(MasterWindowsView, ClassNumberListTakesWidthsAndHeaderClicks) {
  std::string folder = talvex::testing::NewTempFolder("qtmaster");
  SetLibraryFolderPath(folder);
  SetExportFolder(folder + "/exports");
  qt::QtUi ui;
  NoDriver driver;
  ui.SetDriver(&driver);
  WindowContext ctx;
  ctx.connection = talvex::testing::OpenFreshSampleDb();
  ctx.ui = &ui;
  // The ini file lies in the test's own folder, so the check after `Unload` reads only what this
  // window wrote.
  ctx.ini_file_name = folder + "/host.ini";
  ctx.parent_name = "frmMain";
  frmSea_MaterialNO f(ctx);
  f.Load();
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  f.cmdSelect(2).UserPress();
  // Sync before looking at the tree, so its row count can be compared with the list's items.
  view.Sync();
  QTreeView* tree = TreeOf(view, "lvw");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->model()->rowCount(), f.lvw().ItemCount());
  // Dragging a border: the list keeps the width, in twips.
  tree->header()->resizeSection(1, 200);
  // 200 pixels at 15 twips each is 3000 twips, the same value found under `ColWidth2` once the
  // form unloads.
  EXPECT_EQ(f.lvw().ColumnAt(1).width, 200 * 15);
  // A header click sorts the rows the view shows.
  QTest::mouseClick(tree->header()->viewport(), Qt::LeftButton, {},
                    QPoint(tree->header()->sectionViewportPosition(0) + 5, 5));
  EXPECT_TRUE(f.lvw().SortDescending());
  // The model's first cell must equal the list's first cell, so the view shows the order the click
  // gave the list.
  EXPECT_EQ(tree->model()->data(tree->model()->index(0, 0)).toString().toStdString(),
            f.lvw().Cell(0, 0));
  std::string shots = ShotsFolder();
  EXPECT_TRUE(qt::RenderFormToPng(f, shots + "/material_no.png"));
  f.Close();
  f.Unload();
  EXPECT_EQ(ReadIniValue("frmMain", "ColWidth2", "", ctx.ini_file_name), "3000");
  // The folders are global settings, so they are cleared again for the tests that follow.
  SetExportFolder("");
  SetLibraryFolderPath("");
}

TEST(MasterWindowsView, SupplierAndGoodsWindowsRender) {
  std::string folder = talvex::testing::NewTempFolder("qtmaster");
  SetLibraryFolderPath(folder);
  qt::QtUi ui;
  WindowContext ctx;
  ctx.connection = talvex::testing::OpenFreshSampleDb();
  ctx.ui = &ui;
  ctx.rule_folder = folder + "/data";
  std::string shots = ShotsFolder();
  {
    frmSea_Supplier f(ctx);
    f.Load();
    f.txtCountry().SetText("中国");
    EXPECT_TRUE(qt::RenderFormToPng(f, shots + "/supplier.png"));
    f.SSTab1().SetTab(2);
    EXPECT_TRUE(qt::RenderFormToPng(f, shots + "/supplier_fields.png"));
    f.Unload();
  }
  {
    frmSea_Goods f(ctx);
    f.Load();
    EXPECT_TRUE(qt::RenderFormToPng(f, shots + "/goods.png"));
  }
  SetLibraryFolderPath("");
}
