#pragma once
// The export of the result a document window holds (result_grid.h's ResultState): the export
// table, written when the export first needs it, and the workbook made from the held result row
// by row as the table is written. Raises what the database raises; the workbook's failures are
// reported to the user (excel_export.h).
#include <optional>
#include <string>

#include "db/connection.h"
#include "forms/ui.h"
#include "host/window_context.h"
#include "result/export/export_table.h"
#include "result/result_grid.h"

namespace talvex {

// The export table of the last result: written now (caption rows and description row with it)
// when it is still due, so the rows are walked only when the user exports. With `ui` the writing
// runs as long work that the user can cancel (it touches only the database; the state is taken
// on the caller's thread). Empty without a result to export. Raises what the database raises
// (a cancel too); the table then stays due.
const std::string& ExportTableOf(const WindowContext& context, ResultState& state,
                                 forms::Ui* ui = nullptr);
// The export table's rows of the last result, made from the result as the table was written
// (ExportRowMaker): the result in the statement's order, whatever its clones were set to since.
// Empty without a result.
std::optional<ExportRowMaker> ExportRowsOf(db::Connection& connection, const ResultState& state);
// The last result exported to a new workbook under `title`: the export table's rows (caption rows
// and all) under the title merged over all fields of the result, without the hidden columns (the
// class number the grid shows with width 0); the columns of numeric fields become number cells,
// those of date fields date cells in the grid's look. Returns the workbook's path; empty when
// nothing was kept (also when the last result has no export table: it showed nothing).
std::string ExportResultWorkbook(db::Connection& connection, const ResultState& state,
                                 const std::string& title, forms::Ui& ui);

}  // namespace talvex
