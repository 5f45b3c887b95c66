#include "forms/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "forms/headless_ui.h"
#include "forms/test_forms.h"
#include "util/error.h"

using namespace talvex;
using namespace talvex::forms;
using talvex::testing::SampleDialog;

namespace {

// The sample dialog with a list view, a grid and a tool bar; the tab strip's tab 1 can be hidden.
class WideDialog : public SampleDialog {
 public:
  WideDialog() {
    lstAll->AddItem("header");
    lstAll->AddItem("A");
    lstAll->AddItem("B");
    lvw = &Add<ListView>("lvwRows");
    lvw->AddColumn("Code", "编号", 900);
    lvw->AddColumn("Name", "名称", 900);
    lvw->SetCheckBoxes(true);
    lvw->AddItem("1", {"甲"});
    lvw->AddItem("2", {"乙"});
    grid = &Add<Grid>("DBGrid");
    grid->SetRows(3);
    grid->SetCols(4);
    bar = &Add<ToolBar>("tbrMain");
    bar->AddButton({"Export", "导出", "", -1});
    bar->on_button_click = [this](const ToolBar::ToolButton& b) { clicks.push_back(b.key); };
  }
  ListView* lvw;
  Grid* grid;
  ToolBar* bar;
};

struct Outcome {
  std::string error;  // empty: the script ran through
  std::string out;
};

Outcome RunOn(WideDialog& f, const std::string& script) {
  HeadlessUi ui;
  std::ostringstream out;
  ScriptDriver driver(script, ui, out);
  ui.SetDriver(&driver);
  try {
    ui.ShowModal(f, nullptr);
  } catch (const Error& e) {
    return {e.Description(), out.str()};
  }
  return {"", out.str()};
}

}  // namespace

// Every bad line stops the script with its own line number and says what is wrong, before any
// user action of that line runs.
TEST(ScriptDriver, BadLinesFailWithTheirLineNumber) {
  struct Case {
    std::string line;
    std::string says;
  };
  const Case cases[] = {
      {"select lstAll 1 3", "lstAll has no 3 (0 to 2)"},
      {"select lstAll -1", "lstAll has no -1"},
      {"select lstAll 99999999999", "99999999999 is not a whole number"},
      {"tab 42", "SSTab1 has no 42 (0 to 1)"},
      {"tab SSTab1 1", "tab 1 of SSTab1 is hidden"},
      {"tab x", "x is not a whole number"},
      {"cell DBGrid 3 0", "DBGrid (rows) has no 3 (0 to 2)"},
      {"cell DBGrid 1 4", "DBGrid (columns) has no 4 (0 to 3)"},
      {"cell DBGrid 1", "cell: a number is missing"},
      {"tick lvwRows 2", "lvwRows has no 2 (0 to 1)"},
      {"item lvwRows 5", "lvwRows has no 5"},
      {"column lvwRows 2", "lvwRows (columns) has no 2"},
      {"button tbrMain 1", "tbrMain has no 1 (0 to 0)"},
      {"pick cmbType 7", "no item 7 in cmbType"},
      {"pick cmbType 99999999999", "no item 99999999999 in cmbType"},
      {"key txtName 1e3", "1e3 is not a whole number"},
      {"check chkSelect(9) 1", "no control chkSelect(9) on frmSample"},
      {"tick cmbType 0", "cmbType is a combobox, which has no tick"},
      {"frobnicate", "unknown command frobnicate"},
      {"answer maybe", "answer: yes, no, ok, cancel or retry"},
      {"range DBGrid 1 1 3 1", "DBGrid (rows) has no 3 (0 to 2)"},
      {"range DBGrid 1 1 2", "range: a number is missing"},
      {"rows DBGrid 1 5", "DBGrid (rows) has no 5 (0 to 2)"},
      {"copy lvwRows", "lvwRows is a listview, which has no copy"},
      {"find DBGrid PO", "find: DBGrid has no find bar"},
      {"totals DBGrid", "totals: DBGrid shows no totals row"},
      {"print-pdf DBGrid", "print-pdf: a file name is missing"},
      {"print-pdf DBGrid /tmp/x.pdf", "print-pdf: DBGrid has nothing to print"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WideDialog f;
    f.strip->SetTabVisible(1, false);
    f.lstAll->SetContainer(f.strip, 0);  // within reach, so that its lines are checked
    Outcome r = RunOn(f, "# line 1\ncaption\n" + c.line + "\nprint not reached\n");
    EXPECT_EQ(r.error.rfind("line 3: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(r.out, "物料查询\n");  // the line after the failure did not run
    EXPECT_TRUE(f.lstAll->SelectedIndexes().empty());
    EXPECT_EQ(f.strip->Tab(), 0);
    EXPECT_EQ(f.grid->Row(), 1);
    EXPECT_FALSE(f.lvw->ItemAt(0).checked || f.lvw->ItemAt(1).checked);
    EXPECT_TRUE(f.clicks.empty());
  }
}

TEST(ScriptDriver, TheLastLineAndCellAreAccepted) {
  WideDialog f;
  Outcome r = RunOn(f,
                    "tab SSTab1 1\nselect lstAll 0 2\ncell DBGrid 2 3\ntick lvwRows 1\n"
                    "button tbrMain 0\nselect lstAll\nclose\n");
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(f.lstAll->SelectedIndexes().empty());  // "select NAME" clears
  EXPECT_EQ(f.strip->Tab(), 1);
  EXPECT_EQ(f.grid->Row(), 2);
  EXPECT_EQ(f.grid->Col(), 3);
  EXPECT_TRUE(f.lvw->ItemAt(1).checked);
  EXPECT_EQ(f.clicks, std::vector<std::string>{"Export"});
}

// A line that acts on a control a person could not reach (disabled or hidden, itself or a
// container; on a tab page that is not shown) fails and stops the script, naming the control and
// its state, before anything of it runs. Reading such a control is no action.
TEST(ScriptDriver, ActionsOnDisabledOrHiddenControlsFail) {
  struct Case {
    std::string line;
    std::function<void(WideDialog&)> set_up;
    std::string says;
  };
  auto disable = [](const std::string& name) {
    return [name](WideDialog& f) { f.FindByFullName(name)->SetEnabled(false); };
  };
  auto hide = [](const std::string& name) {
    return [name](WideDialog& f) { f.FindByFullName(name)->SetVisible(false); };
  };
  auto nothing = [](WideDialog&) {};
  const Case cases[] = {
      {"click cmdOK", disable("cmdOK"), "click: cmdOK is disabled"},
      {"click cmdOK", hide("cmdOK"), "click: cmdOK is hidden"},
      {"key cmdCancel 13", disable("cmdCancel"), "key: cmdCancel is disabled"},
      {"check chkSelect(1) 1", disable("chkSelect(1)"), "check: chkSelect(1) is disabled"},
      {"text txtName 纽扣", disable("SSTab1"),
       "text: txtName is disabled (in SSTab1, which is disabled)"},
      {"pick cmbType 0", hide("SSTab1"), "pick: cmbType is hidden (in SSTab1, which is hidden)"},
      {"select lstAll 1", nothing, "select: lstAll is hidden (on tab 1 of SSTab1, tab 0 is shown)"},
      {"dblclick lstAll", nothing, "dblclick: lstAll is hidden (on tab 1 of SSTab1"},
      {"focus lstAll", nothing, "focus: lstAll is hidden (on tab 1 of SSTab1"},
      {"tab 1", disable("SSTab1"), "tab: SSTab1 is disabled"},
      {"tab SSTab1 1", hide("SSTab1"), "tab: SSTab1 is hidden"},
      {"tick lvwRows 0", disable("lvwRows"), "tick: lvwRows is disabled"},
      {"item lvwRows 0", hide("lvwRows"), "item: lvwRows is hidden"},
      {"column lvwRows 0", disable("lvwRows"), "column: lvwRows is disabled"},
      {"button tbrMain 0", disable("tbrMain"), "button: tbrMain is disabled"},
      {"cell DBGrid 1 1", hide("DBGrid"), "cell: DBGrid is hidden"},
      {"range DBGrid 1 1 2 2", disable("DBGrid"), "range: DBGrid is disabled"},
      {"rows DBGrid 1", disable("DBGrid"), "rows: DBGrid is disabled"},
      {"copy DBGrid", hide("DBGrid"), "copy: DBGrid is hidden"},
      {"find DBGrid x", disable("DBGrid"), "find: DBGrid is disabled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WideDialog f;
    f.cmbType->AddItem("面料");
    c.set_up(f);
    Outcome r = RunOn(f, "caption\n" + c.line + "\nprint not reached\n");
    EXPECT_EQ(r.error.rfind("line 2: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_EQ(r.out, "物料查询\n");
    EXPECT_TRUE(f.clicks.empty());
    EXPECT_EQ(f.txtName->Text(), "");
    EXPECT_EQ(f.cmbType->ListIndex(), -1);
    EXPECT_TRUE(f.lstAll->SelectedIndexes().empty());
    EXPECT_EQ(f.strip->Tab(), 0);
    EXPECT_EQ(f.grid->Row(), 1);
  }
  // What a script reads of a hidden or disabled control it may read.
  WideDialog f;
  f.grid->SetEnabled(false);
  Outcome r = RunOn(f, "dump lstAll\ndump DBGrid\nclose\n");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.out.substr(0, 9), "header\nA\n");
}

// A line that fails in a window opened by another line fails the script even when the opening
// window's handler catches the error and shows it as a message (as the result's preview does):
// the script stops there and the caller gets the failing line.
TEST(ScriptDriver, AFailureInAWindowOpenedFromAnotherEndsTheScript) {
  for (bool nested_twice : {false, true}) {
    SCOPED_TRACE(nested_twice);
    HeadlessUi ui;
    std::ostringstream out;
    WideDialog outer;
    int opened = 0;
    std::function<void()> open_inner = [&] {
      ++opened;
      WideDialog inner;
      inner.cmdOK->SetEnabled(false);
      if (nested_twice && opened == 1) inner.cmdCancel->on_click = open_inner;
      try {
        ui.ShowModal(inner, &outer);
      } catch (const Error& e) {
        ui.MsgBox(e.Description());
      }
    };
    outer.cmdOK->on_click = open_inner;
    ScriptDriver driver(nested_twice ? "click cmdOK\nclick cmdCancel\nclick cmdOK\nprint no\n"
                                     : "click cmdOK\nclick cmdOK\nprint no\nclose\n",
                        ui, out);
    ui.SetDriver(&driver);
    std::string error;
    try {
      ui.ShowModal(outer, nullptr);
    } catch (const Error& e) {
      error = e.Description();
    }
    std::string line = nested_twice ? "3" : "2";
    EXPECT_EQ(error, "line " + line + ": click: cmdOK is disabled");
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(outer.Closed());
    // The window's handler did see the error and showed it; the script did not go on.
    ASSERT_EQ(ui.Messages().size(), nested_twice ? 2u : 1u);
    EXPECT_EQ(ui.Messages()[0].text, error);
  }
}

// A handler's own error reaches the caller with the line that caused it.
TEST(ScriptDriver, HandlerErrorsNameTheLine) {
  WideDialog f;
  f.cmdOK->on_click = [] { throw Error(91, "frmSample.cmdOK_Click", "没有数据库连接"); };
  Outcome r = RunOn(f, "text txtName x\n\nclick cmdOK\n");
  EXPECT_EQ(r.error, "line 3: 没有数据库连接");
}

// Any other exception a handler lets escape stops the script on its line as the library's error;
// it never reaches the host as a foreign exception.
TEST(ScriptDriver, ForeignExceptionsOfHandlersBecomeTheLibrarysError) {
  WideDialog f;
  f.cmdOK->on_click = [] { throw std::out_of_range("vector::at"); };
  Outcome r = RunOn(f, "click cmdOK\n");
  EXPECT_EQ(r.error, "line 1: vector::at");
  WideDialog g;
  g.cmdOK->on_click = [] { throw 42; };
  EXPECT_EQ(RunOn(g, "print x\nclick cmdOK\n").error, "line 2: 未知错误");
}

TEST(ScriptDriver, CommandScopes) {
  HeadlessUi ui;
  std::ostringstream out;
  int opened = 0;
  ScriptDriver driver("print a\\tb\nhostcmd\nanswer yes\nclick cmdOK\n", ui, out);
  driver.AddCommand({"hostcmd", "", "a host's command", ScriptCommand::Scope::kHost,
                     [&](ScriptLine&) { ++opened; }});
  try {
    driver.Run();
    FAIL() << "a form command ran without a form";
  } catch (const Error& e) {
    EXPECT_EQ(e.Description(), "line 4: no window is open for: click cmdOK");
  }
  EXPECT_EQ(out.str(), "a\tb\n");
  EXPECT_EQ(opened, 1);

  // A host's command inside a window is refused.
  WideDialog f;
  ScriptDriver inside("hostcmd\n", ui, out);
  inside.AddCommand(
      {"hostcmd", "", "", ScriptCommand::Scope::kHost, [&](ScriptLine&) { ++opened; }});
  ui.SetDriver(&inside);
  EXPECT_THROW(ui.ShowModal(f, nullptr), Error);
  EXPECT_EQ(opened, 1);
}

TEST(ScriptDriver, CommandTableListsEveryCommandOnce) {
  HeadlessUi ui;
  std::ostringstream out;
  ScriptDriver driver("", ui, out);
  driver.AddCommand({"open", "N", "opens a | b", ScriptCommand::Scope::kHost, nullptr});
  driver.AddCommand({"print", "TEXT", "prints it", ScriptCommand::Scope::kAnywhere, nullptr});
  std::string table = driver.CommandTable();
  std::istringstream rows(table);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "| command | does |");
  std::getline(rows, row);
  EXPECT_EQ(row, "|---|---|");
  std::vector<std::string> seen;
  while (std::getline(rows, row)) {
    ASSERT_EQ(row.rfind("| `", 0), 0u) << row;
    seen.push_back(row.substr(3, row.find_first_of(" `", 3) - 3));
  }
  ASSERT_EQ(seen.size(), driver.Commands().size());
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], driver.Commands()[i].name);
  // The replaced "print" keeps its place; the pipe of a help text is escaped for Markdown.
  EXPECT_NE(table.find("| `print TEXT` | prints it |"), std::string::npos);
  EXPECT_NE(table.find("| `open N` | opens a \\| b |"), std::string::npos);
  EXPECT_NE(table.find("| `check NAME 0\\|1` |"), std::string::npos);
  EXPECT_EQ(seen.back(), "open");
}

// A command that acts on a control that takes the focus moves the focus there first, so the box
// the user leaves runs its lost-focus handling before the action; tabs and tool bar buttons take
// no focus.
TEST(ScriptDriver, ActionsMoveTheFocusAsAClickDoes) {
  struct Case {
    std::string line;
    std::string focus;  // the control that has the focus afterwards
  };
  const Case cases[] = {
      {"click chkSelect(1)", "chkSelect(1)"},
      {"check chkSelect(2) 1", "chkSelect(2)"},
      {"text cmbType 面料", "cmbType"},
      {"pick cmbType 1", "cmbType"},
      {"item lvwRows 1", "lvwRows"},
      {"tick lvwRows 0", "lvwRows"},
      {"dblclick lvwRows", "lvwRows"},
      {"cell DBGrid 1 1", "DBGrid"},
      {"key DBGrid 46", "DBGrid"},
      {"column lvwRows 0", "lvwRows"},
      {"button tbrMain 0", "txtName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WideDialog f;
    f.cmbType->AddItem("面料");
    f.cmbType->AddItem("辅料");
    Outcome r = RunOn(f, "focus txtName\n" + c.line + "\n");
    ASSERT_EQ(r.error, "");
    ASSERT_NE(f.FocusedControl(), nullptr);
    EXPECT_EQ(f.FocusedControl()->FullName(), c.focus);
    bool left = c.focus != "txtName";
    EXPECT_EQ(std::count(f.clicks.begin(), f.clicks.end(), "txtName.LostFocus"), left ? 1 : 0);
    // The lost focus comes before whatever the action raised.
    if (left) {
      ASSERT_FALSE(f.clicks.empty());
      EXPECT_EQ(f.clicks.front(), "txtName.LostFocus");
    }
  }
}

// "text" types as a person does: into the box that has the focus, so moving on later runs the
// box's lost-focus handling, as in the Qt view.
TEST(ScriptDriver, TypedTextLosesTheFocusWhenTheUserMovesOn) {
  WideDialog f;
  Outcome r = RunOn(f, "text txtName 纽扣\nclick chkSelect(0)\n");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(f.clicks,
            (std::vector<std::string>{"txtName.Change", "txtName.LostFocus", "chkSelect(0)"}));
}

// "controls" lists every control in control order with its kind, caption and state.
TEST(ScriptDriver, ControlsListKindCaptionAndState) {
  WideDialog f;
  f.cmbType->AddItem("面料");
  f.cmdOK->SetEnabled(false);
  f.Get<CheckBox>("chkSelect", 2).SetValue(1);
  Outcome r = RunOn(f, "text txtName 纽扣\ncontrols\n");
  ASSERT_EQ(r.error, "");
  std::istringstream lines(r.out);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 2 + f.Controls().size());
  EXPECT_EQ(rows[0], "# frmSample\t物料查询");
  EXPECT_EQ(rows[1], "# name\tkind\tcaption\tstate");
  for (size_t i = 0; i < f.Controls().size(); ++i)
    EXPECT_EQ(rows[2 + i].substr(0, rows[2 + i].find('\t')), f.Controls()[i]->FullName());
  auto row_of = [&](const std::string& name) {
    for (const auto& row : rows)
      if (row.rfind(name + "\t", 0) == 0) return row;
    return std::string();
  };
  const std::pair<std::string, std::string> expected[] = {
      {"SSTab1", "SSTab1\tsstab\t条件|结果\tenabled shown tab=0"},
      {"txtName", "txtName\ttextbox\t\tenabled shown tab=SSTab1:0 focus text=\"纽扣\""},
      {"cmbType", "cmbType\tcombobox\t\tenabled shown tab=SSTab1:0 text=\"\" items=1 index=-1"},
      {"chkSelect(2)", "chkSelect(2)\tcheckbox\t选项2\tenabled shown tab=SSTab1:0 value=1"},
      {"lstAll", "lstAll\tlistbox\t\tenabled hidden tab=SSTab1:1 items=3 selected="},
      {"cmdOK", "cmdOK\tcommandbutton\t确定(&O)\tdisabled shown default"},
      {"cmdCancel", "cmdCancel\tcommandbutton\t取消(&C)\tenabled shown cancel"},
      {"lvwRows", "lvwRows\tlistview\t编号|名称\tenabled shown items=2 selected=-1 checked=0"},
      {"DBGrid", "DBGrid\tmshflexgrid\t\tenabled shown rows=3 cols=4 cell=1,1"},
      {"tbrMain", "tbrMain\ttoolbar\t导出\tenabled shown"},
  };
  for (const auto& [name, row] : expected) EXPECT_EQ(row_of(name), row);
}
