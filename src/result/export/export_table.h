#pragma once
// The export table of a query result: a temporary table with a column per planned column, holding
// for every remark group (rows of one Remarks value) a caption row (the captions, and the remark
// titles of the group's class) followed by the group's rows as text. Written in one transaction:
// the table is created inside it too, so on failure or cancel no table is left behind and the
// database's error reaches the caller.
//
// The workbook and the paper show the table's rows; they take them from the result the same way
// the table is written (ExportRowMaker), so neither reads the table back.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/connection.h"
#include "result/column_plan.h"

namespace talvex {

struct ExportTable {
  std::string name;                          // "##A..."
  std::optional<db::Recordset> description;  // the description row of the last group
  std::vector<long> caption_rows;            // 0-based rows of the table that are caption rows
};

// One row of the export table: a cell per table column, empty where the table's cell is null.
// The texts are valid until the next row.
using ExportCells = std::vector<std::optional<std::string_view>>;

// The rows of the export table made from a result, in the table's order: each remark group's
// caption row, then its rows. Reads the description rows of the classes (once a class, whatever
// the number of runs). Keeps a clone of the result and the plan; the result's cursor stays.
class ExportRowMaker {
 public:
  ExportRowMaker(db::Connection& connection, const db::Recordset& result, const ColumnPlan& plan);
  // The table's columns: the names of the result's fields that show, in order.
  const std::vector<std::string>& Columns() const { return columns_; }
  // Calls `row` for every row, in order; `caption` is set for a caption row. Raises what the
  // database or `row` raises.
  void Run(const std::function<void(const ExportCells& cells, bool caption)>& row);
  // While Run passes a data row: the result at that row (its values, for a look other than the
  // table's texts); null otherwise.
  const db::Recordset* Row() const { return at_; }
  // Of the last run: the 0-based caption rows, and the description row of the last group.
  const std::vector<long>& CaptionRows() const { return caption_rows_; }
  const std::optional<db::Recordset>& Description() const { return description_; }

 private:
  db::Connection& conn_;
  db::Recordset result_;
  ColumnPlan plan_;
  std::vector<std::string> columns_;
  std::vector<int> column_of_;  // the table column of each result field (-1: none)
  std::unordered_map<std::string, db::Recordset> descriptions_;  // by class number
  std::vector<long> caption_rows_;
  std::optional<db::Recordset> description_;
  const db::Recordset* at_ = nullptr;
};

ExportTable WriteExportTable(db::Connection& connection, int32_t server_process_id,
                             const db::Recordset& result, const ColumnPlan& plan);

}  // namespace talvex
