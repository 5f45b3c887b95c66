/*
 * Checks that a QtWindows scope makes a Qt UI the default, a nested ScriptedWindows scope switches
 * to a headless one, and each scope restores the previous default on exit.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "forms/form.h"
#include "forms/headless_ui.h"
#include "qt/qt_ui.h"
#include "talvex63/windows.h"

using namespace talvex;

TEST(QtWindows, PutsTheQtViewInEffectAndNestsWithScriptedWindows) {
  forms::Ui* before = forms::DefaultUi();
  {
    QtWindows windows;
    forms::Ui* qt_ui = forms::DefaultUi();
    EXPECT_NE(dynamic_cast<qt::QtUi*>(qt_ui), nullptr);
    {
      std::ostringstream out;
      ScriptedWindows scripted("", out);
      EXPECT_NE(dynamic_cast<forms::HeadlessUi*>(forms::DefaultUi()), nullptr);
    }
    // The same Qt UI object comes back, compared by pointer, not merely another Qt UI.
    EXPECT_EQ(forms::DefaultUi(), qt_ui);
  }
  EXPECT_EQ(forms::DefaultUi(), before);
}
