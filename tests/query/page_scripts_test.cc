// The condition pages as a user drives them through the host: each case opens a module with
// clsMain, runs a script against its windows on a fresh sample database, and checks what the
// script printed and what the user was told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "common/settings.h"
#include "entry/cls_main.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "host/modules.h"
#include "support/sample_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {

long Count(db::Connection& conn, const std::string& sql) {
  return static_cast<long>(conn.Open(sql).Get(0).AsInt());
}

// The lines a "dump" of a list printed after the marker line `print MARK`: the list's lines
// without its header line.
std::vector<std::string> ListedAfter(const std::string& out, const std::string& mark) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  bool on = false, header = false;
  while (std::getline(in, line)) {
    if (line == mark) {
      on = true, header = true, lines.clear();
      continue;
    }
    if (!on) continue;
    if (line.rfind("# ", 0) == 0) break;  // the next marker
    if (header) {
      header = false;
      continue;
    }
    if (!line.empty() && line[0] == '*') line.erase(0, 1);
    lines.push_back(line);
  }
  return lines;
}

std::string LineAfter(const std::string& out, const std::string& mark) {
  size_t at = out.find(mark + "\n");
  if (at == std::string::npos) return "";
  at += mark.size() + 1;
  return out.substr(at, out.find('\n', at) - at);
}

class PageScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = talvex::testing::OpenFreshSampleDb();
    SetLibraryFolderPath(talvex::testing::NewTempFolder("lib"));
    host_ = std::make_unique<clsMain>();
    host_->Connect(conn_);
    host_->UserNo("001");
    host_->FirstFieldLength(16);
    SetDefaultUi(&ui);
  }
  void TearDown() override {
    SetDefaultUi(nullptr);
    host_.reset();
    SetLibraryFolderPath("");
  }
  db::Connection& conn() { return *conn_; }

  // Runs `script` with the host command `open N`, and two commands of this test: `choose
  // CAPTION` moves an output field to the chosen list, `show NAME` prints a box's text.
  std::string Run(const std::string& script) {
    std::ostringstream out;
    ScriptDriver driver(script, ui, out);
    driver.AddCommand({"open", "N", "opens module N", ScriptCommand::Scope::kHost,
                       [&](ScriptLine& l) { host_->ShowQuery(l.Number(1)); }});
    driver.AddCommand({"choose", "CAPTION", "chooses an output field", ScriptCommand::Scope::kForm,
                       [](ScriptLine& l) {
                         auto& src = l.form().Get<ListBox>("ctlRules.lstSrc");
                         std::string caption = l.TextFrom1();
                         for (int i = 0; i < src.ListCount(); ++i)
                           if (src.List(i) == caption) {
                             src.UserSelect({i});
                             l.form().Get<Button>("ctlRules.cmdMove", 0).UserPress();
                             return;
                           }
                         l.Fail("no output field " + caption);
                       }});
    driver.AddCommand(
        {"show", "NAME", "prints a box's text", ScriptCommand::Scope::kForm, [](ScriptLine& l) {
           Control& c = l.ControlAt(1);
           if (auto* t = dynamic_cast<TextBox*>(&c)) l.driver().out() << t->Text();
           if (auto* b = dynamic_cast<ComboBox*>(&c)) l.driver().out() << b->Text();
           l.driver().out() << "\n";
         }});
    ui.SetDriver(&driver);
    driver.Run();
    ui.SetDriver(nullptr);
    return out.str();
  }
  std::string AnyStore() {
    return std::string(
        TrimBlanks(conn().Open("Select Min(Store_ID) From m_Store").Get(0).AsText()));
  }
  // A goods number with a quote and one production order of it.
  void GoodsWithQuote() {
    conn().Execute("Insert Into Goods (Goods_No,Goods_Name) Values ('A''Q1','引号货品')");
    conn().Execute("Insert Into Prod (Prod_No,JO,Goods_No) Values ('PQ-1','JQ1','A''Q1')");
  }

  db::ConnectionPtr conn_;
  std::unique_ptr<clsMain> host_;
  HeadlessUi ui;
};

// "…" opens the goods picker on the production-order window as on the document windows; a goods
// number with a quote lists its order; confirming with nothing chosen gives every goods number.
TEST_F(PageScripts, GoodsPickerOnEveryProductionOrderPage) {
  GoodsWithQuote();
  long all_orders =
      Count(conn(), "Select Count(*) From v_ProdWithGoods A,Goods B Where A.Goods_No=B.Goods_No");
  struct Case {
    int module;
    const char* tab;  // the production-order tab
  } cases[] = {{queryProd, "tab 1\n"}, {queryPoAccept, "tab 2\n"}, {queryPo, "tab 1\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    ui.ClearMessages();
    std::string out = Run("open " + std::to_string(c.module) + "\n" + c.tab +
                          "click cmdSeleGoods\n"
                          "text CtlGoods1.TxtGoods_No A'Q\n"
                          "click CtlGoods1.ctlListMove1.cmdRightOne\n"
                          "click cmdEnd(2)\n"
                          "print # quoted\nshow txtGoods_No\ndump lstAll\n"
                          "click cmdSeleGoods\n"
                          "click cmdEnd(2)\n"
                          "expect-none\n"
                          "print # every\ndump lstAll\n"
                          "print # end\n"
                          "close\n");
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
    EXPECT_EQ(LineAfter(out, "# quoted"), "'A'Q1'");
    auto quoted = ListedAfter(out, "# quoted");
    ASSERT_EQ(quoted.size(), 2u) << out;  // the list's header line, then the one order
    EXPECT_EQ(quoted[1].rfind("PQ-1", 0), 0u) << quoted[1];
    EXPECT_EQ(static_cast<long>(ListedAfter(out, "# every").size()), all_orders);
  }
  // An empty goods table leaves nothing to choose: the picker asks for a choice.
  conn().Execute("Delete From Goods");
  ui.ClearMessages();
  Run("open 81\nclick cmdSeleGoods\nclick cmdEnd(2)\nexpect 请选择货号！\nclick "
      "cmdEnd(3)\nclose\n");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "请选择货号！");
}

// 清除 of every list page empties its fields and unticks its boxes, so that 查询 lists every
// document again; the production-order window's page is named as on its own window.
TEST_F(PageScripts, ClearEmptiesEveryFieldOfThePage) {
  struct Case {
    const char* what;
    int module;
    std::string narrow;  // the script that narrows the list, on its tab
    const char* clear;
    const char* query;
    const char* list;
    std::string all;  // the count of every document
  } cases[] = {
      {"stock count 盘次", queryStkChk,
       "tab 1\ntext txtChkNo 2\nfocus txtSelf_No\ncheck chkSelect(13) 1\ncheck chkSelect(16) 1\n",
       "cmdSelect(5)", "cmdSelect(4)", "List3(0)",
       "Select Count(*) From Ma_Stk_Chk A,m_Store B Where A.Store_ID=B.Store_ID"},
      {"receipt", queryPoAccept,
       "tab 1\ntext txtSelf_No ZZZ\nfocus cmbStore\ncheck chkSelect(15) 1\n", "cmdSelect(5)",
       "cmdSelect(4)", "List3(0)",
       "Select Count(*) From PoAccept A,m_Store B Where A.Store_ID=B.Store_ID"},
      {"purchase orders of a receipt", queryPoAccept,
       "tab 4\ntext txtSelfNo ZZZ\nfocus cmbPoType\ncheck chkSelect(5) 1\n", "cmdSelect(3)",
       "cmdSelect(2)", "List2(0)",
       "Select Count(*) From PO A,m_Supplier B Where A.Supplier_ID=B.Supplier_ID"},
      {"production orders", queryProd,
       "tab 1\ntext txtJO ZZZ\nfocus cmbClient\ncheck chkSelect(0) 1\ncheck chkSelect(2) 1\n"
       "check chkSelect(4) 1\n",
       "cmdSelect(1)", "cmdSelect(0)", "lstAll",
       "Select Count(*) From v_ProdWithGoods A,Goods B Where A.Goods_No=B.Goods_No"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.ClearMessages();
    std::string out =
        Run("open " + std::to_string(c.module) + "\n" + c.narrow + std::string("click ") + c.clear +
            "\nprint # cleared\ndump " + c.list + "\nprint # listed\nclick " + c.query + "\ndump " +
            c.list + "\nprint # end\nclose\n");
    EXPECT_TRUE(ListedAfter(out, "# cleared").empty()) << out;
    EXPECT_EQ(static_cast<long>(ListedAfter(out, "# listed").size()), Count(conn(), c.all));
  }
}

// The production-order window's boxes and pickers carry the indexes of its own page: box 0 and
// pickers 0 the order date, boxes 2 and 3 posted or not.
TEST_F(PageScripts, ProductionOrderWindowBoxesByTheirNames) {
  std::string out =
      Run("open 81\n"
          "check chkSelect(0) 1\n"
          "date dpkBegin(0) 2026-01-01\n"
          "date dpkEnd(0) 2026-03-31\n"
          "focus txtJO\n"
          "check chkSelect(2) 1\n"
          "print # listed\ndump lstAll\nprint # end\n"
          "close\n");
  long want = Count(conn(),
                    "Select Count(*) From v_ProdWithGoods A,Goods B Where A.Goods_No=B.Goods_No "
                    "And ((Convert(Varchar(10),Add_Date,120) Between '2026-01-01' And "
                    "'2026-03-31') Or Add_Date Is Null) And IsNull(Posted,0)=1");
  long all =
      Count(conn(), "Select Count(*) From v_ProdWithGoods A,Goods B Where A.Goods_No=B.Goods_No");
  ASSERT_LT(want, all);  // the sample has orders outside the range or not posted
  EXPECT_EQ(static_cast<long>(ListedAfter(out, "# listed").size()), want) << out;
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
}

// A chosen document number is read back whole: with a blank in it, and exactly as wide as its
// column (no blank too many after it, so the next column starts right after the number).
TEST_F(PageScripts, ChosenNumbersAsTheListShowsThem) {
  std::string store = AnyStore();
  for (const char* no : {"SH 777", "PA20261201000001"})
    conn().Execute("Insert Into PoAccept (PoAccept_No,Self_NO,Store_ID,Add_Date) Values ('" +
                   std::string(no) + "','Q9Z','" + store + "','2026-12-01')");
  std::string out =
      Run("open 21\n"
          "tab 1\n"
          "text txtSelf_No Q9Z\n"
          "click cmdSelect(4)\n"
          "print # listed\ndump List3(0)\nprint # end\n"
          "click cmdMoveA(1)\n"
          "tab 5\nclick ctlRules.cmdMove(1)\n"
          "print # sql\nsql\n"
          "close\n");
  auto listed = ListedAfter(out, "# listed");
  ASSERT_EQ(listed.size(), 2u) << out;
  EXPECT_EQ(listed[0].rfind("PA20261201000001Q9Z", 0), 0u) << listed[0];
  EXPECT_EQ(listed[1].rfind("SH 777", 0), 0u) << listed[1];
  EXPECT_NE(LineAfter(out, "# sql").find("PoAccept_No In ('PA20261201000001','SH 777')"),
            std::string::npos)
      << out;
}

// The fee and payment windows open when their item dictionary cannot be read: the failure is
// shown titled 提示, and the window works.
TEST_F(PageScripts, FeeAndPaymentWindowsOpenWithoutTheirItems) {
  struct Case {
    int module;
    const char* dictionary;
  } cases[] = {{queryPmcFee, "DictPayItem"}, {queryPmcPay, "DictPmc_PayType"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dictionary);
    conn().Execute(std::string("Drop Table ") + c.dictionary);
    ui.ClearMessages();
    std::string out =
        Run("open " + std::to_string(c.module) + "\nprint # opened\ncaption\nclose\n");
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages()[0].title, "提示");
    EXPECT_NE(ui.Messages()[0].text.find(c.dictionary), std::string::npos) << ui.Messages()[0].text;
    EXPECT_EQ(LineAfter(out, "# opened"), ModuleCaption(c.module));
  }
}

// A size column chosen beyond the order's size count stays in the result, empty, under its
// caption; chosen alone it still gives a result.
TEST_F(PageScripts, SizeColumnsBeyondTheSizeCountStayEmpty) {
  std::string out =
      Run("open 81\n"
          "tab 2\nchoose 生产单号\nchoose 尺码8数量\nchoose 尺码1数量\n"
          "click cmdOK\nexpect-none\n"
          "print # grid\ndump DBGrid\nprint # end\n"
          "close\n"
          "open 81\n"
          "tab 2\nclick ctlRules.cmdMove(3)\nchoose 尺码9数量\n"
          "click cmdOK\nexpect-none\n"
          "print # alone\ndump DBGrid\nprint # end\n"
          "close\n");
  std::string head = LineAfter(out, "# grid");
  EXPECT_NE(head.find("生产单号\t尺码8数量\t尺码1数量"), std::string::npos) << out;
  auto rows = ListedAfter(out, "# grid");
  ASSERT_EQ(static_cast<long>(rows.size()),
            Count(conn(), "Select Count(Distinct Prod_No) From ProdAdd"));
  for (const auto& r : rows) {
    auto cells = std::vector<std::string>();
    for (size_t at = 0;;) {
      size_t tab = r.find('\t', at);
      cells.push_back(r.substr(at, tab == std::string::npos ? tab : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    ASSERT_EQ(cells.size(), 4u) << r;
    EXPECT_EQ(cells[2], "") << r;
  }
  EXPECT_NE(LineAfter(out, "# alone").find("尺码9数量"), std::string::npos) << out;
  EXPECT_EQ(static_cast<long>(ListedAfter(out, "# alone").size()),
            Count(conn(), "Select Count(*) From ProdAdd"));
}

}  // namespace
