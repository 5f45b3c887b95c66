#pragma once
// The host values that every clsMain instance shares (one record per loaded library). Only the
// entry layer reads it: windows receive a WindowContext made from it when they open.
#include <cstdint>
#include <string>

#include "host/window_context.h"

namespace talvex {

struct HostContext {
  db::ConnectionPtr Connection;  // the host's connection; every statement runs on it
  std::string UserNo;
  std::string ProcType;          // decimal text of the host's 16-bit value; empty until set
  int16_t FirstFieldLength = 0;  // code-page bytes of the first column of document lists
  std::string HostName;          // refreshed at every ShowQuery
  int32_t ServerProcessId = 0;   // refreshed at every ShowQuery
};

HostContext& Host();

// The context a window of this host opens with: the host's values, with the stated defaults for
// values the host never set, the rule folder and the default window services.
// True when the module opens a window (the built-in windows included).
bool HasQueryWindow(int number);

WindowContext MakeWindowContext(const std::string& parent_name, const std::string& ini_file_name);

}  // namespace talvex
