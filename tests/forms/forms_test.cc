#include <gtest/gtest.h>

#include <sstream>

#include "forms/headless_ui.h"
#include "forms/script.h"
#include "forms/test_forms.h"
#include "util/error.h"

using namespace talvex;
using namespace talvex::forms;
using talvex::testing::SampleDialog;

TEST(Forms, UserActionsRaiseEventsCodeChangesDoNot) {
  HeadlessUi ui;
  SampleDialog f;
  f.SetUi(&ui);
  f.Get<CheckBox>("chkSelect", 1).UserToggle();
  f.Get<CheckBox>("chkSelect", 2).SetValue(1);  // by code: no Click
  EXPECT_EQ(f.clicks, (std::vector<std::string>{"chkSelect(1)"}));
  EXPECT_EQ(f.Get<CheckBox>("CHKSELECT", 2).Value(), 1);
  f.clicks.clear();
  f.txtName->SetText("布");  // an assigned text raises Change
  f.txtName->SetText("布");  // the same text: nothing
  f.cmbType->AddItem("面料");
  f.cmbType->AddItem("辅料");
  f.cmbType->SetListIndex(0);  // by code: nothing
  f.cmbType->UserPick(1);
  EXPECT_EQ(f.clicks, (std::vector<std::string>{"txtName.Change", "cmbType.Click:辅料"}));
  EXPECT_EQ(f.cmbType->ListIndex(), 1);
  // Disabled controls ignore the user.
  f.cmdOK->SetEnabled(false);
  f.cmdOK->UserPress();
  EXPECT_TRUE(ui.Messages().empty());
  // Control arrays and full names.
  EXPECT_EQ(f.FindByFullName("chkSelect(2)"), &f.Get<CheckBox>("chkSelect", 2));
  EXPECT_EQ(f.FindByFullName("chkSelect"), nullptr);
  EXPECT_EQ(f.FindByFullName("chkSelect(x)"), nullptr);
}

TEST(Forms, EnterEscapeAndFocusFollowTheControlOrder) {
  HeadlessUi ui;
  SampleDialog f;
  f.SetUi(&ui);
  f.txtName->SetFocus();
  f.txtName->UserKeyDown(kKeyReturn);  // the handler moves on
  EXPECT_EQ(f.FocusedControl(), f.cmbType);
  EXPECT_EQ(f.clicks.back(), "txtName.LostFocus");
  EXPECT_TRUE(ui.Messages().empty());  // the handler took the key: OK was not pressed
  f.cmbType->UserKeyDown(kKeyTab);
  EXPECT_EQ(f.FocusedControl()->FullName(), "chkSelect(0)");
  // Controls of a hidden tab page are skipped.
  f.Get<CheckBox>("chkSelect", 2).SetFocus();
  f.MoveFocusNext();
  EXPECT_EQ(f.FocusedControl(), f.cmdOK);
  // Enter in a control without a handler presses the default button; Esc the cancel button.
  ui.QueueAnswer(MsgResult::No);
  f.Get<CheckBox>("chkSelect", 0).UserKeyDown(kKeyReturn);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, kDefaultTitle);
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Question);
  EXPECT_FALSE(f.answered_yes);
  f.cmbType->UserKeyDown(kKeyEscape);
  EXPECT_TRUE(f.Closed());
}

TEST(Forms, TabStripPagesShowTheirControls) {
  SampleDialog f;
  EXPECT_TRUE(f.txtName->Shown());
  EXPECT_FALSE(f.lstAll->Shown());
  f.strip->UserSelectTab(1);
  EXPECT_FALSE(f.txtName->Shown());
  EXPECT_TRUE(f.lstAll->Shown());
  f.strip->SetTabVisible(1, false);  // hiding the current tab moves on
  EXPECT_EQ(f.strip->Tab(), 0);
  f.strip->UserSelectTab(1);  // a hidden tab cannot be picked
  EXPECT_EQ(f.strip->Tab(), 0);
}

TEST(Forms, ListsGridsAndListViews) {
  SampleDialog f;
  for (const char* s : {"header", "PO-001", "PO-002", "PO-003"}) f.lstAll->AddItem(s);
  f.lstAll->UserSelect({1, 3});
  EXPECT_EQ(f.lstAll->SelectedIndexes(), (std::vector<int>{1, 3}));
  f.lstAll->RemoveItem(1);
  EXPECT_EQ(f.lstAll->SelectedIndexes(), (std::vector<int>{2}));
  EXPECT_EQ(DumpControl(*f.lstAll), "header\nPO-002\n*PO-003\n");
  EXPECT_THROW(f.lstAll->List(9), talvex::Error);

  auto& grid = f.Add<Grid>("DBGrid");
  grid.SetCols(3);
  grid.SetRows(3);
  grid.SetTextMatrix(0, 1, "采购单号");
  grid.SetTextMatrix(2, 2, "12.5");
  grid.SetCols(2);  // cells that remain are kept
  EXPECT_EQ(grid.TextMatrix(0, 1), "采购单号");
  EXPECT_THROW(grid.TextMatrix(2, 2), talvex::Error);
  int changes = 0;
  grid.on_row_col_change = [&] { ++changes; };
  grid.UserSelectCell(2, 1);
  grid.UserSelectCell(2, 1);
  EXPECT_EQ(changes, 1);

  auto& lv = f.Add<ListView>("lvw");
  lv.SetCheckBoxes(true);
  lv.AddColumn("MatNoShow", "物料编号", 1200);
  lv.AddColumn("Material_ID", "", 0);
  lv.AddItem("F01-1002", {"12"});
  lv.AddItem("F01-1001", {"11"});
  int checked = -1;
  lv.on_item_check = [&](int i) { checked = i; };
  lv.UserCheckItem(1, true);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(lv.CellByKey(1, "material_id"), "11");
  lv.SortBy(0, false);
  EXPECT_EQ(lv.ItemAt(0).text, "F01-1001");
  EXPECT_TRUE(lv.ItemAt(0).checked);
  EXPECT_EQ(lv.CellByKey(0, "nope"), "");
}

TEST(Forms, ModalShowNestsAndTakesScriptedAnswers) {
  HeadlessUi ui;
  SampleDialog outer;
  std::vector<std::string> seen;
  ui.on_show = [&](Form& f) {
    seen.push_back(std::to_string(ui.ShownForms().size()));
    if (&f == &outer) {
      SampleDialog inner;
      ui.ShowModal(inner, &outer);  // a nested modal window over the outer one
      EXPECT_TRUE(inner.Closed());
      ui.QueueAnswer(MsgResult::Yes);
      outer.cmdOK->UserPress();
    }
    seen.push_back("/" + std::to_string(ui.ShownForms().size()));
  };
  ui.ShowModal(outer, nullptr);
  EXPECT_TRUE(outer.answered_yes);
  EXPECT_TRUE(outer.Closed());
  EXPECT_TRUE(ui.ShownForms().empty());
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "/2", "/1"}));
  {
    PointerGuard g(ui, kPointerHourglass);
    EXPECT_EQ(ui.MousePointer(), kPointerHourglass);
  }
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
}

TEST(Forms, ScriptDriverRunsFormsThroughUserActions) {
  HeadlessUi ui;
  std::ostringstream out;
  ScriptDriver script(R"(# a small session
text txtName 梭织 面料
pick cmbType 辅
check chkSelect(2) 1
tab 1
select lstAll 1 2
dump lstAll
sql
answer no
click cmdOK
expect 是否继续
expect-none
close
)",
                      ui, out);
  ui.SetDriver(&script);
  SampleDialog f;
  f.cmbType->AddItem("面料");
  f.cmbType->AddItem("辅料");
  f.lstAll->AddItem("header");
  f.lstAll->AddItem("A");
  f.lstAll->AddItem("B");
  ui.ShowModal(f, nullptr);
  EXPECT_TRUE(script.AtEnd());
  EXPECT_EQ(f.txtName->Text(), "梭织 面料");
  EXPECT_EQ(f.cmbType->Text(), "辅料");
  EXPECT_EQ(f.Get<CheckBox>("chkSelect", 2).Value(), 1);
  EXPECT_FALSE(f.answered_yes);
  EXPECT_EQ(out.str(), "header\n*A\n*B\nSelect * From v_Material Where Name Like '%梭织 面料%'\n");

  // A failing command names its line.
  HeadlessUi ui2;
  std::ostringstream out2;
  ScriptDriver bad("text txtName x\nclick cmdNope\n", ui2, out2);
  ui2.SetDriver(&bad);
  SampleDialog g;
  try {
    ui2.ShowModal(g, nullptr);
    FAIL() << "no error";
  } catch (const talvex::Error& e) {
    EXPECT_NE(e.Description().find("line 2"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("cmdNope"), std::string::npos);
  }
  EXPECT_TRUE(g.Closed());
  ScriptDriver expect_fail("expect 没有", ui2, out2);
  EXPECT_THROW(expect_fail.Run(), talvex::Error);
}

// Ctrl+Tab / Ctrl+PgDn show the next visible page, Ctrl+Shift+Tab / Ctrl+PgUp the previous one,
// round the ends; the tab strip takes the focus, so that Tab enters the page from there.
TEST(Forms, PageKeysStepThroughTheVisibleTabs) {
  HeadlessUi ui;
  SampleDialog f;
  f.SetUi(&ui);
  f.strip->SetTabs(4);
  f.strip->SetTabVisible(2, false);
  int clicks = 0;
  f.strip->on_click = [&] { ++clicks; };
  f.txtName->SetFocus();
  const struct {
    int key, shift, tab;
  } steps[] = {
      {kKeyTab, kCtrlMask, 1},
      {kKeyPageDown, kCtrlMask, 3},  // the hidden page 2 is passed over
      {kKeyTab, kCtrlMask, 0},       // round the end
      {kKeyTab, kCtrlMask | kShiftMask, 3},
      {kKeyPageUp, kCtrlMask, 1},
      {kKeyPageUp, kCtrlMask, 0},
  };
  for (const auto& s : steps) {
    f.FocusedControl()->UserKeyDown(s.key, s.shift);
    EXPECT_EQ(f.strip->Tab(), s.tab) << s.key << "/" << s.shift;
    EXPECT_EQ(f.FocusedControl(), f.strip);
  }
  EXPECT_EQ(clicks, 6);
  // From the strip Tab enters the page; PgDn without Ctrl, Tab alone do not switch pages.
  f.strip->UserKeyDown(kKeyTab);
  EXPECT_EQ(f.FocusedControl(), f.txtName);
  f.txtName->UserKeyDown(kKeyPageDown);
  EXPECT_EQ(f.strip->Tab(), 0);
  // A disabled strip stays where it is.
  f.strip->SetEnabled(false);
  f.txtName->UserKeyDown(kKeyTab, kCtrlMask);
  EXPECT_EQ(f.strip->Tab(), 0);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST(Forms, KeyboardHelpNamesTheWindowsKeys) {
  SampleDialog f;
  std::string help = KeyboardHelp(f, {"Enter：下一个输入项"});
  for (const char* want :
       {"Ctrl+Tab 或 Ctrl+PgDn：下一页", "Ctrl+Shift+Tab 或 Ctrl+PgUp：上一页",
        "Enter：下一个输入项", "Alt+O：确定", "Alt+C：取消", "Esc：取消（关闭窗口）"})
    EXPECT_NE(help.find(want), std::string::npos) << want << "\n" << help;
  f.cmdCancel->SetVisible(false);
  EXPECT_EQ(KeyboardHelp(f).find("Esc"), std::string::npos);
  forms::Form plain("frmPlain");
  EXPECT_EQ(KeyboardHelp(plain).find("Ctrl+Tab"), std::string::npos);
}

// Captions that share an access key where they show together are named together; on pages that
// never show together they do not clash. A tool bar button's key is named with its tip.
TEST(Forms, KeyboardHelpNamesSharedAccessKeys) {
  SampleDialog f;
  f.Get<CheckBox>("chkSelect", 0).SetCaption("&C.审核日期");  // page 0, with 取消(&C)
  f.Get<CheckBox>("chkSelect", 1).SetCaption("&R.刷新");      // page 0
  auto& other = f.Add<CheckBox>("chkOther");
  other.SetCaption("&R.重算");
  other.SetContainer(f.strip, 1);  // page 1: never with 刷新
  auto& bar = f.Add<ToolBar>("Toolbar1");
  bar.AddButton({"Zoom", "&Zoom", "放大显示", -1});
  std::string help = KeyboardHelp(f);
  const struct {
    const char* text;
    bool named;
  } cases[] = {
      {"Alt+C：C.审核日期、取消 共用", true},
      {"Alt+R：", false},
      {"Alt+Z：Zoom（放大显示）", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(help.find(c.text) != std::string::npos, c.named) << c.text << "\n" << help;
  // A page hidden for good takes its captions out of the help.
  f.strip->SetTabVisible(0, false);
  EXPECT_EQ(KeyboardHelp(f).find("C.审核日期"), std::string::npos);
}

TEST(Forms, ScriptKeysCarryTheirShiftState) {
  HeadlessUi ui;
  std::ostringstream out;
  ScriptDriver script("focus txtName\nkey txtName 34 2\nkey SSTab1 9 3\nkey SSTab1 9 2\nclose\n",
                      ui, out);
  ui.SetDriver(&script);
  SampleDialog f;
  std::vector<int> tabs;
  f.strip->on_click = [&] { tabs.push_back(f.strip->Tab()); };
  ui.ShowModal(f, nullptr);
  EXPECT_TRUE(script.AtEnd());
  EXPECT_EQ(tabs, (std::vector<int>{1, 0, 1}));
}

// Dates as clerks type them: the usual forms give that day, anything else is no date at all (a
// day the calendar does not have included).
TEST(Forms, TypedDatesInTheUsualForms) {
  DateTime today;
  today.year = 2026, today.month = 12, today.day = 14;
  struct Case {
    const char* typed;
    const char* date;  // "" when refused
  } cases[] = {
      {"2026-10-01", "2026-10-01"},
      {"2026/10/01", "2026-10-01"},
      {"20261001", "2026-10-01"},
      {"10-01", "2026-10-01"},
      {"10/01", "2026-10-01"},
      {" 2026-1-5 ", "2026-01-05"},
      {"2026.10.01", "2026-10-01"},
      {"2024-02-29", "2024-02-29"},
      {"2-29", ""},
      {"2026-02-29", ""},
      {"2026-13-01", ""},
      {"2026-04-31", ""},
      {"20261301", ""},
      {"2026-10-00", ""},
      {"2026-10/01", ""},
      {"2026--10-01", ""},
      {"-10-01", ""},
      {"2026-10-", ""},
      {"2026", ""},
      {"261001", ""},
      {"2026-10-01x", ""},
      {"十月一日", ""},
      {"", ""},
      {"1752-12-31", ""},
      {"202610011", ""},
      {"10-001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto d = ParseTypedDate(c.typed, today);
    EXPECT_EQ(d ? d->FormatDate() : "", c.date);
    if (d) {
      EXPECT_FALSE(d->HasTime());
    }
  }
}

// A typed date is taken as the user's own change; one that is no date is refused with a message
// and the date stays as it was; an empty box and a disabled picker change nothing.
TEST(Forms, ATypedDateThatIsNoDateIsRefusedAndTheOldDateKept) {
  HeadlessUi ui;
  SampleDialog f;
  f.SetUi(&ui);
  auto& picker = f.Add<DatePicker>("dpkBegin", 0);
  int changes = 0;
  picker.on_change = [&] { ++changes; };
  DateTime start = *DateTime::Parse("2025-03-09");
  picker.SetValue(start);

  EXPECT_TRUE(picker.UserTypeDate("2026/10/01"));
  EXPECT_EQ(picker.Value().FormatDate(), "2026-10-01");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(picker.UserTypeDate("20261001"));  // the same day: no change
  EXPECT_EQ(changes, 1);

  for (const char* bad : {"2026-02-30", "2026-10-01-", "abc"}) {
    SCOPED_TRACE(bad);
    ui.ClearMessages();
    EXPECT_FALSE(picker.UserTypeDate(bad));
    EXPECT_EQ(picker.Value().FormatDate(), "2026-10-01");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(std::string("“") + bad + "”不是有效的日期"),
              std::string::npos)
        << ui.Messages()[0].text;
  }
  EXPECT_EQ(changes, 1);

  ui.ClearMessages();
  EXPECT_FALSE(picker.UserTypeDate("  "));
  picker.SetEnabled(false);
  EXPECT_FALSE(picker.UserTypeDate("2026-11-01"));
  EXPECT_EQ(picker.Value().FormatDate(), "2026-10-01");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(changes, 1);

  // The script types as the user does.
  picker.SetEnabled(true);
  std::ostringstream out;
  ScriptDriver driver("type-date dpkBegin(0) 12/31\ntype-date dpkBegin(0) 2-30\nexpect 2-30\n", ui,
                      out);
  ui.SetDriver(&driver);
  ui.ShowModal(f, nullptr);
  EXPECT_TRUE(driver.AtEnd());
  EXPECT_EQ(picker.Value().month, 12);
  EXPECT_EQ(picker.Value().day, 31);
}
