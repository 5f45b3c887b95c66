// The material page on the sample database: filters, remark boxes, ticks reaching the statement.
#include "query/pages/material_page.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "host/modules.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {

// A Ui whose pause for pending events can run an action, as a user clicking during a fill would.
class PausingUi : public HeadlessUi {
 public:
  // Counts every pause, then runs the optional action; the reentry test reads the count to prove
  // the fill did pause.
  void DoEvents() override {
    ++pauses;
    if (during_pause) during_pause();
  }
  // Action run on each pause while set; left empty, a pause only counts.
  std::function<void()> during_pause;
  int pauses = 0;
};

// Fixture whose Ui is the pausing one, so a test can act in the middle of a list fill.
class MaterialPageTest : public talvex::testing::WindowTestOf<PausingUi> {
 protected:
  // Builds the query form on the given document window, loads it, then selects the material tab
  // the way a user click would.
  std::unique_ptr<QueryForm> Open(int number) {
    auto f = std::make_unique<QueryForm>(*FindDocumentWindow(number), ctx);
    f->Load();
    f->SSTab1().UserSelectTab(f->TabOf(PageKind::Material));
    return f;
  }
  // The page stored under the material kind is taken to be a MaterialPage.
  static MaterialPage& Page(QueryForm& f) {
    return *static_cast<MaterialPage*>(f.Page(PageKind::Material));
  }
  // Reads the first field of the first row as an integer, meant for single-value Count(*)
  // statements.
  long Count(const std::string& sql) { return ctx.Connection().Open(sql).Get(0).AsInt(); }
  // The ids of the listed materials.
  static std::set<long> ListedIds(QueryForm& f) {
    std::set<long> ids;
    ListView& l = *f.MaterialList();
    // Cells are read by column key, not position, so the column order does not affect the result.
    for (int i = 0; i < l.ItemCount(); ++i) ids.insert(std::stol(l.CellByKey(i, "Material_ID")));
    return ids;
  }
  // The condition text is pasted as it stands, so callers quote and double any quotes themselves.
  std::set<long> Ids(const std::string& where) {
    std::set<long> ids;
    db::Recordset rs = ctx.Connection().Open("Select Material_ID From v_Material Where " + where);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) ids.insert(rs.Get(0).AsInt());
    return ids;
  }
  // Each of the ten label and box pairs must be shown or hidden together; the captions of the
  // shown pairs are returned in box order.
  static std::vector<std::string> ShownRemarkTitles(QueryForm& f) {
    std::vector<std::string> titles;
    auto labels = f.Array<Label>("lblF");
    auto boxes = f.Array<ComboBox>("cmbF");
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(labels[i]->Visible(), boxes[i]->Visible()) << i;
      if (boxes[i]->Visible()) titles.push_back(labels[i]->Caption());
    }
    return titles;
  }
  // rfind from position 0 is a starts-with test; the first matching entry wins, and -1 means none
  // matched.
  static int PickIndex(const ComboBox& box, const std::string& prefix) {
    for (int i = 0; i < box.ListCount(); ++i)
      if (box.List(i).rfind(prefix, 0) == 0) return i;
    return -1;
  }
  void PickClass(QueryForm& f, const std::string& no) {
    auto& box = f.Get<ComboBox>("cmbMaterialNo");
    // The tab after the class number makes only an entry for exactly that class match, so a class
    // whose number merely starts with it is skipped.
    int i = PickIndex(box, no + "\t");
    ASSERT_GE(i, 0) << no;
    box.UserPick(i);
  }
};

// Index 0 of the set holds the classes and indexes 1 to 10 hold the F1 to F10 values per class. In
// the second case B only has a blank value, so no part is built for it, while A and C each give
// one part. In the third case a value of a single space counts as blank. The last two cases show
// class numbers upper-cased and each quote doubled, so 5'' becomes 5''''.
TEST(MaterialRemarkCondition, BuildsOnePartPerClassWithValues) {
  struct Case {
    std::vector<std::tuple<std::string, int, std::string>> values;  // class, field, value
    std::string want;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"A", 1, "x"}, {"A", 3, "y"}, {"B", 1, ""}, {"C", 2, "z"}},
       "((Material_No='A' And F1='x' And F3='y') Or (Material_No='C' And F2='z'))"},
      {{{"A", 1, " "}, {"B", 10, "v"}}, "((Material_No='B' And F10='v'))"},
      {{{"A", 1, ""}}, ""},
      {{{"a", 2, "5'' x"}}, "((Material_No='A' And F2='5'''' x'))"},
      {{{"O'1", 1, "v"}}, "((Material_No='O''1' And F1='v'))"},
  };
  for (const auto& c : cases) {
    RemarkChoiceSet set;
    for (const auto& [klass, field, value] : c.values) {
      // GetIndex returns 0 here for a class not yet added, so each class enters the list once even
      // when it has several values.
      if (set[0].GetIndex(klass) == 0) set[0].AddSql(klass, klass);
      set[field].AddSql(value, klass);
    }
    EXPECT_EQ(BuildRemarkCondition(set), c.want);
  }
}

TEST_F(MaterialPageTest, FirstFillBuildsColumnsInViewOrderWithTenRemarkColumns) {
  auto f = Open(queryPo);
  f->Get<Button>("cmdShow").UserPress();
  ListView& l = *f->MaterialList();
  std::vector<std::string> keys;
  for (int i = 0; i < l.ColumnCount(); ++i) keys.push_back(l.ColumnAt(i).key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"Material_ID", "Material_No", "MatNoShow", "MatNameShow",
                                      "Type", "Specs", "Color", "Unit", "Price", "F1", "F2", "F3",
                                      "F4", "F5", "F6", "F7", "F8", "F9", "F10"}));
  // The id column is kept but has width 0.
  EXPECT_EQ(l.ColumnAt(0).width, 0);
  EXPECT_EQ(l.ColumnAt(2).caption, "物料编号");
  EXPECT_EQ(l.ItemCount(), Count("Select Count(*) From v_Material"));
  EXPECT_TRUE(l.Visible());
  // The first row is selected and handled as clicked: its class is the current one.
  EXPECT_EQ(l.SelectedItem(), 0);
  // The cell may carry padding, hence the trim before comparing.
  EXPECT_EQ(Page(*f).CurrentClassNo(), TrimBlanks(l.CellByKey(0, "Material_No")));
}

TEST_F(MaterialPageTest, EveryFilterListsExactlyTheMatchingMaterials) {
  struct Case {
    const char* name;
    std::function<void(QueryForm&)> act;
    std::string where;
  };
  const Case cases[] = {
      {"category pick",
       [](QueryForm& f) {
         auto& t = f.Get<ComboBox>("cmbType");
         t.UserPick(PickIndex(t, "辅料"));
         f.Get<Button>("cmdShow").UserPress();
       },
       "Material_No In (Select Material_No From m_Material_No Where Type='辅料')"},
      {"class pick", [this](QueryForm& f) { PickClass(f, "T03"); }, "Material_No Like '%T03%'"},
      {"class typed, box left",
       [](QueryForm& f) {
         auto& no = f.Get<ComboBox>("cmbMaterialNo");
         no.SetFocus();
         no.UserType("F0");
         f.Get<TextBox>("txtMatNoShow").SetFocus();
       },
       "Material_No Like '%F0%'"},
      {"material code",
       [](QueryForm& f) {
         f.Get<TextBox>("txtMatNoShow").UserType("-100");
         f.Get<Button>("cmdShow").UserPress();
       },
       "MatNoShow Like '%-100%'"},
      {"code with a quote",
       [](QueryForm& f) {
         f.Get<TextBox>("txtMatNoShow").UserType("x'");
         f.Get<Button>("cmdShow").UserPress();
       },
       "MatNoShow Like '%x''%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh form for each case keeps one filter from leaking into the next.
    auto f = Open(queryPo);
    c.act(*f);
    EXPECT_EQ(ListedIds(*f), Ids(c.where));
    // The streamed message is only evaluated when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().text;
  }
}

TEST_F(MaterialPageTest, RemarkValueFiltersTheListAndIsKeptPerClass) {
  auto f = Open(queryPo);
  PickClass(*f, "T03");  // 缝线备注: 支数, 颜色, 材质
  EXPECT_EQ(ShownRemarkTitles(*f), (std::vector<std::string>{"支数:", "颜色:", "材质:"}));
  // The second box of the array, which holds the F2 values.
  auto& box = f->Get<ComboBox>("cmbF", 1);
  // The box lists the distinct upper-cased values of the listed materials of the class.
  std::set<std::string> want;
  db::Recordset rs = ctx.Connection().Open("Select F2 From m_Material Where Material_No='T03'");
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    if (!rs.Get(0).IsNull() && !TrimBlanks(rs.Get(0).AsText()).empty())
      want.insert(AsciiUpper(TrimBlanks(rs.Get(0).AsText())));
  EXPECT_EQ(std::set<std::string>(box.Items().begin(), box.Items().end()), want);
  // Equal counts with the set show the box holds no duplicate values.
  EXPECT_EQ(static_cast<size_t>(box.ListCount()), want.size());
  // At least two values, so picking one has to narrow the list.
  ASSERT_GT(box.ListCount(), 1);
  std::string value = box.List(0);
  box.SetFocus();
  box.UserPick(0);
  f->Get<Button>("cmdShow").SetFocus();  // the box loses the focus: the value is stored
  f->Get<Button>("cmdShow").UserPress();
  EXPECT_EQ(ListedIds(*f), Ids("Material_No='T03' And F2='" + value + "'"));
  // The refresh's click on the first row keeps the boxes and shows the stored value.
  EXPECT_EQ(box.Text(), value);
  EXPECT_TRUE(box.Visible());
}

TEST_F(MaterialPageTest, ClassesWithoutTitlesOrDescriptionHideTheRemarkBoxes) {
  struct Case {
    const char* klass;
    size_t shown;
  };
  // FAB titles ten fields, LIN five; GEN titles none; MISC has no description; X99 is no class.
  const Case cases[] = {{"F01", 10}, {"F04", 5}, {"O01", 0}, {"O02", 0}, {"X99", 0}};
  auto f = Open(queryPo);
  f->Get<Button>("cmdShow").UserPress();
  ListView& l = *f->MaterialList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.klass);
    int row = -1;
    // The scan stops at the first row of the class.
    for (int i = 0; i < l.ItemCount() && row < 0; ++i)
      if (l.CellByKey(i, "Material_No") == c.klass) row = i;
    ASSERT_GE(row, 0);
    // Clicking a row makes its class current and shows or hides the boxes for it.
    l.UserClickItem(row);
    EXPECT_EQ(ShownRemarkTitles(*f).size(), c.shown);
    EXPECT_EQ(Page(*f).CurrentClassNo(), c.klass);
  }
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(MaterialPageTest, ClearingAndNewChoicesForgetTheCurrentClass) {
  auto f = Open(queryPo);
  PickClass(*f, "T03");
  ASSERT_EQ(ShownRemarkTitles(*f).size(), 3u);
  auto& box = f->Get<ComboBox>("cmbF", 0);
  box.SetFocus();
  box.UserType("X");
  f->Get<TextBox>("txtMatNoShow").SetFocus();
  // The first box maps to index 1 of the choice set, since index 0 holds the classes; the typed
  // value was stored for T03 when the box lost the focus.
  ASSERT_EQ(Page(*f).RemarkChoices()[1].SQL(std::string("T03")), "X");

  f->Get<Button>("cmdClear").UserPress();
  EXPECT_TRUE(ShownRemarkTitles(*f).empty());
  EXPECT_EQ(f->MaterialList()->ItemCount(), 0);
  EXPECT_EQ(Page(*f).CurrentClassNo(), "");
  // Index 0 of the set holds the classes with values; clearing leaves none.
  EXPECT_EQ(Page(*f).RemarkChoices()[0].Count(), 0);
  // The same class listed again shows its boxes again, without the forgotten value.
  f->Get<Button>("cmdShow").UserPress();
  EXPECT_EQ(ShownRemarkTitles(*f).size(), 3u);
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(ListedIds(*f), Ids("Material_No Like '%T03%'"));

  // A category pick empties the list, hides the boxes and offers that category's classes only.
  auto& type = f->Get<ComboBox>("cmbType");
  // The category pick alone empties the list, with no show press.
  type.UserPick(PickIndex(type, "包装"));
  EXPECT_EQ(f->MaterialList()->ItemCount(), 0);
  EXPECT_TRUE(ShownRemarkTitles(*f).empty());
  EXPECT_EQ(Page(*f).CurrentClassNo(), "");
  auto& no = f->Get<ComboBox>("cmbMaterialNo");
  EXPECT_EQ(no.ListCount(), Count("Select Count(*) From m_Material_No Where Type='包装'"));
}

TEST_F(MaterialPageTest, PauseDuringAFillDoesNotReenterThePage) {
  auto f = Open(queryPo);
  Button& clear = f->Get<Button>("cmdClear");
  Button& show = f->Get<Button>("cmdShow");
  // Runs on every pause of the fill, pressing clear and show while it is still going.
  ui.during_pause = [&] {
    clear.UserPress();  // would empty the list in the middle of the refresh
    show.UserPress();   // would start a fill inside the fill
  };
  show.UserPress();
  // Reset before the checks, so nothing else happens on later pauses.
  ui.during_pause = nullptr;
  EXPECT_GT(ui.pauses, 0);
  // A full list and a current class show that neither the nested clear nor the nested show took
  // effect.
  EXPECT_EQ(f->MaterialList()->ItemCount(), Count("Select Count(*) From v_Material"));
  EXPECT_FALSE(Page(*f).CurrentClassNo().empty());
}

// Ticks reach the statement through the temporary table; the result holds only their rows, and
// laying the result out forgets the page's current class.
TEST_F(MaterialPageTest, ScriptTicksMaterialsAndGetsOnlyTheirRowsOnTwoWindows) {
  // The same script runs on two document windows, each with its own view.
  for (int number : {int(queryPo), int(queryPoAccept)}) {
    SCOPED_TRACE(number);
    auto f = std::make_unique<QueryForm>(*FindDocumentWindow(number), ctx);
    int tab = f->TabOf(PageKind::Material), rules = f->TabOf(PageKind::Rules);
    // The script picks class F01, ticks rows 0 and 2, moves the first rule on the rules tab,
    // confirms and closes the form.
    std::string script = "tab SSTab1 " + std::to_string(tab) +
                         "\n"
                         "pick cmbMaterialNo F01\n"
                         "tick lvw 0\n"
                         "tick lvw 2\n"
                         "tab SSTab1 " +
                         std::to_string(rules) +
                         "\n"
                         "select ctlRules.lstSrc 0\n"
                         "click ctlRules.cmdMove(1)\n"
                         "click cmdOK\n"
                         "close\n";
    const std::string out = RunShown(*f, script);
    ListView& l = *f->MaterialList();
    // The ids of the two ticked rows, joined with a comma for an In list.
    std::string ids = l.CellByKey(0, "Material_ID") + "," + l.CellByKey(2, "Material_ID");
    ASSERT_TRUE(f->Result().ResultRecordset.has_value()) << out;
    db::Recordset rs = f->Result().ResultRecordset->Clone();
    ASSERT_TRUE(rs.HasField("MatNo")) << *f->GetSQL();
    ASSERT_GT(rs.RecordCount(), 0);
    std::set<std::string> seen, ticked;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      seen.insert(std::string(TrimBlanks(rs["MatNo"].AsText())));
    seen.erase("");  // the caption rows of the remark groups
    // The distinct MatNo values the window's own view gives for the ticked ids are what the result
    // must show.
    db::Recordset want = ctx.Connection().Open("Select Distinct MatNo From " +
                                               std::string(FindDocumentWindow(number)->view) +
                                               " Where Material_ID In (" + ids + ")");
    for (want.MoveFirst(); !want.Eof(); want.MoveNext())
      ticked.insert(std::string(TrimBlanks(want.Get(0).AsText())));
    EXPECT_EQ(seen, ticked);
    // The statement reads the ticked ids back from the temporary table.
    EXPECT_NE(f->GetSQL()->find("X.Material_ID In (Select Material_ID From ##A61"),
              std::string::npos);
    EXPECT_EQ(Page(*f).CurrentClassNo(), "");
  }
}

}  // namespace
