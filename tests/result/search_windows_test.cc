// The preview (frmSearchPreView) and the viewer (frmSearchView) on the sample database: captions,
// visibility and remark titles from the rules and the descriptions, the remembered layout per
// window, and layout files that cannot be read or written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/settings.h"
#include "forms/headless_ui.h"
#include "result/layout/layout_file.h"
#include "result/preview/search_preview.h"
#include "result/preview/search_view.h"
#include "support/sample_fixture.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {

// Four named fields followed by F1 to F10, fourteen in all, so the preview's grid has one
// row-number column plus fourteen.
std::vector<db::FieldDef> ResultFields() {
  std::vector<db::FieldDef> f = {{"Remarks", db::adVarChar, 40},
                                 {"PO_NO", db::adVarChar, 20},
                                 {"Qty", db::adDouble, 8},
                                 {"Material_No", db::adVarChar, 15}};
  // F1 to F10 are the remark columns whose titles come from the current row's class.
  for (int k = 1; k <= 10; ++k) f.push_back({"F" + std::to_string(k), db::adVarChar, 20});
  return f;
}

// One row of a rules recordset; a width of 0 makes the preview size the column as length × 100,
// e.g. length 12 gives 1200.
struct Rule {
  std::string column, caption;
  bool visible;
  int width, length;
};

// Each rule becomes one row through AddNew, Set and Update; the column names here are the ones the
// preview and viewer read rules by.
db::Recordset MakeRules(const std::vector<Rule>& rules) {
  db::Recordset rs({{"ColumnName", db::adVarChar, 30},
                    {"Caption", db::adVarChar, 30},
                    {"Visible", db::adBoolean, 2},
                    {"Width", db::adInteger, 4},
                    {"Length", db::adInteger, 4}});
  for (const auto& r : rules) {
    rs.AddNew();
    rs.Set("ColumnName", r.column);
    rs.Set("Caption", r.caption);
    rs.Set("Visible", r.visible);
    rs.Set("Width", static_cast<int64_t>(r.width));
    rs.Set("Length", static_cast<int64_t>(r.length));
    rs.Update();
  }
  return rs;
}

class SearchWindows : public ::testing::Test {
 protected:
  // Each test gets a fresh sample database and its own temporary library folder, which is where
  // the layout file FormInfo.DAT is written.
  void SetUp() override {
    conn = talvex::testing::OpenFreshSampleDb();
    lib = talvex::testing::NewTempFolder("lib");
    SetLibraryFolderPath(lib);
    // Two classes with different titles, each with at least three titled fields.
    db::Recordset d = conn->Open(
        "Select B.Material_No, A.F1, A.F2, A.F3 From DictFieldDesc A, m_Material_No B "
        "Where B.RemarkCode=A.DescField And A.F3 Is Not Null And A.F3<>'' Order By B.Material_No");
    // Rows come in Material_No order, so first is the lowest class with a titled F3 and second is
    // the next one whose F1 title differs, which lets a retitle be seen as a changed F1 header.
    for (d.MoveFirst(); !d.Eof(); d.MoveNext()) {
      if (first.empty()) {
        first = d["Material_No"].AsText(), first_f1 = d["F1"].AsText();
      } else if (d["F1"].AsText() != first_f1) {
        second = d["Material_No"].AsText(), second_f1 = d["F1"].AsText();
        second_f2 = d["F2"].AsText();
        break;
      }
    }
    // Without a second class the retitling tests would have nothing to tell apart.
    ASSERT_FALSE(second.empty());
  }
  // The library path is emptied so that no later test writes into this test's temporary folder.
  void TearDown() override { SetLibraryFolderPath(""); }

  // Rows: (PO, qty, class) with the class's remark values.
  db::Recordset MakeResult(const std::vector<std::tuple<std::string, double, std::string>>& rows) {
    // Remarks holds "G" plus the class and F1 to F10 hold "v1" to "v10", so every remark column
    // has a value in every row.
    db::Recordset rs(ResultFields());
    for (const auto& [po, qty, no] : rows) {
      rs.AddNew();
      rs.Set("Remarks", "G" + no);
      rs.Set("PO_NO", po);
      rs.Set("Qty", qty);
      rs.Set("Material_No", no);
      for (int k = 1; k <= 10; ++k) rs.Set("F" + std::to_string(k), "v" + std::to_string(k));
      rs.Update();
    }
    rs.MoveFirst();  // the preview titles the remark columns for the current row
    return rs;
  }
  // The order is Load, the remark count, the rules and then the rows, so the rules are in place
  // when the rows are bound; the default count of 10 leaves all of F1 to F10 eligible.
  std::unique_ptr<frmSearchPreView> OpenPreview(const db::Recordset& result,
                                                const db::Recordset& rules,
                                                const std::string& window,
                                                int16_t max_remarks = 10) {
    auto p = std::make_unique<frmSearchPreView>(*conn, window);
    p->SetUi(&ui);
    p->Load();
    p->MaxRemarkFieldCount(max_remarks);
    p->RecordsetRule(rules);
    p->Recordset(result);
    return p;
  }
  // Column 0 is the row-number column and has no key, so it is skipped.
  static std::vector<std::string> Keys(const forms::Grid& g) {
    std::vector<std::string> out;
    for (int c = 1; c < g.Cols(); ++c) out.push_back(g.ColKey(c));
    return out;
  }

  db::ConnectionPtr conn;
  std::string lib;
  std::string first, first_f1, second, second_f1, second_f2;
  forms::HeadlessUi ui;
};

// $XDG_DATA_HOME for the life of a scope.
struct UserDataHome {
  // Remembers whether XDG_DATA_HOME was set and to what, then points it at the given path.
  explicit UserDataHome(std::string p) : path(std::move(p)) {
    const char* old = std::getenv("XDG_DATA_HOME");
    had = old != nullptr;
    if (had) before = old;
    setenv("XDG_DATA_HOME", path.c_str(), 1);
  }
  // Puts the old value back, or removes the variable if it had none before.
  ~UserDataHome() {
    if (had)
      setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  std::string path, before;
  bool had = false;
};

// PO_NO is invisible, Qty has no width (length 12, so 1200 is shown) and Material_No has a fixed
// 900.
db::Recordset StandardRules() {
  return MakeRules({{"PO_NO", "采购单号", false, 1500, 20},
                    {"Qty", "数量", true, 0, 12},
                    {"Material_No", "物料分类号", true, 900, 15}});
}

}  // namespace

// A result of two rows, one per class, shown with the standard rules: PO_NO hidden by its rule,
// Remarks hidden for want of a rule, Qty sized from its length, and F1 titled for the first row's
// class because the first row is current.
TEST_F(SearchWindows, PreviewTakesTheRulesAndTheRowsClassTitles) {
  auto p = OpenPreview(MakeResult({{"0001", 2, first}, {"0002", 3.5, second}}), StandardRules(),
                       "frmSea_PO");
  forms::Grid& g = p->grdView();
  // One row-number column plus the fourteen result fields.
  ASSERT_EQ(g.Cols(), 1 + 14);
  EXPECT_EQ(g.ColWidth(g.ColIndex("PO_NO")), 0);    // invisible rule
  EXPECT_EQ(g.ColWidth(g.ColIndex("Remarks")), 0);  // no rule
  EXPECT_EQ(g.ColWidth(g.ColIndex("Qty")), 1200);   // no width: length x 100
  EXPECT_EQ(g.TextMatrix(0, g.ColIndex("Qty")), "数量");
  EXPECT_EQ(g.ColAlignment(g.ColIndex("Qty")), forms::Grid::Align::Right);
  EXPECT_EQ(g.ColWidth(g.ColIndex("Material_No")), 900);
  // The class of row 1 decides the remark titles at first showing.
  EXPECT_EQ(g.TextMatrix(0, g.ColIndex("F1")), first_f1);
  EXPECT_NE(g.ColWidth(g.ColIndex("F1")), 0);
  EXPECT_EQ(g.TextMatrix(2, g.ColIndex("PO_NO")), "0002");
  // Column 0 carries the one-based row number.
  EXPECT_EQ(g.TextMatrix(2, 0), "2");
  EXPECT_TRUE(ui.Messages().empty());
}

// With a remark count of 2, the second class shows F1 and F2 only.
TEST_F(SearchWindows, PreviewRetitlesOnAnotherClassAndHidesBeyondTheCount) {
  auto p = OpenPreview(MakeResult({{"0001", 1, first}, {"0002", 2, first}, {"0003", 3, second}}),
                       StandardRules(), "frmSea_PO", 2);
  forms::Grid& g = p->grdView();
  int f1 = g.ColIndex("F1"), f2 = g.ColIndex("F2"), f3 = g.ColIndex("F3");
  // Another row of the same class: nothing is retitled.
  g.SetTextMatrix(0, f1, "marker");
  // Rows 1 and 2 share the first class, so moving between them changes nothing.
  g.UserSelectCell(2, 1);
  EXPECT_EQ(g.TextMatrix(0, f1), "marker");
  // Within the same row: nothing either.
  g.UserSelectCell(2, 2);
  EXPECT_EQ(g.TextMatrix(0, f1), "marker");
  // A row of another class: titles of that class, F3..F10 hidden.
  g.UserSelectCell(3, 2);
  EXPECT_EQ(g.TextMatrix(0, f1), second_f1);
  EXPECT_EQ(g.TextMatrix(0, f2), second_f2);
  EXPECT_NE(g.ColWidth(f2), 0);
  // Every remark column past the count of 2 is given width 0.
  for (int k = 3; k <= 10; ++k) EXPECT_EQ(g.ColWidth(g.ColIndex("F" + std::to_string(k))), 0) << k;
  EXPECT_EQ(g.ColWidth(f3), 0);
}

TEST_F(SearchWindows, PreviewRemembersWidthsAndOrderPerWindow) {
  db::Recordset result = MakeResult({{"0001", 2, first}});
  db::Recordset rules = MakeRules({{"PO_NO", "采购单号", true, 1500, 20},
                                   {"Qty", "数量", true, 1000, 12},
                                   {"Material_No", "物料分类号", true, 900, 15}});
  {
    // Qty is widened to 2500 and moved to position 1; closing and unloading the preview writes the
    // layout under this window's name.
    auto p = OpenPreview(result, rules, "frmSea_PO");
    forms::Grid& g = p->grdView();
    g.UserSetColWidth(g.ColIndex("Qty"), 2500);
    g.UserMoveColumn(g.ColIndex("Qty"), 1);
    EXPECT_EQ(g.TextMatrix(1, 1), "2");  // the cells moved with their column
    p->Close();
    p->Unload();
  }
  // The layout must now exist at the path FormInfoPath reports.
  ASSERT_TRUE(fs::exists(FormInfoPath()));
  auto again = OpenPreview(result, rules, "frmSea_PO");
  forms::Grid& g = again->grdView();
  EXPECT_EQ(g.ColKey(1), "Qty");
  EXPECT_EQ(g.ColWidth(1), 2500);
  EXPECT_EQ(g.TextMatrix(0, 1), "数量");
  // The columns Qty passed over keep their relative order, shifted one place to the right.
  EXPECT_EQ(g.ColKey(2), "Remarks");
  EXPECT_EQ(g.ColKey(3), "PO_NO");
  EXPECT_EQ(g.ColWidth(g.ColIndex("PO_NO")), 1500);
  // Another window keeps its own layout.
  auto other = OpenPreview(result, rules, "frmSea_PoAccept");
  EXPECT_EQ(other->grdView().ColKey(1), "Remarks");
  EXPECT_EQ(other->grdView().ColWidth(other->grdView().ColIndex("Qty")), 1000);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SearchWindows, StoredLayoutIsAppliedByNameWithoutDrift) {
  auto rules = MakeRules({{"A", "甲", true, 1000, 5},
                          {"B", "乙", true, 1000, 5},
                          {"C", "丙", true, 1000, 5},
                          {"D", "丁", true, 1000, 5}});
  auto make = [](std::vector<std::string> names) {
    std::vector<db::FieldDef> f;
    for (auto& n : names) f.push_back({n, db::adVarChar, 5});
    db::Recordset rs(f);
    rs.AddNew();
    for (auto& n : names) rs.Set(n, n + "1");
    rs.Update();
    return rs;
  };
  {
    auto p = OpenPreview(make({"A", "B", "C"}), rules, "frmX");
    forms::Grid& g = p->grdView();
    g.UserMoveColumn(3, 1);  // C, A, B
    g.UserSetColWidth(g.ColIndex("A"), 1700);
    p->Close();
    p->Unload();
  }
  // B is gone and D is new: C and A keep their places and A its width; D follows.
  auto p = OpenPreview(make({"A", "C", "D"}), rules, "frmX");
  forms::Grid& g = p->grdView();
  EXPECT_EQ(Keys(g), (std::vector<std::string>{"C", "A", "D"}));
  EXPECT_EQ(g.ColWidth(2), 1700);
  EXPECT_EQ(g.TextMatrix(1, 1), "C1");
}

// Neither beside the library nor in the per-user data folder can the layout be written: reported
// once per showing, the rules' layout shown.
TEST_F(SearchWindows, ALayoutFileThatCannotBeWrittenIsReportedOnce) {
  // A regular file named blocker makes every path beneath it impossible to create, both in the
  // library folder and in the per-user folder.
  db::Recordset result = MakeResult({{"0001", 1, first}, {"0002", 2, second}});
  std::ofstream(lib + "/blocker") << "x";
  UserDataHome home(lib + "/blocker/home");
  SetLibraryFolderPath(lib + "/blocker/sub");
  // In each showing the layout is saved twice, on selecting a cell while the grid has focus and on
  // Unload, yet only one message is expected.
  for (int showing = 0; showing < 2; ++showing) {
    ui.ClearMessages();
    auto p = OpenPreview(result, StandardRules(), "frmSea_PO");
    forms::Grid& g = p->grdView();
    EXPECT_EQ(g.ColWidth(g.ColIndex("Qty")), 1200);  // the rules' layout
    g.SetFocus();
    g.UserSelectCell(2, 1);  // saves while the grid has the focus
    g.UserSelectCell(1, 1);
    p->Close();
    p->Unload();  // saves again
    EXPECT_EQ(ui.Messages().size(), 1u);
  }
  // A folder that can be written again keeps the layout without a word.
  SetLibraryFolderPath(lib);
  ui.ClearMessages();
  auto p = OpenPreview(result, StandardRules(), "frmSea_PO");
  p->Close();
  p->Unload();
  EXPECT_TRUE(ui.Messages().empty());
  // Once the library folder can be written, the layout goes back to FormInfo.DAT there.
  EXPECT_TRUE(fs::exists(lib + "/FormInfo.DAT"));
}

// A damaged layout file (not one at all, not a layout file, no regular file) is reported once and
// moved aside; a fresh file is started, so the next preview remembers its layout again.
TEST_F(SearchWindows, ADamagedLayoutFileIsMovedAsideAndLayoutsAreKeptAgain) {
  // Each case damages the layout file differently; the planted cases come from the test support.
  db::Recordset result = MakeResult({{"0001", 1, first}, {"0002", 2, second}});
  struct Case {
    std::string name;
    std::function<void(const std::string&)> spoil;
  };
  std::vector<Case> cases = {
      {"not json", [](const std::string& p) { std::ofstream(p) << "{not json"; }},
      {"not a layout file",
       [](const std::string& p) {
         db::Recordset({{"A", db::adVarChar, 5}}).Save(p);
       }},
  };
  for (const auto& planted : talvex::testing::PlantedFiles())
    cases.push_back({planted.name, planted.plant});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fs::path> old;
    // The library folder is emptied first so that no aside file or layout from an earlier case is
    // counted.
    for (const auto& e : fs::directory_iterator(lib)) old.push_back(e.path());
    for (const auto& f : old) fs::remove(f);
    const std::string path = FormInfoPath();
    c.spoil(path);
    ui.ClearMessages();
    {
      auto p = OpenPreview(result, StandardRules(), "frmSea_PO");
      forms::Grid& g = p->grdView();
      g.UserSetColWidth(g.ColIndex("Qty"), 2500);
      g.SetFocus();
      g.UserSelectCell(2, 1);
      p->Close();
      p->Unload();
    }
    // The damage is reported once per showing, even though the layout is saved more than once.
    ASSERT_EQ(ui.Messages().size(), 1u);
    std::string aside;
    // The damaged file is expected under a name beginning with "FormInfo.DAT.damaged-" in the same
    // folder.
    for (const auto& e : fs::directory_iterator(lib))
      if (e.path().filename().string().starts_with("FormInfo.DAT.damaged-"))
        aside = e.path().string();
    ASSERT_FALSE(aside.empty());
    // The message names the path the damaged file was moved to.
    EXPECT_NE(ui.Messages()[0].text.find(aside), std::string::npos) << ui.Messages()[0].text;
    // symlink_status is used so that a symbolic link left at the path does not pass for the fresh
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    ui.ClearMessages();
    // The width of 2500 was written to the fresh file, so the next showing reads it back without a
    // message.
    auto again = OpenPreview(result, StandardRules(), "frmSea_PO");
    EXPECT_EQ(again->grdView().ColWidth(again->grdView().ColIndex("Qty")), 2500);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// Installed where the library's folder cannot be written, the layout is kept in the per-user
// data folder, as the rule files are.
TEST_F(SearchWindows, WithoutAWritableLibraryFolderTheLayoutIsKeptPerUser) {
  std::ofstream(lib + "/blocker") << "x";
  UserDataHome home(talvex::testing::NewTempFolder("xdg"));
  SetLibraryFolderPath(lib + "/blocker/sub");
  // With the library folder unwritable, the path falls back to
  // $XDG_DATA_HOME/talvex63/FormInfo.DAT.
  EXPECT_EQ(FormInfoPath(), home.path + "/talvex63/FormInfo.DAT");
  db::Recordset result = MakeResult({{"0001", 1, first}});
  {
    auto p = OpenPreview(result, StandardRules(), "frmSea_PO");
    forms::Grid& g = p->grdView();
    g.UserSetColWidth(g.ColIndex("Qty"), 2600);
    p->Close();
    p->Unload();
  }
  EXPECT_TRUE(fs::exists(home.path + "/talvex63/FormInfo.DAT"));
  auto again = OpenPreview(result, StandardRules(), "frmSea_PO");
  EXPECT_EQ(again->grdView().ColWidth(again->grdView().ColIndex("Qty")), 2600);
  EXPECT_TRUE(ui.Messages().empty());
}

// Widths no screen can show, from the rules or the layout file, are held to one it can; what is
// below zero gives no width. None is saved back as a huge number.
TEST_F(SearchWindows, HostileWidthsAreHeldToTheScreen) {
  // Each case sets a Qty width in the rules, in the layout file or in both, and checks the width
  // shown and then the width saved on unload.
  db::Recordset result = MakeResult({{"0001", 1, first}});
  struct Case {
    const char* name;
    double rule_width;
    const char* stored;  // the Qty width in the layout file, as written there; null: none
    long shown;
  };
  // A huge width from either source is held to kMaxTwips; a negative one counts as no width, so
  // the rule's 1000, or length 12 × 100 = 1200 when the rule has no width of its own.
  const Case cases[] = {
      {"rule 1e300", 1e300, nullptr, forms::kMaxTwips},
      {"rule -1e300", -1e300, nullptr, 1200},  // no width: length x 100
      {"layout 1e300", 1000, "1e300", forms::kMaxTwips},
      {"layout -1e300", 1000, "-1e300", 1000},
      {"layout -99999999999999999999", 1000, "-99999999999999999999", 1000},
      {"layout 9223372036854775807", 1000, "9223372036854775807", forms::kMaxTwips},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(FormInfoPath());
    // The layout is written by hand as the talvex-recordset JSON the layout file uses, with one
    // row that gives Qty the hostile width at position 1.
    if (c.stored)
      std::ofstream(FormInfoPath())
          << R"({"format":"talvex-recordset","version":1,"source":"","fields":[)"
          << R"({"name":"ModuleID","type":200,"size":30},{"name":"GridID","type":200,"size":30},)"
          << R"({"name":"FieldName","type":200,"size":30},{"name":"Width","type":3,"size":4},)"
          << R"({"name":"Position","type":3,"size":4}],"rows":[["frmSea_PO","grdView","Qty",)"
          << c.stored << ",1]]}";
    // The Width field is a double here, not an integer, so a rule can carry 1e300 and -1e300.
    db::Recordset rules({{"ColumnName", db::adVarChar, 30},
                         {"Caption", db::adVarChar, 30},
                         {"Visible", db::adBoolean, 2},
                         {"Width", db::adDouble, 8},
                         {"Length", db::adInteger, 4}});
    rules.AddNew();
    rules.Set("ColumnName", "Qty");
    rules.Set("Caption", "数量");
    rules.Set("Visible", true);
    rules.Set("Width", c.rule_width);
    rules.Set("Length", static_cast<int64_t>(12));
    rules.Update();
    auto p = OpenPreview(result, rules, "frmSea_PO");
    forms::Grid& g = p->grdView();
    EXPECT_EQ(g.ColWidth(g.ColIndex("Qty")), c.shown);
    p->Close();
    p->Unload();
    std::ifstream in(FormInfoPath());
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    // The text "922337203685477" begins the largest 64-bit integer, so its absence shows that no
    // such number was saved.
    EXPECT_EQ(saved.find("922337203685477"), std::string::npos);
    // The width that was shown is the one written back.
    EXPECT_NE(saved.find(std::to_string(c.shown)), std::string::npos);
  }
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SearchWindows, ViewerCaptionsMaterialColumnAndRemarkTitles) {
  db::Recordset rules = MakeRules(
      {{"PO_NO", "采购单号", true, 1500, 20}, {"Material_No", "物料分类号", true, 900, 15}});
  struct Case {
    bool with_f1;
    bool material_visible;
    long material_width;  // expected
  };
  // F1 with a visible material column gives 900, F1 with a hidden one gives 0, and the narrow
  // result without F1 is expected to give -1.
  for (Case c : {Case{true, true, 900}, Case{true, false, 0}, Case{false, false, -1}}) {
    SCOPED_TRACE(std::to_string(c.with_f1) + std::to_string(c.material_visible));
    db::Recordset r = MakeRules({{"PO_NO", "采购单号", true, 1500, 20},
                                 {"Material_No", "物料分类号", c.material_visible, 900, 15}});
    db::Recordset result = MakeResult({{"0001", 1, first}, {"0002", 2, second}});
    // The narrow result has only PO_NO and Material_No and none of the remark columns.
    if (!c.with_f1) {
      db::Recordset narrow({{"PO_NO", db::adVarChar, 20}, {"Material_No", db::adVarChar, 15}});
      narrow.AddNew();
      narrow.Set("PO_NO", "0001");
      narrow.Set("Material_No", first);
      narrow.Update();
      result = narrow;
    }
    frmSearchView v(*conn);
    v.SetUi(&ui);
    v.Load();
    // The viewer takes its rows before its rules, and SetGridHead(0) then applies the captions.
    v.Recordset(result);
    v.RecordsetRule(r);
    v.SetGridHead(0);
    forms::Grid& g = v.grdView();
    // The viewer reports a material column only when the result has the remark columns.
    EXPECT_EQ(v.MaterialColumn() >= 0, c.with_f1);
    EXPECT_EQ(g.ColWidth(g.ColIndex("Material_No")), c.material_width);
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex("PO_NO")), "采购单号");
    if (!c.with_f1) continue;
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex("Remarks")), "Remarks");  // no rule: the field name
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex("F1")), first_f1);
    // Row 2 is of the second class, so selecting it retitles F1.
    g.UserSelectCell(2, 1);
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex("F1")), second_f1);
  }
}

TEST_F(SearchWindows, ViewerLaysItselfOutOnResize) {
  frmSearchView v(*conn);
  v.SetUi(&ui);
  v.Load();
  // An inner size of 12000 × 9000 twips is set and the resize is announced, so the viewer lays out
  // its controls.
  v.SetInnerSize(12000, 9000);
  v.NotifyResize();
  const auto& frame = v.Get<forms::Frame>("Frame1");
  const auto& g = v.grdView();
  const auto& b = v.cmdExit();
  EXPECT_EQ(frame.Width(), 12000);
  // The frame loses 60 from the height, giving 8940; the grid is 240 narrower (11760) and 8085
  // high, after a further 375 and 480 are taken off.
  EXPECT_EQ(frame.Height(), 9000 - 60);
  EXPECT_EQ(g.Width(), 12000 - 240);
  EXPECT_EQ(g.Height(), 9000 - 60 - 375 - 480);
  // The button sits 120 + 975 from the right edge, at 10905, and 100 below the grid's bottom, at
  // 240 + 8085 + 100 = 8425.
  EXPECT_EQ(b.Left(), 12000 - 120 - 975);
  EXPECT_EQ(b.Top(), 240 + g.Height() + 100);
}
