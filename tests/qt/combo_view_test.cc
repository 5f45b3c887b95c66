// Combo boxes under the keyboard, in the Qt view: real key events (QTest) on real widgets under
// the offscreen platform, on the sample database. Every combo box of every window, picked from
// its open list by hand, must show what its control holds (what filters and what a saved set
// keeps), hold the line picked, keep the focus, and leave the window open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "host/modules.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "query/frame/query_form.h"
#include "query/windows/windows.h"
#include "support/window_fixture.h"

using namespace talvex;

namespace {

using talvex::testing::StepDriver;
using talvex::testing::WidgetFor;

using ComboView = talvex::testing::WindowTestOf<qt::QtUi>;

QWidget* Focused() { return QApplication::focusWidget(); }

void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  ASSERT_NE(to, nullptr);
  QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
}

void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
}

// Shows the page a control lives on (its tab strip's page), as a click on the tab does.
void ShowPageOf(forms::Control& c, qt::FormView& view) {
  for (forms::Control* x = &c; x->Container(); x = x->Container())
    if (x->Container()->type() == forms::ControlType::TabStrip && x->Page() >= 0) {
      auto& strip = static_cast<forms::TabStrip&>(*x->Container());
      if (strip.Tab() != x->Page() && strip.TabVisible(x->Page())) strip.UserSelectTab(x->Page());
    }
  view.Sync();
  QApplication::processEvents();
}

// What went wrong picking the next line of `box` by Alt+Down, Down, Enter (empty: nothing).
std::string PickByKeys(forms::ComboBox& c, qt::FormView& view) {
  auto* box = WidgetFor<QComboBox>(view, c.FullName());
  if (!box) return "no widget";
  view.activateWindow();
  if (!QTest::qWaitForWindowActive(&view)) return "the window is not active";
  box->setFocus();
  QApplication::processEvents();
  Key(box->isEditable() ? static_cast<QWidget*>(box->lineEdit()) : box, Qt::Key_Down,
      Qt::AltModifier);
  if (!box->view()->isVisible()) return "Alt+Down opened no list";
  Key(box->view(), Qt::Key_Down);
  const int row = box->view()->currentIndex().row();
  Key(box->view(), Qt::Key_Return);
  std::string problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems += what + "; ";
  };
  expect(!box->view()->isVisible(), "the list stays open");
  expect(view.isVisible() && !view.form().Closed(), "the window closed");
  expect(row >= 0 && c.ListIndex() == row,
         "picked line " + std::to_string(row) + ", control at " + std::to_string(c.ListIndex()));
  expect(box->currentText().toStdString() == c.Text(),
         "shows \"" + box->currentText().toStdString() + "\", holds \"" + c.Text() + "\"");
  // (A window whose handler lets events run may lose its activation under the offscreen
  // platform, and the application's focus with it: the form's focus tells then.)
  if (QApplication::activeWindow() == &view)
    expect(Focused() == box || box->isAncestorOf(Focused()), "the focus moved on");
  expect(view.form().FocusedControl() == &c, "the form's focus moved on");
  return problems;
}

}  // namespace

TEST_F(ComboView, EveryComboBoxOfEveryWindowShowsTheLinePickedFromItsList) {
  RegisterBuiltInWindows();
  int checked = 0;
  for (const QueryModule& m : QueryModules()) {
    const WindowFactory* make = FindQueryWindow(m.number);
    if (!make) continue;
    std::unique_ptr<forms::Form> form = (*make)(ctx);
    StepDriver driver;
    ui.SetDriver(&driver);
    driver.step = [&](forms::Form& f) {
      qt::FormView* view = ui.ViewOf(f);
      ASSERT_NE(view, nullptr);
      view->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(view));
      std::vector<forms::ComboBox*> boxes;
      for (const auto& c : f.Controls())
        if (c->type() == forms::ControlType::ComboBox)
          boxes.push_back(static_cast<forms::ComboBox*>(c.get()));
      for (forms::ComboBox* c : boxes) {
        ShowPageOf(*c, *view);
        if (!c->Shown() || !c->Enabled() || c->ListCount() < 2) continue;
        std::string problems = PickByKeys(*c, *view);
        EXPECT_EQ(problems, "") << m.number << " " << f.Caption() << " " << c->FullName();
        ++checked;
      }
      f.Close();
    };
    ui.ShowModal(*form, nullptr);
    ui.SetDriver(nullptr);
  }
  // The purchase-order pages, the supplier filters, the material boxes and the others.
  EXPECT_GE(checked, 20);
}
