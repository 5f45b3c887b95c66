#pragma once
// Between the library and its workbook writer module (libtalvex_xlsx.so, the one part that calls
// libxlsxwriter): the module has one entry point, which makes the workbook that
// CreateXlsxWorkbook returns. The library opens the module on the first workbook it writes and
// keeps it open. Everything else crosses as the Workbook class and talvex::Error.
#include <string>

#include "result/export/workbook.h"

namespace talvex {

// The module's file, as installed beside the library (LIBDIR/talvex63/).
inline constexpr const char* kXlsxModuleFile = "libtalvex_xlsx.so";
// The entry point's name. Its number is the version of the Workbook class: a change of that class
// changes the name, so that a module of another build is refused instead of misused.
inline constexpr const char* kXlsxModuleEntry = "talvex_xlsx_workbook_v1";
// The entry point: a new workbook (CreateXlsxWorkbook's arguments, max_rows within 1 and
// kXlsxSheetRows) that the caller deletes; raises talvex::Error as CreateXlsxWorkbook does.
using XlsxModuleEntry = Workbook* (*)(const std::string& path, long max_rows);

// The part files of workbooks being written: "<name>.xlsx" + kWorkbookPartSuffix.
inline constexpr const char* kWorkbookPartSuffix = ".part";

// Looks for the module at `path` instead of where InstalledFilePath finds it (tests; empty text
// resets). A change of path has the next workbook open the module at the new one (a module
// opened before stays loaded for the workbooks made with it).
void SetXlsxModulePath(const std::string& path);

}  // namespace talvex
