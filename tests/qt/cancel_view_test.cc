// The busy dialog of a long query in a shown document window: its 取消 stops the statement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "common/settings.h"
#include "forms/form.h"
#include "qt/qt_ui.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "support/endless_query.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "talvex63/modules.h"

using namespace talvex;

namespace {
// Runs the shown window: OK while the remark view is endless, then OK on the plain view.
class TwoRuns : public forms::ModalDriver {
 public:
  explicit TwoRuns(db::Connection& conn) : conn_(conn) {}
  void Drive(forms::Form& form) override {
    auto& f = static_cast<QueryForm&>(form);
    f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));
    auto& src = f.ctlRules().lstSrc();
    for (int i = 0; i < src.ListCount(); ++i)
      if (src.List(i) == "收货单号") src.UserSelect({i});
    f.ctlRules().cmdMove(0).UserPress();
    talvex::testing::SetRemarkViewEndless(conn_, true);
    rows_before = f.DBGrid().Rows();
    f.Get<forms::Button>("cmdOK").UserPress();
    rows_after_cancel = f.DBGrid().Rows();
    talvex::testing::SetRemarkViewEndless(conn_, false);
    f.Get<forms::Button>("cmdOK").UserPress();
    rows_after_next = f.DBGrid().Rows();
    f.Close();
  }
  int rows_before = -1, rows_after_cancel = -1, rows_after_next = -1;

 private:
  db::Connection& conn_;
};

class LongQueryView : public talvex::testing::WindowTestOf<qt::QtUi> {
 protected:
  // A time limit only so that a dialog that never shows fails the test instead of hanging it.
  db::ConnectionPtr OpenDatabase() override {
    db::Limits limits;
    limits.query_timeout_seconds = 60;
    return db::OpenSqlite(talvex::testing::FreshSampleDbPath(), limits);
  }
};
}  // namespace

TEST_F(LongQueryView, CancelOfTheBusyDialogStopsTheStatementAndTheWindowGoesOn) {
  ctx.server_process_id = 60;
  db::Connection& conn = ctx.Connection();
  talvex::testing::AddHundredNumbers(conn);

  TwoRuns driver(conn);
  ui.SetDriver(&driver);  // messages are recorded, not shown
  // The user presses 取消 once the busy dialog shows; any message box is closed.
  int presses = 0;
  QString caption, label;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) {
        auto* cancel = p->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        caption = cancel->text();
        label = p->labelText();
        ++presses;
        cancel->click();
      }
      if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) m->reject();
    }
  });
  timer.start(20);
  QueryForm f(*FindDocumentWindow(queryPoAccept), ctx);
  ui.ShowModal(f, nullptr);
  timer.stop();

  EXPECT_GE(presses, 1);
  EXPECT_EQ(caption, QString::fromUtf8("取消"));
  EXPECT_EQ(label, QString::fromUtf8("正在查询，请稍候 ..."));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "查询已取消。");         // raised by the connection's Cancel()
  EXPECT_EQ(driver.rows_after_cancel, driver.rows_before);  // the grid stays as it was
  EXPECT_GT(driver.rows_after_next, 2);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
}
