// The goods picker on the sample database: the list pair, the ten filters, the goods table and
// the modal dialog, also driven by a script from a window that opens it.
#include <gtest/gtest.h>

#include <sstream>

#include "forms/headless_ui.h"
#include "forms/script.h"
#include "query/goods/ctl_list_move.h"
#include "query/goods/frm_sele_goods.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {

class GoodsPicker : public talvex::testing::WindowTest {
 protected:
  void SetUp() override {
    talvex::testing::WindowTest::SetUp();
    ctx.server_process_id = 62;
  }
  std::unique_ptr<frmSele_Goods> Loaded() {
    auto d = std::make_unique<frmSele_Goods>(ctx);
    d->Load();
    d->MultiRecord(true);
    return d;
  }
  long Count(const std::string& sql) { return ctx.Connection().Open(sql).Get(0).AsInt(); }
  static std::vector<std::string> Lines(const ListBox& l) { return l.Items(); }
};

// A window with a goods box and a button that opens the picker, as the query pages have.
class HostForm : public Form {
 public:
  explicit HostForm(const WindowContext& c) : Form("frmHost"), ctx_(c) {
    box = &Add<TextBox>("txtGoods_No");
    auto& b = Add<Button>("cmdSeleGoods");
    b.on_click = [this] {
      if (auto goods = PickGoods(ctx_, *this)) box->SetText(*goods), ++picks;
    };
  }
  TextBox* box;
  int picks = 0;

 private:
  WindowContext ctx_;
};

TEST(ListMove, MovesKeepTheCaptionLineAndRespectMultiRecord) {
  Form host("frmHost");
  HeadlessUi ui;
  host.SetUi(&ui);
  ctlListMove m(host, "m", nullptr, 0, 0, 4605, 2295);
  int changes = 0;
  m.on_change = [&] { ++changes; };
  m.ListCaption("CAP");
  for (const char* s : {"A", "B", "C"}) m.ListAll().AddItem(s);
  EXPECT_FALSE(m.cmdRightAll().Enabled());
  // The caption line cannot be moved.
  m.ListAll().UserSelect({0});
  m.cmdRightOne().UserPress();
  EXPECT_EQ(m.ListSelected().Items(), std::vector<std::string>{"CAP"});
  EXPECT_EQ(changes, 0);
  // One item only while MultiRecord is false.
  m.ListAll().UserSelect({3});
  m.cmdRightOne().UserPress();
  EXPECT_EQ(m.ListAll().ListIndex(), 2);  // the line before the removed last one
  m.ListAll().UserSelect({1});
  m.cmdRightOne().UserPress();
  EXPECT_EQ(m.ListSelected().Items(), (std::vector<std::string>{"CAP", "C"}));
  EXPECT_EQ(changes, 1);
  m.MultiRecord(true);
  EXPECT_TRUE(m.cmdRightAll().Enabled());
  m.cmdRightAll().UserPress();
  EXPECT_EQ(m.ListAll().Items(), std::vector<std::string>{"CAP"});
  EXPECT_EQ(m.ListSelected().Items(), (std::vector<std::string>{"CAP", "C", "A", "B"}));
  EXPECT_EQ(m.ListSelected().ListIndex(), 1);
  // Up and down never pass the caption line.
  m.ListSelected().UserSelect({1});
  m.cmdUp().UserPress();
  EXPECT_EQ(m.ListSelected().Items(), (std::vector<std::string>{"CAP", "C", "A", "B"}));
  m.cmdDown().UserPress();
  EXPECT_EQ(m.ListSelected().Items(), (std::vector<std::string>{"CAP", "A", "C", "B"}));
  EXPECT_EQ(m.ListSelected().ListIndex(), 2);
  m.ListSelected().UserSelect({0});
  m.cmdDown().UserPress();
  EXPECT_EQ(m.ListSelected().List(0), "CAP");
  // "<" and "<<" put the lines back, the caption stays on top of both lists.
  m.ListSelected().UserSelect({3});
  m.cmdLeftOne().UserPress();
  EXPECT_EQ(m.ListAll().Items(), (std::vector<std::string>{"CAP", "B"}));
  m.cmdLeftAll().UserPress();
  EXPECT_EQ(m.ListAll().Items(), (std::vector<std::string>{"CAP", "B", "A", "C"}));
  EXPECT_EQ(m.ListSelected().Items(), std::vector<std::string>{"CAP"});
  EXPECT_EQ(m.ListAll().ListIndex(), 3);
  EXPECT_EQ(changes, 4);
}

TEST_F(GoodsPicker, EveryFilterOffersExactlyItsGoods) {
  const char* columns[10] = {"[Range]",   "[Category]", "[Year]",          "[Season]", "[Brand]",
                             "[Pattern]", "[Material]", "[Authorisation]", "[Newold]", "[Sex]"};
  auto d = Loaded();
  CtlGoods& g = d->CtlGoods1();
  ListBox& all = g.ctlListMove1().ListAll();
  EXPECT_EQ(all.ListCount(), Count("Select Count(*) From Goods") + 1);
  EXPECT_EQ(all.List(0), kGoodsListCaption);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(columns[i]);
    ComboBox& box = g.CmbGoodsFilter(i);
    ASSERT_GT(box.ListCount(), 0);
    std::string value = box.List(box.ListCount() - 1);
    box.UserPick(box.ListCount() - 1);
    EXPECT_EQ(all.ListCount(), Count(std::string("Select Count(*) From Goods Where ") + columns[i] +
                                     "='" + value + "'") +
                                   1);
    EXPECT_EQ(all.ListIndex(), 0);
    for (int k = 1; k < all.ListCount(); ++k) {
      std::string no = all.List(k).substr(0, all.List(k).find('\t'));
      EXPECT_EQ(Count("Select Count(*) From Goods Where Goods_No='" + no + "' And " + columns[i] +
                      "='" + value + "'"),
                1);
    }
    box.UserType("");  // clear it again for the next filter
  }
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(GoodsPicker, TypingRunsAStatementOnlyWhenTheConditionChanges) {
  auto d = Loaded();
  CtlGoods& g = d->CtlGoods1();
  ctlListMove& pair = g.ctlListMove1();
  ComboBox& category = g.CmbGoodsFilter(1);
  category.UserType("衬衫");
  int fills = g.OfferFills();
  pair.ListAll().UserSelect({1});
  pair.cmdRightOne().UserPress();
  ASSERT_EQ(pair.ListSelected().ListCount(), 2);
  // Blanks around a trimmed box's value leave the statement as it was: nothing runs, the choice
  // stays.
  category.UserType("衬衫 ");
  category.UserType(" 衬衫 ");
  EXPECT_EQ(g.OfferFills(), fills);
  EXPECT_EQ(pair.ListSelected().ListCount(), 2);
  // A real change offers anew and starts the choice again.
  category.UserType("T恤");
  EXPECT_EQ(g.OfferFills(), fills + 1);
  EXPECT_EQ(pair.ListSelected().Items(), std::vector<std::string>{kGoodsListCaption});
  EXPECT_EQ(pair.ListAll().ListCount(),
            Count("Select Count(*) From Goods Where Category='T恤'") + 1);
  // Box 0 compares its text untrimmed: " 商务 " matches nothing.
  category.UserType("");
  g.CmbGoodsFilter(0).UserType(" 商务 ");
  EXPECT_EQ(pair.ListAll().ListCount(), 1);
}

TEST_F(GoodsPicker, GoodsNumberSearchSelectsTheFirstMatchAfterTheCaption) {
  auto d = Loaded();
  CtlGoods& g = d->CtlGoods1();
  ListBox& all = g.ctlListMove1().ListAll();
  g.TxtGoods_No().UserType("g26");
  ASSERT_GE(all.ListIndex(), 1);
  EXPECT_EQ(all.List(all.ListIndex()).rfind("G26", 0), 0u);
  for (int i = 1; i < all.ListIndex(); ++i) EXPECT_NE(all.List(i).rfind("G26", 0), 0u);
  g.TxtGoods_No().UserType("货号");  // only the caption line begins so
  EXPECT_EQ(all.ListIndex(), 0);
  g.TxtGoods_No().UserType("ZZZ");
  EXPECT_EQ(all.ListIndex(), -1);
}

TEST_F(GoodsPicker, ConfirmGivesBareOneQuotedManyAndEveryGoodsWhenNoneIsChosen) {
  ctx.Connection().Execute("Insert Into Goods (Goods_No, Goods_Name) Values ('G''Q1', 'quote')");
  // Nothing chosen: every goods number, quoted, in the order the goods table gives them.
  std::string every;
  db::Recordset all = ctx.Connection().Open("Select Goods_No From Goods");
  for (all.MoveFirst(); !all.Eof(); all.MoveNext())
    every += (every.empty() ? "'" : ",'") + std::string(TrimBlanks(all.Get(0).AsText())) + "'";
  struct Case {
    std::vector<std::string> picks;  // goods numbers moved to the chosen list
    std::string want;
  };
  const Case cases[] = {
      {{}, every},
      {{"G25001"}, "G25001"},
      {{"G25001", "G26002"}, "'G25001','G26002'"},
      // the numbers as they are: the page doubles the quote where it builds its statement
      {{"G'Q1", "G27003"}, "'G'Q1','G27003'"},
      {{"G'Q1"}, "G'Q1"},
  };
  for (const auto& c : cases) {
    auto d = Loaded();
    ui.ClearMessages();
    std::optional<std::string> got;
    d->GetDatas = [&](const std::string& s) { got = s; };
    ctlListMove& pair = d->CtlGoods1().ctlListMove1();
    for (const auto& no : c.picks) {
      int line = -1;
      for (int i = 1; i < pair.ListAll().ListCount(); ++i)
        if (pair.ListAll().List(i).rfind(no + "\t", 0) == 0) line = i;
      ASSERT_GE(line, 1) << no;
      pair.ListAll().UserSelect({line});
      pair.cmdRightOne().UserPress();
    }
    d->Get<Button>("cmdEnd", 2).UserPress();
    EXPECT_EQ(got, std::optional<std::string>(c.want));
    EXPECT_TRUE(d->Closed());
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
  }
}

TEST_F(GoodsPicker, GetGoodsWritesTheChoiceOrEveryGoodsInOneTable) {
  auto d = Loaded();
  CtlGoods& g = d->CtlGoods1();
  g.GetGoods("##AllGoods");
  EXPECT_EQ(Count("Select Count(*) From ##AllGoods"), Count("Select Count(*) From Goods"));
  ctlListMove& pair = g.ctlListMove1();
  pair.ListSelected().AddItem("G25001\tname");
  pair.ListSelected().AddItem(" G'X ");  // a line without a tab is cut to 20 bytes and trimmed
  g.GetGoods("##Chosen");
  db::Recordset rs = ctx.Connection().Open("Select Goods_No From ##Chosen");
  std::vector<std::string> got;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) got.push_back(rs.Get(0).AsText());
  EXPECT_EQ(got, (std::vector<std::string>{"G25001", "G'X"}));
}

TEST_F(GoodsPicker, EmptyGoodsTableAndFailingFillsAreHandled) {
  ctx.Connection().Execute("Delete From Goods");
  ctx.Connection().Execute("Drop Table DictSex");
  auto d = Loaded();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "错误");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui.Messages()[0].text.rfind("发生错误!\n\n错误行号:1\n", 0), 0u)
      << ui.Messages()[0].text;
  EXPECT_EQ(d->CtlGoods1().ctlListMove1().ListAll().Items(),
            std::vector<std::string>{kGoodsListCaption});
  EXPECT_EQ(d->QueryFromGoods(), "");
  ui.ClearMessages();
  d->Get<Button>("cmdEnd", 2).UserPress();
  EXPECT_FALSE(d->Closed());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "请选择货号！");
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
}

// The picker opened from a window and driven by a script: filters, choice, and Esc.
TEST_F(GoodsPicker, ScriptPicksGoodsThroughTheNestedModalWindow) {
  HostForm host(ctx);
  const std::string script =
      "click cmdSeleGoods\n"
      "pick CtlGoods1.CmbGoodsFilter(1) 衬衫\n"
      "text CtlGoods1.CmbGoodsFilter(2) 2025\n"
      "text CtlGoods1.CmbGoodsFilter(8) 旧款\n"
      "dump CtlGoods1.ctlListMove1.lstAll\n"
      "select CtlGoods1.ctlListMove1.lstAll 1\n"
      "click CtlGoods1.ctlListMove1.cmdRightOne\n"
      "select CtlGoods1.ctlListMove1.lstAll 1\n"
      "dblclick CtlGoods1.ctlListMove1.lstAll\n"
      "click cmdEnd(2)\n"
      "click cmdSeleGoods\n"
      "key cmdEnd(2) 27\n"
      "close\n";
  const std::string out = RunShown(host, script);
  db::Recordset rs = ctx.Connection().Open(
      "Select Goods_No From Goods Where Category='衬衫' And [Year]='2025' And NewOld='旧款' "
      "Order By Goods_No");
  std::vector<std::string> want;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) want.push_back(rs.Get(0).AsText());
  ASSERT_GE(want.size(), 2u) << out;
  EXPECT_EQ(host.picks, 1);  // Esc in the second picker sends nothing
  EXPECT_EQ(host.box->Text(), "'" + want[0] + "','" + want[1] + "'");
  EXPECT_NE(out.find(want[0] + "\\t"), std::string::npos) << out;
}

}  // namespace
