/*
 * Finds a user's choices file from the window context and keeps ticks there as "1" or "0" under a
 * section per window; writing creates the folder first and keeps nothing when that fails.
 */
#include "common/user_choices.h"

#include <filesystem>
#include <system_error>

#include "common/condition_sets.h"
#include "common/settings.h"
#include "util/text.h"

namespace talvex {

std::string UserChoicesPath(const WindowContext& context) {
  std::filesystem::path folder =
      context.user_folder.empty() ? UserDataFolderPath() : context.user_folder;
  return (folder / "choices" / (SafeFileName(TrimBlanks(context.user_no)) + ".ini")).string();
}

bool ReadUserTick(const WindowContext& context, const std::string& window, const std::string& key,
                  bool fallback) {
  std::string value = ReadIniValue(window, key, fallback ? "1" : "0", UserChoicesPath(context));
  // Any stored text other than "1" reads as false, including one written some other way.
  return value == "1";
}

void WriteUserTick(const WindowContext& context, const std::string& window, const std::string& key,
                   bool ticked) {
  std::string path = UserChoicesPath(context);
  std::error_code ec;
  // With an error code, create_directories reports a failure in ec instead of throwing, so
  // WriteUserTick never raises for the folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return;
  WriteIniValue(window, key, ticked ? "1" : "0", path);
}

}  // namespace talvex
