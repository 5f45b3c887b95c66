#include "entry/cls_main.h"

#include <map>

#include "common/error.h"
#include "entry/host_context.h"
#include "forms/form.h"
#include "query/query_form.h"

namespace talvex {

namespace {
std::map<int, WindowFactory>& Table() {
  static std::map<int, WindowFactory> r;
  return r;
}
// The built-in windows register on first use; later registrations replace them.
std::map<int, WindowFactory>& Registry() {
  static bool built_in = false;
  if (!built_in) {
    built_in = true;
    RegisterDocumentWindows();
  }
  return Table();
}
}  // namespace

HostContext& Host() {
  static HostContext context;
  return context;
}

db::Connection& HostConnection() {
  if (!Host().Connection)
    throw Error(91, "Talvex63", "没有数据库连接：宿主程序尚未设置 Connect。");
  return *Host().Connection;
}

std::string GetServerDate() {
  db::Recordset rs = HostConnection().Open("Select SysDate = getdate()");
  auto d = rs["SysDate"].AsDate();
  if (!d) throw Error(13, "GetServerDate", "服务器日期无法识别：" + rs["SysDate"].AsText());
  return d->FormatDate();
}

const std::vector<QueryModule>& QueryModules() {
  static const std::vector<QueryModule> modules = {
      {1, "queryPmcPay", "frmSea_PMC_Pay", "付款单查询"},
      {2, "queryPmcFee", "frmSea_PMC_Fee", "费用单查询"},
      {10, "querySupplier", "frmSea_Supplier", "供应商查询..."},
      {11, "queryPriceSet", "frmSea_PriceSet", "物料报价单查询"},
      {12, "queryPo", "frmSea_PO", "采购单查询"},
      {13, "queryMatchOut", "frmSea_MatchOut", "物料调配出单查询"},
      {14, "queryMatchIn", "frmSea_MatchIn", "物料调配入单查询"},
      {21, "queryPoAccept", "frmSea_PoAccept", "采购收货单查询"},
      {22, "queryPoBack", "frmSea_PoBack", "采购退货单查询"},
      {23, "queryMaUsher", "frmSea_MaUsher", "生产领用单查询"},
      {24, "queryMaBack", "frmSea_MaBack", "生产退料单查询"},
      {25, "querySwapOut", "frmSea_SwapOut", "物料调出单查询"},
      {26, "querySwapIn", "frmSea_SwapIn", "物料调入单查询"},
      {27, "queryStkChk", "frmSea_StkChk", "物料盘点单查询"},
      {28, "queryStockSet", "frmSea_StockSet", "物料损益单查询"},
      {51, "queryCompose", "frmSea_Compose", "加工组成单查询"},
      {52, "queryMachinOrder", "frmSea_MachinOrder", "加工指令单查询"},
      {53, "queryMachinSend", "frmSea_MachinSend", "加工发料单查询"},
      {54, "queryMachinSendW", "frmSea_MachinSendW", "加工发料单查询"},
      {55, "queryMachinBack", "frmSea_MachinBack", "加工收料单查询"},
      {56, "queryMachinBackW", "frmSea_MachinBackW", "加工收料单查询"},
      {81, "queryProd", "frmSea_Prod", "生产单查询"},
      {91, "queryMaterialNo", "frmSea_MaterialNO", "物料分类号查询"},
      {92, "queryGoodsNo", "frmSea_Goods", "选择货号"},
  };
  return modules;
}

void RegisterQueryWindow(int number, WindowFactory factory) {
  Registry()[number] = std::move(factory);
}
bool HasQueryWindow(int number) { return Registry().count(number) > 0; }

clsMain::~clsMain() { Host().Connection.reset(); }

void clsMain::Connect(db::ConnectionPtr connection) { Host().Connection = std::move(connection); }
void clsMain::FirstFieldLength(int16_t value) { Host().FirstFieldLength = value; }
void clsMain::ProcType(int16_t value) { Host().ProcType = std::to_string(value); }
void clsMain::UserNo(const std::string& value) { Host().UserNo = value; }
void clsMain::ParentName(const std::string& value) { parent_name_ = value; }
void clsMain::IniFileName(const std::string& value) { ini_file_name_ = value; }

std::string clsMain::ShowQuery(int QueryModule) {
  // A fresh window every call; nothing carries over from an earlier one.
  std::unique_ptr<forms::Form> window;
  auto it = Registry().find(QueryModule);
  if (it != Registry().end()) window = it->second(WindowRequest{parent_name_, ini_file_name_});
  db::Recordset rs = HostConnection().Open("Select Host_Name(),@@SPID");
  if (!rs.Eof()) {
    Host().HostName = rs.Get(0).AsText();
    Host().ServerProcessId = static_cast<int32_t>(rs.Get(1).AsInt());
  }
  if (!window) return "";
  forms::Ui* ui = forms::DefaultUi();
  if (!ui) throw Error(kErrGeneric, "Talvex63", "没有可用的窗口服务。");
  ui->ShowModal(*window, nullptr);
  return "";
}

}  // namespace talvex
