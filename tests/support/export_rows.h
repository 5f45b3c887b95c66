#pragma once
// The rows of a window's export table read back from the database, for tests that check what the
// table holds.
#include <string>

#include "db/connection.h"
#include "result/result_grid.h"
#include "util/error.h"

namespace talvex::testing {

// The rows of the export table of the last result, read back from the table in the table's
// column order. The table must have been written (ExportTableOf).
inline db::Recordset ExportRows(db::Connection& conn, const ResultState& state) {
  if (state.ExportTable.empty()) throw Error(kErrGeneric, "ExportRows", "没有可导出的查询结果。");
  // The column names first (no rows), then the rows in the table's order.
  db::Recordset columns = conn.Open("Select * From " + state.ExportTable + " Where 1=0");
  std::string names;
  for (const auto& f : columns.Fields()) names += (names.empty() ? "" : ",") + f.name;
  return conn.Open("Select " + names + " From " + state.ExportTable);
}

}  // namespace talvex::testing
