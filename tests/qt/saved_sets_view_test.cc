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
#include <functional>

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

// Shows the window, opens 方案 with its button, runs `act` on the dialog, then closes the dialog
// and the window as the user does. Returns whether every step was reached.
bool InSetsDialog(qt::QtUi& ui, QueryForm& f, const std::function<void(qt::FormView&)>& act) {
  int step = 0;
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
      act(*top);
      QTest::mouseClick(WidgetFor<QPushButton>(*top, "cmdClose"), Qt::LeftButton);
    } else if (step == 2 && name == "frmSea_PO") {
      step = 3;
      QTest::mouseClick(WidgetFor<QPushButton>(*top, "cmdNo"), Qt::LeftButton);
    }
  });
  timer.start(20);
  ui.ShowModal(f, nullptr);
  timer.stop();
  return step == 3;
}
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
  int rows_before = -1, rows_after = -1;
  QString info, selected, dates_shown;
  bool done = InSetsDialog(ui, f, [&](qt::FormView& top) {
    auto* list = WidgetFor<QListView>(top, "lstSets");
    ASSERT_NE(list, nullptr);
    rows_before = list->model()->rowCount();
    QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    info = WidgetFor<QLabel>(top, "lblInfo")->text();
    auto* edit = WidgetFor<QLineEdit>(top, "txtName");
    edit->selectAll();
    // Chinese arrives through the input method, as typed.
    QInputMethodEvent typed;
    typed.setCommitString(QString::fromUtf8("晨报"));
    QApplication::sendEvent(edit, &typed);
    auto* dates = WidgetFor<QComboBox>(top, "cmbDates");
    emit dates->activated(1);  // the user picks 本月 from the drop-down list
    top.Sync();
    dates_shown = dates->currentText();
    QTest::mouseClick(WidgetFor<QPushButton>(top, "cmdSave"), Qt::LeftButton);
    top.Sync();
    rows_after = list->model()->rowCount();
    for (const QModelIndex& i : list->selectionModel()->selectedIndexes())
      selected = i.data().toString();
    if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
      top.grab().save(QString::fromUtf8(keep) + "/condition_sets.png");
  });

  EXPECT_TRUE(done);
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

// The shared sets under their own heading in the real dialog: each line names who published it
// and when; the user publishes her own set with 发布 and copies another user's with
// 复制到我的方案, and both lists show the change at once.
TEST_F(SavedSetsView, SharedSetsHaveTheirOwnListAndButtons) {
  ctx.server_process_id = 63;
  ConditionSet mine;
  mine.name = "月报";
  mine.saved_at = "2026-12-01 09:00:00";
  ConditionSetStore(ctx.user_folder, "001", "frmSea_PO").Put(mine);
  ConditionSet theirs;
  theirs.name = "周报";
  theirs.saved_at = "2026-12-02 09:00:00";
  theirs.published_by = "002";
  theirs.published_at = "2026-12-03 10:15:00";
  ConditionSetStore::Shared(ctx.rule_folder, "frmSea_PO").Publish(theirs);

  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  QString heading, shared_line, info;
  int shared_after_publish = -1, own_after_copy = -1;
  auto click_row = [](QListView* list, int row) {
    QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  };
  bool done = InSetsDialog(ui, f, [&](qt::FormView& top) {
    heading = WidgetFor<QLabel>(top, "lblShared")->text();
    auto* own = WidgetFor<QListView>(top, "lstSets");
    auto* shared = WidgetFor<QListView>(top, "lstShared");
    ASSERT_NE(shared, nullptr);
    shared_line = shared->model()->index(0, 0).data().toString();
    click_row(shared, 0);
    info = WidgetFor<QLabel>(top, "lblInfo")->text();
    click_row(own, 0);
    QTest::mouseClick(WidgetFor<QPushButton>(top, "cmdPublish"), Qt::LeftButton);
    top.Sync();
    shared_after_publish = shared->model()->rowCount();
    click_row(shared, 0);  // 周报 of 002
    QTest::mouseClick(WidgetFor<QPushButton>(top, "cmdCopy"), Qt::LeftButton);
    top.Sync();
    own_after_copy = own->model()->rowCount();
    if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
      top.grab().save(QString::fromUtf8(keep) + "/shared_sets.png");
  });

  EXPECT_TRUE(done);
  EXPECT_EQ(heading, QString::fromUtf8("公共方案:"));
  EXPECT_EQ(shared_line, QString::fromUtf8("周报（002 发布于 2026-12-03 10:15）"));
  EXPECT_TRUE(info.contains(QString::fromUtf8("由 002 发布于 2026-12-03 10:15:00")))
      << info.toStdString();
  EXPECT_EQ(shared_after_publish, 2);
  EXPECT_EQ(own_after_copy, 2);
  auto shared = ConditionSetStore::Shared(ctx.rule_folder, "frmSea_PO");
  ASSERT_NE(shared.Find("月报"), nullptr);
  EXPECT_EQ(shared.Find("月报")->published_by, "001");
  ConditionSetStore store(ctx.user_folder, "001", "frmSea_PO");
  ASSERT_NE(store.Find("周报"), nullptr);
  EXPECT_EQ(store.Find("周报")->published_by, "");
  EXPECT_TRUE(ui.Messages().empty());
}
