#pragma once
// What a result window prints: the document windows print the rows of their export table (a
// caption row for every remark group, titled for its class, as the export writes them) while
// their grid shows the rows in the statement's order, else (sorted, filtered, grouped) and in
// the other windows their grid as shown; every page shows the window's title and the print date,
// and the totals row closes the rows. Reads the database (the export table, the remark titles);
// changes nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "forms/controls.h"
#include "forms/print_job.h"
#include "result/result_grid.h"

namespace talvex {

// The print job of a window's last result shown in `grid`; none without a result.
std::optional<forms::PrintJob> ResultPrintJob(db::Connection& connection, const ResultState& state,
                                              const forms::Grid& grid, const std::string& title);

// The remark captions of a grid that binds a result by field names (the preview, the viewer):
// for each row whose class (column Material_No) differs from the row before, the header with
// the remark columns F1..F10 titled for that class (empty when the class has no description).
// None when the grid has no class column or no remark column.
std::function<std::optional<std::vector<std::string>>(int row)> RemarkCaptionsByClass(
    db::Connection& connection, const forms::Grid& grid);

}  // namespace talvex
