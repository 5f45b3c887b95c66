/*
 * Tests the helpers that turn form controls into SQL condition fragments. Page is a form with four
 * chkSelect boxes, two dpkBegin/dpkEnd picker pairs, a text box, a combo box and a list box. Each
 * test sets control values and compares the exact fragment text. A fragment is either empty or
 * starts with " And ", except the IN lists, which return a bare list or column clause. The
 * material test builds its subquery on the sample database and runs it there to count the rows
 * matched.
 */
#include "common/conditions.h"

#include <gtest/gtest.h>

#include "entry/host_context.h"
#include "forms/form.h"
#include "support/sample_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {
// Column padding used between the columns of a list item's text.
std::string Pad(int n) { return talvex::testing::ListPads(n); }
struct Page : Form {
  Page() : Form("page") {
    for (int i = 0; i < 4; ++i) Add<CheckBox>("chkSelect", i);
    // The comma operator adds a begin and an end picker for each index, giving arrays 0 and 1 of
    // each.
    for (int i = 0; i < 2; ++i) Add<DatePicker>("dpkBegin", i), Add<DatePicker>("dpkEnd", i);
    Add<TextBox>("txt");
    Add<ComboBox>("cmb");
    Add<ListBox>("lst");
  }
};
}  // namespace

TEST(Conditions, StripLeadingAndAndStatementCleanUps) {
  EXPECT_EQ(StripLeadingAnd(" And X.A=1"), " X.A=1 ");
  EXPECT_EQ(StripLeadingAnd("X.A=1"), "X.A=1 ");
  // Each call removes a leading " And" if there is one and appends a space, so two calls leave two
  // trailing spaces, and "" gives " ".
  EXPECT_EQ(StripLeadingAnd(StripLeadingAnd(" And A=1")), " A=1  ");
  EXPECT_EQ(StripLeadingAnd(""), " ");

  std::string s = "Select X.A From v X Where Group By X.A";
  // A Where followed directly by Group By is removed, and the statement comes back lowercased; a
  // Where with a condition leaves the text untouched.
  DropEmptyWhere(s);
  EXPECT_EQ(s, "select x.a from v x  group by x.a");
  std::string kept = "Select X.A From v X Where X.B=1 Group By X.A";
  DropEmptyWhere(kept);
  EXPECT_EQ(kept, "Select X.A From v X Where X.B=1 Group By X.A");

  // MATERIALREMARK in any case becomes F1 through F10, each keeping the "X." prefix, in both the
  // select and the group by.
  EXPECT_EQ(ExpandMaterialRemark("Select Z.Remarks,X.MATERIALREMARK FROM v X Group By "
                                 "Z.Remarks,X.MATERIALREMARK"),
            "Select Z.Remarks,X.F1,X.F2,X.F3,X.F4,X.F5,X.F6,X.F7,X.F8,X.F9,X.F10 FROM v X Group By "
            "Z.Remarks,X.F1,X.F2,X.F3,X.F4,X.F5,X.F6,X.F7,X.F8,X.F9,X.F10");
  EXPECT_EQ(ExpandMaterialRemark("Select MaterialRemark From v"),
            "Select F1,F2,F3,F4,F5,F6,F7,F8,F9,F10 From v");
  EXPECT_EQ(ExpandMaterialRemark("Select A From v"), "Select A From v");
}

TEST(Conditions, FragmentsFromControls) {
  Page p;
  auto checks = p.Array<CheckBox>("chkSelect");
  auto begins = p.Array<DatePicker>("dpkBegin");
  auto ends = p.Array<DatePicker>("dpkEnd");
  begins[1]->SetValue(*DateTime::Parse("2026-01-05"));
  ends[1]->SetValue(*DateTime::Parse("2026-02-05"));
  // Checkbox 0 is still clear, so nothing is produced. Once it is ticked, the range comes from
  // pickers at index 1, and rows with a null date also match.
  EXPECT_EQ(DateRangeCondition(checks, begins, ends, "CreateDate", 0, 1), "");
  checks[0]->SetValue(1);
  EXPECT_EQ(DateRangeCondition(checks, begins, ends, "CreateDate", 0, 1),
            " And ((Convert(Varchar(10),CreateDate,120) Between '2026-01-05' And '2026-02-05') Or "
            "CreateDate Is Null)");

  struct Flag {
    int yes, no;
    const char* out;
  } flags[] = {{0, 0, ""},
               {1, 1, ""},
               {1, 0, " And IsNull([Posted],0)=1"},
               {0, 1, " And IsNull([Posted],0)=0"}};
  // Boxes 2 and 3 mean yes and no: ticking only yes gives =1, only no gives =0, and both or
  // neither gives no condition.
  for (const auto& f : flags) {
    checks[2]->SetValue(f.yes);
    checks[3]->SetValue(f.no);
    EXPECT_EQ(FlagCondition(checks, "Posted", 2), f.out);
  }

  auto& txt = p.Get<TextBox>("txt");
  txt.SetText("  AB ");
  // The text is trimmed and written back to the box, and single quotes are doubled.
  EXPECT_EQ(TextLikeCondition("Self_NO", txt), " And Self_NO Like '%AB%'");
  EXPECT_EQ(txt.Text(), "AB");
  txt.SetText("O'K");
  EXPECT_EQ(TextLikeCondition("Self_NO", txt), " And Self_NO Like '%O''K%'");
  txt.SetText("   ");
  EXPECT_EQ(TextLikeCondition("Self_NO", txt), "");
  txt.SetText("12.50kg");
  // The number is read from the front of the text, so "12.50kg" gives 12.5 and "kg" gives 0.
  EXPECT_EQ(TextNumberCondition("Chk_No", txt), " And Chk_No =12.5");
  txt.SetText("kg");
  EXPECT_EQ(TextNumberCondition("Chk_No", txt), " And Chk_No =0");

  auto& cmb = p.Get<ComboBox>("cmb");
  cmb.AddItem("A01\tCloth");
  cmb.AddItem("b02\t辅料");
  cmb.SetText("A01\tCloth");
  // The code before the tab is used and uppercased, so " b02 " gives B02. Text that matches no
  // item gives no condition.
  EXPECT_EQ(ComboLikeCondition("Po_Type", cmb), " And Po_Type Like '%A01%'");
  cmb.SetText(" b02 ");
  EXPECT_EQ(ComboLikeCondition("Po_Type", cmb), " And Po_Type Like '%B02%'");
  cmb.SetText("Z99");
  EXPECT_EQ(ComboLikeCondition("Po_Type", cmb), "");

  auto& lst = p.Get<ListBox>("lst");
  EXPECT_EQ(BuildInList(lst, "\t", false, true), "");
  lst.AddItem("S01\tABC");
  lst.AddItem("O'K\tZ");
  // The third argument takes the part after the tab instead of the part before it; the fourth
  // quotes each value.
  EXPECT_EQ(BuildInList(lst, "\t", false, true), "('S01','O''K')");
  EXPECT_EQ(BuildInList(lst, "\t", true, true), "('ABC','Z')");
  lst.Clear();
  lst.AddItem("1");
  lst.AddItem("2");
  EXPECT_EQ(BuildInList(lst, "\t", false, false), "(1,2)");
}

TEST(Conditions, DocumentInListReadsTheFirstColumn) {
  Page p;
  auto& lst = p.Get<ListBox>("lst");
  lst.AddItem("采购单" + Pad(5) + "手工单");
  // The first row is a header and is skipped. Numbers are uppercased and duplicates are merged, so
  // "po-001" and "PO-001" count once.
  EXPECT_EQ(BuildDocumentInList(lst, "Po_No", 16), "");  // only the header
  lst.AddItem("po-001" + Pad(5) + "H1");
  lst.AddItem("PO-002" + Pad(5) + "H2");
  lst.AddItem("PO-001" + Pad(5) + "H1");
  EXPECT_EQ(BuildDocumentInList(lst, "Po_No", 16), "Po_No In ('PO-001','PO-002')");
  // A length shorter than the numbers still reads them whole, up to their padding.
  EXPECT_EQ(BuildDocumentInList(lst, "Po_No", 0), "Po_No In ('PO-001','PO-002')");
}

TEST(Conditions, MaterialIdSubqueryThroughATemporaryTable) {
  auto conn = talvex::testing::OpenFreshSampleDb();
  Form f("page");
  auto& lv = f.Add<ListView>("lvw");
  lv.AddColumn("MatNoShow", "物料编号", 1000);
  lv.AddColumn("Material_ID", "", 0);
  lv.AddItem("F01-1000", {"1"});
  lv.AddItem("F01-1001", {"2"});
  lv.AddItem("F01-1002", {"3"});
  EXPECT_EQ(BuildMaterialIdSubquery(*conn, 60, lv), "");  // nothing ticked
  lv.SetChecked(0, true);
  lv.SetChecked(2, true);
  // The ticked rows' Material_ID values (1 and 3) are put in a ## temporary table, so the query
  // through the subquery returns 2 rows.
  std::string sub = BuildMaterialIdSubquery(*conn, 60, lv);
  ASSERT_TRUE(sub.starts_with("(Select Material_ID From ##A")) << sub;
  db::Recordset rs =
      conn->Open("Select Material_ID From v_Material Where Material_ID In " + sub + " Order By 1");
  EXPECT_EQ(rs.RecordCount(), 2);
  // Without a Material_ID column the material condition is dropped.
  Form g("page");
  auto& bad = g.Add<ListView>("lvw");
  bad.AddColumn("MatNoShow", "物料编号", 1000);
  bad.AddItem("F01-1000");
  bad.SetChecked(0, true);
  // With no Material_ID column there is nothing to read, so the condition is dropped even though a
  // row is ticked.
  EXPECT_EQ(BuildMaterialIdSubquery(*conn, 60, bad), "");
}
