// The Qt view over headless forms: real widgets under the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <sstream>

#include "forms/headless_ui.h"
#include "forms/script.h"
#include "forms/test_forms.h"
#include "qt/form_view.h"
#include "qt/list_font.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "rules/csql.h"
#include "rules/ctl_rules_of_sea.h"
#include "support/sample_fixture.h"

using namespace talvex;
using talvex::testing::SampleDialog;

namespace {
// Answers questions from the queue instead of showing them.
struct NoDriver : forms::ModalDriver {
  void Drive(forms::Form&) override {}
};

using talvex::testing::WidgetFor;
}  // namespace

TEST(QtView, TypingPickingTickingAndClickingReachTheHandlers) {
  qt::QtUi ui;
  NoDriver driver;
  ui.SetDriver(&driver);
  SampleDialog f;
  f.SetUi(&ui);
  f.cmbType->AddItem("面料");
  f.cmbType->AddItem("辅料");
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  auto* edit = WidgetFor<QLineEdit>(view, "txtName");
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "abc");
  EXPECT_EQ(f.txtName->Text(), "abc");

  auto* box = WidgetFor<QCheckBox>(view, "chkSelect(1)");
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(f.Get<forms::CheckBox>("chkSelect", 1).Value(), 1);
  EXPECT_EQ(f.clicks.back(), "chkSelect(1)");

  auto* combo = WidgetFor<QComboBox>(view, "cmbType");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  emit combo->activated(1);
  EXPECT_EQ(f.cmbType->Text(), "辅料");

  // A handler's change shows in the widget.
  f.txtName->SetText("由程序设置");
  view.Sync();
  EXPECT_EQ(edit->text(), QString::fromUtf8("由程序设置"));

  // Enter in the text box: the handler moves the focus on, as Tab would.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(f.FocusedControl(), f.cmbType);

  // Tabs switch pages: the list page's widgets show, the condition page's hide.
  auto* bar = view.findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  emit bar->tabBarClicked(1);
  EXPECT_EQ(f.strip->Tab(), 1);
  EXPECT_FALSE(edit->isVisible());
  EXPECT_TRUE(WidgetFor<QListView>(view, "lstAll")->isVisible());

  // OK asks; the queued answer is taken; Esc closes through the cancel button.
  ui.QueueAnswer(forms::MsgResult::Yes);
  QTest::mouseClick(WidgetFor<QPushButton>(view, "cmdOK"), Qt::LeftButton);
  EXPECT_TRUE(f.answered_yes);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "是否继续查询？");
  QTest::keyClick(WidgetFor<QListView>(view, "lstAll"), Qt::Key_Escape);
  EXPECT_TRUE(f.Closed());
  EXPECT_FALSE(view.isVisible());
}

TEST(QtView, ListSelectionAndGridCells) {
  qt::QtUi ui;
  SampleDialog f;
  f.SetUi(&ui);
  for (int i = 0; i < 5; ++i) f.lstAll->AddItem("PO-00" + std::to_string(i));
  auto& grid = f.Add<forms::Grid>("DBGrid");
  grid.Move(120, 120, 6000, 3000);
  grid.SetCols(3);
  grid.SetRows(4);
  grid.SetTextMatrix(0, 1, "采购单号");
  grid.SetTextMatrix(2, 1, "PO-002");
  grid.SetColWidth(2, 0);
  int changes = 0;
  grid.on_row_col_change = [&] { ++changes; };
  f.strip->SetTab(1);
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  auto* list = WidgetFor<QListView>(view, "lstAll");
  list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
  list->selectionModel()->select(list->model()->index(4, 0), QItemSelectionModel::Select);
  EXPECT_EQ(f.lstAll->SelectedIndexes(), (std::vector<int>{2, 4}));

  auto* table = WidgetFor<QTableView>(view, "DBGrid");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->model()->rowCount(), 3);  // rows below the fixed row
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(),
            QString::fromUtf8("采购单号"));
  EXPECT_TRUE(table->isColumnHidden(2));
  table->setCurrentIndex(table->model()->index(1, 1));
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(changes, 1);
}

TEST(QtView, ScreenshotOfChineseCaptions) {
  SampleDialog f;
  std::string path = talvex::testing::NewTempFolder("shot") + "/dialog.png";
  ASSERT_TRUE(qt::RenderFormToPng(f, path));
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), qt::Px(f.ScaleWidth()));
  EXPECT_EQ(img.height(), qt::Px(f.ScaleHeight()));
  if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
    img.save(QString::fromUtf8(keep) + "/sample_dialog.png");
}

TEST(QtView, OutputFieldChooserWorksInARealWindow) {
  auto conn = talvex::testing::OpenFreshSampleDb();
  qt::QtUi ui;
  forms::Form f("frmChooser");
  f.SetCaption("输出字段");
  f.SetInnerSize(7000, 4800);
  ctlRulesOfSea chooser(f, "ctlRules", nullptr, -1, 120, 120, 6700, 4500);
  chooser.ActiveConection(conn);
  chooser.SavePath(talvex::testing::NewTempFolder("qtrules"));
  chooser.RuleName("POSearch");
  f.SetUi(&ui);
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* src = WidgetFor<QListView>(view, "ctlRules.lstSrc");
  auto* des = WidgetFor<QListView>(view, "ctlRules.lstDes");
  ASSERT_NE(src, nullptr);
  ASSERT_NE(des, nullptr);
  EXPECT_GT(src->model()->rowCount(), 10);
  EXPECT_FALSE(WidgetFor<QPushButton>(view, "ctlRules.cmdMove(2)")->isEnabled());
  src->selectionModel()->select(src->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
  src->selectionModel()->select(src->model()->index(2, 0), QItemSelectionModel::Select);
  QTest::mouseClick(WidgetFor<QPushButton>(view, "ctlRules.cmdMove(0)"), Qt::LeftButton);
  EXPECT_EQ(des->model()->rowCount(), 2);
  EXPECT_TRUE(WidgetFor<QPushButton>(view, "ctlRules.cmdMove(2)")->isEnabled());
  EXPECT_EQ(GetSelectedColumns(chooser.Recordset()).Count(), 2);
  if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
    view.grab().save(QString::fromUtf8(keep) + "/chooser.png");
}

TEST(QtView, ClosingAViewWithAFilledComboCallsNothingBack) {
  forms::Form f("frmUsers");
  auto& combo = f.Add<forms::ComboBox>("cmbUser");
  combo.Move(120, 120, 1500, 300);
  int changes = 0;
  combo.on_change = [&] { ++changes; };
  combo.AddItem("001\t系统管理员");
  combo.AddItem("002\t采购员");
  combo.SetListIndex(0);
  {
    qt::FormView view(f, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }  // the view goes while the form stays
  EXPECT_EQ(combo.Text(), "001\t系统管理员");
  EXPECT_EQ(changes, 0);
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Document lines are drawn in cells of code-page units, in the list font: every line is as wide
// as the widest, so the list scrolls to its end, and the padded columns stand aligned.
TEST(QtView, DocumentLinesStandInColumnsOfUnits) {
  qt::QtUi ui;
  SampleDialog f;
  f.SetUi(&ui);
  const std::string pad = talvex::testing::ListPads(1);
  f.lstAll->SetFixedPitch(true);
  f.lstAll->AddItem("采购单" + pad + pad + pad + pad + pad + "手工单");  // 16 units, then 6
  f.lstAll->AddItem("PO-1" + pad + pad + pad + pad + pad + pad + "H00001");
  f.lstAll->AddItem("PO-2" + pad + pad + pad + pad + pad + pad + "H000012");  // 23 units
  f.lstAll->AddItem("S001\t华纺布业");
  f.strip->SetTab(1);
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* list = WidgetFor<QListView>(view, "lstAll");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(qt::CjkIsTwoCells(list->font()));
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  auto width = [&](int row) {
    return list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).width();
  };
  int cell = QFontMetrics(list->font()).horizontalAdvance(QLatin1Char('0'));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(width(row), 23 * cell + 8) << row;
  QImage image = view.grab().toImage();
  EXPECT_FALSE(image.isNull());
}

// A borderless frame only groups: it draws nothing of its own, so what lies under it (here the
// edge of a bordered frame) shows through; a bordered frame is opaque and draws its border.
TEST(QtView, ABorderlessFrameShowsWhatLiesUnderItABorderedOneHidesIt) {
  qt::QtUi ui;
  NoDriver driver;
  ui.SetDriver(&driver);
  for (bool border : {false, true}) {
    forms::Form f("frmFrames");
    f.SetUi(&ui);
    f.SetInnerSize(6000, 4000);
    auto& under = f.Add<forms::Frame>("fraUnder");
    under.SetCaption("条件");
    under.Move(600, 600, 4000, 2400);
    auto& over = f.Add<forms::Frame>("fraOver");
    over.SetBorder(border);
    over.Move(300, 1200, 1200, 1200);  // across the left edge of the frame under it
    qt::FormView view(f, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* box = WidgetFor<QWidget>(view, "fraOver");
    ASSERT_NE(box, nullptr);
    QRect area = box->geometry();
    QImage with = view.grab(area).toImage();
    over.SetVisible(false);
    view.Sync();
    QImage without = view.grab(area).toImage();
    EXPECT_EQ(with == without, !border) << "border " << border;
  }
}

// A list view whose first column is a hidden key: the rows' check boxes go with the first column
// on show, so the user can still tick them.
TEST(QtView, ListViewTicksInTheFirstShownColumn) {
  qt::QtUi ui;
  NoDriver driver;
  ui.SetDriver(&driver);
  forms::Form f("frmList");
  f.SetUi(&ui);
  auto& lv = f.Add<forms::ListView>("lvw");
  lv.Move(120, 120, 4000, 2000);
  lv.SetCheckBoxes(true);
  lv.AddColumn("Material_ID", "", 0);
  lv.AddColumn("MatNoShow", "物料编号", 1400);
  lv.AddItem("7", {"F01-1000"});
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* tree = WidgetFor<QTreeView>(view, "lvw");
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->isColumnHidden(0));
  QAbstractItemModel* m = tree->model();
  EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
  ASSERT_TRUE(m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(lv.ItemAt(0).checked);
  EXPECT_EQ(m->data(m->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
}

namespace {
// The sample dialog with a list view, a grid, a tool bar and a plain button beside the tab strip;
// the focus starts in the name box and its lost-focus handling is recorded.
struct FocusDialog : SampleDialog {
  FocusDialog() {
    SetInnerSize(12600, 4800);
    cmbType->AddItem("面料");
    lvw = &Add<forms::ListView>("lvwRows");
    lvw->Move(7200, 120, 4800, 1500);
    lvw->AddColumn("Code", "编号", 1500);
    lvw->AddItem("1");
    lvw->AddItem("2");
    grid = &Add<forms::Grid>("DBGrid");
    grid->Move(7200, 1800, 4800, 1500);
    grid->SetRows(3);
    grid->SetCols(3);
    auto& bar = Add<forms::ToolBar>("tbrMain");
    bar.Move(7200, 3400, 3000, 420);
    bar.AddButton({"Export", "导出", "", -1});
    auto& go = Add<forms::Button>("cmdGo");
    go.SetCaption("执行");
    go.Move(2800, 3900, 1200, 400);
  }
  forms::ListView* lvw;
  forms::Grid* grid;
};
}  // namespace

// A click in the Qt view and the same action in a script leave the focus on the same control, and
// the box that had it runs its lost-focus handling in both or in neither.
TEST(QtView, ScriptActionsMoveTheFocusAsClicksInTheViewDo) {
  struct Case {
    std::string line;
    std::function<void(qt::FormView&)> act;
  };
  auto click = [](QWidget* w, QPoint at = {}) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
  };
  const Case cases[] = {
      {"click chkSelect(1)",
       [&](qt::FormView& v) { click(WidgetFor<QCheckBox>(v, "chkSelect(1)")); }},
      {"click cmdGo", [&](qt::FormView& v) { click(WidgetFor<QPushButton>(v, "cmdGo")); }},
      {"text cmbType ab",
       [&](qt::FormView& v) {
         auto* box = WidgetFor<QComboBox>(v, "cmbType");
         click(box->lineEdit());
         QTest::keyClicks(box->lineEdit(), "ab");
       }},
      {"item lvwRows 1",
       [&](qt::FormView& v) {
         auto* tree = WidgetFor<QTreeView>(v, "lvwRows");
         click(tree->viewport(), tree->visualRect(tree->model()->index(1, 0)).center());
       }},
      {"column lvwRows 0",
       [&](qt::FormView& v) {
         auto* tree = WidgetFor<QTreeView>(v, "lvwRows");
         click(tree->header()->viewport(), {tree->header()->sectionPosition(0) + 5, 5});
       }},
      {"cell DBGrid 1 1",
       [&](qt::FormView& v) {
         auto* table = WidgetFor<QTableView>(v, "DBGrid");
         click(table->viewport(), table->visualRect(table->model()->index(0, 1)).center());
       }},
      {"button tbrMain 0",
       [&](qt::FormView& v) {
         auto* bar = WidgetFor<QToolBar>(v, "tbrMain");
         ASSERT_NE(bar, nullptr);
         ASSERT_FALSE(bar->actions().isEmpty());
         click(bar->widgetForAction(bar->actions().first()));
       }},
      {"tab 1",
       [&](qt::FormView& v) {
         auto* bar = v.findChild<QTabBar*>();
         click(bar, bar->tabRect(1).center());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The Qt view, clicked.
    qt::QtUi ui;
    NoDriver none;
    ui.SetDriver(&none);
    FocusDialog shown;
    shown.SetUi(&ui);
    qt::FormView view(shown, nullptr);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    WidgetFor<QLineEdit>(view, "txtName")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(shown.FocusedControl(), shown.txtName);
    c.act(view);
    QApplication::processEvents();
    // The script, headless.
    forms::HeadlessUi headless;
    std::ostringstream out;
    forms::ScriptDriver driver("focus txtName\n" + c.line + "\n", headless, out);
    headless.SetDriver(&driver);
    FocusDialog scripted;
    headless.ShowModal(scripted, nullptr);

    ASSERT_NE(shown.FocusedControl(), nullptr);
    ASSERT_NE(scripted.FocusedControl(), nullptr);
    EXPECT_EQ(scripted.FocusedControl()->FullName(), shown.FocusedControl()->FullName());
    auto lost = [](const SampleDialog& f) {
      return std::count(f.clicks.begin(), f.clicks.end(), "txtName.LostFocus");
    };
    EXPECT_EQ(lost(scripted), lost(shown));
    view.close();
  }
}
