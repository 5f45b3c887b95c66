#include "db/tsql/translator.h"

#include <gtest/gtest.h>

#include "db/value.h"
#include "util/error.h"

using namespace talvex::db;
using tsql::TranslateToText;

TEST(Translator, RewritesTsqlConstructs) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Select SysDate = getdate()", "SELECT t_getdate() AS SysDate"},
      {"Select Host_Name(),@@SPID", "SELECT t_host_name(), 51"},
      {"Select * From tempdb..sysObjects Where [Name]='##A1'",
       "SELECT * FROM tempdb_sysobjects WHERE Name = '##A1'"},
      {"Drop Table ##A57143005123", "DROP TABLE \"##A57143005123\""},
      {"Select Top 1 * From DictFieldDesc", "SELECT * FROM DictFieldDesc LIMIT 1"},
      {"SELECT (COUNT(Size_Class)) AS Num From dbo.DictSize",
       "SELECT (COUNT(Size_Class)) AS Num FROM DictSize"},
      {"Select IsNull(A.HandNO,'') As HandNO From T A",
       "SELECT ifnull(A.HandNO, '') AS HandNO FROM T A"},
      {"Select Convert(Varchar(10),A.CreateDate,120) As D From T A",
       "SELECT t_convert('VARCHAR', 10, A.CreateDate, 120) AS D FROM T A"},
      {"Select Cast(X As varchar) From T", "SELECT t_convert('VARCHAR', 30, X, 0) FROM T"},
      // "+" becomes t_add with the operands the precedence gives.
      {"Select A.x + B.y * 2 - 1 + 'z' From T",
       "SELECT t_add(t_add(A.x, B.y * 2) - 1, 'z') FROM T"},
      {"Select -a + (b + c) From T", "SELECT t_add(-a, (t_add(b, c))) FROM T"},
      {"Select a - b From T", "SELECT a - b FROM T"},
      // Literals and bracketed names are never altered.
      {"Select [Select + From] From T Where A = 'IsNull(x) + [y] -- z'",
       "SELECT \"Select + From\" FROM T WHERE A = 'IsNull(x) + [y] -- z'"},
      {"Select 'O''K' As [Order]", "SELECT 'O''K' AS \"Order\""},
      {"Select N'中文' As 名称", "SELECT '中文' AS 名称"},
      {"Select POSTED = Case When X.Posted = 1 Then '已审核' Else '未审核' End From v X",
       "SELECT CASE WHEN X.Posted = 1 THEN '已审核' ELSE '未审核' END AS POSTED FROM v X"},
      {"Create Table ##A1 (Material_ID Int);", "CREATE TEMP TABLE \"##A1\" (Material_ID Int)"},
      {"Create Table T ([Name] varchar(20) Not Null, Id int Identity(1,1))",
       "CREATE TABLE T (Name varchar(20) COLLATE TSQL_CI NOT NULL, Id INTEGER PRIMARY KEY "
       "AUTOINCREMENT)"},
      {"Alter Table ##T Add Quantity  Numeric (24,8)  Null",
       "ALTER TABLE \"##T\" ADD COLUMN Quantity Numeric(24,8) NULL"},
      {"Update ##T Set Quantity=Z.Quantity From ##U Z Where ##T.Prod_No=Z.Prod_No",
       "UPDATE \"##T\" SET Quantity = Z.Quantity FROM \"##U\" Z WHERE \"##T\".Prod_No = Z.Prod_No"},
      {"Select a Into ##X From T", "/* into temporary table \"##X\" */ SELECT a FROM T"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateToText(c.in), c.out) << c.in;
}

// A Distinct goes only where the Group By already makes every row distinct: each group term a
// column that the select list gives out as it is.
TEST(Translator, DistinctLeftOutOnlyWhereTheGroupByImpliesIt) {
  struct Case {
    const char* in;
    bool kept;
  } cases[] = {
      {"Select Distinct Z.Remarks,X.PO_NO,Sum(IsNull(X.QUANTITY,0)) As QUANTITY From v X,r Z "
       "Group By Z.Remarks,X.PO_NO",
       false},
      {"Select Distinct X.A As B,X.C,Count(*) N From T X Group By x.a,[X].[C] Order By X.C", false},
      {"Select Distinct Top 5 X.A,Sum(X.Q) As Q From T X Group By X.A Having Sum(X.Q)>1", false},
      {"Select Distinct K = X.A,Sum(X.Q) As Q From T X Group By X.A", false},
      // A term given out through an expression: two groups can give the same row.
      {"Select Distinct X.A,POSTED = Case When X.Posted = 1 Then '已审核' Else '未审核' End From T "
       "X "
       "Group By X.A,X.POSTED",
       true},
      {"Select Distinct X.A,IsNull(X.B,'') As B From T X Group By X.A,X.B", true},
      // A term not selected at all, an expression term, no Group By.
      {"Select Distinct X.A,Sum(X.Q) As Q From T X Group By X.A,X.B", true},
      {"Select Distinct X.A From T X Group By X.A + 1", true},
      {"Select Distinct X.A From T X", true},
      // A bare term that another item's alias could stand for.
      {"Select Distinct B As A,A As B From T Group By A,B", true},
      // The select of a union is not alone in deciding what repeats.
      {"Select Distinct A From T Group By A Union All Select A From U", true},
      // Inside a subquery the same rule holds.
      {"Select * From T Where A In (Select Distinct B From U Group By B)", false},
  };
  for (const auto& c : cases) {
    std::string out = TranslateToText(c.in);
    EXPECT_EQ(out.find("DISTINCT") != std::string::npos, c.kept) << c.in << "\n" << out;
    // Only the Distinct goes: the grouping stays.
    EXPECT_EQ(out.find("GROUP BY") != std::string::npos,
              std::string(c.in).find("Group By") != std::string::npos)
        << out;
  }
}

TEST(Translator, HintsForExpressionColumns) {
  auto st = tsql::Translate(
      "Select Convert(Char(10),A.D,120) As 输入日期, Sum(IsNull(Q,0)) As Q, 'abc' As L, "
      "Host_Name(), Count(*) Num From T A");
  ASSERT_EQ(st.size(), 1u);
  ASSERT_TRUE(st[0].hints_positional);
  ASSERT_EQ(st[0].hints.size(), 5u);
  EXPECT_EQ(st[0].hints[0].ado_type, adChar);
  EXPECT_EQ(st[0].hints[0].size, 10);
  EXPECT_EQ(st[0].hints[1].ado_type, adNumeric);
  EXPECT_EQ(st[0].hints[2].ado_type, adVarChar);
  EXPECT_EQ(st[0].hints[2].size, 3);
  EXPECT_TRUE(st[0].hints[3].unnamed);
  EXPECT_FALSE(st[0].hints[4].unnamed);
  EXPECT_EQ(st[0].hints[4].ado_type, adInteger);
  EXPECT_FALSE(tsql::Translate("Select A.* From T A")[0].hints_positional);
}

TEST(Translator, RejectsBrokenText) {
  for (const char* bad : {"Select 'abc", "Select (a From T", "Select a) From T", "Select [a",
                          "Select Case When 1=1 Then 2 From T", "Select @x"}) {
    EXPECT_THROW(tsql::Translate(bad), talvex::Error) << bad;
  }
}
