/*
 * Exercises the cSQL keyed list of statement fragments, the GetSelectedColumns helper that turns a
 * rule recordset into an ordered column list, and the ctlRulesOfSea chooser control against a
 * freshly built sample database. The chooser fixture places a control on a form, gives it the
 * connection, optionally a save folder, and the rule name last, then tests drive its source and
 * destination lists through simulated user actions. They check what the rule file and the database
 * give back when the window is opened again. Errors are compared by number and by description,
 * both captured through ErrorNumber.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/form.h"
#include "forms/headless_ui.h"
#include "rules/csql.h"
#include "rules/ctl_rules_of_sea.h"
#include "support/sample_fixture.h"
#include "util/error.h"
#include "util/text.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {
// Runs f and turns a thrown Error into its number, copying the description into text when a
// pointer is given; returns 0 when f throws nothing, so a call that must succeed is checked by
// expecting 0.
long ErrorNumber(const std::function<void()>& f, std::string* text = nullptr) {
  try {
    f();
  } catch (const Error& e) {
    if (text) *text = e.Description();
    return e.Number();
  }
  return 0;
}
}  // namespace

TEST(cSQL, NumbersKeysAndErrors) {
  cSQL c;
  EXPECT_EQ(c.Count(), 0);
  // Numbering is one-based, and on an empty list an out-of-range lookup by number or key gives an
  // empty string rather than an error.
  EXPECT_EQ(c.SQL(1L), "");
  EXPECT_EQ(c.Keys(1), "");
  for (int i = 1; i <= 6; ++i) c.AddSql("F" + std::to_string(i));
  EXPECT_EQ(c.Count(), 6);
  // Six entries give a capacity of 10, so storage grows in steps and not one slot per entry.
  EXPECT_EQ(c.Capacity(), 10u);
  EXPECT_EQ(c.SQL(6L), "F6");
  EXPECT_EQ(c.SQL(7L), "");

  cSQL k;
  k.AddSql("x", std::string("abc"));
  // Keys are trimmed and upper-cased: "abc" is stored as "ABC", and " ABC " finds it at index 1.
  EXPECT_EQ(k.GetIndex(" ABC "), 1);
  EXPECT_EQ(k.Keys(1), "ABC");
  std::string text;
  // A key that differs only in case counts as a duplicate, raises 1011 and adds nothing.
  EXPECT_EQ(ErrorNumber([&] { k.AddSql("y", std::string("Abc")); }, &text), 1011);
  EXPECT_EQ(text, "关键字重复!");
  EXPECT_EQ(k.Count(), 1);
  // With false as the third argument the duplicate is passed over silently: no error and still one
  // entry.
  EXPECT_EQ(ErrorNumber([&] { k.AddSql("y", std::string("Abc"), false); }), 0);
  EXPECT_EQ(k.Count(), 1);
  EXPECT_EQ(ErrorNumber([&] { k.SetSql(std::string("nope"), "z"); }, &text), 1011);
  EXPECT_EQ(text, "关键字不存在!");
  // Index 5 on a one-entry list is out of range (1012), while a non-integral index such as 2.5 is
  // a type error (1013).
  EXPECT_EQ(ErrorNumber([&] { k.SetSql(5L, "z"); }, &text), 1012);
  EXPECT_EQ(text, "下标溢出!");
  EXPECT_EQ(ErrorNumber([&] { k.SQL(2.5); }, &text), 1013);
  EXPECT_EQ(text, "类型不匹配!");
  // A numeric key is refused as out of range and adds nothing.
  EXPECT_EQ(ErrorNumber([&] { k.AddSql("z", 3L); }), 1012);
  EXPECT_EQ(k.Count(), 1);
  k.SetSql(std::string("abc"), "new");
  EXPECT_EQ(k.SQL(std::string("ABC")), "new");
  k.AddSql("no key");
  // Blank or whitespace-only keys never match, even once an entry without a key exists.
  EXPECT_EQ(k.GetIndex(""), 0);
  EXPECT_EQ(k.GetIndex("   "), 0);
}

TEST(cSQL, SelectedColumnsInShowIndexOrder) {
  db::Recordset rules = NewRuleSet();
  struct R {
    const char* col;
    bool sel;
    int idx;
  } rows[] = {{"Po_No", true, 5}, {"Qty", false, 1}, {"Material_No", true, 2}, {"", true, 3}};
  for (const auto& r : rows) {
    rules.AddNew();
    rules.Set("ColumnName", r.col);
    rules.Set("isSelected", r.sel);
    rules.Set("ShowIndex", r.idx);
    rules.Update();
  }
  // Only selected rows with a non-empty name are kept, in ShowIndex order and upper-cased:
  // Material_No (2) before Po_No (5); Qty is unselected and the blank name at 3 is dropped.
  cSQL c = GetSelectedColumns(rules);
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(c.SQL(1L), "MATERIAL_NO");
  EXPECT_EQ(c.SQL(2L), "PO_NO");
  // The filter is lifted afterwards but the ShowIndex sort stays, so Qty with index 1 comes first.
  EXPECT_EQ(rules.RecordCount(), 4);  // unfiltered again, sorted by ShowIndex
  rules.MoveFirst();
  EXPECT_EQ(rules["ColumnName"].AsText(), "Qty");
  db::Recordset empty = NewRuleSet();
  EXPECT_EQ(GetSelectedColumns(empty).Count(), 0);
}

namespace {
// Each test gets its own sample database and temporary folder, so rule files written by one test
// never reach another.
struct ChooserTest : ::testing::Test {
  void SetUp() override {
    connection = talvex::testing::OpenFreshSampleDb();
    folder = talvex::testing::NewTempFolder("rules") + "/data";
  }
  db::ConnectionPtr connection;
  std::unique_ptr<ctlRulesOfSea> Make(forms::Form& f, const std::string& rule = "POSearch",
                                      bool with_path = true) {
    auto c = std::make_unique<ctlRulesOfSea>(f, "ctlRules", nullptr, -1, 120, 120, 9000, 5000);
    c->ActiveConection(connection);
    if (with_path) c->SavePath(folder);
    c->RuleName(rule);
    return c;
  }
  std::string folder;
};
}  // namespace

TEST_F(ChooserTest, FirstLoadOffersVisibleRulesInCaptionOrderAndWritesTheFile) {
  forms::Form f("frmSea_PO");
  auto c = Make(f);
  EXPECT_TRUE(fs::exists(folder + "/POSearch.Dat"));
  auto& src = c->lstSrc();
  // The offered list holds exactly the rules marked visible for POSearch in the database.
  EXPECT_EQ(src.ListCount(),
            connection
                ->Open("Select Count(*) From ColumnRules Where TableName='POSearch' And "
                       "Visible=1")
                .Get(0)
                .AsInt());
  // Neighbouring captions must compare in non-decreasing order, ignoring case.
  for (int i = 1; i < src.ListCount(); ++i)
    EXPECT_LE(CompareTextNoCase(src.List(i - 1), src.List(i)), 0);
  EXPECT_EQ(c->lstDes().ListCount(), 0);
  EXPECT_FALSE(c->cmdMove(2).Enabled());
  EXPECT_TRUE(c->cmdMove(0).Enabled());
  // Invisible rules have no ShowIndex; visible ones are numbered by database row.
  db::Recordset r = c->Recordset().Clone();
  r.SetFilter("Visible = 0");
  ASSERT_GT(r.RecordCount(), 0);
  EXPECT_TRUE(r["ShowIndex"].IsNull());
}

TEST_F(ChooserTest, ChoicesAreNumberedAndSurviveClosingTheWindow) {
  {
    forms::Form f("frmSea_PO");
    auto c = Make(f);
    auto& src = c->lstSrc();
    auto index_of = [&](const char* caption) {
      for (int i = 0; i < src.ListCount(); ++i)
        if (src.List(i) == caption) return i;
      return -1;
    };
    // Fields are chosen both with the move button and with a double click; each appends to the
    // destination in the order chosen.
    src.UserSelect({index_of("数量")});
    c->cmdMove(0).UserPress();
    src.UserSelect({index_of("采购单号")});
    src.UserDblClick();
    src.UserSelect({index_of("供应商")});
    c->cmdMove(0).UserPress();
    EXPECT_EQ(c->lstDes().Items(), (std::vector<std::string>{"数量", "采购单号", "供应商"}));
    c->lstDes().UserSelect({2});
    c->cmdDown().UserPress();  // the last one down goes first
    EXPECT_EQ(c->lstDes().Items(), (std::vector<std::string>{"供应商", "数量", "采购单号"}));
    c->lstDes().UserSelect({0});
    c->cmdUp().UserPress();  // the first one up stays first
    EXPECT_EQ(c->lstDes().ListIndex(), 0);
    EXPECT_EQ(c->lstDes().List(0), "供应商");
    // The destination order becomes the column order, names upper-cased.
    cSQL cols = GetSelectedColumns(c->Recordset());
    ASSERT_EQ(cols.Count(), 3);
    EXPECT_EQ(cols.SQL(1L), "SHORTNAME");
    EXPECT_EQ(cols.SQL(2L), "QUANTITY");
    EXPECT_EQ(cols.SQL(3L), "PO_NO");
    // ">" with nothing selected moves nothing and selects the first offered field.
    src.UserSelect({});
    int before = src.ListCount();
    c->cmdMove(0).UserPress();
    EXPECT_EQ(src.ListCount(), before);
    EXPECT_EQ(src.ListIndex(), 0);
  }  // the window closes
  // A new form with the same name reloads the choice from the rule file written by the closed
  // window.
  forms::Form again("frmSea_PO");
  auto c = Make(again);
  EXPECT_EQ(c->lstDes().Items(), (std::vector<std::string>{"供应商", "数量", "采购单号"}));
  // Refresh reads the rules from the database again: the choice is gone.
  c->cmdRefresh().UserPress();
  EXPECT_EQ(c->lstDes().ListCount(), 0);
  EXPECT_TRUE(fs::exists(folder + "/POSearch.Dat"));
}

TEST_F(ChooserTest, FileBranchListsInvisibleMaterialNoAndNoPathReadsTheDatabase) {
  {
    forms::Form f("frmSea_PO");
    auto c = Make(f);
    // The result grid hides an added Material_No through a clone of the rules.
    db::Recordset r = c->Recordset().Clone();
    r.SetFilter("ColumnName='Material_No'");
    r.Set("Visible", false);
    r.Set("Width", 0);
    r.Update();
    // Saving writes the changed rule, so the next load reads Material_No as invisible from the
    // file.
    c->SaveRules();
  }
  forms::Form f("frmSea_PO");
  auto c = Make(f);
  bool listed = false;
  // Loaded from the file, the invisible Material_No is still offered, while the other invisible
  // rules are not.
  for (const auto& s : c->lstSrc().Items()) listed |= s == "分类号";
  EXPECT_TRUE(listed);
  for (const auto& s : c->lstSrc().Items()) EXPECT_NE(s, "物料内码");  // other invisible rules

  forms::Form g("frmSea_PO");
  auto no_path = Make(g, "POSearch", false);
  // Without a save path there is no rule file and the offered fields come from the database.
  EXPECT_TRUE(no_path->RuleFile().empty());
  EXPECT_GT(no_path->lstSrc().ListCount(), 10);
}

TEST_F(ChooserTest, PropertiesAndLayout) {
  forms::Form f("frmSea_PO");
  ctlRulesOfSea c(f, "ctlRules", nullptr, -1, 0, 0, 4965, 3960);
  ctlRulesOfSea::PropertyBag bag;
  c.WriteProperties(bag);
  EXPECT_TRUE(bag.empty());  // defaults are not stored
  c.ReadProperties({{"SavePath", "/x"}});
  // A bag without RuleName leaves the rule name at "0".
  EXPECT_EQ(c.RuleName(), "0");
  c.WriteProperties(bag);
  // Only the non-default SavePath is written back.
  EXPECT_EQ(bag, (ctlRulesOfSea::PropertyBag{{"SavePath", "/x"}}));
  c.surface().Move(0, 0, 9000, 6000);
  // After a 9000-wide resize the source list starts at 90 and is 4500-375-180 = 3945 wide; the
  // destination starts at 4500+60 = 4560.
  EXPECT_EQ(c.lstSrc().Left(), 90);
  EXPECT_EQ(c.lstSrc().Width(), 9000 / 2 - 375 - 180);
  EXPECT_EQ(c.lstDes().Left(), 9000 / 2 + 60);
  EXPECT_EQ(c.cmdUp().Left(), c.lstDes().Left() + c.lstDes().Width() + 90);
  EXPECT_EQ(c.cmdRefresh().Top() + c.cmdRefresh().Height(), c.lstDes().Top() + c.lstDes().Height());
  // Buttons are registered on the form under the control name followed by their index.
  EXPECT_EQ(f.FindByFullName("ctlRules.cmdMove(3)"), &c.cmdMove(3));
}
