-- Sample factory database of the Talvex63 query library.
-- T-SQL: runs on Microsoft SQL Server as it stands (batches separated by GO) and on the
-- library's embedded database, which translates it.
-- Every document kind has a header table, a line table and a query view (one row per line).

Create Table m_Supplier (
  Supplier_ID varchar(20) Not Null,
  ShortName varchar(40) Null,
  Name varchar(80) Null,
  [Type] varchar(20) Null,
  Country varchar(20) Null,
  Region varchar(20) Null,
  MoneyType varchar(10) Null,
  PayType varchar(20) Null,
  Contact varchar(20) Null,
  Tel varchar(30) Null,
  Address varchar(100) Null,
  Add_Date datetime Null,
  Constraint PK_m_Supplier Primary Key (Supplier_ID)
)
GO

Create Table RightSupplier (
  UserNo varchar(10) Not Null,
  Supplier_ID varchar(20) Not Null,
  Constraint PK_RightSupplier Primary Key (UserNo, Supplier_ID)
)
GO

Create Table m_User (
  UserNo varchar(10) Not Null,
  UserName varchar(20) Null,
  Constraint PK_m_User Primary Key (UserNo)
)
GO

Create Table DictMa_Type (
  [Type] varchar(20) Not Null,
  Constraint PK_DictMa_Type Primary Key ([Type])
)
GO

Create Table DictCountry (
  [Country] varchar(20) Not Null,
  Constraint PK_DictCountry Primary Key ([Country])
)
GO

Create Table DictRegion (
  [Region] varchar(20) Not Null,
  Constraint PK_DictRegion Primary Key ([Region])
)
GO

Create Table DictFactory (
  [Factory] varchar(40) Not Null,
  Constraint PK_DictFactory Primary Key ([Factory])
)
GO

Create Table DictProdClient (
  [Client] varchar(40) Not Null,
  Constraint PK_DictProdClient Primary Key ([Client])
)
GO

Create Table DictPoType (
  [Po_Type] varchar(20) Not Null,
  Constraint PK_DictPoType Primary Key ([Po_Type])
)
GO

Create Table DictWorkShop (
  [WorkShop] varchar(20) Not Null,
  Constraint PK_DictWorkShop Primary Key ([WorkShop])
)
GO

Create Table DictPayItem (
  [PayItem] varchar(20) Not Null,
  Constraint PK_DictPayItem Primary Key ([PayItem])
)
GO

Create Table DictPmc_PayType (
  [PayType] varchar(20) Not Null,
  Constraint PK_DictPmc_PayType Primary Key ([PayType])
)
GO

Create Table DictRange (
  [Range] varchar(20) Not Null,
  Constraint PK_DictRange Primary Key ([Range])
)
GO

Create Table DictCategory (
  [Category] varchar(20) Not Null,
  Constraint PK_DictCategory Primary Key ([Category])
)
GO

Create Table DictYear (
  [Year] varchar(10) Not Null,
  Constraint PK_DictYear Primary Key ([Year])
)
GO

Create Table DictSeason (
  [Season] varchar(10) Not Null,
  Constraint PK_DictSeason Primary Key ([Season])
)
GO

Create Table DictBrand (
  [Brand] varchar(20) Not Null,
  Constraint PK_DictBrand Primary Key ([Brand])
)
GO

Create Table DictPattern (
  [Pattern] varchar(20) Not Null,
  Constraint PK_DictPattern Primary Key ([Pattern])
)
GO

Create Table DictMaterial (
  [Material] varchar(20) Not Null,
  Constraint PK_DictMaterial Primary Key ([Material])
)
GO

Create Table DictAuthorisation (
  [Authorisation] varchar(20) Not Null,
  Constraint PK_DictAuthorisation Primary Key ([Authorisation])
)
GO

Create Table DictNewold (
  [Newold] varchar(10) Not Null,
  Constraint PK_DictNewold Primary Key ([Newold])
)
GO

Create Table DictSex (
  [Sex] varchar(10) Not Null,
  Constraint PK_DictSex Primary Key ([Sex])
)
GO

Create Table m_Store (
  Store_ID varchar(10) Not Null,
  Name varchar(40) Null,
  Constraint PK_m_Store Primary Key (Store_ID)
)
GO

Create Table MachiningType (
  MachiningTypeID varchar(12) Not Null,
  Name varchar(40) Null,
  Constraint PK_MachiningType Primary Key (MachiningTypeID)
)
GO

Create Table m_Unit (
  Unitcode varchar(10) Not Null,
  PurUnit varchar(10) Null,
  HLUnit varchar(10) Null,
  Formula numeric(18,4) Null,
  Constraint PK_m_Unit Primary Key (Unitcode)
)
GO

Create Table DictSize (
  Size_Class varchar(10) Not Null,
  Size_Name varchar(10) Not Null,
  SizeIndex int Not Null,
  Constraint PK_DictSize Primary Key (Size_Class, SizeIndex)
)
GO

Create Table DictFieldDesc (
  DescField varchar(10) Not Null,
  Remarks varchar(40) Null,
  F1 varchar(20) Null,
  F2 varchar(20) Null,
  F3 varchar(20) Null,
  F4 varchar(20) Null,
  F5 varchar(20) Null,
  F6 varchar(20) Null,
  F7 varchar(20) Null,
  F8 varchar(20) Null,
  F9 varchar(20) Null,
  F10 varchar(20) Null,
  Constraint PK_DictFieldDesc Primary Key (DescField)
)
GO

Create Table m_Material_No (
  Material_No varchar(15) Not Null,
  Name varchar(40) Null,
  UnitCode varchar(10) Null,
  isInt bit Null,
  Sort varchar(20) Null,
  Series varchar(20) Null,
  [Type] varchar(20) Null,
  Add_Date datetime Null,
  RemarkCode varchar(10) Null,
  Constraint PK_m_Material_No Primary Key (Material_No)
)
GO

Create Table m_Material (
  Material_ID int Not Null,
  MatNo varchar(30) Null,
  MatName varchar(60) Null,
  Material_No varchar(15) Null,
  Specs varchar(40) Null,
  Color varchar(20) Null,
  Unit varchar(10) Null,
  Price money Null,
  F1 varchar(40) Null,
  F2 varchar(40) Null,
  F3 varchar(40) Null,
  F4 varchar(40) Null,
  F5 varchar(40) Null,
  F6 varchar(40) Null,
  F7 varchar(40) Null,
  F8 varchar(40) Null,
  F9 varchar(40) Null,
  F10 varchar(40) Null,
  Constraint PK_m_Material Primary Key (Material_ID)
)
GO

Create Table Goods (
  Goods_No varchar(20) Not Null,
  Goods_Name varchar(60) Null,
  Size_Class varchar(10) Null,
  Unit varchar(10) Null,
  UnitPrice money Null,
  Brand varchar(20) Null,
  Category varchar(20) Null,
  [Range] varchar(20) Null,
  Pattern varchar(20) Null,
  [Year] varchar(10) Null,
  Season varchar(10) Null,
  Material varchar(20) Null,
  Sex varchar(10) Null,
  Item varchar(20) Null,
  Authorisation varchar(20) Null,
  NewOld varchar(10) Null,
  Input_Date datetime Null,
  Constraint PK_Goods Primary Key (Goods_No)
)
GO

Create Table ColumnRules (
  TableName varchar(30) Not Null,
  ColumnName varchar(20) Not Null,
  Caption varchar(20) Null,
  Width int Null,
  Visible bit Null,
  Length int Null,
  DataType varchar(20) Null,
  Constraint PK_ColumnRules Primary Key (TableName, ColumnName)
)
GO

Create Table Prod (
  Prod_No varchar(20) Not Null,
  JO varchar(20) Null,
  Goods_No varchar(20) Null,
  Factory varchar(40) Null,
  Order_No varchar(20) Null,
  Purchase_ID varchar(20) Null,
  Deli_Date datetime Null,
  Add_Date datetime Null,
  Modi_Date datetime Null,
  Increase numeric(9,4) Null,
  Modi varchar(20) Null,
  Posted bit Null,
  PostUser varchar(20) Null,
  PostedDate datetime Null,
  Finished bit Null,
  Other_NO varchar(20) Null,
  Client varchar(40) Null,
  PO_Price money Null,
  FAC_Price money Null,
  Remark varchar(100) Null,
  Constraint PK_Prod Primary Key (Prod_No)
)
GO

Create Table ProdAdd (
  Prod_No varchar(20) Not Null,
  Goods_No varchar(20) Not Null,
  ColorID varchar(10) Not Null,
  Long varchar(10) Not Null,
  S1 int Null,
  S2 int Null,
  S3 int Null,
  S4 int Null,
  S5 int Null,
  S6 int Null,
  S7 int Null,
  S8 int Null,
  S9 int Null,
  S10 int Null,
  Constraint PK_ProdAdd Primary Key (Prod_No, Goods_No, ColorID, Long)
)
GO

Create View v_ProdWithGoods As
Select A.Prod_No, A.JO, A.Goods_No, A.Client, A.Factory, A.Add_Date, A.Deli_Date, A.Posted,
  A.Finished, A.Order_No
From Prod A
GO

Create View v_Material As
Select A.Material_ID, A.Material_No, A.MatNo As MatNoShow, A.MatName As MatNameShow, B.[Type],
  A.Specs, A.Color, A.Unit, A.Price, A.F1, A.F2, A.F3, A.F4, A.F5, A.F6, A.F7, A.F8, A.F9, A.F10
From m_Material A Left Join m_Material_No B On A.Material_No = B.Material_No
GO

Create View v_Material_A As
Select A.Material_ID, A.Material_No, B.RemarkCode
From m_Material A Left Join m_Material_No B On A.Material_No = B.Material_No
GO

Create View v_DictFieldRemarks As
Select DescField, Remarks From DictFieldDesc
GO

Create Table PO (
  PO_NO varchar(20) Not Null,
  Self_NO varchar(20) Null,
  Supplier_ID varchar(20) Null,
  Po_Type varchar(20) Null,
  CreateDate datetime Null,
  ArriveDate datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Finished bit Null,
  Remark varchar(60) Null,
  Constraint PK_PO Primary Key (PO_NO)
)
GO

Create Table POList (
  PO_NO varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_POList Primary Key (PO_NO, Line_No)
)
GO

Create View v_Po_Sea As
Select H.PO_NO As Po_No, H.Self_NO, H.Supplier_ID, S.ShortName, H.Po_Type, H.CreateDate, H.ArriveDate, H.PostedDate, H.Posted, H.Finished, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From PO H Inner Join POList L On H.PO_NO = L.PO_NO
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table PriceSet (
  PriceSet_No varchar(20) Not Null,
  HandNO varchar(20) Null,
  Supplier_ID varchar(20) Null,
  OpenDate datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Remark varchar(60) Null,
  Constraint PK_PriceSet Primary Key (PriceSet_No)
)
GO

Create Table PriceSetList (
  PriceSet_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_PriceSetList Primary Key (PriceSet_No, Line_No)
)
GO

Create View v_PriceSet_Sea As
Select H.PriceSet_No, H.HandNO, H.Supplier_ID, S.ShortName, H.OpenDate, H.PostedDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From PriceSet H Inner Join PriceSetList L On H.PriceSet_No = L.PriceSet_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table MatchOut (
  MatchOut_NO varchar(20) Not Null,
  Self_NO varchar(20) Null,
  Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_MatchOut Primary Key (MatchOut_NO)
)
GO

Create Table MatchOutList (
  MatchOut_NO varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Po_No varchar(20) Null,
  Constraint PK_MatchOutList Primary Key (MatchOut_NO, Line_No)
)
GO

Create View V_MatchOut_SEA As
Select H.MatchOut_NO, H.Self_NO, H.Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Po_No, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MatchOut H Inner Join MatchOutList L On H.MatchOut_NO = L.MatchOut_NO
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table MatchIn (
  MatchIn_NO varchar(20) Not Null,
  Self_NO varchar(20) Null,
  Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_MatchIn Primary Key (MatchIn_NO)
)
GO

Create Table MatchInList (
  MatchIn_NO varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Po_No varchar(20) Null,
  Constraint PK_MatchInList Primary Key (MatchIn_NO, Line_No)
)
GO

Create View V_MatchIn_SEA As
Select H.MatchIn_NO, H.Self_NO, H.Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Po_No, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MatchIn H Inner Join MatchInList L On H.MatchIn_NO = L.MatchIn_NO
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table PoAccept (
  PoAccept_No varchar(20) Not Null,
  Self_NO varchar(20) Null,
  Supplier_ID varchar(20) Null,
  Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_PoAccept Primary Key (PoAccept_No)
)
GO

Create Table PoAcceptList (
  PoAccept_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Po_No varchar(20) Null,
  Constraint PK_PoAcceptList Primary Key (PoAccept_No, Line_No)
)
GO

Create View v_POAccept_Sea As
Select H.PoAccept_No, H.Self_NO, H.Supplier_ID, S.ShortName, H.Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Po_No, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From PoAccept H Inner Join PoAcceptList L On H.PoAccept_No = L.PoAccept_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table PoBack (
  PoBack_No varchar(20) Not Null,
  Self_NO varchar(20) Null,
  Supplier_ID varchar(20) Null,
  Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_PoBack Primary Key (PoBack_No)
)
GO

Create Table PoBackList (
  PoBack_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Po_No varchar(20) Null,
  Constraint PK_PoBackList Primary Key (PoBack_No, Line_No)
)
GO

Create View V_POBACK_SEA As
Select H.PoBack_No, H.Self_NO, H.Supplier_ID, S.ShortName, H.Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Po_No, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From PoBack H Inner Join PoBackList L On H.PoBack_No = L.PoBack_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table m_Usher (
  m_Usher_No varchar(20) Not Null,
  HandNo varchar(20) Null,
  Store_ID varchar(10) Null,
  WorkShop varchar(20) Null,
  OpenDate datetime Null,
  UsherDate datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_m_Usher Primary Key (m_Usher_No)
)
GO

Create Table m_UsherList (
  m_Usher_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_m_UsherList Primary Key (m_Usher_No, Line_No)
)
GO

Create View v_Ma_Usher_Sea As
Select H.m_Usher_No, H.HandNo, H.Store_ID, H.WorkShop, H.OpenDate, H.UsherDate, H.PostedDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From m_Usher H Inner Join m_UsherList L On H.m_Usher_No = L.m_Usher_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table m_Back (
  m_Back_No varchar(20) Not Null,
  HandNo varchar(20) Null,
  Store_ID varchar(10) Null,
  WorkShop varchar(20) Null,
  OpenDate datetime Null,
  CreateDate datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_m_Back Primary Key (m_Back_No)
)
GO

Create Table m_BackList (
  m_Back_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_m_BackList Primary Key (m_Back_No, Line_No)
)
GO

Create View V_Ma_Back_Sea As
Select H.m_Back_No, H.HandNo, H.Store_ID, H.WorkShop, H.OpenDate, H.CreateDate, H.PostedDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From m_Back H Inner Join m_BackList L On H.m_Back_No = L.m_Back_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table Ma_Swap_Out (
  Ma_Swap_Out_No varchar(20) Not Null,
  HandNo varchar(20) Null,
  Out_Store_ID varchar(10) Null,
  In_Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_Ma_Swap_Out Primary Key (Ma_Swap_Out_No)
)
GO

Create Table Ma_Swap_OutList (
  Ma_Swap_Out_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_Ma_Swap_OutList Primary Key (Ma_Swap_Out_No, Line_No)
)
GO

Create View v_Ma_SwapOut_Sea As
Select H.Ma_Swap_Out_No, H.HandNo, H.Out_Store_ID, H.In_Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From Ma_Swap_Out H Inner Join Ma_Swap_OutList L On H.Ma_Swap_Out_No = L.Ma_Swap_Out_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table Ma_Swap_In (
  Ma_Swap_In_No varchar(20) Not Null,
  HandNo varchar(20) Null,
  In_Store_ID varchar(10) Null,
  Out_Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_Ma_Swap_In Primary Key (Ma_Swap_In_No)
)
GO

Create Table Ma_Swap_InList (
  Ma_Swap_In_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_Ma_Swap_InList Primary Key (Ma_Swap_In_No, Line_No)
)
GO

Create View v_Ma_Swap_In_Sea As
Select H.Ma_Swap_In_No, H.HandNo, H.In_Store_ID, H.Out_Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From Ma_Swap_In H Inner Join Ma_Swap_InList L On H.Ma_Swap_In_No = L.Ma_Swap_In_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table Ma_Stk_Chk (
  ma_Stk_Chk_Data_No varchar(20) Not Null,
  HandNo varchar(20) Null,
  Store_ID varchar(10) Null,
  Chk_No int Null,
  Add_Date datetime Null,
  Chk_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_Ma_Stk_Chk Primary Key (ma_Stk_Chk_Data_No)
)
GO

Create Table Ma_Stk_ChkList (
  ma_Stk_Chk_Data_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  BookQty numeric(18,4) Null,
  DiffQty numeric(18,4) Null,
  Constraint PK_Ma_Stk_ChkList Primary Key (ma_Stk_Chk_Data_No, Line_No)
)
GO

Create View v_Ma_Stk_Chk_Sea As
Select H.ma_Stk_Chk_Data_No, H.HandNo, H.Store_ID, H.Chk_No, H.Add_Date, H.Chk_Date, H.PostedDate, H.Posted, L.BookQty, L.DiffQty, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From Ma_Stk_Chk H Inner Join Ma_Stk_ChkList L On H.ma_Stk_Chk_Data_No = L.ma_Stk_Chk_Data_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table Ma_Stock_Set (
  Ma_Stock_Set_No varchar(20) Not Null,
  HandNo varchar(20) Null,
  Store_ID varchar(10) Null,
  Add_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  Constraint PK_Ma_Stock_Set Primary Key (Ma_Stock_Set_No)
)
GO

Create Table Ma_Stock_SetList (
  Ma_Stock_Set_No varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_Ma_Stock_SetList Primary Key (Ma_Stock_Set_No, Line_No)
)
GO

Create View v_Ma_Stock_Set_Sea As
Select H.Ma_Stock_Set_No, H.HandNo, H.Store_ID, H.Add_Date, H.PostedDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From Ma_Stock_Set H Inner Join Ma_Stock_SetList L On H.Ma_Stock_Set_No = L.Ma_Stock_Set_No
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table MachiningComposing (
  MachiningComposingID varchar(20) Not Null,
  MachiningTypeID varchar(12) Null,
  MachiningCycle int Null,
  AddDate datetime Null,
  PostDate datetime Null,
  Posted bit Null,
  Constraint PK_MachiningComposing Primary Key (MachiningComposingID)
)
GO

Create Table MachiningComposingSub (
  MachiningComposingID varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_MachiningComposingSub Primary Key (MachiningComposingID, Line_No)
)
GO

Create View v_MachComp_Sea As
Select H.MachiningComposingID, H.MachiningTypeID, H.MachiningCycle, H.AddDate, H.PostDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MachiningComposing H Inner Join MachiningComposingSub L On H.MachiningComposingID = L.MachiningComposingID
  Inner Join m_Material M On M.Material_ID = L.Material_ID
GO

Create Table MachiningDictate (
  MachiningDictateID varchar(20) Not Null,
  Manual_ID varchar(20) Null,
  Supplier_ID varchar(20) Null,
  MachiningTypeID varchar(12) Null,
  AddDate datetime Null,
  PostDate datetime Null,
  Posted bit Null,
  Finished bit Null,
  Constraint PK_MachiningDictate Primary Key (MachiningDictateID)
)
GO

Create Table MachiningDictateSub (
  MachiningDictateID varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_MachiningDictateSub Primary Key (MachiningDictateID, Line_No)
)
GO

Create View V_MachiningDictate As
Select H.MachiningDictateID, H.Manual_ID, H.Supplier_ID, S.ShortName, H.MachiningTypeID, H.AddDate, H.PostDate, H.Posted, H.Finished, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MachiningDictate H Inner Join MachiningDictateSub L On H.MachiningDictateID = L.MachiningDictateID
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table MachiningSend (
  MachiningSendID varchar(20) Not Null,
  Manual_ID varchar(20) Null,
  Supplier_ID varchar(20) Null,
  Store_ID varchar(10) Null,
  ProcType int Null,
  MachiningDictateID varchar(20) Null,
  MachiningSendDate datetime Null,
  AddDate datetime Null,
  PostDate datetime Null,
  Posted bit Null,
  Constraint PK_MachiningSend Primary Key (MachiningSendID)
)
GO

Create Table MachiningSendSub (
  MachiningSendID varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_MachiningSendSub Primary Key (MachiningSendID, Line_No)
)
GO

Create View V_MachiningSend As
Select H.MachiningSendID, H.Manual_ID, H.Supplier_ID, S.ShortName, H.Store_ID, H.ProcType, H.MachiningDictateID, H.MachiningSendDate, H.AddDate, H.PostDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MachiningSend H Inner Join MachiningSendSub L On H.MachiningSendID = L.MachiningSendID
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create View V_MachiningSendW As
Select H.MachiningSendID, H.Manual_ID, H.Supplier_ID, S.ShortName, H.Store_ID, H.ProcType, H.MachiningDictateID, H.MachiningSendDate, H.AddDate, H.PostDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MachiningSend H Inner Join MachiningSendSub L On H.MachiningSendID = L.MachiningSendID
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table MachiningBack (
  MachiningBackID varchar(20) Not Null,
  Manual_ID varchar(20) Null,
  Supplier_ID varchar(20) Null,
  Store_ID varchar(10) Null,
  ProcType int Null,
  MachiningDictateID varchar(20) Null,
  MachiningBackDate datetime Null,
  AddDate datetime Null,
  PostDate datetime Null,
  Posted bit Null,
  Constraint PK_MachiningBack Primary Key (MachiningBackID)
)
GO

Create Table MachiningBackSub (
  MachiningBackID varchar(20) Not Null,
  Line_No int Not Null,
  Material_ID int Not Null,
  Quantity numeric(18,4) Null,
  Price money Null,
  Amount money Null,
  Prod_No varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_MachiningBackSub Primary Key (MachiningBackID, Line_No)
)
GO

Create View V_MachiningBack As
Select H.MachiningBackID, H.Manual_ID, H.Supplier_ID, S.ShortName, H.Store_ID, H.ProcType, H.MachiningDictateID, H.MachiningBackDate, H.AddDate, H.PostDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MachiningBack H Inner Join MachiningBackSub L On H.MachiningBackID = L.MachiningBackID
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create View V_MachiningBackW As
Select H.MachiningBackID, H.Manual_ID, H.Supplier_ID, S.ShortName, H.Store_ID, H.ProcType, H.MachiningDictateID, H.MachiningBackDate, H.AddDate, H.PostDate, H.Posted, L.Line_No, L.Material_ID, M.Material_No, M.MatNo, M.MatName, M.Specs, M.Color, M.Unit, L.Quantity, L.Price, L.Amount, L.Prod_No, L.Remark As LineRemark, M.F1, M.F2, M.F3, M.F4, M.F5, M.F6, M.F7, M.F8, M.F9, M.F10
From MachiningBack H Inner Join MachiningBackSub L On H.MachiningBackID = L.MachiningBackID
  Inner Join m_Material M On M.Material_ID = L.Material_ID
  Left Join m_Supplier S On S.Supplier_ID = H.Supplier_ID
GO

Create Table MachiningDictateProd (
  MachiningDictateID varchar(20) Not Null,
  Prod_No varchar(20) Not Null,
  Constraint PK_MachiningDictateProd Primary Key (MachiningDictateID, Prod_No)
)
GO

Create Table MachiningPays (
  MachiningPaysID varchar(20) Not Null,
  Supplier_ID varchar(20) Null,
  PayItem varchar(20) Null,
  Amount money Null,
  AddDate datetime Null,
  PaysDate datetime Null,
  PostDate datetime Null,
  Posted bit Null,
  MachiningDictateID varchar(20) Null,
  Remark varchar(60) Null,
  Constraint PK_MachiningPays Primary Key (MachiningPaysID)
)
GO

Create Table PMC_Pays (
  PMC_PaysID varchar(20) Not Null,
  Supplier_ID varchar(20) Null,
  PayType varchar(20) Null,
  Amount money Null,
  Add_Date datetime Null,
  Pay_Date datetime Null,
  PostedDate datetime Null,
  Posted bit Null,
  BillNo varchar(30) Null,
  Remark varchar(60) Null,
  Constraint PK_PMC_Pays Primary Key (PMC_PaysID)
)
GO

Create View v_MachiningPays As
Select A.MachiningPaysID, A.Supplier_ID, S.ShortName, A.PayItem, A.Amount, A.AddDate, A.PaysDate,
  A.PostDate, Posted = Case When A.Posted = 1 Then '审核' When A.Posted = 0 Then '未审核' Else Null End,
  A.MachiningDictateID, A.Remark
From MachiningPays A Left Join m_Supplier S On S.Supplier_ID = A.Supplier_ID
GO

Create View v_PMC_PAYS As
Select A.PMC_PaysID, A.Supplier_ID, S.ShortName, A.PayType, A.Amount, A.Add_Date, A.Pay_Date,
  A.PostedDate, Posted = Case When A.Posted = 1 Then '审核' When A.Posted = 0 Then '未审核' Else Null End,
  A.BillNo, A.Remark
From PMC_Pays A Left Join m_Supplier S On S.Supplier_ID = A.Supplier_ID
GO

Create View v_M_Supplier_Sea As
Select Supplier_ID, ShortName, Name, [Type], Country, Region, MoneyType, PayType, Contact, Tel, Address,
  Add_Date
From m_Supplier
GO
