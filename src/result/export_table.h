#pragma once
// The export table of a query result: a temporary table with a column per planned column, holding
// for every remark group (rows of one Remarks value) a caption row (the captions, and the remark
// titles of the group's class) followed by the group's rows as text. Written in one transaction:
// the table is created inside it too, so on failure or cancel no table is left behind and the
// database's error reaches the caller.
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "result/column_plan.h"

namespace talvex {

struct ExportTable {
  std::string name;                          // "##A..."
  std::optional<db::Recordset> description;  // the description row of the last group
  std::vector<long> caption_rows;            // 0-based rows of the table that are caption rows
};

ExportTable WriteExportTable(db::Connection& connection, int32_t server_process_id,
                             const db::Recordset& result, const ColumnPlan& plan);

}  // namespace talvex
