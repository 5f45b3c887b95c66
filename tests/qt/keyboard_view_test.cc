// The query windows by keyboard alone and the zoom's size, in the Qt view: real key events
// (QTest) on real widgets under the offscreen platform, on the sample database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "host/modules.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/windows/prod_window.h"
#include "rules/csql.h"
#include "support/window_fixture.h"

using namespace talvex;

namespace {

using talvex::testing::StepDriver;

using talvex::testing::WidgetFor;

QWidget* Focused() { return QApplication::focusWidget(); }

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ASSERT_NE(Focused(), nullptr);
  QTest::keyClick(Focused(), static_cast<Qt::Key>(key), mods);
}

// Presses Tab until `target` has the focus (at most `limit` times): whether it got there.
bool TabTo(QWidget* target, int limit = 80) {
  for (int i = 0; i < limit && Focused() != target; ++i) QTest::keyClick(Focused(), Qt::Key_Tab);
  return Focused() == target;
}

// Lets queued events run until `done` holds (a button pressed by its Alt key releases a moment
// later), at most about two seconds.
void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(20);
}

qt::FormView* ShownView(qt::QtUi& ui, forms::Form& form) {
  qt::FormView* view = ui.ViewOf(form);
  if (!view) return nullptr;
  view->activateWindow();
  if (!QTest::qWaitForWindowActive(view)) return nullptr;
  return view;
}

using KeyboardView = talvex::testing::WindowTestOf<qt::QtUi>;

}  // namespace

// Pages, fields, output fields, OK, the grid and closing, each by its keys.
TEST_F(KeyboardView, AWholeQueryWithoutTheMouse) {
  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  StepDriver driver;
  ui.SetDriver(&driver);
  bool ran = false;
  driver.step = [&](forms::Form& form) {
    ASSERT_EQ(&form, &f);
    qt::FormView* view = ShownView(ui, f);
    ASSERT_NE(view, nullptr);
    auto* bar = view->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    forms::TabStrip& strip = f.SSTab1();

    // Tab goes round from the last control (方案, after 按输出字段排序) to the tab captions; there
    // the arrows switch pages.
    WidgetFor<QPushButton>(*view, "cmdSets")->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), bar);
    EXPECT_EQ(f.FocusedControl(), &strip);
    Key(Qt::Key_Right);
    EXPECT_EQ(strip.Tab(), 1);
    EXPECT_EQ(bar->currentIndex(), 1);

    // Ctrl+Tab / Ctrl+PgDn forward, Ctrl+Shift+Tab / Ctrl+PgUp back, from any control; the
    // captions take the focus.
    const struct {
      int key;
      Qt::KeyboardModifiers mods;
      int tab;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_PageUp, Qt::ControlModifier, 2},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 5},  // round the start
        {Qt::Key_PageDown, Qt::ControlModifier, 0},                     // round the end
    };
    for (const auto& s : steps) {
      Key(s.key, s.mods);
      EXPECT_EQ(strip.Tab(), s.tab) << s.key;
      EXPECT_EQ(bar->currentIndex(), s.tab);
      EXPECT_EQ(Focused(), bar);
    }

    // The purchase-order page: Tab enters it; Enter in a condition field moves on as Tab does.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(strip.Tab(), f.TabOf(PageKind::PurchaseOrder));
    auto* self_no = WidgetFor<QLineEdit>(*view, "txtSelfNo");
    ASSERT_TRUE(TabTo(self_no));
    Key(Qt::Key_Return);
    EXPECT_NE(Focused(), self_no);
    EXPECT_EQ(f.FocusedControl()->FullName(), "cmbPoType");
    EXPECT_TRUE(WidgetFor<QComboBox>(*view, "cmbPoType")->hasFocus());

    // The output fields: Down picks the first offered field, Space on ">" moves it.
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(strip.Tab(), f.TabOf(PageKind::Rules));
    auto* src = WidgetFor<QListView>(*view, "ctlRules.lstSrc");
    ASSERT_TRUE(TabTo(src));
    Key(Qt::Key_Down);
    std::vector<int> picked = f.ctlRules().lstSrc().SelectedIndexes();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], src->currentIndex().row());
    std::string first = f.ctlRules().lstSrc().List(picked[0]);
    ASSERT_TRUE(TabTo(WidgetFor<QPushButton>(*view, "ctlRules.cmdMove(0)")));
    Key(Qt::Key_Space);
    ASSERT_EQ(f.ctlRules().lstDes().ListCount(), 1);
    EXPECT_EQ(f.ctlRules().lstDes().List(0), first);

    // 帮助 by Alt+H shows the keys; OK by Alt+O runs the query and shows the result page.
    QTest::keyClick(view, Qt::Key_H, Qt::AltModifier);
    WaitFor([&] { return !ui.Messages().empty(); });
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().title, "键盘操作");
    ui.ClearMessages();
    QTest::keyClick(view, Qt::Key_O, Qt::AltModifier);
    WaitFor([&] { return strip.Tab() == strip.Tabs() - 1; });
    ASSERT_EQ(strip.Tab(), strip.Tabs() - 1) << ::testing::PrintToString(ui.Messages().size());
    EXPECT_TRUE(ui.Messages().empty());

    // The grid: the arrows move between cells, Tab leaves it for the next control.
    auto* table = WidgetFor<QTableView>(*view, "DBGrid");
    ASSERT_TRUE(TabTo(table));
    EXPECT_FALSE(table->tabKeyNavigation());
    int row = f.DBGrid().Row();
    Key(Qt::Key_Down);
    EXPECT_EQ(f.DBGrid().Row(), row + 1);
    Key(Qt::Key_Tab);
    EXPECT_NE(Focused(), table);
    EXPECT_NE(f.FocusedControl(), &f.DBGrid());

    // Esc closes the window.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(f.Closed());
    ran = true;
  };
  ui.ShowModal(f, nullptr);
  EXPECT_TRUE(ran);
}

// The zoom opens no smaller than the window it zooms, and as large as the user left it; the
// production-order window's viewer opens maximised.
TEST_F(KeyboardView, TheZoomOpensOverItsWindow) {
  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  StepDriver driver;
  ui.SetDriver(&driver);
  std::vector<QSize> previews;
  QSize owner;
  driver.step = [&](forms::Form& form) {
    qt::FormView* view = ui.ViewOf(form);
    ASSERT_NE(view, nullptr);
    if (&form != &f) {  // the preview
      previews.push_back(view->size());
      if (previews.size() == 1) view->resize(view->width() + 90, view->height() + 60);
      if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
        view->grab().save(QString::fromUtf8(keep) + "/preview.png");
      return;
    }
    f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));
    talvex::testing::ChooseOutputFields(f.ctlRules(), {"采购单号", "开单日期", "数量", "单价"});
    f.Get<forms::Button>("cmdOK").UserPress();
    view->Sync();
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
    view->resize(1000, 640);  // the user makes the window larger
    owner = view->size();
    auto* zoom = WidgetFor<QToolBar>(*view, "Toolbar1");
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->isEnabled());
    zoom->actions().at(0)->trigger();
    zoom->actions().at(0)->trigger();
    if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
      view->grab().save(QString::fromUtf8(keep) + "/result_grid.png");
  };
  ui.ShowModal(f, nullptr);
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(owner, QSize(1000, 640));
  EXPECT_GE(previews[0].width(), owner.width());
  EXPECT_GE(previews[0].height(), owner.height());
  EXPECT_EQ(previews[1], previews[0] + QSize(90, 60));

  frmSea_Prod prod(ctx);
  bool maximised = false;
  driver.step = [&](forms::Form& form) {
    qt::FormView* view = ui.ViewOf(form);
    ASSERT_NE(view, nullptr);
    if (&form != &prod) {  // the viewer
      maximised = view->windowState() & Qt::WindowMaximized;
      EXPECT_GE(view->width(), ui.ViewOf(prod)->width());
      EXPECT_EQ(qt::Twips(view->width()), form.ScaleWidth());  // the form knows its size
      return;
    }
    prod.SSTab1().UserSelectTab(2);
    talvex::testing::ChooseOutputFields(prod.ctlRules(), {"生产单号", "总数量"});
    prod.Get<forms::Button>("cmdOK").UserPress();
    ASSERT_TRUE(ui.Messages().empty());
    view->Sync();
    WidgetFor<QToolBar>(*view, "Toolbar1")->actions().at(0)->trigger();
  };
  ui.ShowModal(prod, nullptr);
  EXPECT_TRUE(maximised);
}
