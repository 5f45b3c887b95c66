// Saved condition sets (方案) on the windows of the sample database, driven by script commands as
// a user drives them: each kind of condition page comes back as it was saved, dates follow today,
// what no longer exists is reported, and a damaged store file is reported and left alone.
#include "query/frame/saved_sets.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

#include "common/condition_sets.h"
#include "common/conditions.h"
#include "forms/script.h"
#include "host/modules.h"
#include "query/frame/catalog.h"
#include "query/frame/frm_condition_sets.h"
#include "query/frame/query_form.h"
#include "query/windows/prod_window.h"
#include "support/lock_holder.h"
#include "support/window_fixture.h"
#include "talvex63/modules.h"
#include "util/atomic_file.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;
namespace fs = std::filesystem;

namespace {

std::string Unselected(const std::string& dump);

// What a user sees of a control: its text, tick, dates or lines.
std::string Shown(Form& f, const std::string& name) {
  Control* c = f.FindByFullName(name);
  if (!c) return name + ": (none)";
  std::string out = name + ": ";
  if (auto* t = dynamic_cast<TextBox*>(c)) return out + t->Text();
  if (auto* b = dynamic_cast<ComboBox*>(c))
    return out + b->Text() + " #" + std::to_string(b->ListIndex());
  if (auto* k = dynamic_cast<CheckBox*>(c)) return out + std::to_string(k->Value());
  if (auto* d = dynamic_cast<DatePicker*>(c))
    return out + d->Value().FormatDate() + (d->Enabled() ? " on" : " off");
  return out + "\n" + Unselected(DumpControl(*c));
}

// Which lines are selected is no condition: the dump's marks are left out.
std::string Unselected(const std::string& dump) {
  return std::regex_replace(dump, std::regex("(^|\n)\\*"), "$1");
}

// Temporary table names differ from window to window.
std::string WithoutTempNames(const std::string& s) {
  return std::regex_replace(Unselected(s), std::regex("##A[0-9]+"), "##T");
}

class SavedSetsTest : public talvex::testing::WindowTest {
 protected:
  struct Run {
    std::unique_ptr<Form> window;
    std::string out;
  };
  // Opens window `number` and runs `script` on it with the saved-set commands, as a host does.
  Run Open(int number, const std::string& script) {
    Run r;
    if (number == queryProd)
      r.window = std::make_unique<frmSea_Prod>(ctx);
    else
      r.window = std::make_unique<QueryForm>(*FindDocumentWindow(number), ctx);
    std::ostringstream out;
    ScriptDriver driver(script, ui, out);
    AddSavedSetCommands(driver);
    ui.SetDriver(&driver);
    try {
      ui.ShowModal(*r.window, nullptr);
    } catch (...) {
      ui.SetDriver(nullptr);
      throw;
    }
    ui.SetDriver(nullptr);
    r.out = out.str();
    return r;
  }
  std::string Snapshot(Form& f, const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += Shown(f, n) + "\n";
    return s;
  }
  std::string StorePath(const std::string& window) {
    return ConditionSetStore(ctx.user_folder, ctx.user_no, window).Path();
  }
  std::string Today() { return GetServerDate(conn()); }
};

// One case per kind of condition page: the conditions a user sets, the controls that show them.
struct PageCase {
  const char* page;
  int window;
  int rules_tab;
  std::string setup;
  std::vector<std::string> shown;
  const char* in_statement;  // what the chosen items put into the window's statement
};

const std::vector<PageCase>& PageCases() {
  static const std::vector<PageCase> cases = {
      {"supplier",
       queryPoAccept,
       5,
       "tab 0\npick comCountry 0\nselect List1(0) 0 2\nclick cmdMove(0)\n",
       {"comType", "comCountry", "comRegion", "List1(1)"},
       "X.Supplier_ID In"},
      {"document",
       queryPoAccept,
       5,
       "tab 1\npick cmbStore 0\ncheck chkSelect(13) 1\ndate dpkBegin(5) 2025-06-01\n"
       "date dpkEnd(5) 2026-11-30\nclick cmdSelect(4)\nselect List3(0) 1 2\nclick cmdMoveA(0)\n",
       {"txtSelf_No", "cmbStore", "chkSelect(13)", "dpkBegin(5)", "dpkEnd(5)", "chkSelect(14)",
        "chkSelect(15)", "List3(0)", "List3(1)"},
       "X.PoAccept_No In"},
      {"prod (document window)",
       queryPoAccept,
       5,
       "tab 2\ntext txtJO J\ncheck chkSelect(9) 1\nclick cmdSelect(0)\nselect lstAll 1 3\n"
       "click cmdMovej(0)\n",
       {"txtJO", "txtGoods_No", "cmbClient", "cmbFactory", "chkSelect(9)", "chkSelect(3)",
        "dpkBegin(3)", "lstAll", "lstSelected"},
       "X.Prod_No In"},
      {"prod (production-order window)",
       queryProd,
       2,
       "tab 1\npick cmbFactory 0\ncheck chkSelect(0) 1\ndate dpkBegin(0) 2025-01-01\n"
       "click cmdSelect(0)\nselect lstAll 1 2\nclick cmdMovej(0)\n",
       {"txtJO", "cmbClient", "cmbFactory", "chkSelect(0)", "dpkBegin(0)", "dpkEnd(0)",
        "chkSelect(1)", "dpkBegin(1)", "chkSelect(2)", "chkSelect(3)", "lstAll", "lstSelected"},
       "Prod_No In"},
      {"po",
       queryPo,
       4,
       "tab 3\npick cmbPoType 0\ncheck chkSelect(5) 1\nselect List2(0) 1 2\nclick cmdMoves(0)\n",
       {"txtSelfNo", "cmbPoType", "chkSelect(5)", "chkSelect(0)", "dpkBegin(0)", "List2(0)",
        "List2(1)"},
       "X.Po_No In"},
      {"material",
       queryPo,
       4,
       "tab 2\npick cmbType 0\nclick cmdShow\ntick lvw 0\ntick lvw 2\n",
       {"cmbType", "cmbMaterialNo", "txtMatNoShow", "lvw"},
       "X.Material_ID In"},
  };
  return cases;
}

}  // namespace

// A set saved on one window comes back on a window opened later: every page's boxes, dates,
// picked items and chosen items, the output fields in their order and 按输出字段排序, and with them
// the same statement.
TEST_F(SavedSetsTest, EachKindOfPageComesBackOnAWindowOpenedLater) {
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE(c.page);
    // Each case starts with its own rule files and sets.
    ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";
    ctx.user_folder = talvex::testing::NewTempFolder("user");
    std::string rules = "tab " + std::to_string(c.rules_tab) + "\n";
    std::string sort = c.window == queryProd ? "" : "check Check1 1\n";
    // The output fields and the statement, as the window shows them.
    std::string shown = "print ==\ndump ctlRules.lstDes\nsql\n";
    Run saved = Open(c.window, rules + "select ctlRules.lstSrc 0 2 3\nclick ctlRules.cmdMove(0)\n" +
                                   sort + c.setup + "sets-save 例行\n" + shown +
                                   // the window changes after saving: the set must not follow
                                   rules + "click ctlRules.cmdMove(3)\nclose\n");
    std::vector<std::string> names = c.shown;
    names.push_back("Check1");
    std::string before = Snapshot(*saved.window, names);
    ASSERT_EQ(saved.window->Get<ListBox>("ctlRules.lstDes").ListCount(), 0);

    Run loaded = Open(c.window, "sets-load 例行\n" + shown + "close\n");
    EXPECT_EQ(Snapshot(*loaded.window, names), before);
    std::string out = saved.out.substr(saved.out.find("==\n"));
    EXPECT_EQ(WithoutTempNames(loaded.out.substr(loaded.out.find("==\n"))), WithoutTempNames(out));
    EXPECT_EQ(loaded.window->Get<ListBox>("ctlRules.lstDes").ListCount(), 3);
    EXPECT_NE(out.find(c.in_statement), std::string::npos) << out;
    EXPECT_NE(before.find(c.window == queryProd ? "Check1: 0" : "Check1: 1"), std::string::npos);
    for (const auto& m : ui.Messages()) ADD_FAILURE() << m.text;
    ui.ClearMessages();
  }
}

namespace {
// "YYYY-MM-DD" of a calendar day.
std::string Ymd(std::chrono::year_month_day d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}
}  // namespace

// Dates saved relative to today are worked out again on the day the set is loaded; fixed dates
// come back as they were.
TEST_F(SavedSetsTest, RelativeDatesFollowTodayAndFixedDatesStay) {
  using namespace std::chrono;
  std::string t = Today();
  year_month_day today{year{std::stoi(t.substr(0, 4))}, month{unsigned(std::stoi(t.substr(5, 2)))},
                       day{unsigned(std::stoi(t.substr(8, 2)))}};
  year_month last_month = today.year() / today.month() - months{1};
  struct Case {
    const char* name;
    const char* range;
    std::string first, last;
  } cases[] = {
      {"本月", "this-month", Ymd(today.year() / today.month() / 1),
       Ymd(year_month_day{today.year() / today.month() / std::chrono::last})},
      {"上月", "last-month", Ymd(last_month / 1),
       Ymd(year_month_day{last_month / std::chrono::last})},
      {"近七天", "last-7-days", Ymd(year_month_day{sys_days{today} - days{6}}), t},
      {"固定", "fixed", "2020-01-01", "2020-01-31"},
  };
  std::string save =
      "tab 1\ncheck chkSelect(13) 1\ndate dpkBegin(5) 2020-01-01\n"
      "date dpkEnd(5) 2020-01-31\n";
  for (const auto& c : cases)
    save += std::string("sets-save ") + c.name + (std::string(c.range) == "fixed" ? "" : " ") +
            (std::string(c.range) == "fixed" ? "" : c.range) + "\n";
  Run saved = Open(queryPoAccept, save + "sets\nclose\n");
  EXPECT_EQ(saved.out, "本月\tthis-month\n上月\tlast-month\n近七天\tlast-7-days\n固定\tfixed\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run loaded = Open(queryPoAccept, std::string("sets-load ") + c.name + "\nclose\n");
    EXPECT_EQ(Shown(*loaded.window, "chkSelect(13)"), "chkSelect(13): 1");
    EXPECT_EQ(Shown(*loaded.window, "dpkBegin(5)"), "dpkBegin(5): " + c.first + " on");
    EXPECT_EQ(Shown(*loaded.window, "dpkEnd(5)"), "dpkEnd(5): " + c.last + " on");
    // The other date box was not ticked: it stays off.
    EXPECT_EQ(Shown(*loaded.window, "chkSelect(14)"), "chkSelect(14): 0");
    EXPECT_FALSE(loaded.window->Get<DatePicker>("dpkBegin", 6).Enabled());
  }
  EXPECT_TRUE(ui.Messages().empty());
}

// Sets are listed, renamed, replaced only when the user agrees, and deleted only when the user
// agrees; the conditions of the last query come back on request.
TEST_F(SavedSetsTest, ListRenameReplaceDeleteAndTheLastUsedConditions) {
  Run r = Open(queryPo,
               "sets-save 甲\nsets-save 乙 last-7-days\nsets-rename 甲 丙\nsets\nprint --\n"
               "answer no\nsets-save 乙\nexpect 已经有名为“乙”的方案\nsets\nprint --\n"
               "answer yes\nsets-save 乙\nsets\nprint --\n"
               "answer no\nsets-delete 丙\nexpect 要删除方案“丙”吗\nsets\nprint --\n"
               "answer yes\nsets-delete 丙\nsets\nclose\n");
  EXPECT_EQ(r.out,
            "丙\tfixed\n乙\tlast-7-days\n--\n"  // renamed in place
            "丙\tfixed\n乙\tlast-7-days\n--\n"  // not replaced
            "丙\tfixed\n乙\tfixed\n--\n"        // replaced
            "丙\tfixed\n乙\tfixed\n--\n"        // not deleted
            "乙\tfixed\n");
  // Renaming to a name that is taken is refused and says why.
  Run taken =
      Open(queryPo, "sets-save 丁\nsets-rename 丁 乙\nexpect 已经有名为“乙”的方案\nsets\nclose\n");
  EXPECT_EQ(taken.out, "乙\tfixed\n丁\tfixed\n");

  // The last used conditions are those of the last OK.
  std::string choose =
      "tab 4\nselect ctlRules.lstSrc 0 1\nclick ctlRules.cmdMove(0)\n"
      "tab 3\nclick cmdSelect(2)\nselect List2(0) 2 4\nclick cmdMoves(0)\n";
  Run ran = Open(queryPo, choose + "click cmdOK\ntab 3\nprint ==\ndump List2(1)\nsql\nclose\n");
  ASSERT_GT(ran.window->Get<Grid>("DBGrid").Rows(), 1);
  Run last = Open(queryPo, "sets-last\nprint ==\ndump List2(1)\nsql\nclose\n");
  EXPECT_EQ(Unselected(last.out.substr(last.out.find("=="))),
            Unselected(ran.out.substr(ran.out.find("=="))));
  EXPECT_NE(last.out.find("X.Po_No In"), std::string::npos);
  // The last used conditions are no named set.
  Run listed = Open(queryPo, "sets\nclose\n");
  EXPECT_EQ(listed.out, "乙\tfixed\n丁\tfixed\n");
}

// The last used conditions are in the file by the time OK returns (it is written while the
// statement runs), whether the query found rows or none, on the document windows and on the
// production-order window; no temporary file is left beside it.
TEST_F(SavedSetsTest, TheLastUsedConditionsAreWrittenByTheTimeOkReturns) {
  struct Case {
    const char* what;
    int window;
    const char* window_name;
    std::string script;
    const char* box;  // the text box the script typed into, and what it typed
    const char* typed;
    const char* before;  // a statement run first ("" for none)
    bool rows;
  };
  const std::string po_fields = "tab 4\nselect ctlRules.lstSrc 0 1\nclick ctlRules.cmdMove(0)\n";
  const std::string prod_fields = "tab 2\nselect ctlRules.lstSrc 0 1\nclick ctlRules.cmdMove(0)\n";
  const std::vector<Case> cases = {
      {"rows", queryPo, "frmSea_PO", po_fields + "tab 3\ntext txtSelfNo S\n", "txtSelfNo", "S", "",
       true},
      {"production orders", queryProd, "frmSea_Prod", prod_fields + "tab 1\ntext txtJO J\n",
       "txtJO", "J", "", true},
      {"no rows", queryPo, "frmSea_PO", po_fields + "tab 3\ntext txtSelfNo 无此单号\n", "txtSelfNo",
       "无此单号", "Delete From POList", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = StorePath(c.window_name);
    fs::remove(path);
    if (*c.before) conn().Execute(c.before);
    ui.ClearMessages();
    Run r = Open(c.window, c.script + "click cmdOK\n");
    EXPECT_EQ(r.window->Get<Grid>("DBGrid").Rows() > 1, c.rows);
    EXPECT_EQ(ui.Messages().size(), c.rows ? 0u : 1u);
    // Read while the window is still open: nothing of the write is left for later.
    ConditionSetStore store(ctx.user_folder, ctx.user_no, c.window_name);
    ASSERT_EQ(store.Problem(), "");
    ASSERT_TRUE(store.LastUsed().has_value());
    EXPECT_EQ(store.LastUsed()->fields.size(),
              static_cast<size_t>(r.window->Get<ListBox>("ctlRules.lstDes").ListCount()));
    const std::string* typed = nullptr;
    for (const PageState& page : store.LastUsed()->pages)
      if (const std::string* t = page.Text(c.box)) typed = t;
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(*typed, c.typed);
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      files += e.path().filename().string().starts_with(std::string(c.window_name) + ".json");
    EXPECT_EQ(files, 1);
  }
}

// Another program saves sets while OK is pressed again and again: every set it saved and the
// last used conditions are kept. While another program holds the store too long, OK still
// shows its rows and tells the user that the conditions were not kept.
TEST_F(SavedSetsTest, OkAndSetsSavedByAnotherProgramAtOnceAreAllKept) {
  const int n = 40;
  const std::string po_fields = "tab 4\nselect ctlRules.lstSrc 0 1\nclick ctlRules.cmdMove(0)\n";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int failed = 0;
    ConditionSetStore store(ctx.user_folder, ctx.user_no, "frmSea_PO");
    for (int i = 0; i < n; ++i) {
      ConditionSet set;
      set.name = "另一个程序" + std::to_string(i);
      try {
        store.Put(set);
      } catch (const std::exception&) {
        ++failed;
      }
    }
    ::_exit(failed);
  }
  std::string script = po_fields + "tab 3\ntext txtSelfNo S\n";
  for (int i = 0; i < n; ++i) script += "click cmdOK\n";
  ui.ClearMessages();
  Run r = Open(queryPo, script);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "sets the other program could not save";
  EXPECT_TRUE(ui.Messages().empty());
  ConditionSetStore store(ctx.user_folder, ctx.user_no, "frmSea_PO");
  ASSERT_EQ(store.Problem(), "");
  EXPECT_EQ(store.Sets().size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_NE(store.Find("另一个程序" + std::to_string(i)), nullptr) << i;
  ASSERT_TRUE(store.LastUsed().has_value());

  // The other program holds the lock until told to let go.
  ConditionSetStore::SetLockWait(std::chrono::milliseconds(50));
  struct Restore {
    ~Restore() { ConditionSetStore::SetLockWait(ConditionSetStore::kLockWait); }
  } restore;
  talvex::testing::LockHolder other;
  ASSERT_NO_FATAL_FAILURE(other.Start(store.LockPath()));
  const std::string before = ReadWholeFile(store.Path());
  ui.ClearMessages();
  Run held = Open(queryPo, po_fields + "tab 3\ntext txtSelfNo S\nclick cmdOK\n");
  ASSERT_NO_FATAL_FAILURE(other.Release());
  EXPECT_EQ(ReadWholeFile(store.Path()), before);
  EXPECT_GT(held.window->Get<Grid>("DBGrid").Rows(), 1) << "the rows are shown";
  ASSERT_EQ(ui.Messages().size(), 1u);
  const std::string& told = ui.Messages().front().text;
  EXPECT_EQ(told.rfind("上次查询的条件没有保存：方案文件 ", 0), 0u) << told;
  EXPECT_NE(told.find("这次的改动没有保存"), std::string::npos) << told;
}

// A set whose documents, suppliers, picked items or output fields no longer exist loads what
// exists and names what it dropped.
TEST_F(SavedSetsTest, WhatNoLongerExistsIsLeftOutAndNamed) {
  // The purchase orders are listed before suppliers are chosen: on loading, the list follows
  // the restored suppliers, and the orders outside it are found by their numbers.
  Run saved = Open(queryPo,
                   "tab 4\nselect ctlRules.lstSrc 0 1 2\nclick ctlRules.cmdMove(0)\n"
                   "tab 3\npick cmbPoType 0\nclick cmdSelect(2)\nselect List2(0) 1 2\n"
                   "click cmdMoves(0)\ntab 0\nselect List1(0) 0 1\nclick cmdMove(0)\n"
                   "sets-save 旧方案\nclose\n");
  Form& w = *saved.window;
  ASSERT_EQ(w.Get<ListBox>("List2", 1).ListCount(), 3);
  ASSERT_EQ(w.Get<ListBox>("List1", 1).ListCount(), 2);
  std::string gone_po = DocumentNumberOfLine(w.Get<ListBox>("List2", 1).List(1), 16);
  std::string kept_po = DocumentNumberOfLine(w.Get<ListBox>("List2", 1).List(2), 16);
  // The supplier that goes is not the kept order's: the order must still be listed.
  std::string kept_po_supplier = std::string(TrimBlanks(
      conn().Open("Select Supplier_ID From PO Where PO_NO='" + kept_po + "'").Get(0).AsText()));
  std::string gone_supplier = w.Get<ListBox>("List1", 1).List(0);
  std::string kept_supplier = w.Get<ListBox>("List1", 1).List(1);
  if (gone_supplier.starts_with(kept_po_supplier + "\t")) std::swap(gone_supplier, kept_supplier);
  std::string po_type = w.Get<ComboBox>("cmbPoType").Text();
  std::string gone_field = w.Get<ListBox>("ctlRules.lstDes").List(1);
  std::string supplier_code = gone_supplier.substr(0, gone_supplier.find('\t'));
  conn().Execute("Delete From PO Where PO_NO='" + gone_po + "'");
  conn().Execute("Delete From m_Supplier Where Supplier_ID='" + supplier_code + "'");
  conn().Execute("Delete From DictPoType Where Po_Type='" + po_type + "'");
  conn().Execute("Delete From ColumnRules Where TableName='POSearch' And Caption='" + gone_field +
                 "'");
  ui.ClearMessages();
  // 更新 reads the rules from the database again, as a user does after the rules change.
  Run loaded = Open(queryPo, "tab 4\nclick ctlRules.cmdRefresh\nsets-load 旧方案\nclose\n");
  ASSERT_EQ(ui.Messages().size(), 1u);
  const std::string& m = ui.Messages()[0].text;
  EXPECT_NE(m.find("方案“旧方案”已载入"), std::string::npos) << m;
  for (const std::string& dropped :
       {"采购单：" + gone_po, "供应商：" + ReplaceAll(gone_supplier, "\t", " "), "类型：" + po_type,
        "输出字段：" + gone_field})
    EXPECT_NE(m.find(dropped), std::string::npos) << dropped << " in " << m;
  EXPECT_EQ(m.find(kept_po), std::string::npos) << m;
  EXPECT_EQ(m.find(kept_supplier.substr(0, kept_supplier.find('\t'))), std::string::npos) << m;
  Form& l = *loaded.window;
  ASSERT_EQ(l.Get<ListBox>("List2", 1).ListCount(), 2);
  EXPECT_EQ(DocumentNumberOfLine(l.Get<ListBox>("List2", 1).List(1), 16), kept_po);
  ASSERT_EQ(l.Get<ListBox>("List1", 1).ListCount(), 1);
  EXPECT_EQ(l.Get<ListBox>("List1", 1).List(0), kept_supplier);
  EXPECT_EQ(l.Get<ComboBox>("cmbPoType").Text(), "");
  EXPECT_EQ(l.Get<ListBox>("ctlRules.lstDes").ListCount(), 2);
}

// A damaged store file is reported when the dialog opens and stays byte for byte as it was:
// saving is refused, and a query's last used conditions are not written over it.
TEST_F(SavedSetsTest, ADamagedFileIsReportedAndLeftAlone) {
  std::string path = StorePath("frmSea_PO");
  fs::create_directories(fs::path(path).parent_path());
  const std::string damaged = "{\"format\": \"talvex63 condition sets\", \"version\": 1, \"se";
  std::ofstream(path, std::ios::binary) << damaged;
  Run r = Open(queryPo,
               "sets\nexpect 无法使用\ntab 4\nclick ctlRules.cmdMove(1)\nclick cmdOK\nclose\n");
  EXPECT_EQ(r.out, "");
  EXPECT_GT(r.window->Get<Grid>("DBGrid").Rows(), 1);  // the query ran all the same
  EXPECT_EQ(ReadWholeFile(path), damaged);
  try {
    Open(queryPo, "sets-save 新方案\nclose\n");
    ADD_FAILURE() << "saving over a damaged file went through";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("line 1: sets-save:"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find(path), std::string::npos) << e.Description();
  }
  EXPECT_EQ(ReadWholeFile(path), damaged);
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) files += !!e.exists();
  EXPECT_EQ(files, 1);
  // The message names the file and says it was kept.
  bool told = false;
  for (const auto& m : ui.Messages())
    told |= m.text.find(path) != std::string::npos && m.text.find("原样保留") != std::string::npos;
  EXPECT_TRUE(told);
}

namespace {
// The document numbers of a list's lines (its header line left out).
std::vector<std::string> Numbers(const ListBox& list) {
  std::vector<std::string> out;
  for (int i = 1; i < list.ListCount(); ++i) out.push_back(DocumentNumberOfLine(list.List(i), 16));
  return out;
}
}  // namespace

// A set of 本月 saved after listing this month's orders and choosing them all lists the month
// again when it is loaded and chooses whatever it lists then; a set that chose particular orders
// keeps them, wherever their dates have gone. The dialog says which a set does, and the file
// keeps it.
TEST_F(SavedSetsTest, ARelativeSetThatChoseEveryListedOrderChoosesThoseOfItsRangeWhenLoaded) {
  // Four orders this user may see; only the first three lie in this month when the sets are
  // saved.
  std::vector<std::string> po;
  db::Recordset rs = conn().Open(
      "Select A.PO_NO From PO A,m_Supplier B Where A.Supplier_ID In(Select Supplier_ID From "
      "RightSupplier Where UserNo='001') And A.Supplier_ID=B.Supplier_ID Order By A.Po_No");
  for (; !rs.Eof() && po.size() < 4; rs.MoveNext()) po.push_back(rs.Get(0).AsText());
  ASSERT_EQ(po.size(), 4u);
  const std::string today = Today(), first = today.substr(0, 8) + "01";
  auto date_of = [&](const std::string& number, const std::string& day) {
    conn().Execute("Update PO Set CreateDate='" + day + "' Where PO_NO='" + number + "'");
  };
  conn().Execute("Update PO Set CreateDate='2001-01-01'");
  for (int i = 0; i < 3; ++i) date_of(po[i], first);

  Run saved = Open(queryPo,
                   "tab 4\nselect ctlRules.lstSrc 0 1\nclick ctlRules.cmdMove(0)\n"
                   "tab 3\ncheck chkSelect(0) 1\ndate dpkBegin(0) " +
                       first + "\ndate dpkEnd(0) " + today +
                       "\nclick cmdSelect(2)\nclick cmdMoves(1)\n"
                       "sets-save 本月全部 this-month\n"
                       "click cmdMoves(3)\nselect List2(0) 1\nclick cmdMoves(0)\n"
                       "sets-save 本月一张 this-month\nclose\n");
  ASSERT_EQ(Numbers(saved.window->Get<ListBox>("List2", 1)), std::vector<std::string>{po[0]});
  ConditionSetStore store(ctx.user_folder, ctx.user_no, "frmSea_PO");
  for (const auto& [name, all, version] :
       {std::tuple{"本月全部", true, 2}, std::tuple{"本月一张", false, 1}}) {
    SCOPED_TRACE(name);
    const ConditionSet* set = store.Find(name);
    ASSERT_NE(set, nullptr);
    const PageState* page = nullptr;
    for (const auto& p : set->pages)
      if (p.page == "po") page = &p;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->chosen_all_listed, all);
    EXPECT_EQ(page->version, version);
    EXPECT_EQ(page->chosen.size(), all ? 3u : 1u);
  }

  // Time passes: one order moves out of the month, a new one comes in.
  date_of(po[0], "2001-01-01");
  date_of(po[3], first);
  struct Case {
    const char* set;
    std::vector<std::string> chosen;
    const char* line;
  } cases[] = {
      {"本月全部", {po[1], po[2], po[3]}, "按日期重新列出单据"},
      {"本月一张", {po[0]}, "日期只用于列出单据"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    Run loaded = Open(queryPo, std::string("sets-load ") + c.set + "\nsql\nclose\n");
    Form& w = *loaded.window;
    EXPECT_EQ(Shown(w, "dpkBegin(0)"), "dpkBegin(0): " + first + " on");
    EXPECT_EQ(Numbers(w.Get<ListBox>("List2", 1)), c.chosen);
    for (const std::string& number : po) {
      bool chosen = std::find(c.chosen.begin(), c.chosen.end(), number) != c.chosen.end();
      EXPECT_EQ(loaded.out.find("'" + number + "'") != std::string::npos, chosen)
          << number << " in " << loaded.out;
    }
    EXPECT_FALSE(w.Get<Label>("lblDatesNote", 2).Visible());

    // What the dialog says of the set.
    frmConditionSets dialog(dynamic_cast<HasSavedSets&>(w).ConditionSets());
    dialog.SetUi(&ui);
    dialog.Load();
    for (int i = 0; i < dialog.lstSets().ListCount(); ++i)
      if (dialog.lstSets().List(i) == c.set) dialog.lstSets().UserSelect({i});
    EXPECT_NE(dialog.lblInfo().Caption().find(c.line), std::string::npos)
        << dialog.lblInfo().Caption();
    dialog.Close();
    dialog.Unload();
  }
  for (const auto& m : ui.Messages()) ADD_FAILURE() << m.text;

  // A month without orders: nothing is chosen, and the user is told so.
  date_of(po[1], "2001-01-01");
  date_of(po[2], "2001-01-01");
  date_of(po[3], "2001-01-01");
  ui.ClearMessages();
  Run empty = Open(queryPo, "sets-load 本月全部\nclose\n");
  EXPECT_EQ(empty.window->Get<ListBox>("List2", 1).ListCount(), 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].text.find("采购单：按日期重新列出，没有单据"), std::string::npos)
      << ui.Messages()[0].text;
  EXPECT_TRUE(empty.window->Get<Label>("lblDatesNote", 2).Visible());
}

// On each page whose dates list documents, a line says so while a date box is ticked and no
// document is chosen; OK runs as always (no question, the dates in no condition).
TEST_F(SavedSetsTest, TickedDatesWithNothingChosenSayTheyOnlyList) {
  struct Case {
    const char* page;
    int window;
    int note;  // the index of the page's line
    std::string tab, tick, list, choose, untick;
  } cases[] = {
      {"document", queryPoAccept, 4, "tab 1\n",
       "check chkSelect(13) 1\ndate dpkBegin(5) 2000-01-01\n", "click cmdSelect(4)\n",
       "select List3(0) 1\nclick cmdMoveA(0)\n", "check chkSelect(13) 0\n"},
      {"prod", queryPoAccept, 0, "tab 2\n", "check chkSelect(3) 1\ndate dpkBegin(3) 2000-01-01\n",
       "click cmdSelect(0)\n", "select lstAll 1\nclick cmdMovej(0)\n", "check chkSelect(3) 0\n"},
      {"po", queryPo, 2, "tab 3\n", "check chkSelect(0) 1\ndate dpkBegin(0) 2000-01-01\n",
       "click cmdSelect(2)\n", "select List2(0) 1\nclick cmdMoves(0)\n", "check chkSelect(0) 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    struct Step {
      std::string script;
      bool shown;
    } steps[] = {
        {c.tab, false},
        {c.tab + c.tick, true},
        {c.tab + c.tick + c.list, true},
        {c.tab + c.tick + c.list + c.choose, false},
        {c.tab + c.tick + c.list + c.choose + c.list, true},  // listing empties the chosen list
        {c.tab + c.tick + c.list + c.untick, false},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.script);
      Run r = Open(c.window, s.script + "close\n");
      Label& note = r.window->Get<Label>("lblDatesNote", c.note);
      EXPECT_EQ(note.Visible(), s.shown);
      EXPECT_EQ(note.Caption(), "日期只用于列出单据，不限定查询结果");
    }
  }
  // OK with the line shown: no question, and no chosen documents in the statement.
  ui.ClearMessages();
  Run ok = Open(queryPo,
                "tab 4\nselect ctlRules.lstSrc 0 1\nclick ctlRules.cmdMove(0)\n"
                "tab 3\ncheck chkSelect(0) 1\ndate dpkBegin(0) 2000-01-01\nclick cmdOK\nsql\n");
  EXPECT_TRUE(ok.window->Get<Label>("lblDatesNote", 2).Visible());
  EXPECT_EQ(ok.out.find("Po_No In"), std::string::npos) << ok.out;
  EXPECT_GT(ok.window->Get<Grid>("DBGrid").Rows(), 1);
  EXPECT_TRUE(ui.Messages().empty());
}

// What no longer exists is told at a message's length however much it is: a bounded number of
// lines, each on one line and cut to a line's length, and how many more there are.
TEST(DroppedMessage, NamesWhatWasLeftOutAtAMessagesLength) {
  auto many = [](size_t n) {
    std::vector<std::string> v;
    for (size_t i = 0; i < n; ++i) v.push_back("采购单：PO" + std::to_string(i));
    return v;
  };
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> dropped;
    std::string told;  // the whole message
  } cases[] = {
      {"nothing", "甲", {}, ""},
      {"a few",
       "甲",
       {"采购单：PO1", "类型：A01"},
       "方案“甲”已载入，以下 2 项已不存在，没有载入：\n采购单：PO1\n类型：A01"},
      {"as many as are shown", "甲", many(20),
       "方案“甲”已载入，以下 20 项已不存在，没有载入：\n" +
           [&] {
             std::string s;
             for (const auto& d : many(20)) s += (s.empty() ? "" : "\n") + d;
             return s;
           }()},
      {"one more than are shown", "甲", many(21),
       "方案“甲”已载入，以下 21 项已不存在，没有载入：\n" +
           [&] {
             std::string s;
             for (size_t i = 0; i < 19; ++i) s += many(19)[i] + "\n";
             return s + "……另有 2 项没有列出。";
           }()},
      {"a line break in a name and a long entry",
       "甲\n乙",
       {"采购单：A\nB", "供应商：" + std::string(200, 'x')},
       "方案“甲 乙”已载入，以下 2 项已不存在，没有载入：\n采购单：A B\n供应商：" +
           std::string(80 - 8 - 2, 'x') + "…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DroppedMessage(c.name, c.dropped), c.told);
  }
  // A set that lost 100,000 entries.
  std::string m = DroppedMessage("甲", many(100000));
  EXPECT_LT(m.size(), 1000u);
  EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 20);
  EXPECT_TRUE(m.ends_with("……另有 99981 项没有列出。")) << m;
}

// `sets` prints one line per set, whatever characters the names hold.
TEST_F(SavedSetsTest, SetsPrintsOneLinePerSet) {
  ConditionSetStore store(ctx.user_folder, ctx.user_no, "frmSea_PO");
  for (const char* name : {"甲\n乙", "丙\t丁", "戊\r"}) {
    ConditionSet set;
    set.name = name;
    store.Put(set);
  }
  Run r = Open(queryPo, "sets\nclose\n");
  EXPECT_EQ(r.out, "甲\\n乙\tfixed\n丙\\t丁\tfixed\n戊\\r\tfixed\n");
}
