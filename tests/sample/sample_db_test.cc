/*
 * Checks the sample database generator and what its data offers to the other tests: the same
 * scale, seed and day give identical rows, every object listed in sysObjects returns rows,
 * document views join the material and remark views except for named edge rows, and every rule
 * name in ColumnRules names columns its view can select. Column and Dump walk a recordset from
 * first record to end into text, so whole results can be compared as strings. Most tests use
 * OpenFreshSampleDb; the determinism test builds its own files in a temporary folder.
 */
#include "sample_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "db/connection.h"
#include "support/sample_fixture.h"
#include "util/text.h"

using namespace talvex;
using talvex::testing::OpenFreshSampleDb;

namespace {
// Collects one field of every row as text; an empty recordset returns before MoveFirst is called.
std::vector<std::string> Column(db::Recordset rs, int field = 0) {
  std::vector<std::string> out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Get(field).AsText());
  return out;
}
// A tab follows each field and a newline each row, so two dumps are equal only when every value of
// every row matches in order.
std::string Dump(db::Recordset rs) {
  std::string s;
  if (rs.RecordCount() == 0) return s;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (int i = 0; i < rs.FieldCount(); ++i) s += rs.Get(i).AsText() + "\t";
    s += "\n";
  }
  return s;
}
}  // namespace

TEST(SampleDb, SameScaleSeedAndDayGiveTheSameRows) {
  std::string dir = talvex::testing::NewTempFolder("det");
  sample::Options o;
  o.today = "2026-06-30";
  // a and b share all options; c differs from them only in the seed.
  sample::CreateSampleDatabase(dir + "/a.db", o);
  sample::CreateSampleDatabase(dir + "/b.db", o);
  o.seed = 2;
  sample::CreateSampleDatabase(dir + "/c.db", o);
  auto a = db::OpenSqlite(dir + "/a.db"), b = db::OpenSqlite(dir + "/b.db"),
       c = db::OpenSqlite(dir + "/c.db");
  for (const char* sql : {"Select * From v_Po_Sea Order By Po_No, Line_No",
                          "Select * From ProdAdd Order By Prod_No, ColorID, Long",
                          "Select * From V_MachiningBack Order By MachiningBackID, Line_No"}) {
    std::string da = Dump(a->Open(sql));
    // More than 1000 characters keeps the comparison from passing on near-empty results.
    EXPECT_GT(da.size(), 1000u) << sql;
    EXPECT_TRUE(da == Dump(b->Open(sql))) << sql;
    // A different seed must change the rows of each of the three queries.
    EXPECT_FALSE(da == Dump(c->Open(sql))) << sql;
  }
  // Documents lie in the 18 months before the given day.
  auto range = a->Open("Select Min(CreateDate), Max(CreateDate) From PO");
  // Dates compare as text in year-month-day form; 2024-12-30 is 18 months before 2026-06-30, and
  // the upper bound takes in the whole last day.
  EXPECT_GE(range.Get(0).AsText(), "2024-12-30");
  EXPECT_LE(range.Get(1).AsText(), "2026-06-30 23:59:59");
}

TEST(SampleDb, EveryTableAndViewAnswers) {
  auto conn = OpenFreshSampleDb();
  auto objects = Column(conn->Open("Select [Name] From sysObjects Order By [Name]"));
  EXPECT_GT(objects.size(), 80u);
  std::set<std::string> empty_ok = {};
  for (const auto& name : objects) {
    // Every object is selected whole, and none may come back empty.
    db::Recordset rs = conn->Open("Select * From " + name);
    EXPECT_GT(rs.RecordCount(), 0) << name;
  }
  // The objects the library names, as its statements spell them.
  for (const char* name : {"m_Supplier",
                           "RightSupplier",
                           "M_Material_NO",
                           "DictFieldDesc",
                           "v_Material",
                           "v_Material_A",
                           "v_DictFieldRemarks",
                           "Dictma_Type",
                           "ColumnRules",
                           "v_ProdWithGoods",
                           "MachiningDictateProd",
                           "v_MachiningPays",
                           "v_PMC_PAYS",
                           "v_M_Supplier_Sea",
                           "DictSize",
                           "m_Store",
                           "MachiningType",
                           "m_Unit",
                           "DictPayItem",
                           "DictPmc_PayType",
                           "DictNewold",
                           "V_POBACK_SEA",
                           "V_MatchIn_SEA"}) {
    // Only checks that the statement runs under this spelling; Top 1 keeps each result to one row.
    EXPECT_NO_THROW(conn->Open(std::string("Select Top 1 * From ") + name)) << name;
  }
}

TEST(SampleDb, DocumentLinesJoinTheRemarkModelExceptTheEdgeRows) {
  auto conn = OpenFreshSampleDb();
  const char* views[] = {"v_PriceSet_Sea",   "v_Po_Sea",           "V_MatchOut_SEA",
                         "V_MatchIn_SEA",    "v_POAccept_Sea",     "V_POBACK_SEA",
                         "v_Ma_Usher_Sea",   "V_Ma_Back_Sea",      "v_Ma_SwapOut_Sea",
                         "v_Ma_Swap_In_Sea", "v_Ma_Stk_Chk_Sea",   "v_Ma_Stock_Set_Sea",
                         "v_MachComp_Sea",   "V_MachiningDictate", "V_MachiningSend",
                         "V_MachiningSendW", "V_MachiningBack",    "V_MachiningBackW"};
  for (const char* v : views) {
    std::string all = std::string("Select Count(*) From ") + v;
    // Rows that join through Material_ID and RemarkCode plus the rows whose Material_No is O02 or
    // X99 must add up to all rows of the view.
    std::string joined = std::string("Select Count(*) From ") + v +
                         " X,v_Material_A Y,v_DictFieldRemarks Z Where X.Material_ID=Y.Material_ID "
                         "And Y.RemarkCode=Z.DescField";
    std::string edge =
        std::string("Select Count(*) From ") + v + " X Where X.Material_No In ('O02','X99')";
    long n = conn->Open(all).Get(0).AsInt();
    EXPECT_GT(n, 0) << v;
    EXPECT_EQ(conn->Open(joined).Get(0).AsInt() + conn->Open(edge).Get(0).AsInt(), n) << v;
    for (const char* col :
         {"Material_ID", "Material_No", "F1", "F10", "Quantity", "Amount", "Posted", "Prod_No"})
      EXPECT_NO_THROW(conn->Open(std::string("Select X.") + col + " From " + v + " X Where 1=0"))
          << v << "." << col;
  }
  // The remark descriptions title 0, 3, 5 and 10 fields; one class has no description.
  auto counts = Column(conn->Open(
      "Select Count(F1)+Count(F2)+Count(F3)+Count(F4)+Count(F5)+Count(F6)+Count(F7)+Count(F8)+"
      "Count(F9)+Count(F10) As N From DictFieldDesc Group By DescField Order By N"));
  // One count per description class, sorted ascending as text: one class titles no field, two
  // title 3, two title 5 and one titles 10.
  EXPECT_EQ(counts, (std::vector<std::string>{"0", "3", "3", "5", "5", "10"}));
  // Exactly one material class has a RemarkCode with no description row, which is one source of
  // rows outside the remark join.
  EXPECT_EQ(conn->Open("Select Count(*) From m_Material_No A Where Not Exists (Select * From "
                       "DictFieldDesc B Where B.DescField=A.RemarkCode)")
                .Get(0)
                .AsInt(),
            1);
  // Edge values: a quote in a name, trailing blanks in a code, users with different rights.
  EXPECT_EQ(
      conn->Open("Select Count(*) From m_Supplier Where ShortName Like '%''%'").Get(0).AsInt(), 1);
  EXPECT_EQ(
      conn->Open("Select Count(*) From m_Supplier Where Supplier_ID Like '% '").Get(0).AsInt(), 1);
  EXPECT_NE(conn->Open("Select Count(*) From RightSupplier Where UserNo='001'").Get(0).AsInt(),
            conn->Open("Select Count(*) From RightSupplier Where UserNo='002'").Get(0).AsInt());
  // IsNull maps a null ProcType to -1, so null, 0, 1 and 2 must all occur.
  EXPECT_EQ(Column(conn->Open("Select Distinct IsNull(ProcType,-1) From MachiningSend Order By 1")),
            (std::vector<std::string>{"-1", "0", "1", "2"}));
}

TEST(SampleDb, EveryRuleNameHasRulesAndItsViewHasTheirColumns) {
  auto conn = OpenFreshSampleDb();
  // Rule names whose columns live in a differently named view or derived table; every other rule
  // name is its own view name.
  std::map<std::string, std::string> view_of = {
      {"POSearch", "v_Po_Sea"},
      {"POBSearch", "V_POBACK_SEA"},
      {"SeleMaterial", "v_Material"},
      {"Prod_Sea",
       "(Select A.*, B.ColorID, B.Long, B.S1, B.S2, B.S3, B.S4, B.S5, B.S6, B.S7, "
       "B.S8, B.S9, B.S10, 0 As Quantity From Prod A Inner Join ProdAdd B On "
       "A.Prod_No=B.Prod_No)"}};
  const char* names[] = {"POSearch",
                         "POBSearch",
                         "v_POAccept_Sea",
                         "V_MatchIn_SEA",
                         "V_MatchOut_SEA",
                         "v_PriceSet_Sea",
                         "v_Ma_Stk_Chk_Sea",
                         "v_Ma_Stock_Set_Sea",
                         "v_Ma_Usher_Sea",
                         "V_Ma_Back_Sea",
                         "v_Ma_Swap_In_Sea",
                         "v_Ma_SwapOut_Sea",
                         "v_MachComp_Sea",
                         "V_MachiningDictate",
                         "V_MachiningSend",
                         "V_MachiningSendW",
                         "V_MachiningBack",
                         "V_MachiningBackW",
                         "Prod_Sea",
                         "v_M_Supplier_Sea",
                         "v_MachiningPays",
                         "v_PMC_PAYS",
                         "SeleMaterial",
                         "m_Material_NO",
                         "Goods"};
  for (size_t n = 0; n < std::size(names); ++n) {
    const char* name = names[n];
    db::Recordset rules =
        conn->Open(std::string("Select * From ColumnRules Where TableName = '") + name + "'");
    ASSERT_GT(rules.RecordCount(), 3) << name;
    std::string view = view_of.count(name) ? view_of[name] : name;
    std::set<std::string> captions;
    bool has_remark = false, has_quantity = false;
    for (rules.MoveFirst(); !rules.Eof(); rules.MoveNext()) {
      std::string col = rules["ColumnName"].AsText();
      std::string cap = rules["Caption"].AsText();
      // Captions carry no single quote, are unique within a rule name when non-empty, and fit in
      // 20 GBK bytes.
      EXPECT_EQ(cap.find('\''), std::string::npos);
      if (!cap.empty()) {
        EXPECT_TRUE(captions.insert(cap).second) << name << " caption " << cap;
      }
      EXPECT_LE(GbkByteWidth(cap), 20) << cap;
      // MaterialRemark is no view column; its presence is checked through F1 instead.
      if (col == "MaterialRemark") {
        has_remark = true;
        col = "F1";
      }
      if (cap.find("数量") != std::string::npos) has_quantity = true;
      // The brackets let a column name be checked as written, and Where 1=0 only tests that it
      // exists.
      EXPECT_NO_THROW(conn->Open("Select X.[" + col + "] From " + view + " X Where 1=0"))
          << name << "." << col;
    }
    // The eighteen document rule names come first in the list.
    if (n < 18) {
      EXPECT_TRUE(has_remark) << name;
      EXPECT_TRUE(has_quantity) << name;
    }
  }
  auto sele =
      Column(conn->Open("Select ColumnName From ColumnRules Where TableName='SeleMaterial'"));
  // SeleMaterial must offer Material_ID among its rule columns.
  EXPECT_NE(std::find(sele.begin(), sele.end(), "Material_ID"), sele.end());
  // A null Visible counts as visible here, so this asks for at least one rule explicitly marked
  // invisible.
  EXPECT_GT(conn->Open("Select Count(*) From ColumnRules Where IsNull(Visible,1)=0").Get(0).AsInt(),
            0);
}
