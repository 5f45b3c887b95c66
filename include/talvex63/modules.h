#pragma once
// The query modules a host can open with clsMain::ShowQuery: their numbers (fixed by the host
// suite; the gaps are not modules), the member names the host knows them by, the windows and
// their captions. Part of the installed host API: includes nothing but the standard library.
#include <vector>

namespace talvex {

enum TalvexEnum : int {
  queryPmcPay = 1,
  queryPmcFee = 2,
  querySupplier = 10,
  queryPriceSet = 11,
  queryPo = 12,
  queryMatchOut = 13,
  queryMatchIn = 14,
  queryPoAccept = 21,
  queryPoBack = 22,
  queryMaUsher = 23,
  queryMaBack = 24,
  querySwapOut = 25,
  querySwapIn = 26,
  queryStkChk = 27,
  queryStockSet = 28,
  queryCompose = 51,
  queryMachinOrder = 52,
  queryMachinSend = 53,
  queryMachinSendW = 54,
  queryMachinBack = 55,
  queryMachinBackW = 56,
  queryProd = 81,
  queryMaterialNo = 91,
  queryGoodsNo = 92,
};

struct QueryModule {
  int number;
  const char* member;   // "queryPo"
  const char* window;   // "frmSea_PO"
  const char* caption;  // "采购单查询"
};
// Every module number with its member, window and caption, in number order.
const std::vector<QueryModule>& QueryModules();
// The caption of a module's window; empty text for an unknown number.
const char* ModuleCaption(int number);

}  // namespace talvex
