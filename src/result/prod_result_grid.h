#pragma once
// The result grid of the production-order window: one grid column per result field that has a
// rule (captioned by the rule), the rows in statement order, and an export table of the same
// columns holding the data rows only. Raises what the database raises; its own message is
// "请选择输出字段！". The rules are only read.
#include "db/recordset.h"
#include "forms/controls.h"
#include "forms/ui.h"
#include "host/window_context.h"
#include "result/result_grid.h"

namespace talvex {

// Replaces ResultRecordset, ResultRules and ExportTable of `state` (the caller
// drops the export table it no longer needs). An empty result clears the grid and makes no table;
// a result without any ruled field leaves grid and table untouched.
void FillProdResultGrid(const WindowContext& context, const db::Recordset& result,
                        const db::Recordset& rules, ResultState& state, forms::Grid& grid,
                        forms::Ui& ui);

}  // namespace talvex
