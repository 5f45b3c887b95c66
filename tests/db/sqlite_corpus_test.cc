// Statement shapes the library sends, run on a small fixture database through the embedded
// backend, checked on their rows and field types.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "db/connection.h"
#include "util/error.h"

using namespace talvex::db;
using talvex::DateTime;
namespace fs = std::filesystem;

namespace {

// SetUp runs these in order on a fresh database, so tables come before the views that select from
// them and before their inserts. The data holds the cases the tests rely on: a supplier id with
// trailing blanks ('S02  '), a lower-case id ('s03'), size classes 'A' and 'a', nulls in dates,
// bits and quantities, and text with doubled quotes. The statements use the server's dialect
// (bracketed names, bit, money, datetime), which the embedded backend must accept.
const char* kFixture[] = {
    "Create Table m_Supplier (Supplier_ID varchar(10) Not Null Primary Key, ShortName "
    "varchar(40), Posted bit)",
    "Create Table RightSupplier (UserNo varchar(10), Supplier_ID varchar(10))",
    "Create Table m_Material_No (Material_No varchar(15) Primary Key, Name varchar(40), "
    "RemarkCode varchar(10), [Type] varchar(10), isInt bit, Add_Date datetime)",
    "Create Table DictFieldDesc (DescField varchar(10), Remarks varchar(40), F1 varchar(20), "
    "F2 varchar(20))",
    "Create Table DictSize (Size_Class varchar(10), Size_Name varchar(10))",
    "Create Table Po (Po_No varchar(20), Self_NO varchar(20), Supplier_ID varchar(10), CreateDate "
    "datetime, Posted bit)",
    "Create Table PoList (Po_No varchar(20), Material_ID int, Material_No varchar(15), Quantity "
    "numeric(18,4), Price money)",
    "Create Table m_Material (Material_ID int, Material_No varchar(15), F1 varchar(20), F2 "
    "varchar(20))",
    "Create Table Prod (Prod_No varchar(20), JO varchar(20), Posted bit)",
    "Create Table ProdAdd (Prod_No varchar(20), ColorID varchar(10), Long varchar(10), S1 int, S2 "
    "int)",
    "Create View v_Po_Sea As Select A.Po_No, A.Supplier_ID, A.Posted, A.CreateDate, B.Material_ID, "
    "B.Material_No, B.Quantity, B.Price, M.F1, M.F2 From Po A Inner Join PoList B On A.Po_No = "
    "B.Po_No Inner Join m_Material M On M.Material_ID = B.Material_ID",
    "Create View v_Material_A As Select A.Material_ID, B.RemarkCode From m_Material A, "
    "m_Material_No B Where A.Material_No = B.Material_No",
    "Create View v_DictFieldRemarks As Select DescField, Remarks From DictFieldDesc",
    "Insert Into m_Supplier Values('S01','华纺布业',1)",
    "Insert Into m_Supplier Values('S02  ','O''Neil 辅料',0)",
    "Insert Into m_Supplier Values('s03','盛达包装',Null)",
    "Insert Into RightSupplier Values('001','S01')",
    "Insert Into RightSupplier Values('001','S02')",
    "Insert Into RightSupplier Values('002','S03')",
    "Insert Into m_Material_No Values('FAB','面料','R5','面料',0,'2026-01-05 08:30:00')",
    "Insert Into m_Material_No Values('TRM','辅料','R3','辅料',1,Null)",
    "Insert Into DictFieldDesc Values('R5','面料备注','幅宽','克重')",
    "Insert Into DictFieldDesc Values('R3','辅料备注','规格',Null)",
    "Insert Into DictSize Values('A','S')",
    "Insert Into DictSize Values('A','M')",
    "Insert Into DictSize Values('a','L')",
    "Insert Into DictSize Values('B','F')",
    "Insert Into Po Values('PO-001','H1','S01','2026-01-10 09:00:00',1)",
    "Insert Into Po Values('PO-002',Null,'S02','2026-02-15 00:00:00',0)",
    "Insert Into Po Values('PO-003','H3','S03',Null,Null)",
    "Insert Into m_Material Values(1,'FAB','150cm','200g')",
    "Insert Into m_Material Values(2,'TRM','#5',Null)",
    "Insert Into PoList Values('PO-001',1,'FAB',10.5,12.5)",
    "Insert Into PoList Values('PO-001',2,'TRM',100,0.2)",
    "Insert Into PoList Values('PO-002',1,'FAB',4,13)",
    "Insert Into PoList Values('PO-003',2,'TRM',Null,0.25)",
    "Insert Into Prod Values('P1','JO1',1)",
    "Insert Into Prod Values('P2','JO2',0)",
    "Insert Into ProdAdd Values('P1','RED','70',10,20)",
    "Insert Into ProdAdd Values('P1','RED','70',1,Null)",
    "Insert Into ProdAdd Values('P2','BLUE','75',5,5)",
};

// Null prints as NULL, so it stays distinct from an empty text, which prints as nothing.
std::string Cell(const Value& v) { return v.IsNull() ? "NULL" : v.AsText(); }

// Joins each row's cells with '|' in field order, starting from the first row; an empty result
// gives no lines without moving the cursor.
std::vector<std::string> Rows(Recordset rs) {
  std::vector<std::string> out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    std::string line;
    for (int i = 0; i < rs.FieldCount(); ++i) line += (i ? "|" : "") + Cell(rs.Get(i));
    out.push_back(line);
  }
  return out;
}

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name make each test's database file its own.
    path_ = (fs::temp_directory_path() /
             ("talvex_corpus_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                .string();
    // Removes any file left from an earlier run, whose existing tables could make the fixture's
    // Create Table statements fail.
    fs::remove(path_);
    conn_ = OpenSqlite(path_);
    for (const char* s : kFixture) conn_->Execute(s);
  }
  void TearDown() override {
    // Closes the connection before its file is removed.
    conn_->Close();
    fs::remove(path_);
  }
  std::string path_;
  ConnectionPtr conn_;
};

}  // namespace

// Each case pairs a statement with the rows Rows() renders. They cover the dialect the backend
// accepts: dbo. prefixes, Top N, IsNull, Convert with style 120 giving yyyy-mm-dd, Case
// expressions, text joined with +, aliases written as Name = expression, and Distinct over a
// grouped result.
TEST_F(Corpus, StatementsGiveTheServersRows) {
  // The expected rows trace the collation: 'A' and 'a' group into one class of 3; 'fab' finds FAB;
  // 's02' finds 'S02  '; the In subquery matches 'S02' to 'S02  ' but the row keeps its blanks,
  // which rTrim(lTrim()) strips; 'po-003' finds PO-003, whose null quantity sums through IsNull to
  // 0.
  struct Case {
    const char* sql;
    std::vector<std::string> rows;
  } cases[] = {
      {"SELECT (COUNT(Size_Class)) AS Num, size_class From dbo.DictSize GROUP BY size_class order "
       "by Num desc",
       {"3|A", "1|B"}},
      {"Select A.* From DictFieldDesc A,m_Material_No B Where B.Material_No='fab' And "
       "B.RemarkCode=A.DescField",
       {"R5|面料备注|幅宽|克重"}},
      {"SELECT Z1.* FROM DictFieldDesc Z1,m_Material_No Z2 Where Z2.Material_No In('FAB','TRM') "
       "And Z2.RemarkCode=Z1.DescField Order By Z1.DescField",
       {"R3|辅料备注|规格|NULL", "R5|面料备注|幅宽|克重"}},
      {"Select Top 1 * From DictFieldDesc Order By DescField Desc", {"R5|面料备注|幅宽|克重"}},
      // Text compares ignore letter case and trailing blanks, as the server's collation does.
      {"Select ShortName From m_Supplier Where Supplier_ID='s02'", {"O'Neil 辅料"}},
      {"Select rTrim(lTrim(Supplier_ID)) As Supplier_ID,ShortName From m_Supplier Order By "
       "Supplier_ID",
       {"S01|华纺布业", "S02|O'Neil 辅料", "s03|盛达包装"}},
      {"SELECT Supplier_ID,ShortName FROM m_Supplier WHERE (Supplier_ID IN(SELECT Supplier_ID "
       "FROM RightSupplier WHERE UserNo='001'))",
       {"S01|华纺布业", "S02  |O'Neil 辅料"}},
      {"Select A.PO_NO,IsNull(A.Self_NO,'') As Self_NO,Convert(Varchar(10),A.CreateDate,120) As "
       "CreateDate From Po A Where 1=1 And A.Supplier_ID In(Select Supplier_ID From RightSupplier "
       "Where UserNo='001') Order By A.Po_No",
       {"PO-001|H1|2026-01-10", "PO-002||2026-02-15"}},
      {"Select Po_No From Po X Where 1=1 And ((Convert(Varchar(10),X.CreateDate,120) Between "
       "'2026-02-01' And '2026-02-28') Or X.CreateDate Is Null) And IsNull([Posted],0)=0",
       {"PO-002", "PO-003"}},
      {"Select Distinct Size_Class From DictSize Order By Size_Class", {"A", "B"}},
      {"Select Material_No,Name,(Case isInt When 1 Then '是' Else '否' End) As isInt,"
       "Convert(Char(10),Add_Date,120) As 输入日期 From m_Material_NO Where 1=1 And [Type]='面料' "
       "And Material_No Like '%a%'",
       {"FAB|面料|否|2026-01-05"}},
      {"Select A.Prod_No + '-' + JO As K, S1 + S2 As T, S1 + 1.5 As U From Prod A Inner Join "
       "ProdAdd "
       "B On A.Prod_No = B.Prod_No Order By S1",
       {"P1-JO1|NULL|2.5", "P2-JO2|10|6.5", "P1-JO1|30|11.5"}},
      {"Select Cast(S1 As varchar) + 'pcs' As C From ProdAdd Where S2 Is Null", {"1pcs"}},
      {"Select Z.Remarks,X.PO_NO,X.F1,X.F2,Sum(IsNull(X.QUANTITY,0)) As QUANTITY,POSTED = Case "
       "When X.Posted = 1 Then '已审核' Else '未审核' End ,X.MATERIAL_NO FROM v_Po_Sea X,"
       "v_Material_A Y,v_DictFieldRemarks Z Where  X.Po_No In ('PO-001','po-003') And "
       "X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField   Group By Z.Remarks,X.PO_NO,"
       "X.F1,X.F2,X.POSTED ,X.MATERIAL_NO Order By X.PO_NO, X.MATERIAL_NO",
       {"面料备注|PO-001|150cm|200g|10.5|已审核|FAB", "辅料备注|PO-001|#5|NULL|100|已审核|TRM",
        "辅料备注|PO-003|#5|NULL|0|未审核|TRM"}},
      // Groups of a posted flag 0 and of none give the same row: the Distinct stays and makes
      // it one, as on the server.
      {"Select Distinct POSTED = Case When X.Posted = 1 Then '已审核' Else '未审核' End,Count(*) "
       "As N From Po X Where X.Po_No In ('PO-002','PO-003') Group By X.POSTED",
       {"未审核|1"}},
  };
  // Worked numbers in the arithmetic case: S1 + S2 is NULL when S2 is null, S1 + 1.5 for S1 = 1
  // gives 2.5, and ordering by S1 (1, 5, 10) puts P1-JO1 first and last. In the date-range case
  // PO-002 falls in February and PO-003 passes through its null CreateDate, and both have a Posted
  // that IsNull turns into 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Rows(conn_->Open(c.sql)), c.rows);
  }
}

// A date or datetime column compared with a date text matches as the server's would: the text
// names a moment (midnight when it has no time), whatever form the stored text has.
TEST_F(Corpus, DateColumnsCompareWithDateTextsAsTheServerDoes) {
  // Copies Po into a temporary table, so the same cases run against the base table, the v_Po_Sea
  // view and a table made by Select ... Into.
  conn_->Execute("Select Po_No,CreateDate Into ##Dates From Po");
  // '2026-01-10' names midnight, so PO-001 at 09:00 fails =, passes >, and falls outside a Between
  // ending on that day; '2026/01/10 09:00:00.000' and '2026-01-10 09:00' name the same moment as
  // the stored value. PO-003's null CreateDate matches only Is Null.
  struct Case {
    const char* where;
    std::vector<std::string> rows;
  } cases[] = {
      {"CreateDate = '2026-02-15'", {"PO-002"}},
      {"CreateDate = '2026-01-10'", {}},  // 09:00 is not midnight
      {"CreateDate = '2026-01-10 09:00'", {"PO-001"}},
      {"CreateDate = '2026/01/10 09:00:00.000'", {"PO-001"}},
      {"CreateDate < '2026-02-15'", {"PO-001"}},
      {"CreateDate <= '2026-02-15'", {"PO-001", "PO-002"}},
      {"CreateDate > '2026-01-10'", {"PO-001", "PO-002"}},
      {"CreateDate Between '2026-01-01' And '2026-02-15'", {"PO-001", "PO-002"}},
      {"CreateDate Between '2026-01-01' And '2026-01-10'", {}},
      {"CreateDate >= '2026-01-10' And CreateDate < '2026-01-11'", {"PO-001"}},
      {"CreateDate In ('2026-02-15','2026-03-01')", {"PO-002"}},
      {"CreateDate Is Null", {"PO-003"}},
  };
  for (const char* from : {"Po", "v_Po_Sea", "##Dates"})
    for (const auto& c : cases) {
      // Distinct is needed because v_Po_Sea joins PoList and gives PO-001 two rows; Order By fixes
      // the expected order.
      std::string sql = std::string("Select Distinct Po_No From ") + from + " Where " + c.where +
                        " Order By Po_No";
      SCOPED_TRACE(sql);
      EXPECT_EQ(Rows(conn_->Open(sql)), c.rows);
    }
  // Order and grouping stay those of the moments; text columns keep their own comparison.
  EXPECT_EQ(Rows(conn_->Open("Select Po_No From Po Where CreateDate Is Not Null Order By "
                             "CreateDate Desc")),
            (std::vector<std::string>{"PO-002", "PO-001"}));
  // Self_NO is a text column, so 'h1 ' matches H1 by ignoring case and trailing blanks, not by
  // date parsing.
  EXPECT_EQ(Rows(conn_->Open("Select Po_No From Po Where Self_NO = 'h1 '")),
            (std::vector<std::string>{"PO-001"}));
  // A date-like text compared with a text column stays a text comparison and matches no Po_No.
  EXPECT_EQ(Rows(conn_->Open("Select Count(*) From Po Where Po_No = '2026-02-15'")),
            (std::vector<std::string>{"0"}));
}

// Types and sizes follow the declared columns and expressions: varchar keeps its length, numeric
// reports 19, money 8, bit 2, datetime 16 and int 4; Sum over numeric stays numeric, and
// Convert(Varchar(10)) reports size 10.
TEST_F(Corpus, FieldTypesAreThoseTheServerGives) {
  Recordset rs = conn_->Open(
      "Select X.Po_No, X.Quantity, X.Price, X.Posted, X.CreateDate, Convert(Varchar(10),"
      "X.CreateDate,120) As D, Sum(X.Quantity) As S, rTrim(X.Po_No) As R, X.Material_ID From "
      "v_Po_Sea X Group By X.Po_No, X.Quantity, X.Price, X.Posted, X.CreateDate, X.Material_ID");
  struct Want {
    const char* name;
    int type;
    int64_t size;
  } want[] = {{"Po_No", adVarChar, 20},
              {"Quantity", adNumeric, 19},
              {"Price", adCurrency, 8},
              {"Posted", adBoolean, 2},
              {"CreateDate", adDBTimeStamp, 16},
              {"D", adVarChar, 10},
              {"S", adNumeric, 19},
              {"R", adVarChar, 6},
              {"Material_ID", adInteger, 4}};
  ASSERT_EQ(rs.FieldCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(rs.Field(i).name, want[i].name);
    EXPECT_EQ(rs.Field(i).type, want[i].type) << want[i].name;
    EXPECT_EQ(rs.Field(i).size, want[i].size) << want[i].name;
  }
  // Filters the opened Recordset client-side down to a single row to read its typed values.
  rs.SetFilter("Po_No='PO-001' AND Material_ID=1");
  EXPECT_EQ(rs["Posted"], Value(true));
  // This row's CreateDate holds a date, so AsDate can be dereferenced; Format gives the date and
  // the time with seconds.
  EXPECT_EQ(rs["CreateDate"].AsDate()->Format(), "2026-01-10 09:00:00");
  EXPECT_DOUBLE_EQ(rs["Price"].AsDouble(), 12.5);
}

// Every cell comes out in the kind its field holds, whatever SQLite stored in the column: a text
// in a number column, a whole number in a money column, a text that is no date in a datetime
// column (kept as the text), a float in an int column; untyped columns keep what they hold.
TEST_F(Corpus, CellsTakeTheKindTheirFieldHolds) {
  conn_->Execute(
      "Create Table Mixed (Seq int, I int, N numeric(18,4), M money, D datetime, T varchar(20), "
      "B bit)");
  // These rows put values of the wrong storage kind into typed columns: row 3 has texts in the int
  // and numeric columns and 'later' in datetime, row 5 a plain integer in datetime and 'True' in
  // bit, row 6 an integer beyond 32 bits and a date with single-digit parts.
  const char* rows[] = {
      "Insert Into Mixed Values(1, 5, 4, 13, '2026-01-05 08:30:00', '采购', 1)",
      "Insert Into Mixed Values(2, 2.5, 10.5, 0.25, '2026-02-15', '', 0)",
      "Insert Into Mixed Values(3, 'x', '7x', '12.5', 'later', 'x', 2)",
      "Insert Into Mixed Values(4, Null, Null, Null, Null, Null, Null)",
      "Insert Into Mixed Values(5, 3.5, -3, -0.5, 20260105, '采购', 'True')",
      "Insert Into Mixed Values(6, 9000000000, 123456.789, 1, '2026/3/4 5:06', 'O''Neil', 1)"};
  for (const char* r : rows) conn_->Execute(r);
  // U is a computed expression and V mixes texts, nulls and integers; the checks below expect U to
  // report adInteger and V adVarChar.
  Recordset rs = conn_->Open(
      "Select I, N, M, D, T, B, Seq * 2 As U, Case When Seq = 3 Then 'three' When Seq = 4 Then "
      "Null Else Seq End As V From Mixed Order By Seq");
  using K = Value::Kind;
  struct Cell {
    K kind;
    const char* text;
  };
  // The expected cells trace the conversions: 2.5 and 3.5 in int read 2 and 4, 'x' reads 0, '7x'
  // in numeric reads 7, 2 in bit reads True, '2026/3/4 5:06' becomes 2026-03-04 05:06:00, 20260105
  // in datetime stays Integer, a date with no time prints as the date alone, and V's integers come
  // out as Text because the field is varchar.
  const std::vector<std::vector<Cell>> want = {
      {{K::Integer, "5"},
       {K::Floating, "4"},
       {K::Floating, "13"},
       {K::Date, "2026-01-05 08:30:00"},
       {K::Text, "采购"},
       {K::Boolean, "True"},
       {K::Integer, "2"},
       {K::Text, "1"}},
      {{K::Integer, "2"},
       {K::Floating, "10.5"},
       {K::Floating, "0.25"},
       {K::Date, "2026-02-15"},
       {K::Text, ""},
       {K::Boolean, "False"},
       {K::Integer, "4"},
       {K::Text, "2"}},
      {{K::Integer, "0"},
       {K::Floating, "7"},
       {K::Floating, "12.5"},
       {K::Text, "later"},
       {K::Text, "x"},
       {K::Boolean, "True"},
       {K::Integer, "6"},
       {K::Text, "three"}},
      {{K::Null, ""},
       {K::Null, ""},
       {K::Null, ""},
       {K::Null, ""},
       {K::Null, ""},
       {K::Null, ""},
       {K::Integer, "8"},
       {K::Null, ""}},
      {{K::Integer, "4"},
       {K::Floating, "-3"},
       {K::Floating, "-0.5"},
       {K::Integer, "20260105"},
       {K::Text, "采购"},
       {K::Boolean, "True"},
       {K::Integer, "10"},
       {K::Text, "5"}},
      {{K::Integer, "9000000000"},
       {K::Floating, "123456.789"},
       {K::Floating, "1"},
       {K::Date, "2026-03-04 05:06:00"},
       {K::Text, "O'Neil"},
       {K::Boolean, "True"},
       {K::Integer, "12"},
       {K::Text, "6"}},
  };
  ASSERT_EQ(rs.FieldCount(), 8);
  EXPECT_EQ(rs.Field(6).type, adInteger);
  EXPECT_EQ(rs.Field(7).type, adVarChar);
  ASSERT_EQ(rs.RecordCount(), 6);
  size_t r = 0;
  // r counts rows so each cell is checked against want[r]; the messages print it one-based.
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r) {
    for (int f = 0; f < 8; ++f) {
      Value v = rs.Get(f);
      EXPECT_EQ(v.kind(), want[r][f].kind) << "row " << r + 1 << " field " << rs.Field(f).name;
      EXPECT_EQ(v.AsText(), want[r][f].text) << "row " << r + 1 << " field " << rs.Field(f).name;
    }
  }
}

TEST_F(Corpus, ServerDateHostNameAndProcessId) {
  // The alias written as Name = expression names the field; only the day is compared, against the
  // local date.
  Recordset d = conn_->Open("Select SysDate = getdate()");
  ASSERT_EQ(d.Field(0).name, "SysDate");
  EXPECT_EQ(d.Field(0).type, adDBTimeStamp);
  EXPECT_EQ(d["SysDate"].AsDate()->FormatDate(), DateTime::Today().FormatDate());

  Recordset h1 = conn_->Open("Select Host_Name(),@@SPID");
  Recordset h2 = conn_->Open("Select Host_Name(),@@SPID");
  ASSERT_EQ(h1.FieldCount(), 2);
  // An unnamed expression gets an empty field name.
  EXPECT_EQ(h1.Field(0).name, "");
  EXPECT_FALSE(h1.Get(0).AsText().empty());
  // @@SPID stays the same across statements on one connection, and a second connection to the same
  // file gets a different value.
  EXPECT_EQ(h1.Get(1).AsInt(), h2.Get(1).AsInt());  // stable for the connection
  auto other = OpenSqlite(path_);
  EXPECT_NE(other->Open("Select @@SPID").Get(0).AsInt(), h1.Get(1).AsInt());
}

TEST_F(Corpus, TemporaryTablesLiveForTheConnection) {
  // The ## prefix makes the table temporary for this connection.
  const std::string t = "##A57143005123";
  // The table is absent from tempdb..sysObjects before it is created.
  EXPECT_EQ(Rows(conn_->Open("Select * From tempdb..sysObjects Where [Name]='" + t + "'")).size(),
            0u);
  conn_->Execute("Create Table " + t + " (Material_ID Int);");
  // The inserts run in a transaction that commits, so both rows persist.
  conn_->BeginTrans();
  conn_->Execute("Insert Into " + t + "(Material_ID) Values(1)");
  conn_->Execute("Insert Into " + t + "(Material_ID) Values(2)");
  conn_->CommitTrans();
  EXPECT_EQ(Rows(conn_->Open("Select * From tempdb..sysObjects Where [Name]='" + t + "'")).size(),
            1u);
  // The temporary table joins a view in a subquery: PO-001's materials, ids 1 and 2, both pass,
  // ordered as 10.5 then 100.
  EXPECT_EQ(Rows(conn_->Open("Select Po_No, Quantity From v_Po_Sea X Where X.Material_ID In "
                             "(Select Material_ID From " +
                             t +
                             ") And X.Po_No='PO-001' Order By "
                             "Quantity")),
            (std::vector<std::string>{"PO-001|10.5", "PO-001|100"}));
  // Ordinary tables are found in sysObjects, temporary ones are not.
  EXPECT_EQ(Rows(conn_->Open("Select [Name] From sysObjects Where [Name]='M_SUPPLIER'")),
            (std::vector<std::string>{"m_Supplier"}));
  // The lookup of the ordinary table above also ignores case, finding m_Supplier in its declared
  // spelling from 'M_SUPPLIER'.
  EXPECT_TRUE(Rows(conn_->Open("Select * From sysObjects Where [Name]='" + t + "'")).empty());
  // A rolled-back insert leaves nothing behind.
  conn_->BeginTrans();
  conn_->Execute("Insert Into " + t + "(Material_ID) Values(3)");
  conn_->RollbackTrans();
  // Only the committed rows 1 and 2 remain.
  EXPECT_EQ(conn_->Open("Select * From " + t).RecordCount(), 2);
  conn_->Execute("Drop Table " + t);
  // Dropping the table removes it from tempdb..sysObjects.
  EXPECT_TRUE(
      Rows(conn_->Open("Select * From tempdb..sysObjects Where [Name]='" + t + "'")).empty());
  // Another connection does not see this connection's tables.
  conn_->Execute("Create Table ##B1 (A Int)");
  auto other = OpenSqlite(path_);
  // The second connection cannot open this connection's temporary table; the statement throws.
  EXPECT_THROW(other->Open("Select * From ##B1"), talvex::Error);
}

// The catalogue views cost an opening nothing: they are made when a statement first reads them,
// and made again when a rolled-back transaction took them with it.
TEST_F(Corpus, CatalogueViewsAreMadeWhenFirstRead) {
  // Counts views in the connection's temporary schema, which shows whether the catalogue views
  // exist yet.
  const std::string views = "Select Count(*) From sqlite_temp_master Where type='view'";
  // A new connection, so no statement has read the catalogue yet.
  auto fresh = OpenSqlite(path_);
  EXPECT_EQ(fresh->Open(views).Get(0).AsInt(), 0);
  fresh->BeginTrans();
  EXPECT_EQ(Rows(fresh->Open("Select [Name] From sysObjects Where [Name]='m_supplier'")),
            (std::vector<std::string>{"m_Supplier"}));
  // Reading sysObjects inside the open transaction raised the view count to 2.
  EXPECT_EQ(fresh->Open(views).Get(0).AsInt(), 2);
  fresh->RollbackTrans();
  // The rollback takes those views with it; the lookups that follow still succeed because reading
  // the catalogue makes them again.
  EXPECT_EQ(fresh->Open(views).Get(0).AsInt(), 0);
  fresh->Execute("Create Table ##C1 (A Int)");
  // '##c1' finds the table, returned in the spelling it was created with.
  EXPECT_EQ(Rows(fresh->Open("Select [Name] From tempdb..sysObjects Where [Name]='##c1'")),
            (std::vector<std::string>{"##C1"}));
  EXPECT_EQ(Rows(fresh->Open("Select [Name] From sysObjects Where [Name]='DictSize'")),
            (std::vector<std::string>{"DictSize"}));
}

TEST_F(Corpus, ProductionOrderTablesSelectIntoAlterAndUpdateFrom) {
  const std::string base =
      "SELECT B.ColorID,B.Long,A.Prod_No,A.Jo,Posted=CASE WHEN A.POSTED=1  Then '已审核' Else "
      "'未审核' End,ISNULL(S1,0) AS S1,ISNULL(S2,0) AS S2";
  const std::string from = " FROM Prod A INNER JOIN ProdAdd B ON A.Prod_No = B.Prod_No";
  // Select ... Into returns the number of rows made: the join gives three ProdAdd rows.
  EXPECT_EQ(conn_->Execute(base + " Into ##T1" + from + " Where A.Prod_No In ('P1','P2')"), 3);
  // ##T2 sums S1 + S2, with nulls as 0, per Prod_No, ColorID and Long.
  conn_->Execute(
      "Select Prod_No,ColorID,Long,Sum(IsNull(Quantity,0)) As Quantity Into ##T2 From (" + base +
      ",(ISNULL(S1,0)+ISNULL(S2,0)) As Quantity" + from +
      ") A Where 1=1 Group By Prod_No,ColorID,Long");
  // Alter adds an empty Quantity column that the Update ... From then fills by joining ##T1 to
  // ##T2 on the three keys.
  conn_->Execute("Alter Table ##T1 Add Quantity  Numeric (24,8)  Null");
  conn_->Execute(
      "Update ##T1 Set Quantity=Z.Quantity From ##T2 Z Where ##T1.Prod_No=Z.Prod_No "
      "AND ##T1.ColorID=Z.ColorID AND ##T1.Long=Z.Long ");
  // Both P1 rows share ColorID and Long, so each gets the group sum 31 = (10 + 20) + (1 + 0); P2
  // gets 5 + 5 = 10.
  Recordset rs = conn_->Open("Select PROD_NO,POSTED,S1,QUANTITY FROM ##T1 X Order By S1");
  EXPECT_EQ(Rows(rs),
            (std::vector<std::string>{"P1|已审核|1|31", "P2|未审核|5|10", "P1|已审核|10|31"}));
  EXPECT_EQ(rs.Field(1).type, adVarChar);
  EXPECT_EQ(rs.Field(1).size, 6);  // code-page bytes
  EXPECT_EQ(rs.Field(2).type, adInteger);
  // The added Numeric column reports adNumeric, as its declaration gives.
  EXPECT_EQ(rs.Field(3).type, adNumeric);
  // The made table's text columns compare like the server's.
  EXPECT_EQ(conn_->Open("Select * From ##T1 Where Prod_No='p1 '").RecordCount(), 2);
}

// Rows inserted from Selects without a From keep every field varchar at its declared size, even
// where a value like '12.5' looks numeric.
TEST_F(Corpus, ExportTableOfTexts) {
  conn_->Execute("Create Table ##E([PO_NO] varchar(20),[QUANTITY] varchar(20),[F1] varchar(100));");
  conn_->Execute("Insert Into ##E Select '采购单号' As PO_NO,'数量' As QUANTITY,'幅宽' As F1");
  conn_->Execute("Insert Into ##E Select 'PO-001' As PO_NO,'12.5' As QUANTITY,'O''K' As F1");
  Recordset rs = conn_->Open("Select PO_NO,QUANTITY,F1 From ##E");
  EXPECT_EQ(Rows(rs), (std::vector<std::string>{"采购单号|数量|幅宽", "PO-001|12.5|O'K"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rs.Field(i).type, adVarChar);
  EXPECT_EQ(rs.Field(2).size, 100);
}

TEST_F(Corpus, RejectedStatementsRaiseAndLeaveTheConnectionUsable) {
  try {
    conn_->Open("Select NoSuchColumn From m_Supplier");
    FAIL() << "no error";
  } catch (const talvex::Error& e) {
    // The error's Description names the unknown column.
    EXPECT_NE(e.Description().find("NoSuchColumn"), std::string::npos) << e.Description();
  }
  // Inserting into a temporary table that does not exist throws.
  EXPECT_THROW(conn_->Execute("Insert Into ##Nope Values(1)"), talvex::Error);
  EXPECT_THROW(conn_->Open("Select 'unclosed"), talvex::Error);
  // A failing Select ... Into leaves no half-made table.
  EXPECT_THROW(conn_->Execute("Select Convert(Int, ShortName) As N Into ##Bad From m_Supplier"),
               talvex::Error);
  // The failed Select ... Into left no table named ##Bad in the temporary catalogue.
  EXPECT_TRUE(Rows(conn_->Open("Select * From tempdb..sysObjects Where [Name]='##Bad'")).empty());
  // After all the failures the connection still answers, counting the three suppliers.
  EXPECT_EQ(conn_->Open("Select Count(*) From m_Supplier").Get(0).AsInt(), 3);
  conn_->Close();
  // Once the connection is closed, Open throws instead of running the statement.
  EXPECT_THROW(conn_->Open("Select 1"), talvex::Error);
}
