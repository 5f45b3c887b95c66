#pragma once
// What a query window receives from the host when it opens: the connection every statement runs
// on, the user and the host's values, where the window keeps its files, and the window services.
// A plain value: copies are cheap (the connection is shared) and windows keep their own.
#include <cstdint>
#include <string>

#include "db/connection.h"

namespace talvex {

namespace forms {
class Ui;
}

// Values used when the host never set them: the host's own modules open document lists with a
// 16-byte first column, and a process type that was never set counts as 0 (as a null does).
inline constexpr int16_t kDefaultFirstFieldLength = 16;
inline constexpr const char* kDefaultProcType = "0";

struct WindowContext {
  db::ConnectionPtr connection;
  std::string user_no;
  int16_t first_field_length = kDefaultFirstFieldLength;  // code-page bytes of list column 1
  std::string proc_type = kDefaultProcType;               // decimal text of the host's value
  std::string parent_name;
  std::string ini_file_name;
  std::string rule_folder;  // where rule and layout files live (ends without a separator)
  // The user's own files (saved condition sets); empty: the per-user data folder.
  std::string user_folder;
  int32_t server_process_id = 0;
  std::string host_name;
  forms::Ui* ui = nullptr;  // the window services; nullptr leaves the form's default

  // The connection; raises talvex::Error when there is none (the host never called Connect).
  db::Connection& Connection() const;
};

// The server date "YYYY-MM-DD" from "Select SysDate = getdate()".
std::string GetServerDate(db::Connection& connection);

}  // namespace talvex
