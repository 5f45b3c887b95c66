// The library's side of the workbook writer: opens the module on the first workbook, and clears
// stale part files (which needs no writer).
#include "result/export/workbook.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "result/export/xlsx_module.h"
#include "util/error.h"
#include "util/installed_files.h"

namespace talvex {

namespace {

std::mutex module_mutex;
std::string module_path_override;
XlsxModuleEntry module_entry = nullptr;

// The module's entry point, the module opened on the first call; raises talvex::Error when the
// module cannot be loaded (a later call tries again).
XlsxModuleEntry ModuleEntry() {
  std::lock_guard<std::mutex> lock(module_mutex);
  if (module_entry) return module_entry;
  std::string path =
      module_path_override.empty() ? InstalledFilePath(kXlsxModuleFile) : module_path_override;
  // A damaged file is refused before it is mapped: loading one cut short kills the process.
  if (std::string problem = SharedObjectProblem(path); !problem.empty())
    throw Error(kErrGeneric, "Workbook", "无法加载 Excel 导出模块：" + problem);
  dlerror();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module ? dlsym(module, kXlsxModuleEntry) : nullptr;
  if (!entry) {
    const char* why = dlerror();
    std::string reason = why ? why : path + ": " + kXlsxModuleEntry;
    if (module) dlclose(module);
    throw Error(kErrGeneric, "Workbook", "无法加载 Excel 导出模块：" + reason);
  }
  // Kept open for the rest of the process: its workbooks and their code live in it.
  module_entry = reinterpret_cast<XlsxModuleEntry>(entry);
  return module_entry;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

void SetXlsxModulePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(module_mutex);
  if (path == module_path_override) return;
  module_path_override = path;
  module_entry = nullptr;  // the next workbook opens the module of the new path
}

std::unique_ptr<Workbook> CreateXlsxWorkbook(const std::string& path, long max_rows) {
  if (max_rows < 1 || max_rows > kXlsxSheetRows) max_rows = kXlsxSheetRows;
  return std::unique_ptr<Workbook>(ModuleEntry()(path, max_rows));
}

int ClearStaleWorkbookParts(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  int removed = 0;
  const std::string suffix = std::string(".xlsx") + kWorkbookPartSuffix;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string path = it->path().string();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Locked: a workbook is being written into it. Otherwise nobody owns it any more.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace talvex
