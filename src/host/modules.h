#pragma once
// The query modules a host can open: their numbers, the member names the host knows them by, the
// windows and captions; and the table that maps a number to the factory of its window.
#include <functional>
#include <memory>
#include <vector>

#include "host/window_context.h"

namespace talvex {

namespace forms {
class Form;
}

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

// Makes the window of a module for one opening; it receives its own copy of the context.
using WindowFactory = std::function<std::unique_ptr<forms::Form>(const WindowContext&)>;
// A later registration of a number replaces an earlier one.
void RegisterQueryWindow(int number, WindowFactory factory);
// The factory of a module, or nullptr when the number has no window.
const WindowFactory* FindQueryWindow(int number);

}  // namespace talvex
