-- Output-field rules of the sample database: one group of rows per rule name.
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Po_No', '采购单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Self_NO', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Po_Type', '采购类型', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'CreateDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'ArriveDate', '交货日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Finished', '完工', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POSearch', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'PriceSet_No', '报价单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'HandNO', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'OpenDate', '输入日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PriceSet_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'MatchOut_NO', '调配出单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Self_NO', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Po_No', '采购单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchOut_SEA', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'MatchIn_NO', '调配入单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Self_NO', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Po_No', '采购单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MatchIn_SEA', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'PoAccept_No', '收货单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Self_NO', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Po_No', '采购单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_POAccept_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'PoBack_No', '退货单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Self_NO', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Po_No', '采购单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('POBSearch', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'm_Usher_No', '领用单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'HandNo', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'WorkShop', '车间', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'OpenDate', '输入日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'UsherDate', '领用日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Usher_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'm_Back_No', '退料单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'HandNo', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'WorkShop', '车间', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'OpenDate', '输入日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'CreateDate', '退料日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_Ma_Back_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Ma_Swap_Out_No', '调出单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'HandNo', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Out_Store_ID', '调出仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'In_Store_ID', '调入仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_SwapOut_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Ma_Swap_In_No', '调入单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'HandNo', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'In_Store_ID', '调入仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Out_Store_ID', '调出仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Swap_In_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'ma_Stk_Chk_Data_No', '盘点单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'HandNo', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Chk_No', '盘次', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Chk_Date', '盘点日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'BookQty', '账面数量', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'DiffQty', '盈亏数量', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stk_Chk_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Ma_Stock_Set_No', '损益单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'HandNo', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Add_Date', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'PostedDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_Ma_Stock_Set_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'MachiningComposingID', '组成单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'MachiningTypeID', '加工类型', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'MachiningCycle', '加工周期', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'AddDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'PostDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachComp_Sea', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'MachiningDictateID', '加工指令单', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Manual_ID', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'MachiningTypeID', '加工类型', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'AddDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'PostDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Finished', '完成', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningDictate', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'MachiningSendID', '发料单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Manual_ID', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'ProcType', '加工方式', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'MachiningDictateID', '加工指令单', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'MachiningSendDate', '发料日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'AddDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'PostDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSend', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'MachiningSendID', '发料单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Manual_ID', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'ProcType', '加工方式', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'MachiningDictateID', '加工指令单', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'MachiningSendDate', '发料日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'AddDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'PostDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningSendW', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'MachiningBackID', '收料单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Manual_ID', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'ProcType', '加工方式', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'MachiningDictateID', '加工指令单', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'MachiningBackDate', '收料日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'AddDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'PostDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBack', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'MachiningBackID', '收料单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Manual_ID', '手工单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Supplier_ID', '供应商编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'ShortName', '供应商', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Store_ID', '仓库', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'ProcType', '加工方式', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'MachiningDictateID', '加工指令单', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'MachiningBackDate', '收料日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'AddDate', '开单日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'PostDate', '审核日期', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Posted', '审核', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Line_No', '行号', 600, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Material_ID', '物料内码', 0, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Material_No', '分类号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'MatNo', '物料编号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'MatName', '物料名称', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Specs', '规格', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Color', '颜色', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Quantity', '数量', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Amount', '金额', 1100, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'Prod_No', '生产单号', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'LineRemark', '备注', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('V_MachiningBackW', 'MaterialRemark', '物料备注', 1000, 1, 40)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Goods_no', '货号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'ColorID', '颜色', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Long', '长度', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Prod_No', '生产单号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Factory', '加工厂', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Jo', '手工单号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Order_No', '订单号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Purchase_ID', '采购编号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Deli_Date', '交货日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Add_Date', '开单日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Modi_Date', '修改日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Increase', '加放比例', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Modi', '修改人', 1200, 0, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Posted', '审核', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'PostUser', '审核人', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'PostedDate', '审核日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Finished', '完成', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Other_NO', '其他单号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Client', '客户', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'PO_Price', '订单价', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'FAC_Price', '加工价', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Remark', '备注', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S1', '尺码1数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S2', '尺码2数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S3', '尺码3数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S4', '尺码4数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S5', '尺码5数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S6', '尺码6数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S7', '尺码7数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S8', '尺码8数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S9', '尺码9数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'S10', '尺码10数量', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Prod_Sea', 'Quantity', '总数量', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Supplier_ID', '供应商编号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'ShortName', '简称', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Name', '全称', 2500, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Type', '类别', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Country', '国家', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Region', '地区', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'MoneyType', '币种', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'PayType', '付款方式', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Contact', '联系人', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Tel', '电话', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Address', '地址', 2500, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_M_Supplier_Sea', 'Add_Date', '建档日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'MachiningPaysID', '费用单号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'Supplier_ID', '供应商编号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'ShortName', '供应商', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'PayItem', '费用项目', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'Amount', '金额', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'AddDate', '开单日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'PaysDate', '付款日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'PostDate', '审核日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'Posted', '审核', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'MachiningDictateID', '加工指令单', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_MachiningPays', 'Remark', '备注', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'PMC_PaysID', '付款单号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'Supplier_ID', '供应商编号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'ShortName', '供应商', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'PayType', '付款方式', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'Amount', '金额', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'Add_Date', '开单日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'Pay_Date', '付款日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'PostedDate', '审核日期', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'Posted', '审核', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'BillNo', '票据号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('v_PMC_PAYS', 'Remark', '备注', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Material_ID', '', 0, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'MatNoShow', '物料编号', 1400, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'MatNameShow', '物料名称', 2000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Material_No', '分类号', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Type', '类别', 800, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Specs', '规格', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Color', '颜色', 800, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Unit', '单位', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('SeleMaterial', 'Price', '单价', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'Material_No', '分类号', 1200, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'Name', '名称', 1800, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'UnitCode', '单位', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'isInt', '整数', 600, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'Sort', '排序', 700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'Series', '系列', 1300, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'Type', '类型', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'Add_Date', '输入日期', 2700, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('m_Material_NO', 'RemarkCode', '描述码', 900, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Goods_No', '货号', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Goods_Name', '货品名称', 1500, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Size_Class', '尺码组', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Unit', '单位', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'UnitPrice', '单价', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Brand', '品牌', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Category', '类别', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Range', '系列', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Pattern', '款型', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Year', '年份', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Season', '季节', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Material', '面料', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Sex', '性别', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Item', '品类', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Authorisation', '授权', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'NewOld', '新旧', 1000, 1, 20)
GO
Insert Into ColumnRules (TableName, ColumnName, Caption, Width, Visible, Length) Values ('Goods', 'Input_Date', '输入日期', 1000, 1, 20)
GO
