#pragma once
// Reports without a window: a query window's saved condition set (方案) run as the window runs
// it, its result written to a file, with nothing shown and no one to answer. Beside clsMain, for
// a host's nightly jobs.
//
// RunReport opens the module's window without showing it, as the user would have it: the user's
// saved sets, the rule files of the library's folder, the server's date for the sets whose dates
// follow the day (本月, 上月, 最近 7 天). It loads the named set, presses 确定 and writes the
// result as the window's own buttons do: ".xlsx" what To Excel.. writes, ".pdf" what 打印
// prints, ".csv" the export's rows as comma-separated text (UTF-8 with a byte-order mark, one
// caption row). The output replaces the file of that name only once it is complete.
//
// A PDF needs the Qt library (libtalvex63) in the process, which paints the pages; it needs no
// display and makes its own QApplication when the host has none. The connection is only used:
// the host keeps it. The values of clsMain are neither read nor changed.
//
// Raises talvex::Error with a one-line description naming what is wrong: an unknown module,
// user or set, a module whose window keeps no sets, a set whose documents, suppliers, materials
// or output fields no longer exist (the set is not run then), a query without rows, an output
// that cannot be written. The description never holds a password.
// Part of the installed host API: includes nothing but the standard library.
#include <string>

#include "talvex63/connection.h"
#include "talvex63/error.h"

namespace talvex {

struct ReportRequest {
  db::ConnectionPtr connection;
  std::string user;    // the user whose set it is, a UserNo of m_User ("001")
  int module = 0;      // the module number (TalvexEnum, talvex63/modules.h)
  std::string set;     // the saved set's name (blanks around it and letter case ignored)
  std::string output;  // FILE.xlsx, FILE.pdf or FILE.csv; its folder must exist
  // Ask the workbook for its 合计 row: sets the window's 含合计 box (chkExcelTotals) before the
  // export, ticked or not whatever the user left it at; a window without that box writes no
  // totals row.
  bool totals = false;
};

// What a report wrote.
struct ReportOutcome {
  std::string path;  // the file written (the request's output)
  long rows = 0;     // the rows of the result (caption rows not counted)
};

ReportOutcome RunReport(const ReportRequest& request);

}  // namespace talvex
