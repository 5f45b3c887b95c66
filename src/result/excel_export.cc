/*
 * Writes query results into new .xlsx workbooks in the export folder. WriteWorkbook makes a unique
 * file, lets a body fill an ExcelSheet, and then closes or discards the file. ExcelSheet writes
 * row by row from row 3 under a title; when the rows run out it starts a new sheet, repeats the
 * latest caption rows there and reports progress. ExcelWriteTable and ExcelWriteBlock feed the
 * sheet from recordsets, and ExportToExcel and ExportResultToExcel tie both to a result.
 */
#include "result/excel_export.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "common/lists.h"
#include "common/settings.h"
#include "rules/rule_set.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {

std::string& ExportFolderOverride() {
  // The folder stays empty until SetExportFolder sets it; ExportFolder then falls back to the user
  // data folder.
  static std::string folder;
  return folder;
}

// Rows between two progress reports: often enough to answer a cancel at once, rarely enough to
// cost nothing.
constexpr long kProgressStep = 512;

const char* kProgressText = "正在导出到 Excel ...";
const char* kNoProgram = "Office -- Excel 未安装!不能导出到 Excel ";

// A file name made from a window title: separators and characters that file systems refuse
// become "_", so a title never points the file elsewhere.
std::string FileNameOf(const std::string& title) {
  std::string name;
  for (unsigned char c : title) {
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      name += '_';
    else
      name += static_cast<char>(c);
  }
  // After trimming and cutting to a GBK width of 60, a name that is empty or only "." or ".."
  // falls back to "export".
  name = CutToGbkWidth(TrimBlanks(name), 60);
  if (name.empty() || name == "." || name == "..") name = "export";
  if (name[0] == '.') name[0] = '_';
  return name;
}

std::string NewWorkbookPath(const std::string& title) {
  namespace fs = std::filesystem;
  fs::path folder(ExportFolder());
  fs::create_directories(folder);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = FileNameOf(title) + "_" + stamp;
  // The first free name wins: base.xlsx, then base(2).xlsx, then base(3).xlsx. A file of the same
  // name with .part added also counts as taken.
  for (int n = 1;; ++n) {
    fs::path p = folder / (base + (n == 1 ? "" : "(" + std::to_string(n) + ")") + ".xlsx");
    if (!fs::exists(p) && !fs::exists(p.string() + ".part")) return p.string();
  }
}

std::vector<std::string> RowTexts(const db::Recordset& rs) {
  std::vector<std::string> cells(static_cast<size_t>(rs.FieldCount()));
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const db::Value& v = rs.Get(i);
    // Null cells stay empty text.
    if (!v.IsNull()) cells[i] = v.AsText();
  }
  return cells;
}

}  // namespace

std::string ExportFolder() {
  if (!ExportFolderOverride().empty()) return ExportFolderOverride();
  return (std::filesystem::path(UserDataFolderPath()) / "exports").string();
}

void SetExportFolder(const std::string& folder) { ExportFolderOverride() = folder; }

// ------------------------------------------------------------------ ExcelSheet
ExcelSheet::ExcelSheet(Workbook& workbook, forms::Ui* ui, long total_rows)
    : wb_(workbook), ui_(ui), total_(total_rows) {}

void ExcelSheet::Begin(const std::string& title, int columns) {
  title_ = title;
  // A title spans at least one column, even for an empty table.
  title_columns_ = std::max(1, columns);
  NewSheet();
  // The title goes in row 1, and data starts at row 3.
  next_row_ = 3;
}

void ExcelSheet::NewSheet() {
  wb_.AddSheet();
  ++sheets_;
  wb_.WriteTitle(1, 1, title_columns_, title_);
  next_row_ = 3;
  // The caption rows in force head the continuation, unless they would fill the sheet.
  if (sheets_ > 1 && 3 + static_cast<long>(captions_.size()) <= wb_.MaxRows()) {
    for (const auto& row : captions_) {
      for (size_t c = 0; c < row.size(); ++c)
        wb_.WriteBlockCell(next_row_, static_cast<int>(c) + 1, row[c], keep_formats_);
      ++next_row_;
    }
  }
}

long ExcelSheet::WriteRow(const std::vector<std::string>& cells, bool keep_formats, bool caption) {
  // A row written before Begin opens a sheet with an empty title, as wide as that row.
  if (sheets_ == 0) Begin("", static_cast<int>(cells.size()));
  keep_formats_ = keep_formats;
  if (caption) {
    // Consecutive caption rows form one set; the first caption row after a data row replaces the
    // set.
    if (!last_was_caption_) captions_.clear();
    captions_.push_back(cells);
  }
  last_was_caption_ = caption;
  // A row that no longer fits opens a new sheet and is written below the repeated captions.
  if (next_row_ > wb_.MaxRows()) NewSheet();
  for (size_t c = 0; c < cells.size(); ++c)
    wb_.WriteBlockCell(next_row_, static_cast<int>(c) + 1, cells[c], keep_formats);
  // Progress is reported every 512th row. If Progress returns false, the user-interrupt error is
  // thrown, and WriteWorkbook ends on it without a message.
  if (ui_ && ++done_ % kProgressStep == 0 && !ui_->Progress(kProgressText, done_, total_))
    throw Error(kErrUserInterrupt, "ExcelSheet", "导出已取消");
  // Returns the sheet row just written.
  return next_row_++;
}

// ------------------------------------------------------------------ block routines
long ExcelWriteTable(ExcelSheet& sheet, db::Recordset& data, const db::Recordset& header,
                     long start_row, bool keep_formats) {
  sheet.MoveTo(start_row);
  long last = start_row - 1;
  // The header is read from a clone, so the caller's header keeps its position. Data is written
  // from its current row to the end, so callers move it to the first row beforehand.
  db::Recordset h = header.Clone();
  for (h.MoveFirst(); !h.Eof(); h.MoveNext())
    last = sheet.WriteRow(RowTexts(h), keep_formats, true);
  for (; !data.Eof(); data.MoveNext()) last = sheet.WriteRow(RowTexts(data), keep_formats, false);
  return last;
}

long ExcelWriteBlock(ExcelSheet& sheet, db::Recordset& data, long start_row, bool keep_formats,
                     const std::vector<long>* caption_rows) {
  sheet.MoveTo(start_row);
  long last = start_row - 1;
  size_t next_caption = 0;
  for (long k = 0; !data.Eof(); data.MoveNext(), ++k) {
    // caption_rows must hold ascending 0-based data row indexes, and indexes already passed are
    // skipped. For example, {0, 5} marks the first and sixth rows as captions.
    while (caption_rows && next_caption < caption_rows->size() && (*caption_rows)[next_caption] < k)
      ++next_caption;
    bool caption =
        caption_rows && next_caption < caption_rows->size() && (*caption_rows)[next_caption] == k;
    last = sheet.WriteRow(RowTexts(data), keep_formats, caption);
  }
  return last;
}

// ------------------------------------------------------------------ exports
std::string WriteWorkbook(const std::string& title, int columns, long total_rows, forms::Ui& ui,
                          const std::function<void(ExcelSheet&)>& body) {
  forms::PointerGuard pointer(ui, forms::kPointerHourglass);
  std::string path;
  try {
    path = NewWorkbookPath(title);
    std::unique_ptr<Workbook> wb = CreateXlsxWorkbook(path);
    try {
      ExcelSheet sheet(*wb, &ui, total_rows);
      sheet.Begin(title, columns);
      body(sheet);
      wb->Close();
    } catch (...) {
      // The workbook is discarded before the error goes on, so a failure leaves no half-written
      // file.
      wb->Discard();
      throw;
    }
    ui.EndProgress();
  } catch (const Error& e) {
    ui.EndProgress();
    // A cancel ends quietly, and other errors show their description; every failure returns empty
    // text.
    if (e.Number() != kErrUserInterrupt) ui.MsgBox(e.Description());
    return "";
  } catch (const std::exception& e) {
    ui.EndProgress();
    ui.MsgBox(e.what());
    return "";
  }
  // The path is returned even when no program opens it, since the workbook is already saved.
  if (!ui.OpenDocument(path))
    ui.MsgBox(std::string(kNoProgram) + "\n工作簿已保存到: " + path, forms::MsgButtons::Ok,
              forms::MsgIcon::Critical);
  return path;
}

std::string ExportResultToExcel(const db::Recordset& result, const db::Recordset& grid,
                                const db::Recordset& rules, const std::string& title, forms::Ui& ui,
                                const std::vector<long>* caption_rows) {
  (void)rules;  // the caption rows are in the export table already; the title spans the result
  int columns = result.FieldCount();
  db::Recordset data = grid.Clone();
  // The filter is cleared so every row of the grid table is exported, not only the rows it shows.
  data.SetFilter("");
  return WriteWorkbook(title, columns, data.RecordCount(), ui, [&](ExcelSheet& sheet) {
    data.MoveFirst();
    ExcelWriteBlock(sheet, data, 3, false, caption_rows);
  });
}

std::string ExportToExcel(const std::string& title, const db::Recordset& data_in,
                          const db::Recordset* rules, forms::Ui& ui) {
  std::optional<db::Recordset> rule_view;
  // A clone of the rules goes to BuildCaptionRows, so the caller's rules keep their position.
  if (rules) rule_view = rules->Clone();
  std::optional<db::Recordset> header =
      BuildCaptionRows(data_in, rule_view ? &*rule_view : nullptr);
  if (!header) {
    ui.MsgBox("不能生成标题行");
    return "";
  }
  db::Recordset data = data_in.Clone();
  // The title spans as many columns as the caption rows have fields.
  return WriteWorkbook(title, header->FieldCount(), data.RecordCount(), ui, [&](ExcelSheet& sheet) {
    data.MoveFirst();
    ExcelWriteTable(sheet, data, *header, 3, false);
  });
}

}  // namespace talvex
