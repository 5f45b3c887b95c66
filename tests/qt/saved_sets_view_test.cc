// The saved-set dialog (方案) as a real dialog over a shown document window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/condition_sets.h"
#include "common/settings.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "talvex63/modules.h"

using namespace talvex;

namespace {
using talvex::testing::WidgetFor;
using SavedSetsView = talvex::testing::WindowTestOf<qt::QtUi>;
}  // namespace

// The 方案 button opens the dialog; the user picks a set in the list, names a new one, chooses
// 本月 and saves it, and the new set is in the user's file, selected in the list.
TEST_F(SavedSetsView, TheSetsButtonOpensTheDialogWhereTheUserSavesASet) {
  ctx.server_process_id = 62;
  ConditionSet earlier;
  earlier.name = "月报";
  earlier.saved_at = "2026-12-01 09:00:00";
  ConditionSetStore(ctx.user_folder, "001", "frmSea_PO").Put(earlier);

  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  int step = 0, rows_before = -1, rows_after = -1;
  QString info, selected, dates_shown;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* top = dynamic_cast<qt::FormView*>(QApplication::activeModalWidget());
    if (!top) return;
    const std::string& name = top->form().name();
    if (step == 0 && name == "frmSea_PO") {
      step = 1;
      // The click opens the dialog modally: it runs after this tick, whose timer then ticks on.
      QPushButton* sets = WidgetFor<QPushButton>(*top, "cmdSets");
      QTimer::singleShot(0, sets, [sets] { QTest::mouseClick(sets, Qt::LeftButton); });
    } else if (step == 1 && name == "frmConditionSets") {
      step = 2;
      auto* list = WidgetFor<QListView>(*top, "lstSets");
      ASSERT_NE(list, nullptr);
      rows_before = list->model()->rowCount();
      QRect first = list->visualRect(list->model()->index(0, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
      info = WidgetFor<QLabel>(*top, "lblInfo")->text();
      auto* edit = WidgetFor<QLineEdit>(*top, "txtName");
      edit->selectAll();
      // Chinese arrives through the input method, as typed.
      QInputMethodEvent typed;
      typed.setCommitString(QString::fromUtf8("晨报"));
      QApplication::sendEvent(edit, &typed);
      auto* dates = WidgetFor<QComboBox>(*top, "cmbDates");
      emit dates->activated(1);  // the user picks 本月 from the drop-down list
      top->Sync();
      dates_shown = dates->currentText();
      QTest::mouseClick(WidgetFor<QPushButton>(*top, "cmdSave"), Qt::LeftButton);
      top->Sync();
      rows_after = list->model()->rowCount();
      for (const QModelIndex& i : list->selectionModel()->selectedIndexes())
        selected = i.data().toString();
      if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
        top->grab().save(QString::fromUtf8(keep) + "/condition_sets.png");
      QTest::mouseClick(WidgetFor<QPushButton>(*top, "cmdClose"), Qt::LeftButton);
    } else if (step == 2 && name == "frmSea_PO") {
      step = 3;
      QTest::mouseClick(WidgetFor<QPushButton>(*top, "cmdNo"), Qt::LeftButton);
    }
  });
  timer.start(20);
  ui.ShowModal(f, nullptr);
  timer.stop();

  EXPECT_EQ(step, 3);
  EXPECT_EQ(rows_before, 1);
  EXPECT_TRUE(info.contains(QString::fromUtf8("保存于 2026-12-01 09:00:00"))) << info.toStdString();
  EXPECT_EQ(dates_shown, QString::fromUtf8("本月"));
  EXPECT_EQ(rows_after, 2);
  EXPECT_EQ(selected, QString::fromUtf8("晨报"));
  ConditionSetStore store(ctx.user_folder, "001", "frmSea_PO");
  ASSERT_NE(store.Find("晨报"), nullptr);
  EXPECT_EQ(store.Find("晨报")->Dates(), DateRangeKind::ThisMonth);
  EXPECT_TRUE(ui.Messages().empty());
}
