#pragma once
// The one public class the host creates: it hands over the connection and the user's values and
// asks for query modules. Properties are write-only; ShowQuery opens the module's window modally
// (through forms::DefaultUi()) and returns when the user has closed it. Failures reach the host
// as talvex::Error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"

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

class clsMain {
 public:
  clsMain() = default;
  // Releases the connection for the whole library (the other fields keep their values).
  ~clsMain();
  clsMain(const clsMain&) = delete;
  clsMain& operator=(const clsMain&) = delete;

  void Connect(db::ConnectionPtr connection);
  void FirstFieldLength(int16_t value);
  void ProcType(int16_t value);
  void UserNo(const std::string& value);
  void ParentName(const std::string& value);
  void IniFileName(const std::string& value);
  // Opens the module's window modally; always returns empty text.
  std::string ShowQuery(int QueryModule);

 private:
  std::string parent_name_;
  std::string ini_file_name_;
};

// What a window of a module needs from the instance that opens it.
struct WindowRequest {
  std::string ParentName;
  std::string IniFileName;
};
using WindowFactory = std::function<std::unique_ptr<forms::Form>(const WindowRequest&)>;
// Windows register with the dispatch table as they are built; a later registration replaces an
// earlier one. A number without a window shows nothing.
void RegisterQueryWindow(int number, WindowFactory factory);
bool HasQueryWindow(int number);

}  // namespace talvex
