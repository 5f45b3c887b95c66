/*
 * Holds the fixed list of query modules (number, member, window, caption) and a separate registry
 * of window factories keyed by the same number. Captions are looked up in the fixed list. Windows
 * are looked up only in the registry, so a listed module has no window until a factory is
 * registered for its number.
 */
#include "host/modules.h"

#include <map>

namespace talvex {

namespace {
// A function-local static, so the map is built on first use, even when a registration runs during
// another file's static initialization.
std::map<int, WindowFactory>& Registry() {
  static std::map<int, WindowFactory> r;
  return r;
}
}  // namespace

// Numbers are unique but not contiguous, and 54 and 56 reuse the captions of 53 and 55.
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

// A linear scan of the list; an unknown number gives an empty caption, never null.
const char* ModuleCaption(int number) {
  for (const auto& m : QueryModules())
    if (m.number == number) return m.caption;
  return "";
}

void RegisterQueryWindow(int number, WindowFactory factory) {
  Registry()[number] = std::move(factory);
}

// The pointer refers to the map's node, so a later registration of the same number changes what it
// calls.
const WindowFactory* FindQueryWindow(int number) {
  auto it = Registry().find(number);
  return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace talvex
