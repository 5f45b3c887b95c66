// The statements the windows send, on the sample database: each runs and gives rows of the
// expected shape.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "support/sample_fixture.h"

using namespace talvex;

// Opens a fresh sample database and runs each statement below; every statement must return at
// least one row, and its first columns must carry the listed names in order. Two data rules the
// lists depend on are then checked on the same connection.
TEST(StatementShapes, ListAndLookupStatementsRunOnTheSampleDatabase) {
  auto conn = talvex::testing::OpenFreshSampleDb();
  // C starts with a space and "And", so it can follow "Where 1=1" directly and still leave room
  // for the join condition after it; the first and third cases use it.
  const std::string C = " And IsNull(A.Posted,0)=1";  // a condition text as the pages build it
  // One statement and the names expected for its leading columns.
  struct Case {
    std::string sql;
    // Only a prefix of the result is checked: the result may have more columns than listed, as the
    // Select * and A.* statements may, but the first fields.size() names must match exactly and in
    // this order.
    std::vector<std::string> fields;
  } cases[] = {
      {"Select A.Prod_No,A.JO,A.Goods_No,B.Goods_Name From v_ProdWithGoods A,Goods B Where 1=1" +
           C + " And A.Goods_No=B.Goods_No Order By A.Prod_No,A.JO,A.Goods_No",
       {"Prod_No", "JO", "Goods_No", "Goods_Name"}},
      {"Select A.PO_NO,A.Self_NO,Convert(Varchar(10),A.CreateDate,120) As CreateDate,"
       "Convert(Varchar(10),A.ArriveDate,120) As ArriveDate,lTrim(rTrim(A.Supplier_ID))+' '+"
       "lTrim(rTrim(B.ShortName)) As Supplier From PO A,m_Supplier B Where 1=1 And A.Supplier_ID "
       "In(Select Supplier_ID From RightSupplier Where UserNo='002') And A.Supplier_ID="
       "B.Supplier_ID Order By A.Po_No",
       {"PO_NO", "Self_NO", "CreateDate", "ArriveDate", "Supplier"}},
      {"Select A.PriceSet_No,IsNull(A.HandNO,'') As HandNO,Convert(Varchar(10),A.OpenDate,120) As "
       "OpenDate,lTrim(rTrim(IsNull(A.Supplier_ID,'')))+lTrim(IsNull(B.ShortName,'')) As "
       "Supplier_ID From PriceSet A,m_Supplier B Where 1=1" +
           C + " And A.Supplier_ID=B.Supplier_ID Order By PriceSet_No",
       {"PriceSet_No", "HandNO", "OpenDate", "Supplier_ID"}},
      {"Select MatchOut_NO,Self_NO,Convert(Varchar(10),Add_Date,120) As Add_Date From MatchOut "
       "Where 1=1 Order By MatchOut_No",
       {"MatchOut_NO", "Self_NO", "Add_Date"}},
      {"Select A.m_Usher_No,A.HandNo,Convert(Varchar(10),A.UsherDate,120) As UsherDate,A.WorkShop,"
       "lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As Store_ID From m_Usher A,m_Store B "
       "Where 1=1 And A.WorkShop Like '%车间%' And A.Store_ID=B.Store_ID Order By m_Usher_No",
       {"m_Usher_No", "HandNo", "UsherDate", "WorkShop", "Store_ID"}},
      {"Select Ma_Swap_Out_No,HandNo,Out_Store_ID,In_Store_ID From Ma_Swap_Out Where 1=1 Order By "
       "Ma_Swap_Out_No",
       {"Ma_Swap_Out_No", "HandNo", "Out_Store_ID", "In_Store_ID"}},
      {"Select A.ma_Stk_Chk_Data_No,A.HandNo,Convert(Varchar(10),A.Chk_Date,120) As Chk_Date,"
       "Cast(A.Chk_No As varchar) As Chk_No,lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As "
       "Store_ID From Ma_Stk_Chk A,m_Store B Where 1=1 And Chk_No =1 And A.Store_ID=B.Store_ID "
       "Order By ma_Stk_Chk_Data_No",
       {"ma_Stk_Chk_Data_No", "HandNo", "Chk_Date", "Chk_No", "Store_ID"}},
      {"Select A.MachiningComposingID,A.MachiningTypeID,Convert(Varchar(10),A.AddDate,120) As "
       "AddDate,Cast(A.MachiningCycle As varchar) As MachiningCycle From MachiningComposing A "
       "Inner "
       "Join MachiningComposingSub B On A.MachiningComposingID=B.MachiningComposingID Where 1=1 "
       "Order By A.MachiningComposingID",
       {"MachiningComposingID", "MachiningTypeID", "AddDate", "MachiningCycle"}},
      {"Select A.MachiningSendID,IsNull(A.Manual_ID,'') As Manual_ID,Convert(Varchar(10),"
       "A.MachiningSendDate,120) As MachiningSendDate,lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim("
       "B.Name)) As Store_ID From MachiningSend A,m_Store B Where 1=1 And IsNull(ProcType,0)=0 And "
       "A.Store_ID=B.Store_ID Order By A.MachiningSendID",
       {"MachiningSendID", "Manual_ID", "MachiningSendDate", "Store_ID"}},
      {"SELECT Supplier_ID,ShortName FROM m_Supplier WHERE (Supplier_ID IN(SELECT Supplier_ID FROM "
       "RightSupplier WHERE UserNo='001'))  AND ([Country] LIKE '%中国') ORDER BY Supplier_ID",
       {"Supplier_ID", "ShortName"}},
      {"SELECT  * From v_Material Where 1=1 And (Material_NO In (Select Material_No From "
       "M_Material_No Where Type='面料'))",
       {"Material_ID", "Material_No", "MatNoShow", "MatNameShow", "Type"}},
      {"Select * From ColumnRules Where TableName='SeleMaterial' And (lTrim(rTrim(IsNull(Caption,"
       "'')))<>'' Or ColumnName='Material_ID')",
       {"TableName", "ColumnName", "Caption", "Width", "Visible", "Length"}},
      {"Select Material_No,Name,UnitCode,(Case isInt When 1 Then '是' Else '否' End) As isInt,Sort,"
       "Series,Type,Add_Date,RemarkCode From m_Material_NO Where 1=1 And [Type]='辅料'",
       {"Material_No", "Name", "UnitCode", "isInt", "Sort", "Series", "Type", "Add_Date",
        "RemarkCode"}},
      {"Select Distinct Supplier_ID,Amount,Posted From v_PMC_PAYS Where  (Add_Date Between "
       "'2025-01-01' And '2026-12-31')  AND ([posted] ='审核' )",
       {"Supplier_ID", "Amount", "Posted"}},
      {"Select Distinct Country,ShortName From v_M_Supplier_Sea Where 1=1 And Country Like '%中%'",
       {"Country", "ShortName"}},
      {"SELECT Goods_No,Goods_Name FROM Goods ORDER BY Goods_No", {"Goods_No", "Goods_Name"}},
      {"SELECT * From DictNewold", {"Newold"}},
      {"Select Unitcode,PurUnit,HLUnit,Formula From m_Unit",
       {"Unitcode", "PurUnit", "HLUnit", "Formula"}},
      {"Select A.* From DictFieldDesc A,m_Material_No B Where B.Material_No='T01' And "
       "B.RemarkCode=A.DescField",
       {"DescField", "Remarks", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}},
  };
  // The cases run one after another on the one connection, so a statement that leaves the
  // connection unusable also fails every case after it.
  for (const auto& c : cases) {
    // Every failure reported in this iteration carries the statement text, which is how a failing
    // case is told apart from the others.
    SCOPED_TRACE(c.sql);
    db::Recordset rs = conn->Open(c.sql);
    // An empty result could still pass the name checks below, so each statement must also find
    // data in the sample database.
    EXPECT_GT(rs.RecordCount(), 0);
    // ASSERT ends the whole test when the result has fewer columns than expected, so Field is
    // never asked for an index beyond FieldCount; the cases after it are then not run.
    ASSERT_GE(rs.FieldCount(), static_cast<int>(c.fields.size()));
    // Names are compared as std::string, so case matters: v_Material must report "Material_No"
    // even though the statement's condition spells it Material_NO.
    for (size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(rs.Field(static_cast<int>(i)).name, c.fields[i]);
  }
  // Document numbers fit the 16-unit first column of the lists.
  db::Recordset po = conn->Open("Select Max(Len(PO_NO)) From PO");
  // The aggregate returns one row with one column, read here as an int; a PO_NO of 17 characters
  // anywhere in PO fails this check.
  EXPECT_LE(po.Get(0).AsInt(), 16);
  // A composition without lines is not listed.
  EXPECT_EQ(
      conn->Open("Select Count(*) From MachiningComposing A Inner Join MachiningComposingSub B "
                 "On A.MachiningComposingID=B.MachiningComposingID Where A.MachiningComposingID"
                 "='ZC-EMPTY'")
          .Get(0)
          .AsInt(),
      0);
}
