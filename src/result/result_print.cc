#include "result/result_print.h"

#include <algorithm>
#include <map>
#include <memory>

#include "common/remarks.h"
#include "result/cell_format.h"
#include "result/export/result_export.h"
#include "result/grid_tools.h"
#include "result/paper_rows.h"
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
  const ColumnPlan& plan = state.Plan;
  forms::PrintJob job;
  job.title = title;
  job.date = TodayText();
  // The export table's rows, made from the result as the table was written: the result in the
  // statement's order, its remark groups together unless the statement has an order of its own,
  // a caption row before each group.
  db::Recordset result = state.ResultRecordset->Clone();
  result.SetFilter("");
  result.SetSort("");
  db::Recordset walk = result.Clone();
  const int remarks = walk.FieldIndex("Remarks");
  if (AsciiUpper(result.Source()).find(" ORDER ") == std::string::npos && remarks >= 0)
    walk.SetSort("Remarks");
  auto rows = std::make_shared<const std::vector<uint32_t>>(walk.ViewRows());
  // The export table's columns that show: column k is grid column k + 1 as the grid was filled.
  const bool same_columns = grid.Cols() == static_cast<int>(plan.shown.size()) + 1;
  std::vector<int> kept, fields;  // the table's columns that show, their result fields
  std::vector<CellFormat> formats;
  for (size_t k = 0; k < plan.shown.size(); ++k) {
    const int col = static_cast<int>(k) + 1;
    long width = same_columns ? grid.ColWidth(col) : -1;
    if (plan.fields[plan.shown[k]].kind == ColumnKind::InvisibleRule || width == 0) continue;
    kept.push_back(static_cast<int>(k));
    fields.push_back(plan.shown[k]);
    // A data cell reads as the grid shows it: the column's format over the result's rows (the
    // decimals of a number column, the time of a date column), not the table's text.
    formats.push_back(ColumnFormatOf(result, *rows, plan.shown[k]));
    // A column fitted to its texts on screen is as wide as its dates need (with their times).
    if (width < 0) width = std::max(1200L, FixedTextWidth(formats.back()));
    job.columns.push_back({width, db::IsNumericType(result.Field(plan.shown[k]).type)});
  }
  // The groups: where each starts, and its caption (the remark titles of its class), each
  // class's captions made once.
  std::vector<long> starts;
  std::vector<uint32_t> caption_of;
  auto captions = std::make_shared<std::vector<std::vector<std::string>>>();
  std::map<std::string, uint32_t> by_class;
  std::string group, key_copy;
  const int mno = plan.material_no_field;
  for (size_t i = 0; i < rows->size(); ++i) {
    std::string_view key;
    if (remarks >= 0) {
      if (auto text = result.TextAt((*rows)[i], remarks)) {
        key = *text;
      } else {
        key_copy = result.CellAt((*rows)[i], remarks).AsText();
        key = key_copy;
      }
      key = TrimBlanks(key);
    }
    if (i > 0 && EqualsNoCase(key, group)) continue;
    group = AsciiUpper(key);
    starts.push_back(static_cast<long>(i));
    std::string class_no = mno >= 0 ? result.CellAt((*rows)[i], mno).AsText() : "";
    auto found = by_class.find(class_no);
    if (found == by_class.end()) {
      db::Recordset d = GetRemarkTitles(conn, class_no);
      std::vector<std::string> cells;
      for (int field : fields) {
        const PlannedField& p = plan.fields[field];
        if (p.kind == ColumnKind::VisibleRule)
          cells.emplace_back(TrimBlanks(p.caption));
        else if (p.kind == ColumnKind::Remark && !d.Eof())
          cells.emplace_back(
              TrimBlanks(RemarkTitle(d, RemarkFieldNumber(result.Field(field).name))));
        else
          cells.emplace_back();
      }
      captions->push_back(std::move(cells));
      found = by_class.emplace(class_no, static_cast<uint32_t>(captions->size() - 1)).first;
    }
    caption_of.push_back(found->second);
  }
  std::vector<std::string> totals;
  if (grid.HasFooter() && same_columns && !fields.empty()) {
    for (int k : kept) totals.push_back(grid.FooterText(k + 1));
    if (totals[0].empty()) totals[0] = grid.FooterText(0);
  }
  const bool has_totals = !totals.empty();
  job.source = std::make_shared<PaperRows>(
      static_cast<long>(rows->size()), starts, false, has_totals,
      [captions, caption_of = std::move(caption_of)](long k) { return (*captions)[caption_of[k]]; },
      [result, rows, fields, formats](long i) {
        std::vector<std::string> cells;
        for (size_t n = 0; n < fields.size(); ++n)
          cells.push_back(FormatCell(result.CellAt((*rows)[i], fields[n]), formats[n]));
        return cells;
      },
      std::move(totals));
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
