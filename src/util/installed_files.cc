#include "util/installed_files.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace talvex {

std::string InstalledFilePath(const std::string& file_name, const std::string& build_tree_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InstalledFilePath), &info) && info.dli_fname) {
    fs::path beside = fs::absolute(info.dli_fname, ec).parent_path() / "talvex63" / file_name;
    if (!ec && fs::is_regular_file(beside, ec)) return beside.string();
  }
  if (!build_tree_path.empty() && fs::is_regular_file(build_tree_path, ec)) return build_tree_path;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "lib" / file_name).string();
}

}  // namespace talvex
