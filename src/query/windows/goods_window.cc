/*
 * Exports the master data of the goods chosen in the picker dialog to a workbook. The picker
 * writes its choice into a temporary table, which is joined to Goods, and the rows go out with the
 * Goods column rules. Any failure reaches the user as a message box from Action.
 */
#include "query/windows/goods_window.h"

#include "common/temp_tables.h"
#include "result/export/excel_export.h"

namespace talvex {

frmSea_Goods::frmSea_Goods(WindowContext context)
    : GoodsDialog("frmSea_Goods", std::move(context), "Excel(&E)") {}

frmSea_Goods::~frmSea_Goods() = default;

void frmSea_Goods::Form_Load() {
  GoodsDialog::Form_Load();
  // Lets the picker hold more than one goods at a time.
  MultiRecord(true);
}

void frmSea_Goods::QueryFromGoods() {
  // The hourglass stays until the function returns, whether it returns or raises.
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  db::Connection& conn = context().Connection();
  std::string name = NewTempTableName(conn, context().server_process_id);
  CtlGoods1().GetGoods(name);
  db::Recordset data = conn.Open(
      "Select B.Goods_No,B.Goods_Name,B.Size_Class,B.Unit,B.UnitPrice,B.Brand,B.Category"
      ",B.Range,B.Pattern,B.[Year],B.Season,B.Material,B.Sex,B.Item,B.Authorisation"
      ",B.NewOld,Convert(Char(10),B.Input_Date,120) As Input_Date From " +
      name + " A,Goods B Where A.Goods_No=B.Goods_No");
  // Bof and Eof both true means no rows, so nothing is exported and no message is shown.
  if (data.Bof() && data.Eof()) return;
  db::Recordset rules = conn.Open("Select * From ColumnRules Where TableName='Goods'");
  ExportToExcel("货品资料查询", data, &rules, ui());
}

void frmSea_Goods::Action() {
  try {
    QueryFromGoods();
  } catch (const std::exception& e) {
    ui().MsgBox(e.what());
  }
}

}  // namespace talvex
