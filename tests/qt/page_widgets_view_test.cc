// The widgets of a tab page are made when the page is first shown: what the user sees and where
// Tab goes must not tell. Each page of the purchase-order window on the sample database, shown
// by a window that opened on it (its widgets made at once) and by one that opened on the first
// page and came to it later (its widgets made then), must look the same and take Tab in the
// same order; values set on a page never shown show when it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "host/modules.h"
#include "qt/form_view.h"
#include "qt/grid_footer.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/pages/page.h"
#include "support/window_fixture.h"

using namespace talvex;

namespace {

using PageWidgetsView = talvex::testing::WindowTestOf<qt::QtUi>;

// The name of the control a widget shows (the nearest one above it that shows one).
std::string ControlOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QVariant name = w->property("talvex_control");
    if (name.isValid()) return name.toString().toStdString();
  }
  return "";
}

// The controls Tab stops at, in the order it goes, from the window round to it again: the shown
// and enabled widgets of the focus chain that take the focus by Tab.
std::vector<std::string> TabStops(qt::FormView& view) {
  std::vector<std::string> stops;
  for (QWidget* w = view.nextInFocusChain(); w && w != &view; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(&view) &&
        w->isEnabled())
      stops.push_back(ControlOf(w));
  return stops;
}

// The place of the control of that name in the form's control order (-1: none).
int IndexOf(const forms::Form& f, const std::string& name) {
  const auto& all = f.Controls();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]->FullName() == name) return static_cast<int>(i);
  return -1;
}

// The purchase-order window loaded and shown on its first page.
struct OpenedWindow {
  OpenedWindow(WindowContext& ctx, qt::QtUi& ui)
      : form(*FindDocumentWindow(queryPo), ctx), view(Loaded(form, ui), nullptr) {
    view.show();
  }
  static QueryForm& Loaded(QueryForm& f, qt::QtUi& ui) {
    f.SetUi(&ui);
    f.Load();
    return f;
  }
  QueryForm form;
  qt::FormView view;
};

struct Seen {
  QImage picture;
  std::vector<std::string> stops;
};

// Page `page` of a window opened on it, or on the first page and then stepped through `route`
// to it.
Seen ShowPage(WindowContext& ctx, qt::QtUi& ui, int page, const std::vector<int>& route) {
  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  f.SetUi(&ui);
  f.Load();
  if (route.empty()) f.SSTab1().SetTab(page);
  qt::FormView view(f, nullptr);
  view.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (int p : route) {
    f.SSTab1().UserSelectTab(p);
    view.Sync();
    QApplication::processEvents();
  }
  f.SSTab1().UserSelectTab(page);
  view.Sync();
  QApplication::processEvents();
  return {view.grab().toImage(), TabStops(view)};
}

}  // namespace

TEST_F(PageWidgetsView, EveryPageLooksAndTabsTheSameMadeAtOnceOrWhenFirstShown) {
  const struct {
    int page;
    std::vector<int> route;  // pages shown before it, from the first
  } cases[] = {
      {1, {}}, {2, {5, 4}}, {3, {1}}, {4, {3, 2, 1}}, {5, {2}},
  };
  for (const auto& c : cases) {
    Seen at_once = ShowPage(ctx, ui, c.page, {});
    std::vector<int> route = c.route;
    route.insert(route.begin(), 0);
    Seen later = ShowPage(ctx, ui, c.page, route);
    ASSERT_FALSE(at_once.picture.isNull());
    EXPECT_TRUE(at_once.picture == later.picture) << "page " << c.page;
    EXPECT_EQ(at_once.stops, later.stops) << "page " << c.page;
    // The page's own fields come between the tab captions and the window's buttons.
    ASSERT_GE(later.stops.size(), 3u) << "page " << c.page;
    EXPECT_EQ(later.stops.front(), "SSTab1");
    EXPECT_EQ(later.stops.back(), "cmdSets");
  }
}

// Real Tab keys through a page whose widgets were made after the window opened: control order,
// on to the window's own buttons, and Shift+Tab back the same way.
TEST_F(PageWidgetsView, TabKeysWalkAPageMadeLaterInControlOrder) {
  OpenedWindow opened(ctx, ui);
  QueryForm& f = opened.form;
  qt::FormView& view = opened.view;
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  const int page = f.TabOf(PageKind::PurchaseOrder);
  f.SSTab1().UserSelectTab(page);
  view.Sync();
  QWidget* first = view.WidgetOf(*f.FindByFullName("txtSelfNo"));
  ASSERT_NE(first, nullptr);
  first->setFocus();
  std::vector<std::string> forward{ControlOf(QApplication::focusWidget())};
  for (int i = 0; i < 60 && forward.back() != "SSTab1"; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(ControlOf(QApplication::focusWidget()));
  }
  ASSERT_EQ(forward.back(), "SSTab1");  // round the end to the tab captions
  // Each stop a later control than the one before, the page's fields first, then the window's.
  for (size_t i = 1; i + 1 < forward.size(); ++i)
    EXPECT_LT(IndexOf(f, forward[i - 1]), IndexOf(f, forward[i]))
        << forward[i - 1] << " " << forward[i];
  EXPECT_EQ(forward[1], "cmbPoType");
  EXPECT_EQ(forward[forward.size() - 2], "cmdSets");
  // Shift+Tab goes back the same way.
  std::vector<std::string> back{forward.back()};
  for (size_t i = 1; i < forward.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    back.push_back(ControlOf(QApplication::focusWidget()));
  }
  EXPECT_EQ(std::vector<std::string>(back.rbegin(), back.rend()), forward);
}

// Values set by code on a page never shown (its widgets not made yet) show when it is, and the
// user's typing there reaches the controls.
TEST_F(PageWidgetsView, ValuesSetOnAPageNeverShownShowWhenItIs) {
  OpenedWindow opened(ctx, ui);
  QueryForm& f = opened.form;
  qt::FormView& view = opened.view;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  using talvex::testing::WidgetFor;
  ASSERT_EQ(WidgetFor<QLineEdit>(view, "txtSelfNo"), nullptr) << "made before its page shows";

  auto& self_no = f.Get<forms::TextBox>("txtSelfNo");
  auto& po_type = f.Get<forms::ComboBox>("cmbPoType");
  auto& audited = f.Get<forms::CheckBox>("chkSelect", 5);
  auto& begin = f.Get<forms::DatePicker>("dpkBegin", 0);
  self_no.SetText("PO-2026-0007");
  po_type.SetListIndex(1);
  audited.SetValue(1);
  begin.SetEnabled(true);
  DateTime d;
  d.year = 2026, d.month = 3, d.day = 9;
  begin.SetValue(d);
  self_no.SetFocus();  // the focus, given while its page is not shown, waits for the page too
  view.Sync();
  ASSERT_EQ(WidgetFor<QLineEdit>(view, "txtSelfNo"), nullptr);

  f.SSTab1().UserSelectTab(f.TabOf(PageKind::PurchaseOrder));
  view.Sync();
  QApplication::processEvents();
  auto* edit = WidgetFor<QLineEdit>(view, "txtSelfNo");
  auto* combo = WidgetFor<QComboBox>(view, "cmbPoType");
  auto* check = WidgetFor<QCheckBox>(view, "chkSelect(5)");
  auto* date_box = WidgetFor<QWidget>(view, "dpkBegin(0)");
  auto* date = date_box ? date_box->findChild<QLineEdit*>() : nullptr;
  ASSERT_TRUE(edit && combo && check && date);
  // Tab goes through them in control order, the focused one included.
  std::vector<std::string> stops = TabStops(view);
  EXPECT_NE(std::find(stops.begin(), stops.end(), "txtSelfNo"), stops.end());
  for (size_t i = 1; i < stops.size(); ++i)
    EXPECT_LT(IndexOf(f, stops[i - 1]), IndexOf(f, stops[i])) << stops[i - 1] << " " << stops[i];
  for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo),
                     static_cast<QWidget*>(check), static_cast<QWidget*>(date)})
    EXPECT_TRUE(w->isVisible()) << ControlOf(w);
  EXPECT_EQ(edit->text().toStdString(), "PO-2026-0007");
  EXPECT_EQ(combo->currentText().toStdString(), po_type.Text());
  EXPECT_FALSE(po_type.Text().empty());
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(date->isEnabled());
  EXPECT_EQ(date->text().toStdString(), "2026-03-09");
  // Showing them changed none of the values.
  EXPECT_EQ(self_no.Text(), "PO-2026-0007");
  EXPECT_EQ(po_type.ListIndex(), 1);
  EXPECT_EQ(audited.Value(), 1);

  QTest::keyClicks(edit, "-A");
  EXPECT_EQ(self_no.Text(), "PO-2026-0007-A");
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
  EXPECT_EQ(audited.Value(), 0);
}

// A page's frame made when the page is first shown lies under a later control of the strip that
// shows on every page (and over an earlier one), as it would made at once; one brought to the
// front stays in front.
TEST_F(PageWidgetsView, AFrameMadeLaterLiesWhereItWouldMadeAtOnce) {
  auto picture = [&](bool open_on_page, bool raise) {
    forms::Form f("frmStack");
    f.SetUi(&ui);
    f.SetInnerSize(6000, 4000);
    auto& strip = f.Add<forms::TabStrip>("SSTab1");
    strip.SetTabs(2);
    strip.SetTabCaption(0, "一");
    strip.SetTabCaption(1, "二");
    strip.Move(120, 120, 5600, 3600);
    auto& before = f.Place<forms::Label>(&strip, "", 600, 900, 2400, 600, "lblBefore");
    before.SetCaption("在下面的说明");
    auto& frame = f.Place<forms::Frame>(&strip, "", 1200, 1200, 3000, 1800, "fraPage");
    frame.SetContainer(&strip, 1);
    frame.SetCaption("条件");
    auto& after = f.Place<forms::Label>(&strip, "", 1800, 2400, 2400, 600, "lblAfter");
    after.SetCaption("在上面的说明");
    if (raise) frame.BringToFront();
    if (open_on_page) strip.SetTab(1);
    qt::FormView view(f, nullptr);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    strip.UserSelectTab(1);
    view.Sync();
    QApplication::processEvents();
    return view.grab().toImage();
  };
  for (bool raise : {false, true}) {
    QImage at_once = picture(true, raise), later = picture(false, raise);
    ASSERT_FALSE(at_once.isNull());
    EXPECT_TRUE(at_once == later) << "raised " << raise;
  }
  EXPECT_FALSE(picture(false, false) == picture(false, true));  // the stacking shows
}

// A grid made when its page is first shown brings its totals row (a widget beside it), which
// comes and goes with the grid's page, also after the grid changed while its page was hidden.
TEST_F(PageWidgetsView, TheTotalsRowComesBackWithItsGridsPage) {
  forms::Form f("frmTotals");
  f.SetUi(&ui);
  f.SetInnerSize(6000, 4000);
  auto& strip = f.Add<forms::TabStrip>("SSTab1");
  strip.SetTabs(2);
  strip.Move(120, 120, 5600, 3600);
  auto& grid = f.Place<forms::Grid>(&strip, "", 300, 600, 4800, 2400, "DBGrid");
  grid.SetContainer(&strip, 1);
  grid.SetCols(2);
  grid.SetRows(3);
  grid.SetTextMatrix(1, 1, "12");
  grid.SetFooterText(0, "合计");
  qt::FormView view(f, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto footer = [&]() -> QWidget* {
    for (QWidget* w : view.findChildren<QWidget*>())
      if (dynamic_cast<qt::GridFooter*>(w)) return w;
    return nullptr;
  };
  const struct {
    int page;
    bool change;  // the grid changes while that page shows
    bool shown;
  } steps[] = {
      {1, false, true}, {0, true, false}, {1, false, true}, {0, false, false}, {1, true, true}};
  for (const auto& s : steps) {
    strip.UserSelectTab(s.page);
    view.Sync();
    if (s.change) {
      grid.SetTextMatrix(2, 1, "30");
      view.Sync();
    }
    QApplication::processEvents();
    ASSERT_NE(footer(), nullptr);
    EXPECT_EQ(footer()->isVisible(), s.shown) << "page " << s.page;
  }
}

// A document moved in the real window is named whole by the statement: the number goes with the
// line through the list widgets and the move button, whatever the line's text shows (here a
// number as wide as its column, run together with the hand number after it).
TEST_F(PageWidgetsView, AChosenDocumentIsNamedWholeThroughTheListWidgets) {
  const std::string number = "ABCDEFGHIJKLMNO1";
  conn().Execute(
      "Insert Into PoAccept (PoAccept_No,Self_NO,Supplier_ID,Store_ID,Add_Date,"
      "PostedDate,Posted) Select '" +
      number +
      "','AB CD',Supplier_ID,Store_ID,"
      "Add_Date,PostedDate,Posted From PoAccept Where PoAccept_No=(Select "
      "Min(PoAccept_No) From PoAccept)");
  QueryForm form(*FindDocumentWindow(queryPoAccept), ctx);
  form.SetUi(&ui);
  form.Load();
  qt::FormView view(form, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  form.SSTab1().UserSelectTab(form.TabOf(PageKind::Document));
  view.Sync();
  QTest::mouseClick(talvex::testing::WidgetFor<QPushButton>(view, "cmdSelect(4)"), Qt::LeftButton);
  auto* offered = talvex::testing::WidgetFor<QListView>(view, "List3(0)");
  ASSERT_NE(offered, nullptr);
  int row = -1;
  for (int r = 1; r < offered->model()->rowCount(); ++r)
    if (offered->model()->index(r, 0).data().toString().startsWith(
            QString::fromStdString(number + "AB CD")))
      row = r;
  ASSERT_GT(row, 0);
  offered->selectionModel()->select(offered->model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect);
  QTest::mouseClick(talvex::testing::WidgetFor<QPushButton>(view, "cmdMoveA(0)"), Qt::LeftButton);
  EXPECT_EQ(form.Page(PageKind::Document)->Fragment(), " And X.PoAccept_No In ('" + number + "')");
}
