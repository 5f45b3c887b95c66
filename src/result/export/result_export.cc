#include "result/export/result_export.h"

#include "result/cell_format.h"
#include "result/export/excel_export.h"

namespace talvex {

const std::string& ExportTableOf(const WindowContext& context, ResultState& state, forms::Ui* ui) {
  if (!state.ExportPending || !state.ResultRecordset) return state.ExportTable;
  db::Connection& conn = context.Connection();
  // The result in the order the statement gave it, whatever a clone of it was set to since.
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  result.SetSort("");
  std::optional<ExportTable> table;
  auto write = [&] {
    table = WriteExportTable(conn, context.server_process_id, result, state.Plan);
  };
  if (ui)
    ui->RunCancellable("正在导出到 Excel ...", write, [&] { conn.Cancel(); });
  else
    write();
  state.ExportTable = table->name;
  state.CaptionRows = std::move(table->caption_rows);
  if (table->description) state.Description = std::move(table->description);
  state.ExportPending = false;
  return state.ExportTable;
}

std::optional<ExportRowMaker> ExportRowsOf(db::Connection& conn, const ResultState& state) {
  if (!state.ResultRecordset) return std::nullopt;
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  result.SetSort("");
  return std::optional<ExportRowMaker>(std::in_place, conn, result, state.Plan);
}

std::string ExportResultWorkbook(db::Connection& conn, const ResultState& state,
                                 const std::string& title, forms::Ui& ui) {
  std::optional<ExportRowMaker> rows = ExportRowsOf(conn, state);
  if (!rows || state.Plan.Empty() || state.ExportTable.empty()) return "";
  const ColumnPlan& plan = state.Plan;
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  // The table's columns but the hidden ones (the class number the grid shows with width 0, which
  // the table holds empty); numbers become number cells, dates date cells in the grid's look
  // (the table's text of a date has no time).
  std::vector<int> kept;
  std::vector<ColumnFormat> formats;
  std::vector<std::optional<CellFormat>> date_looks;
  for (size_t k = 0; k < plan.shown.size(); ++k) {
    const int field = plan.shown[k];
    if (plan.fields[field].kind == ColumnKind::InvisibleRule) continue;
    kept.push_back(static_cast<int>(k));
    ColumnFormat f;
    f.number = db::IsNumericType(result.Field(field).type);
    f.date = DateLookOf(result, field);
    date_looks.push_back(f.date ? std::optional<CellFormat>(ColumnFormatOf(result, field))
                                : std::nullopt);
    formats.push_back(f);
  }
  std::vector<std::string> texts(kept.size());
  return ExportBlockToExcel(
      title, result.FieldCount(), formats,
      [&](const BlockRowFn& row) {
        rows->Run([&](const ExportCells& cells, bool caption) {
          const db::Recordset* at = caption ? nullptr : rows->Row();
          for (size_t n = 0; n < kept.size(); ++n) {
            const int k = kept[n];
            if (at && date_looks[n] && cells[k])
              texts[n] = FormatCell(at->Get(plan.shown[k]), *date_looks[n]);
            else
              texts[n].assign(cells[k] ? *cells[k] : std::string_view());
          }
          row(texts, caption);
        });
      },
      ui);
}

}  // namespace talvex
