// The master-data windows (suppliers, material class numbers, goods) on the sample database,
// driven headless through user actions and scripts; workbooks are read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/settings.h"
#include "entry/cls_main.h"
#include "entry/host_context.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "host/modules.h"
#include "query/windows/goods_window.h"
#include "query/windows/list_view_ex.h"
#include "query/windows/material_no_window.h"
#include "query/windows/supplier_window.h"
#include "result/export/excel_export.h"
#include "result/preview/search_view.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "util/error.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;
using talvex::testing::ReadXlsx;

namespace {

// The real database, except that statements holding `fail_on` fail as a server's would.
class FailingConnection : public db::Connection {
 public:
  // Wraps the real connection. Each override shown here hands the call straight to it, so reads,
  // transactions and bulk inserts reach the sample database unchanged. Only Execute calls whose
  // text contains fail_on can be made to fail.
  FailingConnection(db::ConnectionPtr real, std::string fail_on)
      : real_(std::move(real)), fail_on_(std::move(fail_on)) {}
  long Execute(std::string_view sql) override {
    // A plain, case-sensitive substring search. The marker must match the spelling a window
    // actually sends: "Insert Into ##" and "INSERT INTO ##" catch different statements. An empty
    // fail_on is found at position 0 of every statement, so every Execute would throw.
    if (sql.find(fail_on_) != std::string_view::npos)
      throw Error(-2147217900, "Microsoft OLE DB Provider for SQL Server", "磁盘空间不足。");
    // Statements without the marker run for real, and the real connection's affected-row count is
    // returned unchanged.
    return real_->Execute(sql);
  }
  // Open is never made to fail, so a window can still read its rows and reach the insert statement
  // that fails.
  db::Recordset Open(std::string_view sql) override { return real_->Open(sql); }
  void BeginTrans() override { real_->BeginTrans(); }
  void CommitTrans() override { real_->CommitTrans(); }
  void RollbackTrans() override { real_->RollbackTrans(); }
  void Close() override { real_->Close(); }
  bool IsOpen() const override { return real_->IsOpen(); }
  std::string Describe() const override { return real_->Describe(); }
  void Cancel() override { real_->Cancel(); }
  // Bulk inserts also go straight through. Only SQL passed to Execute is checked for the marker.
  std::unique_ptr<db::BulkInsert> PrepareInsert(std::string_view table,
                                                const std::vector<std::string>& columns) override {
    return real_->PrepareInsert(table, columns);
  }

 private:
  // Keeps the wrapped connection alive while the fixture's context points at this wrapper instead.
  // The goods failure test also holds its own copy so it can put the real one back.
  db::ConnectionPtr real_;
  std::string fail_on_;
};

// Fixture for the three master-data windows. Each test gets a fresh temporary folder holding the
// host's settings file and the exported workbooks, and the parent name frmMain, which is the
// settings section the column-width tests read.
class MasterWindows : public talvex::testing::WindowTest {
 protected:
  void SetUp() override {
    talvex::testing::WindowTest::SetUp();
    folder = talvex::testing::NewTempFolder("master");
    // Column widths are saved to this file under the parent name's section. With both values
    // cleared, a window falls back to a file and section of its own (see the XDG test).
    ctx.ini_file_name = folder + "/host.ini";
    ctx.parent_name = "frmMain";
    // Workbooks are written below the test's own folder, so exports from one test cannot show up
    // in another.
    UseExportFolder(folder + "/exports");
  }
  // Reads the first column of the first row as an integer, which suits the Select Count(*)
  // statements it is given.
  long Count(const std::string& sql) { return conn().Open(sql).Get(0).AsInt(); }
  // Runs a script through the host's clsMain (user 001, the fixture's settings file); `open N`
  // opens module N. Returns what the script printed.
  std::string RunHostScript(const std::string& script) {
    // Everything the script's dump and caption commands print is collected here and returned to
    // the test.
    std::ostringstream out;
    ScriptDriver driver(script, ui, out);
    // A fresh clsMain for each call, connected with the fixture's connection. Module windows
    // opened in one script share nothing with those of another call.
    clsMain host;
    host.Connect(ctx.connection);
    host.UserNo("001");
    host.ParentName(ctx.parent_name);
    host.IniFileName(ctx.ini_file_name);
    // Registers "open N" at host scope. l.Number(1) is the script line's first argument, the
    // module number passed to ShowQuery; 10, 91 and 92 bring up the windows whose captions the
    // last test prints.
    driver.AddCommand({"open", "N", "opens module N", ScriptCommand::Scope::kHost,
                       [&](ScriptLine& l) { host.ShowQuery(l.Number(1)); }});
    // While attached, windows shown during ShowQuery are driven by the following script lines. The
    // driver is a local of this method, so it is detached again before the method returns.
    ui.SetDriver(&driver);
    // A failing script line becomes a test failure rather than an exception that ends the whole
    // test.
    EXPECT_NO_THROW(driver.Run());
    ui.SetDriver(nullptr);
    // Fails when lines remain unread, for instance when a window the script expected never opened.
    EXPECT_TRUE(driver.AtEnd());
    return out.str();
  }
  // Moves output fields to the chosen list by caption, in this order.
  static void Choose(frmSea_Supplier& f, const std::vector<std::string>& captions) {
    // Output fields are chosen on tab 2. The method returns to tab 0, where the condition boxes
    // are, because the tests type into those next.
    f.SSTab1().UserSelectTab(2);
    // The order of captions matters: the preview's header and the workbook's caption row follow it
    // (see the preview and Excel tests).
    talvex::testing::ChooseOutputFields(f.ctlRules(), captions);
    f.SSTab1().UserSelectTab(0);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    // Texts only, in the order the boxes were shown. Icons and titles are checked through
    // ui.Messages() directly.
    for (const auto& m : ui.Messages()) out.push_back(m.text);
    return out;
  }
  // The rows of a list view as "cell|cell|...".
  static std::vector<std::string> Rows(const ListView& lv) {
    std::vector<std::string> out;
    for (int i = 0; i < lv.ItemCount(); ++i) {
      std::string r;
      // Cells are joined with "|". Comparing the sorted lists of these strings checks that a sort
      // kept each row's cells together.
      for (int c = 0; c < lv.ColumnCount(); ++c) r += (c ? "|" : "") + lv.Cell(i, c);
      out.push_back(r);
    }
    return out;
  }
  // The class numbers in the list, in list order.
  static std::vector<std::string> Numbers(const ListView& lv) {
    std::vector<std::string> out;
    // The key is written in lower case here, while other tests use "Material_No" and "ISINT". The
    // class-number tests pass with each spelling, so GetCellByKey matches keys regardless of case.
    for (int i = 0; i < lv.ItemCount(); ++i) out.push_back(GetCellByKey(lv, "material_no", i));
    return out;
  }
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    db::Recordset rs = conn().Open(sql);
    // One text per row from the statement's first column, in the order the database returns them.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Get(0).AsText());
    return out;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    // Lists from a window and from SQL are compared as sorted copies, because their row orders
    // differ.
    std::sort(v.begin(), v.end());
    return v;
  }
  std::string folder;
};

}  // namespace

// ------------------------------------------------------------------ suppliers

TEST_F(MasterWindows, SupplierStatementTakesEachBoxWithItsQuotesDoubled) {
  frmSea_Supplier f(ctx);
  f.Load();
  EXPECT_EQ(f.Caption(), "供应商查询...");
  // Tab 1 of the supplier window is hidden after Load.
  EXPECT_FALSE(f.SSTab1().TabVisible(1));
  // With the two fields chosen, the statement selects Supplier_ID,Country, as each expected string
  // below shows.
  Choose(f, {"供应商编号", "国家"});
  struct Case {
    int box;
    std::string text, fragment;
  };
  // Case 1 shows the box value is trimmed before use (" 华东 " gives '%华东%'). Case 2 shows a quote
  // doubled inside the Like pattern, so "O'K" gives '%O''K%'.
  const Case cases[] = {
      {0, "中", " And Country Like '%中%'"},
      {1, " 华东 ", " And Region Like '%华东%'"},
      {2, "O'K", " And MoneyType Like '%O''K%'"},
      {3, "月结", " And PayType Like '%月结%'"},
  };
  TextBox* boxes[4] = {&f.txtCountry(), &f.txtRegion(), &f.txtMoneyType(), &f.txtPayType()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Every box is emptied first so that exactly one condition is in the statement for each case.
    for (auto* b : boxes) b->UserType("");
    boxes[c.box]->UserType(c.text);
    EXPECT_EQ(f.Statement(),
              "Select Distinct Supplier_ID,Country From v_M_Supplier_Sea Where 1=1" + c.fragment);
    // Besides the text, the database must accept the statement, which is why the doubled quote
    // matters.
    EXPECT_NO_THROW(conn().Open(f.Statement()));
  }
  for (auto* b : boxes) b->UserType("");
  // With every box empty only "Where 1=1" remains. Each condition is appended as " And ...", so no
  // special case is needed for the first one.
  EXPECT_EQ(*f.GetSQL(), "Select Distinct Supplier_ID,Country From v_M_Supplier_Sea Where 1=1");
  // Enter moves on as Tab does.
  f.txtCountry().SetFocus();
  // Return in a condition box moves focus to the next box, here from txtCountry to txtRegion.
  f.txtCountry().UserKeyDown(kKeyReturn);
  EXPECT_EQ(f.FocusedControl(), &f.txtRegion());
}

TEST_F(MasterWindows, SupplierConditionsNarrowTheRowsOnTheSampleDatabase) {
  // Each box against the rows the view holds: a part of a value that occurs finds exactly the
  // suppliers whose column holds it.
  const char* columns[4] = {"Country", "Region", "MoneyType", "PayType"};
  for (int box = 0; box < 4; ++box) {
    SCOPED_TRACE(columns[box]);
    ctx.rule_folder = talvex::testing::NewTempFolder("lib") + "/data";  // a first choice each time
    frmSea_Supplier f(ctx);
    f.Load();
    Choose(f, {"供应商编号"});
    // Takes the value of the first supplier whose column is set, so a match certainly exists.
    std::string value =
        conn()
            .Open(std::string("Select Top 1 ") + columns[box] + " From v_M_Supplier_Sea Where " +
                  columns[box] + " Is Not Null Order By Supplier_ID")
            .Get(0)
            .AsText();
    ASSERT_FALSE(value.empty());
    TextBox* boxes[4] = {&f.txtCountry(), &f.txtRegion(), &f.txtMoneyType(), &f.txtPayType()};
    boxes[box]->UserType(value);
    std::vector<std::string> ids;
    // The viewer is modal: this handler runs while it is shown. It reads the supplier numbers from
    // grid column 1, skipping caption row 0 and trimming the padding, then presses Exit so that
    // cmdOK returns.
    ui.on_show = [&](Form& shown) {
      auto& v = dynamic_cast<frmSearchView&>(shown);
      for (int r = 1; r < v.grdView().Rows(); ++r)
        ids.push_back(std::string(TrimBlanks(v.grdView().TextMatrix(r, 1))));
      v.cmdExit().UserPress();
    };
    f.Get<Button>("cmdOK").UserPress();
    // Expected suppliers come from m_Supplier with the same Like pattern. Distinct on both sides
    // lets the sorted lists be compared as they are.
    std::vector<std::string> expected =
        Column(std::string("Select Distinct RTrim(Supplier_ID) From m_Supplier Where ") +
               columns[box] + " Like '%" + value + "%'");
    long all = Count("Select Count(*) From m_Supplier");
    ASSERT_FALSE(expected.empty());
    // Guards against a value that every supplier shares, which would let a statement that ignores
    // the box pass as well.
    EXPECT_LT(static_cast<long>(expected.size()), all);  // the condition narrows
    EXPECT_EQ(Sorted(ids), Sorted(expected));
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(MasterWindows, SupplierPreviewShowsTheRulesCaptionsAndAllRowsWithoutConditions) {
  frmSea_Supplier f(ctx);
  f.Load();
  Choose(f, {"国家", "币种"});
  int rows = 0;
  std::vector<std::string> head;
  ui.on_show = [&](Form& shown) {
    auto& v = dynamic_cast<frmSearchView&>(shown);
    // Header cells start after the fixed columns and follow the order the fields were chosen in.
    for (int c = v.grdView().FixedCols(); c < v.grdView().Cols(); ++c)
      head.push_back(v.grdView().TextMatrix(0, c));
    // Rows() counts the caption row, hence the minus one.
    rows = v.grdView().Rows() - 1;
    v.cmdExit().UserPress();
  };
  f.Get<Button>("cmdOK").UserPress();
  EXPECT_EQ(head, (std::vector<std::string>{"国家", "币种"}));
  // Without conditions, the row count equals the distinct pairs of the two chosen columns, because
  // the statement is Select Distinct over the chosen fields.
  EXPECT_EQ(rows,
            Count("Select Count(*) From (Select Distinct Country,MoneyType From m_Supplier) A"));
  EXPECT_TRUE(Messages().empty());
  // After Exit the viewer is no longer among the shown forms.
  EXPECT_EQ(ui.ShownForms().size(), 0u);
}

TEST_F(MasterWindows, SupplierWithoutOutputFieldsOrRowsSaysSo) {
  frmSea_Supplier f(ctx);
  f.Load();
  // Closes anything shown at once, so that a viewer shown by mistake cannot hold the test.
  ui.on_show = [](Form& shown) { shown.Close(); };
  f.Get<Button>("cmdOK").UserPress();
  f.Get<Button>("cmdExcel").UserPress();
  // Both buttons give the same information message when no output field is chosen. Nothing is
  // queried in that case.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"没有选择输出字段！", "没有选择输出字段！"}));
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
  ui.ClearMessages();
  Choose(f, {"供应商编号"});
  // A country that occurs nowhere gives the no-data message from both buttons, and no workbook is
  // opened.
  f.txtCountry().UserType("没有这个国家");
  f.Get<Button>("cmdOK").UserPress();
  f.Get<Button>("cmdExcel").UserPress();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"没有合适的数据！", "没有合适的数据！"}));
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  // The busy pointer is reset even on these early exits.
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
}

TEST_F(MasterWindows, SupplierExcelWritesTitleCaptionsAndRows) {
  frmSea_Supplier f(ctx);
  f.Load();
  Choose(f, {"供应商编号", "简称", "国家"});
  // The first supplier's country, so at least one row is exported.
  f.txtCountry().UserType(
      conn().Open("Select Top 1 Country From m_Supplier Order By Supplier_ID").Get(0).AsText());
  f.Get<Button>("cmdExcel").UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u) << ::testing::PrintToString(Messages());
  auto book = ReadXlsx(ui.OpenedDocuments()[0]);
  const auto& sheet = book.sheets.at(0);
  // Row 1 holds the window's caption as title. It is merged across as many columns as fields were
  // chosen; three fields give A1:C1.
  EXPECT_EQ(sheet.Row(1, 1)[0], "供应商查询...");
  EXPECT_EQ(sheet.merges, (std::vector<std::string>{"A1:C1"}));
  EXPECT_EQ(sheet.Row(3, 3), (std::vector<std::string>{"供应商编号", "简称", "国家"}));
  // Runs the window's own statement, so the workbook is compared row by row in the order that
  // statement returns. Data starts at row 4, below the caption row 3.
  db::Recordset rs = conn().Open(*f.GetSQL());
  long r = 4;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r)
    EXPECT_EQ(sheet.Row(r, 3), (std::vector<std::string>{rs.Get(0).AsText(), rs.Get(1).AsText(),
                                                         rs.Get(2).AsText()}));
  EXPECT_EQ(sheet.LastRow(), r - 1);
  // The first data cell carries the text number format "@".
  EXPECT_EQ(book.StyleAt(0, 4, 1).num_format, "@");
}

// ------------------------------------------------------------------ class numbers

TEST_F(MasterWindows, ClassNumberConditionsEachNarrowTheList) {
  // One class with every column set, to take its values as conditions.
  db::Recordset one = conn().Open(
      "Select Top 1 Material_No,Name,UnitCode,[Type],RemarkCode From m_Material_No Where "
      "UnitCode Is Not Null And RemarkCode Is Not Null And [Type] Is Not Null Order By "
      "Material_No");
  // Every condition below needs a class with all of these columns set; without one the cases
  // cannot be built.
  ASSERT_FALSE(one.Eof());
  std::string no = one.Get(0).AsText(), name = one.Get(1).AsText(), unit = one.Get(2).AsText(),
              type = one.Get(3).AsText(), code = one.Get(4).AsText();
  struct Case {
    std::string what, where;
    std::function<void(frmSea_MaterialNO&)> set;
  };
  // The number case drops the first character of the class number, so it checks a Like match on
  // part of the number rather than an exact one.
  const Case cases[] = {
      {"type", "[Type]='" + type + "'", [&](auto& f) { f.cmbType().UserType(type); }},
      {"number", "Material_No Like '%" + no.substr(1) + "%'",
       [&](auto& f) { f.txtNo().UserType(no.substr(1)); }},
      {"name", "[Name] Like '%" + name + "%'", [&](auto& f) { f.txtName().UserType(name); }},
      {"unit", "UnitCode='" + unit + "'", [&](auto& f) { f.cmbUnit().UserType(unit); }},
      {"code", "RemarkCode='" + code + "'", [&](auto& f) { f.cmbRemark().UserType(code); }},
      {"whole numbers", "isInt=1", [&](auto& f) { f.chkInt().UserToggle(); }},
      {"none", "1=1", [](auto&) {}},
  };
  // The case named "none" returns every class. Each of the other cases must return fewer than this
  // count.
  long all = Count("Select Count(*) From m_Material_No");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSea_MaterialNO f(ctx);
    f.Load();
    c.set(f);
    // cmdSelect(2) runs the query and fills the list view. cmdSelect(0) exports and cmdSelect(1)
    // closes, as the later tests show.
    f.cmdSelect(2).UserPress();
    auto expected = Column("Select Material_No From m_Material_No Where " + c.where);
    ASSERT_FALSE(expected.empty());
    if (c.what != "none") {
      EXPECT_LT(static_cast<long>(expected.size()), all);
    }
    EXPECT_EQ(Sorted(Numbers(f.lvw())), Sorted(expected));
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(MasterWindows, ClassNumberListShowsFlagsAsTextAndColumnsByTheirRules) {
  // The smallest class number gets a null isInt, so the list shows how a null flag is displayed.
  conn().Execute(
      "Update m_Material_No Set isInt=Null Where Material_No=(Select Min(Material_No) "
      "From m_Material_No)");
  // Hiding Sort in the column rules must keep the column but give it width 0.
  conn().Execute(
      "Update ColumnRules Set Visible=0 Where TableName='m_Material_NO' And "
      "ColumnName='Sort'");
  // A null width in the rules must give the default of 800 (column 5 below).
  conn().Execute(
      "Update ColumnRules Set Width=Null Where TableName='m_Material_NO' And "
      "ColumnName='Series'");
  std::string nulled = conn().Open("Select Min(Material_No) From m_Material_No").Get(0).AsText();
  frmSea_MaterialNO f(ctx);
  f.Load();
  f.cmdSelect(2).UserPress();
  const ListView& lv = f.lvw();
  std::vector<std::string> keys, captions;
  for (int c = 0; c < lv.ColumnCount(); ++c)
    keys.push_back(lv.ColumnAt(c).key), captions.push_back(lv.ColumnAt(c).caption);
  // Columns come in rule order under their column-name keys; the hidden Sort column is still
  // present.
  EXPECT_EQ(keys, (std::vector<std::string>{"Material_No", "Name", "UnitCode", "isInt", "Sort",
                                            "Series", "Type", "Add_Date", "RemarkCode"}));
  EXPECT_EQ(captions[0], "分类号");
  EXPECT_EQ(lv.ColumnAt(4).width, 0);    // not visible
  EXPECT_EQ(lv.ColumnAt(5).width, 800);  // no width in its rule
  EXPECT_EQ(lv.ColumnAt(1).width, 1800);
  bool seen_null = false;
  for (int i = 0; i < lv.ItemCount(); ++i) {
    // The flag column shows 是 or 否 rather than 1/0. A null flag shows 否.
    std::string flag = GetCellByKey(lv, "ISINT", i);
    EXPECT_TRUE(flag == "是" || flag == "否") << flag;
    if (GetCellByKey(lv, "Material_No", i) == nulled) {
      seen_null = true;
      EXPECT_EQ(flag, "否");
    }
  }
  EXPECT_TRUE(seen_null);
  // An unknown key, or a row index one past the end, yields an empty string rather than an error.
  EXPECT_EQ(GetCellByKey(lv, "NoSuchColumn", 0), "");
  EXPECT_EQ(GetCellByKey(lv, "Material_No", lv.ItemCount()), "");
  // Ticked 取整 alone leaves the class with a null flag out.
  f.chkInt().UserToggle();
  f.cmdSelect(2).UserPress();
  for (const auto& n : Numbers(f.lvw())) EXPECT_NE(n, nulled);
}

TEST_F(MasterWindows, LeavingTheUnitBoxKeepsOnlyAKnownCodeUpperCased) {
  // KG is added so that a known unit with every column set exists for this test.
  conn().Execute(
      "Insert Into m_Unit (Unitcode, PurUnit, HLUnit, Formula) Values "
      "('KG', '千克', '公斤', 1)");
  frmSea_MaterialNO f(ctx);
  f.Load();
  int kg = -1;
  // Each list line is every column of the unit, trimmed and joined with tabs.
  for (int i = 0; i < f.cmbUnit().ListCount(); ++i)
    if (f.cmbUnit().List(i) == "KG\t千克\t公斤\t1") kg = i;
  ASSERT_GE(kg, 0);  // every column of the unit, trimmed
  // The cases cover lower case raised, surrounding blanks trimmed, unknown text cleared, empty
  // left empty, and a whole picked list line reduced to its code.
  const std::pair<std::string, std::string> cases[] = {
      {"kg", "KG"}, {" Kg ", "KG"}, {"zz-none", ""}, {"", ""}, {f.cmbUnit().List(kg), "KG"}};
  // Enter in a condition box moves on as Tab does.
  f.cmbType().SetFocus();
  // Return in cmbType moves focus to txtNo, as Tab would.
  f.cmbType().UserKeyDown(kKeyReturn);
  EXPECT_EQ(f.FocusedControl(), &f.txtNo());
  for (const auto& [typed, left] : cases) {
    SCOPED_TRACE(typed);
    f.cmbUnit().SetFocus();
    f.cmbUnit().UserType(typed);
    // Moving focus away is what triggers the check; the typed text alone is not changed.
    f.txtName().SetFocus();  // leaves the box
    EXPECT_EQ(f.cmbUnit().Text(), left);
  }
}

// Numbers compare by value ("2" < "10", "-3" < "2", "0.5" < "1"), and the empty cell comes first.
// Numbers come before letters, and letters before Chinese text. Embedded numbers compare naturally
// ("M-2" < "M-10"), and case is ignored ("A" < "b"). Both Chinese pairs order differently from
// their code points.
TEST(ListCells, NumbersByValueTextsAsPeopleReadThem) {
  // Pairs in ascending order.
  const std::pair<std::string, std::string> ordered[] = {
      {"", "1"},     {"2", "10"},  {"-3", "2"},     {"1.5", "1.75"}, {"99", "A"},
      {"a2", "A10"}, {"A", "b"},   {"M-2", "M-10"}, {"阿", "中"},    {"北京", "上海"},
      {"B", "布料"}, {"0.5", "1"}, {"10", "10 个"}, {"否", "是 "},
  };
  for (const auto& [a, b] : ordered) {
    SCOPED_TRACE(a + " < " + b);
    EXPECT_TRUE(CompareListCells(a, b));
    EXPECT_FALSE(CompareListCells(b, a));
  }
  // Equal cells are not less than each other, which std::sort needs from a strict ordering.
  EXPECT_FALSE(CompareListCells("abc", "abc"));
  // Leading blanks do not count: " 7" and "7" compare equal in both directions.
  EXPECT_FALSE(CompareListCells(" 7", "7"));
  EXPECT_FALSE(CompareListCells("7", " 7"));
}

TEST_F(MasterWindows, HeaderClicksFlipTheSortWhicheverColumnWasClicked) {
  frmSea_MaterialNO f(ctx);
  f.Load();
  f.cmdSelect(2).UserPress();
  ListView& lv = f.lvw();
  ASSERT_GT(lv.ItemCount(), 3);
  auto column_cells = [&](int c) {
    std::vector<std::string> v;
    for (int i = 0; i < lv.ItemCount(); ++i) v.push_back(lv.Cell(i, c));
    return v;
  };
  // Checks that no neighbouring pair is out of order. Equal neighbours pass in either direction.
  auto in_order = [&](int c, bool descending) {
    auto v = column_cells(c);
    for (size_t i = 1; i < v.size(); ++i)
      if (descending ? CompareListCells(v[i - 1], v[i]) : CompareListCells(v[i], v[i - 1]))
        return false;
    return true;
  };
  // Each click flips the direction, on the same header or another.
  const std::pair<int, bool> clicks[] = {{0, true}, {0, false}, {1, true}, {6, false}, {0, true}};
  for (const auto& [col, descending] : clicks) {
    SCOPED_TRACE(col);
    lv.UserClickColumn(col);
    EXPECT_EQ(lv.SortKey(), col);
    EXPECT_EQ(lv.SortDescending(), descending);
    EXPECT_TRUE(in_order(col, descending));
  }
  // Sorting keeps each row's cells together.
  std::vector<std::string> before = Sorted(Rows(lv));
  lv.UserClickColumn(2);
  EXPECT_EQ(Sorted(Rows(lv)), before);
}

TEST_F(MasterWindows, ColumnWidthsLiveInTheHostsSettingsFile) {
  {
    frmSea_MaterialNO f(ctx);
    f.Load();
    f.cmdSelect(2).UserPress();
    // Setting names are one-based: column 1 is saved as ColWidth2, and column 0 as ColWidth1.
    f.lvw().UserSetColumnWidth(1, 2345);
    // The 0 is still written to the file (ColWidth3 reads "0"), but the next window ignores it and
    // uses the rule's 700.
    f.lvw().UserSetColumnWidth(2, 0);  // 0 is not kept: the rule's width stays
    // Closes the window. By the end of the block the widths have been written.
    f.cmdSelect(1).UserPress();
    EXPECT_TRUE(f.Closed());
    f.Unload();
  }
  EXPECT_EQ(ReadIniValue("frmMain", "ColWidth2", "", ctx.ini_file_name), "2345");
  EXPECT_EQ(ReadIniValue("frmMain", "ColWidth3", "", ctx.ini_file_name), "0");
  // A column the user never touched is saved with its current width, 1200.
  EXPECT_EQ(ReadIniValue("frmMain", "ColWidth1", "", ctx.ini_file_name), "1200");
  frmSea_MaterialNO g(ctx);
  g.Load();
  g.cmdSelect(2).UserPress();
  EXPECT_EQ(g.lvw().ColumnAt(1).width, 2345);
  EXPECT_EQ(g.lvw().ColumnAt(2).width, 700);  // from the rules
  // A width set by the user survives a second query in the same window.
  g.lvw().UserSetColumnWidth(0, 1500);
  g.cmdSelect(2).UserPress();
  EXPECT_EQ(g.lvw().ColumnAt(0).width, 1500);
}

// Widths in the host's settings file that no screen can show are held to one it can, and what
// is no number is passed over (the rule's width stays); neither is saved back as a huge number.
TEST_F(MasterWindows, HostileWidthsInTheSettingsFileAreHeldToTheScreen) {
  // Each case writes a ColWidth1 value, opens a window and reads the width the list shows.
  // Out-of-range positive numbers become kMaxTwips. Negative, not-a-number and partly numeric text
  // keep the rule's 1200. The width saved on close is the one shown, not the text that was read.
  const std::string max = std::to_string(forms::kMaxTwips);
  const std::pair<const char*, std::string> cases[] = {
      {"1e300", max},
      {"99999999999999999999", max},
      {"-99999999999999999999", "1200"},
      {"-1e300", "1200"},
      {"abc", "1200"},
      {"12abc", "1200"},
      {"nan", "1200"},
      {"2000", "2000"},
  };
  for (const auto& [text, width] : cases) {
    SCOPED_TRACE(text);
    WriteIniValue("frmMain", "ColWidth1", text, ctx.ini_file_name);
    frmSea_MaterialNO f(ctx);
    f.Load();
    f.cmdSelect(2).UserPress();
    EXPECT_EQ(std::to_string(f.lvw().ColumnAt(0).width), width);
    f.cmdSelect(1).UserPress();
    f.Unload();
    EXPECT_EQ(ReadIniValue("frmMain", "ColWidth1", "", ctx.ini_file_name), width);
  }
}

TEST_F(MasterWindows, WithoutASettingsFileFromTheHostWidthsGoToTheUsersDataFolder) {
  std::string home = talvex::testing::NewTempFolder("xdg");
  // The variable is saved so it can be restored. Only EXPECT checks come before the restore, so it
  // runs even when a check fails.
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // Clearing both host values makes the window use its own settings file and section.
  ctx.ini_file_name.clear();
  ctx.parent_name.clear();
  {
    frmSea_MaterialNO f(ctx);
    // The file sits below XDG_DATA_HOME, and the section is the window's class name.
    EXPECT_EQ(f.SettingsFile(), home + "/talvex63/talvex63.ini");
    EXPECT_EQ(f.SettingsSection(), "frmSea_MaterialNO");
    f.Load();
    f.cmdSelect(2).UserPress();
    f.lvw().UserSetColumnWidth(0, 1999);
    f.Unload();
  }
  EXPECT_EQ(ReadIniValue("frmSea_MaterialNO", "ColWidth1", "", home + "/talvex63/talvex63.ini"),
            "1999");
  // Restores the environment for the tests that follow.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(MasterWindows, ExportTakesEveryTickedRowWithAClassNumber) {
  // A class whose number is blank sorts last; ticking it last must not lose the others.
  conn().Execute("Insert Into m_Material_No (Material_No, Name, isInt) Values (' ', '空号', 1)");
  // A number with a quote, which must survive the temporary-table insert as it is.
  conn().Execute("Insert Into m_Material_No (Material_No, Name, isInt) Values ('Q''1', '引号', 0)");
  frmSea_MaterialNO f(ctx);
  f.Load();
  f.cmdSelect(2).UserPress();
  ListView& lv = f.lvw();
  std::vector<std::string> want;
  int blank = -1;
  for (int i = 0; i < lv.ItemCount(); ++i) {
    std::string no = GetCellByKey(lv, "Material_No", i);
    if (TrimBlanks(no).empty()) blank = i;
    // Ticks rows 0 and 2 and the quoted number, recording the numbers expected in the workbook.
    if (no == "Q'1" || i == 0 || i == 2) lv.UserCheckItem(i, true), want.push_back(no);
  }
  ASSERT_GE(blank, 0);
  // A sort by another column first checks that ticks travel with their rows.
  lv.UserClickColumn(1);  // the ticks move with their rows
  lv.UserClickColumn(0);  // ascending
  lv.UserClickColumn(0);  // descending: the blank number comes last
  ASSERT_TRUE(TrimBlanks(GetCellByKey(lv, "Material_No", lv.ItemCount() - 1)).empty());
  // Ticking the blank, last, row must not drop the rows ticked earlier. The blank row itself is
  // absent from want, so the export leaves it out.
  lv.UserCheckItem(lv.ItemCount() - 1, true);
  f.cmdSelect(0).UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u) << ::testing::PrintToString(Messages());
  auto book = ReadXlsx(ui.OpenedDocuments()[0]);
  const auto& sheet = book.sheets.at(0);
  EXPECT_EQ(sheet.Row(1, 1)[0], "物料分类号查询");
  // The export has these seven captions. Sort and Series from the list view are not among them.
  EXPECT_EQ(sheet.Row(3, 7), (std::vector<std::string>{"分类号", "名称", "单位", "整数", "类型",
                                                       "输入日期", "描述码"}));
  std::vector<std::string> got;
  for (long r = 4; r <= sheet.LastRow(); ++r) got.push_back(sheet.Row(r, 1)[0]);
  EXPECT_EQ(Sorted(got), Sorted(want));
  // The same through a double-click on the list.
  lv.UserDblClick();
  EXPECT_EQ(ui.OpenedDocuments().size(), 2u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MasterWindows, ExportWithNothingTickedSaysSoAndAFailedInsertIsShown) {
  {
    frmSea_MaterialNO f(ctx);
    f.Load();
    f.cmdSelect(2).UserPress();
    f.cmdSelect(0).UserPress();
    EXPECT_TRUE(ui.OpenedDocuments().empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"请先勾选要导出的分类号！"}));
    ui.ClearMessages();
  }
  // Inserts into temporary tables fail from here on, using this exact spelling.
  ctx.connection = std::make_shared<FailingConnection>(ctx.connection, "Insert Into ##");
  frmSea_MaterialNO f(ctx);
  f.Load();
  f.cmdSelect(2).UserPress();
  // The tick-all box ticks every row, and toggling it again (below) clears every tick.
  f.chkAll().UserToggle();
  for (int i = 0; i < f.lvw().ItemCount(); ++i) EXPECT_TRUE(f.lvw().ItemAt(i).checked);
  f.cmdSelect(0).UserPress();
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  ASSERT_EQ(Messages().size(), 1u);
  // The message joins the window's own text with the error text thrown by the connection.
  EXPECT_NE(Messages()[0].find("未能导出"), std::string::npos);
  EXPECT_NE(Messages()[0].find("磁盘空间不足"), std::string::npos);
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  f.chkAll().UserToggle();
  for (int i = 0; i < f.lvw().ItemCount(); ++i) EXPECT_FALSE(f.lvw().ItemAt(i).checked);
}

TEST_F(MasterWindows, ClassNumberWindowKeepsItsLayoutOnResize) {
  frmSea_MaterialNO f(ctx);
  f.Load();
  // 12000 by 8000 twips, after which the resize handler is run explicitly.
  f.SetSize(12000, 8000);
  f.NotifyResize();
  const ListView& lv = f.lvw();
  // Equal margins left and right: the list's width is the free width less its left offset twice.
  EXPECT_EQ(lv.Width(), f.ScaleWidth() - 2 * lv.Left());
  // Below the list there is room for a button row plus 300.
  EXPECT_EQ(lv.Top() + lv.Height(), f.ScaleHeight() - 300 - f.cmdSelect(1).Height());
  // The buttons sit 90 below the list. cmdSelect(1) is right-aligned with the list, and
  // cmdSelect(0) is 1500 to its left.
  EXPECT_EQ(f.cmdSelect(1).Top(), lv.Top() + lv.Height() + 90);
  EXPECT_EQ(f.cmdSelect(1).Left() + f.cmdSelect(1).Width(), lv.Left() + lv.Width());
  EXPECT_EQ(f.cmdSelect(0).Left(), f.cmdSelect(1).Left() - 1500);
  EXPECT_EQ(f.cmdSelect(2).Top(), f.cmdSelect(1).Top());
  // The tick-all box is 30 lower than the buttons.
  EXPECT_EQ(f.chkAll().Top(), f.cmdSelect(1).Top() + 30);
}

// ------------------------------------------------------------------ goods

TEST_F(MasterWindows, GoodsExportTakesTheChosenGoodsOrAll) {
  frmSea_Goods f(ctx);
  f.Load();
  EXPECT_EQ(f.Caption(), "选择货号");
  EXPECT_EQ(f.cmdEnd(2).Caption(), "Excel(&E)");
  EXPECT_EQ(f.cmdEnd(3).Caption(), "退出(&Q)");
  // cmdEnd(3) is the cancel button, so Esc triggers it; the script tests close the picker with key
  // 27.
  EXPECT_TRUE(f.cmdEnd(3).Cancel());
  // Centred across, a third of the free height from the top.
  EXPECT_EQ(f.Left(), (ui.Screen().width - f.Width()) / 2);
  EXPECT_EQ(f.Top(), (ui.Screen().height - f.Height()) / 3);
  ctlListMove& pair = f.CtlGoods1().ctlListMove1();
  ListBox& all = pair.ListAll();
  ASSERT_GT(all.ListCount(), 3);
  EXPECT_EQ(all.List(0), kGoodsListCaption);
  EXPECT_EQ(pair.ListSelected().List(0), kGoodsListCaption);
  // This window allows many goods, so ">>" is enabled after Load.
  EXPECT_TRUE(pair.cmdRightAll().Enabled());  // any number of goods may be chosen
  // Nothing chosen: every goods.
  f.cmdEnd(2).UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u) << ::testing::PrintToString(Messages());
  auto book = ReadXlsx(ui.OpenedDocuments()[0]);
  EXPECT_EQ(book.sheets[0].Row(1, 1)[0], "货品资料查询");
  EXPECT_EQ(book.sheets[0].Row(3, 2), (std::vector<std::string>{"货号", "货品名称"}));
  // Rows 1 to 3 are title and captions, so the data rows equal every goods in the table.
  EXPECT_EQ(book.sheets[0].LastRow() - 3, Count("Select Count(*) From Goods"));
  // Two chosen (the caption line does not move).
  all.UserSelect({0});
  pair.cmdRightOne().UserPress();
  EXPECT_EQ(pair.ListSelected().ListCount(), 1);
  std::string a = all.List(1).substr(0, all.List(1).find('\t'));
  std::string b = all.List(3).substr(0, all.List(3).find('\t'));
  all.UserSelect({1});
  pair.cmdRightOne().UserPress();
  all.UserSelect({2});  // the old third line
  all.UserDblClick();
  ASSERT_EQ(pair.ListSelected().ListCount(), 3);
  f.cmdEnd(2).UserPress();
  ASSERT_EQ(ui.OpenedDocuments().size(), 2u);
  book = ReadXlsx(ui.OpenedDocuments()[1]);
  const auto& sheet = book.sheets[0];
  // Two goods chosen give rows 4 and 5.
  EXPECT_EQ(sheet.LastRow(), 5);
  std::vector<std::string> got = {sheet.Row(4, 1)[0], sheet.Row(5, 1)[0]};
  EXPECT_EQ(Sorted(got), Sorted({a, b}));
  db::Recordset g = conn().Open(
      "Select Goods_Name,Convert(Char(10),Input_Date,120) From Goods "
      "Where Goods_No='" +
      a + "'");
  // The chosen list's order is not asserted, so the row holding goods a is looked up first.
  long row = sheet.Row(4, 1)[0] == a ? 4 : 5;
  EXPECT_EQ(sheet.Row(row, 2)[1], g.Get(0).AsText());
  // Column 17 is the input date. Convert style 120 cut to Char(10) gives the yyyy-mm-dd part; it
  // is trimmed before comparing.
  EXPECT_EQ(sheet.Row(row, 17)[16], std::string(TrimBlanks(g.Get(1).AsText())));
  // ">>" and "<<" keep the caption line on top of both lists.
  pair.cmdLeftAll().UserPress();
  pair.cmdRightAll().UserPress();
  EXPECT_EQ(all.ListCount(), 1);
  EXPECT_EQ(all.List(0), kGoodsListCaption);
  EXPECT_EQ(pair.ListSelected().List(0), kGoodsListCaption);
  EXPECT_TRUE(Messages().empty());
  f.cmdEnd(3).UserPress();
  EXPECT_TRUE(f.Closed());
}

TEST_F(MasterWindows, GoodsTableTakesTheNumberBeforeTheTabOrTheCutLine) {
  frmSea_Goods f(ctx);
  CtlGoods& goods = f.CtlGoods1();
  // No Load here: the connection is set directly and the chosen list is filled by hand, so only
  // GetGoods' parsing is tested.
  goods.Connect(ctx.connection);
  ListBox& chosen = goods.ctlListMove1().ListSelected();
  chosen.AddItem(kGoodsListCaption);
  // The caption line is skipped, the text before a tab is trimmed (" G'01 " gives "G'01"), and a
  // line without a tab is cut to 20 characters.
  chosen.AddItem(" G'01 \t名称");
  chosen.AddItem("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  goods.GetGoods("##G1");
  EXPECT_EQ(Column("Select Goods_No From ##G1"),
            (std::vector<std::string>{"G'01", "ABCDEFGHIJKLMNOPQRST"}));
}

// Each of the ten filters narrows the goods on offer; ">>" chooses them all and the workbook holds
// exactly those goods with their master data.
TEST_F(MasterWindows, GoodsEachFilterReachesTheExport) {
  const char* columns[10] = {"[Range]",   "[Category]", "[Year]",          "[Season]", "[Brand]",
                             "[Pattern]", "[Material]", "[Authorisation]", "[Newold]", "[Sex]"};
  long every = Count("Select Count(*) From Goods");
  frmSea_Goods f(ctx);
  f.Load();
  CtlGoods& goods = f.CtlGoods1();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(columns[i]);
    ComboBox& box = goods.CmbGoodsFilter(i);
    ASSERT_GT(box.ListCount(), 0);
    // Each filter takes its first offered value, and ">>" then chooses every goods on offer for
    // the export.
    std::string value = box.List(0);
    box.UserPick(0);
    goods.ctlListMove1().cmdRightAll().UserPress();
    f.cmdEnd(2).UserPress();
    // Each pass opens exactly one more workbook.
    ASSERT_EQ(ui.OpenedDocuments().size(), static_cast<size_t>(i + 1))
        << ::testing::PrintToString(Messages());
    auto book = ReadXlsx(ui.OpenedDocuments().back());
    const auto& sheet = book.sheets.at(0);
    std::vector<std::string> got;
    for (long r = 4; r <= sheet.LastRow(); ++r) got.push_back(sheet.Row(r, 1)[0]);
    std::vector<std::string> want =
        Column(std::string("Select Goods_No From Goods Where ") + columns[i] + "='" + value + "'");
    ASSERT_FALSE(want.empty());
    // Guards against a value that every goods shares, which would let an ignored filter pass.
    EXPECT_LT(static_cast<long>(want.size()), every);  // the filter narrows
    EXPECT_EQ(Sorted(got), Sorted(want));
    // Emptying the box is itself a change of condition. As the picker tests show, that offers anew
    // and empties the chosen list, so the filters never combine.
    box.UserType("");  // clear it again for the next filter
  }
  EXPECT_TRUE(Messages().empty());
}

// The picker driven by a script through the host's door: filters, the goods-number search, ">",
// double-click and "<" decide which goods the workbook holds, column by column as the database has
// them.
TEST_F(MasterWindows, GoodsPickerChoicesReachTheWorkbook) {
  // The picker's offer must contain at least three of these goods for the script's moves to make
  // sense.
  std::vector<std::string> shirts = Column(
      "Select Goods_No From Goods Where Category='衬衫' And [Year]='2025' Order By Goods_No");
  ASSERT_GE(shirts.size(), 3u);
  std::string script =
      "open 92\n"
      "pick CtlGoods1.CmbGoodsFilter(1) 衬衫\n"
      "text CtlGoods1.CmbGoodsFilter(2) 2025\n"
      "text CtlGoods1.TxtGoods_No " +
      shirts[2] +
      "\n"
      "click CtlGoods1.ctlListMove1.cmdRightOne\n"
      "select CtlGoods1.ctlListMove1.lstAll 1\n"
      "dblclick CtlGoods1.ctlListMove1.lstAll\n"
      "select CtlGoods1.ctlListMove1.lstAll 1\n"
      "click CtlGoods1.ctlListMove1.cmdRightOne\n"
      // Three chosen; the middle one goes back.
      "select CtlGoods1.ctlListMove1.lstSelected 2\n"
      "click CtlGoods1.ctlListMove1.cmdLeftOne\n"
      "dump CtlGoods1.ctlListMove1.lstSelected\n"
      "click cmdEnd(2)\n"
      "expect-none\n"
      "key cmdEnd(2) 27\n";
  std::string printed = RunHostScript(script);
  // Chosen: the searched goods and the second goods on offer after the first was moved.
  std::vector<std::string> want = {shirts[2], shirts[1]};
  EXPECT_NE(printed.find(shirts[2] + "\\t"), std::string::npos) << printed;
  // The dump shows the chosen list, with tabs printed as "\t". The goods sent back must not appear
  // in it.
  EXPECT_EQ(printed.find(shirts[0] + "\\t"), std::string::npos) << printed;
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u) << ::testing::PrintToString(Messages());
  auto book = ReadXlsx(ui.OpenedDocuments()[0]);
  const auto& sheet = book.sheets.at(0);
  EXPECT_EQ(sheet.Row(1, 1)[0], "货品资料查询");
  ASSERT_EQ(sheet.LastRow(), 5);
  for (long r = 4; r <= 5; ++r) {
    std::string no = sheet.Row(r, 1)[0];
    SCOPED_TRACE(no);
    EXPECT_NE(std::find(want.begin(), want.end(), no), want.end());
    db::Recordset g = conn().Open(
        "Select Goods_Name,Category,[Year],Convert(Char(10),Input_Date,120) From Goods Where "
        "Goods_No='" +
        no + "'");
    // 17 cells per row: index 1 is the name, 6 the category, 9 the year and 16 the input date.
    std::vector<std::string> cells = sheet.Row(r, 17);
    EXPECT_EQ(cells[1], g.Get(0).AsText());
    EXPECT_EQ(cells[6], "衬衫");
    EXPECT_EQ(cells[6], g.Get(1).AsText());
    EXPECT_EQ(cells[9], g.Get(2).AsText());
    EXPECT_EQ(cells[16], std::string(TrimBlanks(g.Get(3).AsText())));
  }
  EXPECT_NE(sheet.Row(4, 1)[0], sheet.Row(5, 1)[0]);
}

TEST_F(MasterWindows, GoodsExportFailureIsShownAndNoGoodsSaysNothing) {
  db::ConnectionPtr real = ctx.connection;
  {
    // The goods window's inserts are matched in upper case.
    ctx.connection = std::make_shared<FailingConnection>(real, "INSERT INTO ##");
    frmSea_Goods f(ctx);
    f.Load();
    f.cmdEnd(2).UserPress();
    EXPECT_TRUE(ui.OpenedDocuments().empty());
    // This window shows the connection's error text alone, without the class-number window's own
    // prefix. The window stays open.
    EXPECT_EQ(Messages(), std::vector<std::string>{"磁盘空间不足。"});
    EXPECT_FALSE(f.Closed());
    EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  }
  ui.ClearMessages();
  // The real connection is put back before the goods are deleted, so the Delete runs for real.
  ctx.connection = real;
  conn().Execute("Delete From Goods");
  frmSea_Goods f(ctx);
  f.Load();
  // With no goods, only the caption line is on offer. Excel then opens nothing and shows no
  // message, unlike the picker dialog's "请选择货号！".
  EXPECT_EQ(f.CtlGoods1().ctlListMove1().ListAll().Items(),
            std::vector<std::string>{kGoodsListCaption});
  f.cmdEnd(2).UserPress();
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  EXPECT_TRUE(Messages().empty());
}

// ------------------------------------------------------------------ the host's door and scripts

// The supplier window driven by a script: a condition, the viewer with the rows, the workbook
// with the same rows.
TEST_F(MasterWindows, SupplierScriptShowsAndExportsTheSameRows) {
  std::string country =
      conn().Open("Select Top 1 Country From m_Supplier Order By Supplier_ID").Get(0).AsText();
  // cmdMove(1) chooses every output field. The dump prints the viewer's grid, and the first close
  // shuts the viewer. Excel then must raise no message, and the second close shuts the window.
  std::string script =
      "open 10\ntab SSTab1 2\nclick ctlRules.cmdMove(1)\ntab SSTab1 0\ntext txtCountry " + country +
      "\nclick cmdOK\ndump grdView\nclose\n"
      "click cmdExcel\nexpect-none\nclose\n";
  std::string printed = RunHostScript(script);
  // Every field is chosen, the supplier number among them: one row per supplier.
  long want = Count("Select Count(*) From v_M_Supplier_Sea Where Country Like '%" + country + "%'");
  ASSERT_GT(want, 0);
  EXPECT_LT(want, Count("Select Count(*) From v_M_Supplier_Sea"));
  // The dump: the caption row and one line per row.
  std::string dump = printed;
  // The output is the dump alone, so its line count is the matching rows plus the caption row.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), want + 1) << dump;
  ASSERT_EQ(ui.OpenedDocuments().size(), 1u) << ::testing::PrintToString(Messages());
  auto book = ReadXlsx(ui.OpenedDocuments()[0]);
  EXPECT_EQ(book.sheets.at(0).Row(1, 1)[0], "供应商查询...");
  // The workbook holds the same rows, below its three heading rows.
  EXPECT_EQ(book.sheets.at(0).LastRow() - 3, want);
}

TEST_F(MasterWindows, ScriptsDriveTheThreeModulesThroughTheHost) {
  std::string first_no = conn().Open("Select Min(Material_No) From m_Material_No").Get(0).AsText();
  // Supplier: an unknown country must give the no-data message. Class numbers: a query by the
  // first number, a header click, row 0 ticked, an export and a close. Goods: Excel with nothing
  // chosen, so every goods.
  std::string script =
      "open 10\ncaption\ntab SSTab1 2\nclick ctlRules.cmdMove(1)\ntab SSTab1 0\n"
      "text txtCountry 没有这个国家\nclick cmdOK\nexpect 没有合适的数据\nclose\n"
      "open 91\ncaption\ntext txtNo " +
      first_no +
      "\nclick cmdSelect(2)\ncolumn lvw 0\n"
      "tick lvw 0\nclick cmdSelect(0)\nexpect-none\nclick cmdSelect(1)\n"
      "open 92\ncaption\nclick cmdEnd(2)\nexpect-none\nclose\n";
  std::string printed = RunHostScript(script);
  // Only the caption commands print here, one line for each of the three windows.
  EXPECT_EQ(printed, "供应商查询...\n物料分类号查询\n选择货号\n");
  // The supplier window found no data, so the two workbooks come from the class-number and goods
  // windows.
  ASSERT_EQ(ui.OpenedDocuments().size(), 2u);
  auto book = ReadXlsx(ui.OpenedDocuments()[0]);
  EXPECT_EQ(book.sheets[0].Row(4, 1)[0], first_no);
  // Only the ticked row is exported, so the class-number sheet ends at row 4.
  EXPECT_EQ(book.sheets[0].LastRow(), 4);
  // Closing the class-number window wrote its widths to the host's settings file under frmMain.
  EXPECT_NE(ReadIniValue("frmMain", "ColWidth1", "", ctx.ini_file_name), "");
}
