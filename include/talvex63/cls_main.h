#pragma once
// The host's door to the library: the one class a host creates. With it come the module numbers
// (talvex63/modules.h), the connection the host hands over (talvex63/connection.h) and the error
// type (talvex63/error.h); how its windows are shown is set with talvex63/windows.h.
//
// clsMain's properties are write-only and shared by every instance (one set of host values per
// loaded library). ShowQuery opens the module's window modally through the window services in
// effect (QtWindows or ScriptedWindows) and returns when the window has closed; without any it
// raises talvex::Error. Destroying any instance releases the connection for all.
// Failures reach the host as talvex::Error.
#include <cstdint>
#include <string>

#include "talvex63/connection.h"
#include "talvex63/error.h"
#include "talvex63/modules.h"

namespace talvex {

class clsMain {
 public:
  clsMain() = default;
  ~clsMain();
  clsMain(const clsMain&) = delete;
  clsMain& operator=(const clsMain&) = delete;

  void Connect(db::ConnectionPtr connection);
  // 0 (never set) means the default, 16.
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
