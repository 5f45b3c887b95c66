#pragma once
// The library-wide state the host sets through clsMain and that every window and routine reads.
// One record per loaded library, shared by all clsMain instances.
#include <cstdint>
#include <string>

#include "db/connection.h"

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

// The host's connection; raises talvex::Error when the host has not set one (or it was released).
db::Connection& HostConnection();

// The server date "YYYY-MM-DD" from "Select SysDate = getdate()".
std::string GetServerDate();

}  // namespace talvex
