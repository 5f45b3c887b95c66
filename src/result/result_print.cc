#include "result/result_print.h"

#include <algorithm>
#include <map>
#include <memory>

#include "common/remarks.h"
#include "result/cell_format.h"
#include "result/export/result_export.h"
#include "result/grid_tools.h"
#include "result/result_view.h"
#include "util/text.h"

namespace talvex {

std::optional<forms::PrintJob> ResultPrintJob(db::Connection& conn, const ResultState& state,
                                              const forms::Grid& grid, const std::string& title) {
  if (!state.ResultRecordset || state.ResultRecordset->RecordCount() == 0) return std::nullopt;
  if (state.ExportTable.empty() || state.CaptionRows.empty() || state.Plan.Empty())
    return PrintJobOfGrid(grid, title);
  // Sorted, filtered or grouped, the paper shows the rows as the grid shows them.
  if (auto view = ResultViewOf(grid); view && !view->Applied().Plain())
    return PrintJobOfGrid(grid, title, RemarkCaptionsByClass(conn, grid));
  using Kind = forms::PrintJob::RowKind;
  const ColumnPlan& plan = state.Plan;
  const db::Recordset& result = *state.ResultRecordset;
  forms::PrintJob job;
  job.title = title;
  job.date = TodayText();
  // The export table's columns that show: column k is grid column k + 1 as the grid was filled.
  const bool same_columns = grid.Cols() == static_cast<int>(plan.shown.size()) + 1;
  // A data cell reads as the grid shows it: the column's format over the result's rows (the
  // decimals of a number column, the time of a date column), not the table's text.
  db::Recordset all = result.Clone();
  all.SetFilter("");
  std::vector<int> columns;
  std::vector<CellFormat> formats;
  for (size_t k = 0; k < plan.shown.size(); ++k) {
    const int col = static_cast<int>(k) + 1;
    long width = same_columns ? grid.ColWidth(col) : -1;
    if (plan.fields[plan.shown[k]].kind == ColumnKind::InvisibleRule || width == 0) continue;
    columns.push_back(static_cast<int>(k));
    formats.push_back(ColumnFormatOf(all, plan.shown[k]));
    // A column fitted to its texts on screen is as wide as its dates need (with their times).
    if (width < 0) width = std::max(1200L, FixedTextWidth(formats.back()));
    job.columns.push_back({width, db::IsNumericType(result.Field(plan.shown[k]).type)});
  }
  std::optional<ExportRowMaker> rows = ExportRowsOf(conn, state);
  rows->Run([&](const ExportCells& cells, bool caption) {
    std::vector<std::string> texts;
    const db::Recordset* at = caption ? nullptr : rows->Row();
    for (size_t n = 0; n < columns.size(); ++n) {
      const int k = columns[n];
      const int field = plan.shown[k];
      if (at && cells[k] && plan.fields[field].kind != ColumnKind::InvisibleRule)
        texts.push_back(FormatCell(at->Get(field), formats[n]));
      else
        texts.emplace_back(cells[k] ? TrimBlanks(*cells[k]) : std::string_view());
    }
    job.rows.push_back({caption ? Kind::Caption : Kind::Data, std::move(texts)});
  });
  if (grid.HasFooter() && same_columns && !columns.empty()) {
    std::vector<std::string> cells;
    for (int k : columns) cells.push_back(grid.FooterText(k + 1));
    if (cells[0].empty()) cells[0] = grid.FooterText(0);
    job.rows.push_back({Kind::Totals, std::move(cells)});
  }
  return job;
}

std::function<std::optional<std::vector<std::string>>(int row)> RemarkCaptionsByClass(
    db::Connection& conn, const forms::Grid& grid) {
  const int class_col = grid.ColIndex("Material_No");
  std::vector<std::pair<int, int>> remarks;  // grid column, remark number
  for (int c = 0; c < grid.Cols(); ++c)
    if (int k = RemarkFieldNumber(grid.ColKey(c)); k >= 1 && k <= 10) remarks.push_back({c, k});
  if (class_col < 0 || remarks.empty()) return {};
  struct Seen {
    bool any = false;
    std::string class_no;  // upper case
    std::map<std::string, db::Recordset> descriptions;
  };
  auto seen = std::make_shared<Seen>();
  return
      [&conn, &grid, class_col, remarks, seen](int row) -> std::optional<std::vector<std::string>> {
        std::string no(TrimBlanks(grid.TextMatrix(row, class_col)));
        std::string key = AsciiUpper(no);
        if (seen->any && key == seen->class_no) return std::nullopt;
        seen->any = true;
        seen->class_no = key;
        auto found = seen->descriptions.find(key);
        if (found == seen->descriptions.end())
          found = seen->descriptions.emplace(key, GetRemarkTitles(conn, no)).first;
        const db::Recordset& d = found->second;
        std::vector<std::string> captions;
        for (int c = 0; c < grid.Cols(); ++c) captions.push_back(grid.TextMatrix(0, c));
        for (const auto& [c, k] : remarks)
          captions[c] = d.Eof() ? std::string() : RemarkTitle(d, k);
        return captions;
      };
}

}  // namespace talvex
