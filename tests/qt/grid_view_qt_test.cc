// The grid's view under a person's hands in the Qt view (offscreen): header clicks sort, the
// header's filter button opens the pop-up whose ticks, 全选, 包含 box and range choose a filter,
// columns freeze by the menu's key, and 小计 rows are drawn apart and are no data.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "forms/grid_view_source.h"
#include "qt/form_view.h"
#include "qt/grid_filter_popup.h"
#include "qt/grid_table.h"
#include "qt/qt_ui.h"
#include "qt/view_support.h"
#include "result/preview/search_view.h"
#include "support/sample_fixture.h"

using namespace talvex;

namespace {

using talvex::testing::WidgetFor;
using K = forms::GridFilter::Kind;

// --- the pop-up on its own

// Types `text` into `w` as key presses that carry it (QTest types ASCII only).
void TypeText(QWidget* w, const char* text) {
  for (QChar ch : QString::fromUtf8(text)) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}

struct Popup {
  explicit Popup(forms::GridColumnKind kind, const forms::GridFilter* current = nullptr)
      : popup(new qt::GridFilterPopup(nullptr, kind, {{"甲", 3}, {"乙", 2}, {"", 1}}, current)) {
    popup->on_accept = [this](const qt::GridFilterPopup::Choice& c) { accepted = c; };
    popup->Open(QRect(100, 100, 80, 20));
    all = popup->findChild<QCheckBox*>("chkAll");
    contains = popup->findChild<QLineEdit*>("txtContains");
    list = popup->findChild<QTreeView*>("lstValues");
    ok = popup->findChild<QPushButton*>("cmdOK");
  }
  ~Popup() { delete popup.data(); }
  // Ticks or clears the value on line `line` by the space bar, as a keyboard user does.
  void Toggle(int line) {
    list->setCurrentIndex(list->model()->index(line, 0));
    QTest::keyClick(list, Qt::Key_Space);
  }
  Qt::CheckState TickOf(int line) const {
    return Qt::CheckState(list->model()->index(line, 0).data(Qt::CheckStateRole).toInt());
  }
  QPointer<qt::GridFilterPopup> popup;
  QCheckBox* all;
  QLineEdit* contains;
  QTreeView* list;
  QPushButton* ok;
  std::optional<qt::GridFilterPopup::Choice> accepted;
};

TEST(GridFilterPopup, TicksAllTickAndContainsChooseTheFilter) {
  Popup p(forms::GridColumnKind::Text);
  ASSERT_TRUE(p.all && p.contains && p.list && p.ok);
  // Every value ticked, with its count; the blank cells have a line of their own.
  ASSERT_EQ(p.list->model()->rowCount(), 3);
  EXPECT_EQ(p.list->model()->index(1, 1).data().toString(), "2");
  EXPECT_EQ(p.list->model()->index(2, 0).data().toString(), QString::fromUtf8("（空白）"));
  EXPECT_EQ(p.all->checkState(), Qt::Checked);
  EXPECT_FALSE(p.popup->Chosen().has_value()) << "all ticked is no filter";
  // A text column has no range.
  EXPECT_EQ(p.popup->findChild<QLineEdit*>("txtFrom"), nullptr);

  p.Toggle(1);  // 乙 off
  EXPECT_EQ(p.TickOf(1), Qt::Unchecked);
  EXPECT_EQ(p.all->checkState(), Qt::PartiallyChecked);
  ASSERT_TRUE(p.popup->Chosen());
  EXPECT_EQ(p.popup->Chosen()->kind, K::Values);
  EXPECT_EQ(p.popup->Chosen()->values, (std::vector<std::string>{"甲", ""}));

  // 全选 ticks all once some are off, and clears all when all are on; nothing ticked is no
  // choice 确定 takes.
  QTest::mouseClick(p.all, Qt::LeftButton);
  EXPECT_EQ(p.TickOf(1), Qt::Checked);
  EXPECT_FALSE(p.popup->Chosen().has_value());
  QTest::mouseClick(p.all, Qt::LeftButton);
  EXPECT_EQ(p.TickOf(0), Qt::Unchecked);
  EXPECT_EQ(p.all->checkState(), Qt::Unchecked);
  EXPECT_FALSE(p.ok->isEnabled());
  p.Toggle(0);
  EXPECT_TRUE(p.ok->isEnabled());

  // Typing in 包含 narrows the list and becomes the filter.
  TypeText(p.contains, "乙");
  ASSERT_EQ(p.list->model()->rowCount(), 1);
  EXPECT_EQ(p.list->model()->index(0, 0).data().toString(), QString::fromUtf8("乙"));
  QTest::mouseClick(p.ok, Qt::LeftButton);
  ASSERT_TRUE(p.accepted && *p.accepted);
  EXPECT_EQ((*p.accepted)->kind, K::Contains);
  EXPECT_EQ((*p.accepted)->text, "乙");
  EXPECT_TRUE(p.popup.isNull() || !p.popup->isVisible());
}

TEST(GridFilterPopup, RangesOfNumberAndDateColumnsAndTheFilterInForce) {
  struct Case {
    forms::GridColumnKind kind;
    forms::GridFilter current;
    const char* from;  // typed into 从 (the box is cleared first)
    const char* to;
    forms::GridFilter want;
  };
  const std::vector<Case> cases = {
      {forms::GridColumnKind::Number,
       {K::Values, {"乙"}},
       "10",
       "",
       {K::Between, {}, "", "10", ""}},
      {forms::GridColumnKind::Date,
       {K::Between, {}, "", "2026-01-01", "2026-06-30"},
       "",
       "2026-03-31",
       {K::Between, {}, "", "", "2026-03-31"}},
  };
  for (const Case& c : cases) {
    Popup p(c.kind, &c.current);
    auto* from = p.popup->findChild<QLineEdit*>("txtFrom");
    auto* to = p.popup->findChild<QLineEdit*>("txtTo");
    ASSERT_TRUE(from && to);
    // The filter in force shows: its ticks, or its range.
    if (c.current.kind == K::Values) {
      EXPECT_EQ(p.TickOf(0), Qt::Unchecked);
      EXPECT_EQ(p.TickOf(1), Qt::Checked);
    } else {
      EXPECT_EQ(from->text().toStdString(), c.current.low);
      EXPECT_EQ(to->text().toStdString(), c.current.high);
    }
    from->clear();
    to->clear();
    QTest::keyClicks(from, c.from);
    QTest::keyClicks(to, c.to);
    QTest::keyClick(to, Qt::Key_Return);
    ASSERT_TRUE(p.accepted && *p.accepted) << c.from << c.to;
    EXPECT_EQ(**p.accepted, c.want);
  }
  // Esc closes and chooses nothing.
  Popup p(forms::GridColumnKind::Number);
  p.Toggle(0);
  QTest::keyClick(p.list, Qt::Key_Escape);
  EXPECT_FALSE(p.accepted.has_value());
}

// --- a real result window

QPoint CellCenter(QTableView* t, int row, int col) {
  return t->visualRect(t->model()->index(row, col)).center();
}

class GridViewQt : public ::testing::Test {
 protected:
  void SetUp() override {
    conn = talvex::testing::OpenFreshSampleDb();
    SetLibraryFolderPath(talvex::testing::NewTempFolder("qtlib"));
    rs.emplace(
        conn->Open("Select Top 40 Po_No, MatName, Quantity, Amount From v_Po_Sea Order By Po_No"));
    view.emplace(*conn);
    view->SetUi(&ui);
    view->Load();
    view->Recordset(*rs);
    dialog.emplace(*view, nullptr);
    dialog->resize(500, 400);
    dialog->show();
    table = WidgetFor<qt::GridTable>(*dialog, "grdView");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(forms::ViewSourceOf(g()), nullptr);
  }
  void TearDown() override {
    dialog.reset();
    view.reset();
    SetLibraryFolderPath("");
  }
  forms::Grid& g() { return view->grdView(); }
  // The grid column captioned `caption`.
  int Col(const char* caption) {
    for (int c = 0; c < g().Cols(); ++c)
      if (g().TextMatrix(0, c) == caption) return c;
    ADD_FAILURE() << caption;
    return -1;
  }
  std::vector<std::string> Column(int col) {
    std::vector<std::string> out;
    for (int r = g().FixedRows(); r < g().Rows(); ++r) out.push_back(g().TextMatrix(r, col));
    return out;
  }
  void ClickHeader(int col, Qt::KeyboardModifiers mods = {}) {
    QHeaderView* h = table->horizontalHeader();
    QPoint at(h->sectionViewportPosition(col) + 6, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
  }
  // The action named `text` of the menu the cells give at `at` (the menu stays open).
  QAction* MenuAction(QPoint at, const char* text) {
    for (QMenu* open : table->findChildren<QMenu*>("gridMenu")) delete open;
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &e);
    QMenu* menu = table->findChild<QMenu*>("gridMenu");
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  }
  std::string MarkText(int col) {
    auto m = table->Header()->mark_of(col);
    if (m.rank == 0) return "";
    return (m.descending ? "▼" : "▲") + std::to_string(m.rank);
  }
  db::ConnectionPtr conn;
  qt::QtUi ui;
  std::optional<db::Recordset> rs;
  std::optional<frmSearchView> view;
  std::optional<qt::FormView> dialog;
  qt::GridTable* table = nullptr;
};

// A number cell's value; blanks go last.
double Number(const std::string& s) { return s.empty() ? 1e300 : std::stod(s); }

TEST_F(GridViewQt, HeaderClicksSortAndShiftClickAddsAKey) {
  const int qty = Col("Quantity"), po = Col("Po_No");
  const std::vector<std::string> statement_order = Column(po);
  ClickHeader(qty);
  std::vector<double> numbers;
  for (const auto& s : Column(qty)) numbers.push_back(Number(s));
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(MarkText(qty), "▲1");
  // The model shows the grid's new order.
  EXPECT_EQ(table->model()->index(0, qty).data().toString().toStdString(), g().TextMatrix(1, qty));

  ClickHeader(po, Qt::ShiftModifier);
  EXPECT_EQ(MarkText(po), "▲2");
  ASSERT_EQ(g().View().sort.size(), 2u);
  ClickHeader(po, Qt::ShiftModifier);
  EXPECT_EQ(MarkText(po), "▼2");
  EXPECT_EQ(MarkText(qty), "▲1");

  // A plain click starts over with the column alone: ascending, descending, then none.
  ClickHeader(qty);
  EXPECT_EQ(MarkText(qty), "▲1");
  EXPECT_EQ(MarkText(po), "");
  ClickHeader(qty);
  EXPECT_EQ(MarkText(qty), "▼1");
  numbers.clear();
  for (const auto& s : Column(qty)) numbers.push_back(s.empty() ? 1e300 : -Number(s));
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  ClickHeader(qty);
  EXPECT_TRUE(g().View().sort.empty());
  EXPECT_EQ(Column(po), statement_order);

  // A double-click on a border fits the column and sorts nothing; the caption makes room for
  // the sort mark and the filter button.
  QHeaderView* h = table->horizontalHeader();
  int x = h->sectionViewportPosition(po) + h->sectionSize(po) - 1;
  QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
  EXPECT_TRUE(g().View().sort.empty());
  EXPECT_EQ(g().ColWidth(po), qt::Twips(table->columnWidth(po)));
  EXPECT_GE(table->columnWidth(po),
            h->fontMetrics().horizontalAdvance("Po_No") + qt::GridHeader::kButtonWidth);
}

TEST_F(GridViewQt, TheFilterButtonsPopUpFiltersAndOneKeyClearsThemAll) {
  const int name = Col("MatName");
  const QRect button = table->Header()->FilterButtonRect(name);
  ASSERT_FALSE(button.isEmpty());
  QTest::mouseClick(table->Header()->viewport(), Qt::LeftButton, {}, button.center());
  auto* popup = table->findChild<qt::GridFilterPopup*>("gridFilter");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_TRUE(g().View().sort.empty()) << "the button is no click on the caption";
  auto* list = popup->findChild<QTreeView*>("lstValues");
  // The column's values with their counts, which add up to the rows.
  long total = 0;
  for (int i = 0; i < list->model()->rowCount(); ++i)
    total += list->model()->index(i, 1).data().toInt();
  EXPECT_EQ(total, g().Rows() - 1);
  ASSERT_GE(list->model()->rowCount(), 2);
  // Only the first value stays ticked.
  QTest::mouseClick(popup->findChild<QCheckBox*>("chkAll"), Qt::LeftButton);
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Space);
  const std::string kept = list->model()->index(0, 0).data().toString().toStdString();
  const int count = list->model()->index(0, 1).data().toInt();
  QTest::mouseClick(popup->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  EXPECT_EQ(g().Rows() - 1, count);
  for (const auto& cell : Column(name)) EXPECT_EQ(cell, kept);
  EXPECT_TRUE(table->Header()->mark_of(name).filtered);
  EXPECT_EQ(table->model()->rowCount(), count);

  // A filter of a second column, then Ctrl+Shift+L clears both.
  const int qty = Col("Quantity");
  QTest::mouseClick(table->Header()->viewport(), Qt::LeftButton, {},
                    table->Header()->FilterButtonRect(qty).center());
  popup = table->findChild<qt::GridFilterPopup*>("gridFilter");
  ASSERT_NE(popup, nullptr);
  QTest::keyClicks(popup->findChild<QLineEdit*>("txtFrom"), "0");
  QTest::keyClick(popup->findChild<QLineEdit*>("txtFrom"), Qt::Key_Return);
  EXPECT_EQ(g().View().filters.size(), 2u);
  table->setFocus();
  QTest::keyClick(table, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(g().View().filters.empty());
  EXPECT_EQ(g().Rows() - 1, 40);
  EXPECT_FALSE(table->Header()->mark_of(name).filtered);
}

TEST_F(GridViewQt, ColumnsLeftOfTheCurrentOneFreezeAndStayInView) {
  const int amount = Col("Amount");
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCenter(table, 2, amount - 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCenter(table, 2, amount));
  ASSERT_EQ(g().Col(), amount);
  // The cells' menu offers it.
  QAction* freeze = MenuAction(CellCenter(table, 2, amount), "冻结列");
  ASSERT_NE(freeze, nullptr);
  ASSERT_TRUE(freeze->isEnabled());
  freeze->trigger();
  EXPECT_EQ(g().View().frozen, amount - g().FixedCols());
  QTableView* frozen = table->FrozenView();
  ASSERT_NE(frozen, nullptr);
  ASSERT_TRUE(frozen->isVisible());
  for (int c = 0; c < g().Cols(); ++c)
    EXPECT_EQ(frozen->isColumnHidden(c), c < g().FixedCols() || c >= amount) << c;
  EXPECT_EQ(frozen->width(), table->FrozenWidth());

  // Narrow the window so that the grid scrolls sideways: the frozen columns stay put.
  table->setFixedWidth(table->FrozenWidth() + 120);
  QApplication::processEvents();
  const QPoint before = frozen->mapTo(table, QPoint(0, 0));
  table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
  ASSERT_GT(table->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(frozen->mapTo(table, QPoint(0, 0)), before);
  EXPECT_TRUE(frozen->isVisible());
  // The current cell right of them is not left under them.
  QTest::keyClick(table, Qt::Key_Home);
  QTest::keyClick(table, Qt::Key_Right);
  const QModelIndex cur = table->currentIndex();
  if (cur.column() >= amount) EXPECT_GE(table->visualRect(cur).left(), table->FrozenWidth() - 1);
  // A click in a frozen cell makes it the grid's current cell.
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, CellCenter(frozen, 4, amount - 1));
  EXPECT_EQ(g().Row(), 5);
  EXPECT_EQ(g().Col(), amount - 1);

  // The menu names the way back; the key takes it.
  EXPECT_NE(MenuAction(CellCenter(table, 0, amount), "取消冻结"), nullptr);
  table->setFocus();
  QTest::keyClick(table, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(g().View().frozen, 0);
  EXPECT_FALSE(frozen->isVisible());
}

TEST_F(GridViewQt, SubtotalRowsStandApartAndAreNoData) {
  const int name = Col("MatName");
  g().UserGroup(name);
  dialog->Sync();
  const forms::GridViewSource* source = forms::ViewSourceOf(g());
  int subtotal = -1, data = -1;
  for (int r = 1; r < g().Rows() && (subtotal < 0 || data < 0); ++r)
    (source->IsSubtotalRow(r) ? subtotal : data) = r;
  ASSERT_GT(subtotal, 0);
  ASSERT_GT(data, 0);
  QAbstractItemModel* m = table->model();
  const QModelIndex sub = m->index(subtotal - 1, name), row = m->index(data - 1, name);
  EXPECT_TRUE(m->data(sub, Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(m->data(sub, Qt::BackgroundRole).isValid());
  EXPECT_FALSE(m->data(row, Qt::FontRole).isValid());
  EXPECT_FALSE(m->flags(sub) & Qt::ItemIsSelectable);
  EXPECT_TRUE(m->flags(row) & Qt::ItemIsSelectable);
  EXPECT_EQ(m->headerData(subtotal - 1, Qt::Vertical).toString(), QString::fromUtf8("小计"));
  // The menu ungroups.
  QAction* off = MenuAction(CellCenter(table, 0, name), "取消小计");
  ASSERT_NE(off, nullptr);
  off->trigger();
  EXPECT_EQ(g().View().group, -1);
  EXPECT_FALSE(source->IsSubtotalRow(subtotal));
}

}  // namespace
