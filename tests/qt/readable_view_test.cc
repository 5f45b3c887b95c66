// What a clerk reads in the Qt view: document lists in a font whose CJK characters are two Latin
// characters wide, their columns whole at the window's size, and result columns wide enough
// for their dates and numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>

#include "host/modules.h"
#include "qt/form_view.h"
#include "qt/list_font.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "result/result_grid.h"
#include "support/window_fixture.h"

using namespace talvex;

namespace {

using talvex::testing::StepDriver;

using talvex::testing::WidgetFor;

int Units(const std::string& line) {
  int units = 0;
  for (QChar c : QString::fromStdString(line))
    if (!c.isLowSurrogate()) units += c.unicode() < 0x80 ? 1 : 2;
  return units;
}

using ReadableView = talvex::testing::WindowTestOf<qt::QtUi>;

}  // namespace

// Debian's fonts-noto-cjk (installed by the set-up): its mono face at both list sizes has CJK
// characters of exactly two Latin cells, so texts padded by code-page units line up as text.
TEST(ReadableList, TheListFontHasCjkCharactersTwoLatinCellsWide) {
  for (int px : {qt::kListPixelSize, qt::kListPixelSize - 2}) {
    QFont f = qt::FixedPitchListFont(px);
    EXPECT_EQ(QFontInfo(f).family(), QString("Noto Sans Mono CJK SC")) << px;
    EXPECT_TRUE(qt::CjkIsTwoCells(f));
    QFontMetrics m(f);
    int cell = m.horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(cell * 2, px);
    EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("采购单")), 6 * cell);
    EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("JO50003")), 7 * cell);
    EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("华纺布业 S001")), 13 * cell);
  }
  // Without such a font: a fixed-pitch font (Latin characters of one width), whatever else is
  // installed (CI runs this again with a desktop's fonts whose "monospace" is no such font).
  for (int px : {qt::kListPixelSize, qt::kListPixelSize - 2}) {
    QFont fallback = qt::FixedPitchListFont(px, {"No Such Font Mono"});
    std::string family = QFontInfo(fallback).family().toStdString();
    EXPECT_TRUE(QFontInfo(fallback).fixedPitch()) << family;
    QFontMetrics m(fallback);
    EXPECT_GT(m.horizontalAdvance("0"), 0) << family;
    for (const char* latin : {"W", "i", "m", "1"})
      EXPECT_EQ(m.horizontalAdvance(latin), m.horizontalAdvance("0")) << family << " " << latin;
  }
  // A proportional font does not pass the check.
  QFont proportional("WenQuanYi Micro Hei");
  proportional.setPixelSize(12);
  EXPECT_FALSE(qt::CjkIsTwoCells(proportional));
  // The size: the designed one when the widest line fits, else two pixels less.
  EXPECT_EQ(qt::FixedPitchPixelSize(50, 300), 12);
  EXPECT_EQ(qt::FixedPitchPixelSize(60, 300), 10);
  EXPECT_EQ(qt::FixedPitchPixelSize(80, 300), 10);  // too wide either way: the smaller scrolls less
}

// The purchase-order and production-order lists of a real window: the list font, every line
// whole without a horizontal scroll at the window's load size, and columns that start at their
// units.
TEST_F(ReadableView, DocumentListsShowTheirColumnsAtTheLoadSize) {
  QueryForm f(*FindDocumentWindow(queryPo), ctx);
  StepDriver driver;
  ui.SetDriver(&driver);
  bool ran = false;
  driver.step = [&](forms::Form&) {
    qt::FormView* view = ui.ViewOf(f);
    ASSERT_NE(view, nullptr);
    struct {
      PageKind page;
      const char* list;
      int query_button;
    } lists[] = {{PageKind::PurchaseOrder, "List2(0)", 2}, {PageKind::Prod, "lstAll", 0}};
    for (const auto& l : lists) {
      f.SSTab1().UserSelectTab(f.TabOf(l.page));
      f.Get<forms::Button>("cmdSelect", l.query_button).UserPress();
      view->Sync();
      QApplication::processEvents();
      auto* list = WidgetFor<QListView>(*view, l.list);
      ASSERT_NE(list, nullptr) << l.list;
      const auto& items = static_cast<forms::ListBox*>(f.FindByFullName(l.list))->Items();
      ASSERT_GT(items.size(), 5u) << l.list;
      int widest = 0;
      for (const auto& item : items) widest = std::max(widest, Units(item));
      QFontMetrics m(list->font());
      EXPECT_TRUE(qt::CjkIsTwoCells(list->font())) << l.list;
      int cell = m.horizontalAdvance(QLatin1Char('0'));
      int room = list->viewport()->width();
      // Every column starts in view (the header line holds them all), every line fits unless
      // a last field is too long for the room, and then the list scrolls to its end exactly.
      EXPECT_LE(Units(items[0]) * cell + 8, room) << l.list;
      int overflow = std::max(0, widest * cell + 8 - room);
      EXPECT_EQ(list->horizontalScrollBar()->maximum(), overflow) << l.list;
      std::cout << l.list << ": " << items.size() << " lines, widest " << widest << " units, "
                << list->font().pixelSize() << " px, " << room << " px of room\n";
      if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
        view->grab().save(QString::fromUtf8(keep) + "/list_" + QString(l.list).left(5) + ".png");
    }
    ran = true;
  };
  ui.ShowModal(f, nullptr);
  EXPECT_TRUE(ran);
}

// Result columns left at the default width fit their caption and texts (a date with its time
// whole), up to a limit; a width the user or the rules gave stays.
TEST(ReadableGrid, DefaultColumnsFitTheirDatesAndNumbers) {
  forms::Form form("frmGrid");
  form.SetInnerSize(9000, 4000);
  auto& g = form.Add<forms::Grid>("DBGrid");
  g.Move(0, 0, 9000, 4000);
  db::Recordset rs({{"CreateDate", db::adDBTimeStamp, 8},
                    {"Amount", db::adDouble, 8},
                    {"Memo", db::adVarChar, 200},
                    {"Set", db::adVarChar, 20}});
  rs.AppendRow({DateTime{2026, 6, 30, 8, 15, 0}, 1234567.25, std::string(120, 'x'), "a"});
  rs.AppendRow({DateTime{2026, 7, 1, 17, 45, 0}, 16.7, "短", "b"});
  BindRecordsetToGrid(rs, g);
  g.SetColWidth(4, 700);
  g.SetRedraw(true);
  qt::FormView view(form, nullptr);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* t = view.findChild<QTableView*>();
  ASSERT_NE(t, nullptr);
  auto* m = t->model();
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "2026-06-30 08:15");
  EXPECT_EQ(m->data(m->index(1, 2)).toString(), "16.70");
  for (int col : {1, 2}) {
    QString text = m->data(m->index(0, col)).toString();
    EXPECT_GE(t->columnWidth(col), t->fontMetrics().horizontalAdvance(text)) << col;
    EXPECT_FALSE(m->data(m->index(0, col), Qt::ToolTipRole).isValid()) << col;  // not clipped
  }
  EXPECT_LE(t->columnWidth(3), 320);  // a long text stops at the limit
  EXPECT_EQ(t->columnWidth(4), qt::Px(700));
  // The grid itself still leaves them to the view.
  EXPECT_EQ(g.ColWidth(1), -1);
  if (const char* keep = std::getenv("TALVEX_SCREENSHOT_DIR"))
    view.grab().save(QString::fromUtf8(keep) + "/grid_formats.png");
}
