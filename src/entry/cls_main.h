#pragma once
// The host's door to the library, and all that a host needs of it: the one class it creates, the
// module numbers, the connection it hands over (db::Connection, db::OpenSqlite/OpenOdbc) and the
// error type (talvex::Error).
//
// clsMain's properties are write-only and shared by every instance (one set of host values per
// loaded library). ShowQuery opens the module's window modally through forms::DefaultUi() and
// returns when the user has closed it. Destroying any instance releases the connection for all.
// Failures reach the host as talvex::Error.
#include <cstdint>
#include <string>

#include "db/connection.h"
#include "host/modules.h"
#include "util/error.h"

namespace talvex {

class clsMain {
 public:
  clsMain() = default;
  ~clsMain();
  clsMain(const clsMain&) = delete;
  clsMain& operator=(const clsMain&) = delete;

  void Connect(db::ConnectionPtr connection);
  // 0 (never set) means the default, kDefaultFirstFieldLength.
  void FirstFieldLength(int16_t value);
  void ProcType(int16_t value);
  void UserNo(const std::string& value);
  void ParentName(const std::string& value);
  void IniFileName(const std::string& value);
  // Opens the module's window modally; always returns empty text. A number without a window
  // shows nothing.
  std::string ShowQuery(int QueryModule);

 private:
  std::string parent_name_;
  std::string ini_file_name_;
};

}  // namespace talvex
