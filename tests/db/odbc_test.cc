// The ODBC backend through unixODBC and the SQLite ODBC driver, compared with the embedded
// backend on the same sample database.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/odbc/odbc_connection.h"
#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;

namespace {
// Renders a recordset as text. The header holds each field name, followed by ":type:size" when
// types is set, and every value ends with a tab. With types off, fields Num and size_class and one
// row (2, null) give "Num\tsize_class\t\n2\tNULL\t\n".
std::string Dump(db::Recordset rs, bool types) {
  std::string s;
  for (int i = 0; i < rs.FieldCount(); ++i) {
    s += rs.Field(i).name;
    if (types) s += ":" + std::to_string(rs.Field(i).type) + ":" + std::to_string(rs.Field(i).size);
    s += "\t";
  }
  s += "\n";
  // An empty result gives the header line alone, without moving the cursor.
  if (rs.RecordCount() == 0) return s;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const db::Value& v = rs.Get(i);
      // Writing NULL keeps a null apart from an empty text, so backends that differ on that point
      // produce different dumps.
      s += (v.IsNull() ? "NULL" : v.AsText()) + "\t";
    }
    s += "\n";
  }
  return s;
}
}  // namespace

// Each statement runs on both backends over one sample database file, and the dumps, including
// field types and sizes, must match exactly.
TEST(Odbc, SameRowsAndTypesAsTheEmbeddedDatabase) {
  std::string path = talvex::testing::FreshSampleDbPath();
  auto odbc = db::OpenOdbc(db::SqliteOdbcConnectionString(path));
  auto embedded = db::OpenSqlite(path);
  const char* statements[] = {
      "Select SysDate = Convert(Varchar(10), getdate(), 120)",
      "SELECT (COUNT(Size_Class)) AS Num, size_class From dbo.DictSize GROUP BY size_class order "
      "by "
      "Num desc",
      "Select A.* From DictFieldDesc A,m_Material_No B Where B.Material_No='f01' And "
      "B.RemarkCode=A.DescField",
      "Select rTrim(lTrim(Supplier_ID)) As Supplier_ID,ShortName From m_Supplier Order By 1",
      "Select A.PO_NO,A.Self_NO,Convert(Varchar(10),A.CreateDate,120) As CreateDate,"
      "Convert(Varchar(10),A.ArriveDate,120) As ArriveDate,lTrim(rTrim(A.Supplier_ID))+' '+"
      "lTrim(rTrim(B.ShortName)) As Supplier From PO A,m_Supplier B Where 1=1 And A.Supplier_ID "
      "In(Select Supplier_ID From RightSupplier Where UserNo='002') And A.Supplier_ID="
      "B.Supplier_ID Order By A.Po_No",
      // The purchase-order query as the window finishes it.
      "Select Distinct  Z.Remarks,X.PO_NO,X.F1,X.F2,X.F3,Sum(IsNull(X.QUANTITY,0)) As QUANTITY,"
      "Sum(IsNull(X.AMOUNT,0)) As AMOUNT,POSTED = Case When X.Posted = 1 Then '已审核' Else "
      "'未审核' "
      "End ,X.MATERIAL_NO,X.CREATEDATE FROM v_Po_Sea X,v_Material_A Y,v_DictFieldRemarks Z Where  "
      "X.Supplier_ID In ('S001','S002','S003') And X.Material_ID=Y.Material_ID And "
      "Y.RemarkCode=Z.DescField   Group By Z.Remarks,X.PO_NO,X.F1,X.F2,X.F3,X.POSTED ,"
      "X.MATERIAL_NO,X.CREATEDATE Order By X.PO_NO, X.MATERIAL_NO, X.F1, X.F2, X.F3",
      "Select Prod_No, ColorID, Long, S1, S2, S3 From ProdAdd Order By Prod_No, ColorID, Long",
  };
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    std::string a = Dump(odbc->Open(sql), true);
    std::string b = Dump(embedded->Open(sql), true);
    // Both dumps being nearly empty would also match, so the ODBC dump must be longer than 20
    // characters.
    EXPECT_GT(a.size(), 20u);
    // Only the first 600 characters of each dump go into the failure message.
    EXPECT_TRUE(a == b) << "ODBC:\n" << a.substr(0, 600) << "\nembedded:\n" << b.substr(0, 600);
  }
}

TEST(Odbc, TemporaryTablesSelectIntoAndTransactionsOnOneConnection) {
  auto conn = db::OpenOdbc(db::SqliteOdbcConnectionString(talvex::testing::FreshSampleDbPath()));
  // The value of @@SPID becomes part of the temporary table's name. The table must be absent from
  // tempdb..sysObjects before Create, present after it, and absent again after Drop.
  std::string spid = conn->Open("Select @@SPID").Get(0).AsText();
  std::string t = "##A" + spid + "120000";
  EXPECT_EQ(conn->Open("Select * From tempdb..sysObjects Where [Name]='" + t + "'").RecordCount(),
            0);
  conn->Execute("Create Table " + t + " (Material_ID Int);");
  conn->BeginTrans();
  conn->Execute("Insert Into " + t + "(Material_ID) Values(1)");
  conn->Execute("Insert Into " + t + "(Material_ID) Values(2)");
  conn->CommitTrans();
  conn->BeginTrans();
  conn->Execute("Insert Into " + t + "(Material_ID) Values(3)");
  conn->RollbackTrans();
  // The first transaction commits rows 1 and 2, and the second rolls back row 3, so two rows
  // remain.
  EXPECT_EQ(conn->Open("Select * From " + t).RecordCount(), 2);
  EXPECT_EQ(conn->Open("Select * From tempdb..sysObjects Where [Name]='" + t + "'").RecordCount(),
            1);
  // Execute returns the number of rows that Select Into wrote. The new table must hold exactly
  // that many, and its summed fourth column must come back as adNumeric.
  long n = conn->Execute(
      "Select Prod_No,ColorID,Long,Sum(IsNull(S1,0)+IsNull(S2,0)) As Quantity "
      "Into ##T2 From ProdAdd Group By Prod_No,ColorID,Long");
  EXPECT_GT(n, 0);
  db::Recordset rs = conn->Open("Select * From ##T2");
  EXPECT_EQ(rs.RecordCount(), n);
  EXPECT_EQ(rs.Field(3).type, db::adNumeric);
  conn->Execute("Drop Table " + t);
  EXPECT_EQ(conn->Open("Select * From tempdb..sysObjects Where [Name]='" + t + "'").RecordCount(),
            0);
}

// A failed connect must name the unknown driver and show PWD=*** in place of the given password. A
// failed statement must name the bad column without the driver manager's bracketed prefix.
TEST(Odbc, ClearErrorsWithoutPasswords) {
  try {
    db::OpenOdbc("Driver=NoSuchDriver;Server=10.0.0.1;UID=sa;PWD=geheim;");
    FAIL() << "connected";
  } catch (const Error& e) {
    EXPECT_EQ(e.Description().find("geheim"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("PWD=***"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("NoSuchDriver"), std::string::npos) << e.Description();
  }
  auto conn = db::OpenOdbc(db::SqliteOdbcConnectionString(talvex::testing::FreshSampleDbPath()));
  try {
    conn->Open("Select NoSuchColumn From m_Supplier");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("NoSuchColumn"), std::string::npos) << e.Description();
    EXPECT_EQ(e.Description().find("[unixODBC]"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(conn->Open("Select Count(*) From m_Store").Get(0).AsInt(), 6);  // still usable

  // MaskPassword replaces the value up to the next semicolon, as in PWD=x;y becoming PWD=***;y. A
  // braced value is masked whole, including the semicolon inside the braces, and a string without
  // a password key is returned unchanged.
  EXPECT_EQ(db::MaskPassword("Driver=FreeTDS;Server=s;UID=sa;PWD=x;y"),
            "Driver=FreeTDS;Server=s;UID=sa;PWD=***;y");
  EXPECT_EQ(db::MaskPassword("DSN=F;Password={a;b};TDS_Version=7.4"),
            "DSN=F;Password=***;TDS_Version=7.4");
  EXPECT_EQ(db::MaskPassword("DSN=Factory"), "DSN=Factory");
}
