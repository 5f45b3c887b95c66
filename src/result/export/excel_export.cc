#include "result/export/excel_export.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/lists.h"
#include "common/settings.h"
#include "result/cell_format.h"
#include "result/export/csv_export.h"
#include "rules/rule_set.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/file_error.h"
#include "util/text.h"

namespace talvex {

static_assert(kMaxNumberDecimals == kMaxDecimals, "a sheet shows the decimals the grid shows");

namespace {

std::string& ExportFolderOverride() {
  static std::string folder;
  return folder;
}

// Rows between two progress reports: often enough to answer a cancel at once, rarely enough to
// cost nothing.
constexpr long kProgressStep = 512;

const char* kProgressText = "正在导出到 Excel ...";
const char* kNoProgram = "没有找到可以打开工作簿的程序。";

// A file name made from a window title: separators and characters that file systems refuse
// become "_", so a title never points the file elsewhere.
std::string FileNameOf(const std::string& title) {
  std::string name;
  for (unsigned char c : ToValidUtf8(title)) {
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      name += '_';
    else
      name += static_cast<char>(c);
  }
  name = CutToGbkWidth(TrimBlanks(name), 60);
  if (name.empty() || name == "." || name == "..") name = "export";
  if (name[0] == '.') name[0] = '_';
  return name;
}

// The workbook's name: the title and the moment; the workbook takes the next free name when
// another export of the same second has it.
std::string NewWorkbookPath(const std::string& title) {
  namespace fs = std::filesystem;
  fs::path folder(ExportFolder());
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec)
    throw Error(kErrGeneric, "ExportFolder",
                "不能创建导出文件夹 " + folder.string() + "：" + DescribeFileError(ec.value()));
  return (folder / (FileNameOf(title) + "_" + DateTime::Now().FormatStamp() + ".xlsx")).string();
}

// The number a cell text of a number column holds: the whole text, a finite number.
std::optional<double> NumberOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;
  double d = 0;
  auto [ptr, ec] = std::from_chars(begin, end, d);
  if (ec != std::errc() || ptr != end || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::vector<std::string> RowTexts(const db::Recordset& rs) {
  std::vector<std::string> cells(static_cast<size_t>(rs.FieldCount()));
  for (int i = 0; i < rs.FieldCount(); ++i) {
    const db::Value& v = rs.Get(i);
    if (!v.IsNull()) cells[i] = v.AsText();
  }
  return cells;
}

}  // namespace

namespace {
// The desktop's documents folder as xdg-user-dir finds it: XDG_DOCUMENTS_DIR of the user-dirs
// file ("$HOME/..." or an absolute path), else of the environment; empty when it names none, the
// home folder itself (xdg-user-dir's answer for a folder it does not know), or no folder.
std::string DocumentsFolder() {
  namespace fs = std::filesystem;
  const char* home_env = std::getenv("HOME");
  const std::string home = home_env ? home_env : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path dirs = config && *config ? fs::path(config) : fs::path(home) / ".config";
  std::string value;
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR")) value = env;
  std::ifstream file(dirs / "user-dirs.dirs");
  for (std::string line; std::getline(file, line);) {
    std::string_view l = TrimBlanks(line);
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    if (l.substr(0, kKey.size()) != kKey) continue;
    l.remove_prefix(kKey.size());
    if (l.size() >= 2 && l.front() == '"' && l.back() == '"') l = l.substr(1, l.size() - 2);
    value = std::string(l);
  }
  if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
  if (value.empty() || value[0] != '/') return "";
  std::error_code ec;
  fs::path folder = fs::path(value).lexically_normal();
  if (!home.empty() && fs::equivalent(folder, fs::path(home), ec)) return "";
  if (!fs::is_directory(folder, ec)) return "";
  return folder.string();
}
}  // namespace

std::string ExportFolder() {
  if (!ExportFolderOverride().empty()) return ExportFolderOverride();
  std::string documents = DocumentsFolder();
  if (!documents.empty()) return (std::filesystem::path(documents) / "talvex63").string();
  return (std::filesystem::path(UserDataFolderPath()) / "exports").string();
}

void SetExportFolder(const std::string& folder) { ExportFolderOverride() = folder; }

std::vector<bool> NumericFields(const db::Recordset& data) {
  std::vector<bool> numeric(static_cast<size_t>(data.FieldCount()));
  for (int i = 0; i < data.FieldCount(); ++i) numeric[i] = db::IsNumericType(data.Field(i).type);
  return numeric;
}

std::optional<DateLook> DateLookOf(const db::Recordset& data, int field) {
  if (field < 0 || field >= data.FieldCount() || !db::IsDateType(data.Field(field).type))
    return std::nullopt;
  switch (ColumnFormatOf(data.Clone(), field).kind) {
    case CellFormat::Kind::DateMinutes:
      return DateLook::Minutes;
    case CellFormat::Kind::DateSeconds:
      return DateLook::Seconds;
    default:
      return DateLook::Date;
  }
}

namespace {
// The formats of a recordset's columns: its numbers (NumberColumnFormats) and its dates.
std::vector<ColumnFormat> ColumnFormatsOf(const db::Recordset& data,
                                          const std::vector<bool>& numeric,
                                          const std::vector<long>* caption_rows) {
  std::vector<ColumnFormat> formats = NumberColumnFormats(data, numeric, caption_rows);
  for (size_t c = 0; c < formats.size(); ++c)
    if (!formats[c].number) formats[c].date = DateLookOf(data, static_cast<int>(c));
  return formats;
}

// Counts a data cell of a number column: the decimals the grid shows its number with.
void CountDecimals(ColumnFormat& format, std::optional<double> number) {
  if (number) format.decimals = std::max(format.decimals, DecimalsOf(*number));
}
}  // namespace

std::vector<ColumnFormat> NumberColumnFormats(const db::Recordset& data,
                                              const std::vector<bool>& numeric,
                                              const std::vector<long>* caption_rows) {
  std::vector<ColumnFormat> formats(numeric.size());
  std::vector<int> columns;
  for (size_t c = 0; c < numeric.size() && c < static_cast<size_t>(data.FieldCount()); ++c)
    if (numeric[c]) {
      formats[c].number = true;
      columns.push_back(static_cast<int>(c));
    }
  if (columns.empty()) return formats;
  db::Recordset rows = data.Clone();
  size_t next_caption = 0;
  long k = 0;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext(), ++k) {
    while (caption_rows && next_caption < caption_rows->size() && (*caption_rows)[next_caption] < k)
      ++next_caption;
    if (caption_rows && next_caption < caption_rows->size() && (*caption_rows)[next_caption] == k)
      continue;
    for (int c : columns) {
      if (formats[c].decimals == kMaxNumberDecimals) continue;
      const db::Value& v = rows.Get(c);
      if (v.kind() == db::Value::Kind::Integer || v.IsNull()) continue;
      // The decimals the grid shows the value with (the export table holds the value's text).
      CountDecimals(formats[c],
                    v.IsNumber() ? std::optional<double>(v.AsDouble()) : NumberOf(v.AsText()));
    }
  }
  return formats;
}

// ------------------------------------------------------------------ ExcelSheet
ExcelSheet::ExcelSheet(Workbook& workbook, forms::Ui* ui, long total_rows)
    : wb_(workbook), ui_(ui), total_(total_rows) {}

void ExcelSheet::Begin(const std::string& title, int columns) {
  title_ = title;
  title_columns_ = std::max(1, columns);
  NewSheet(false);
  next_row_ = 3;
}

void ExcelSheet::NewSheet(bool repeat_captions) {
  wb_.AddSheet();
  ++sheets_;
  wb_.WriteTitle(1, 1, title_columns_, title_);
  next_row_ = 3;
  sheet_first_row_ = 0;
  sheet_has_data_ = false;
  // The caption rows in force head the continuation, unless they would fill the sheet.
  if (repeat_captions && sheets_ > 1 && !captions_.empty() &&
      3 + static_cast<long>(captions_.size()) <= wb_.MaxRows()) {
    for (const auto& row : captions_) {
      for (size_t c = 0; c < row.size(); ++c)
        wb_.WriteBlockCell(next_row_, static_cast<int>(c) + 1, row[c], keep_formats_);
      ++next_row_;
    }
    sheet_first_row_ = 3;
    wb_.SetHeadingRows(3, next_row_ - 1);
  }
}

long ExcelSheet::WriteRow(const std::vector<std::string>& cells, bool keep_formats, bool caption) {
  if (sheets_ == 0) Begin("", static_cast<int>(cells.size()));
  keep_formats_ = keep_formats;
  // A new run of caption rows replaces the one in force; when it opens a sheet, the sheet
  // repeats nothing of the group before.
  bool new_run = caption && !last_was_caption_;
  if (next_row_ > wb_.MaxRows()) NewSheet(!new_run);
  if (caption) {
    if (new_run) captions_.clear();
    captions_.push_back(cells);
  }
  last_was_caption_ = caption;
  if (!sheet_first_row_) sheet_first_row_ = next_row_;
  if (caption) wb_.CaptionRow(next_row_);
  for (size_t c = 0; c < cells.size(); ++c) {
    int col = static_cast<int>(c) + 1;
    if (!caption && c < formats_.size() && formats_[c].number)
      if (std::optional<double> n = NumberOf(cells[c])) {
        wb_.WriteBlockNumber(next_row_, col, *n, formats_[c].decimals);
        continue;
      }
    if (!caption && c < formats_.size() && formats_[c].date && !cells[c].empty())
      if (std::optional<DateTime> d = DateTime::Parse(TrimBlanks(cells[c]))) {
        wb_.WriteBlockDate(next_row_, col,
                           {d->year, d->month, d->day, d->hour, d->minute, d->second},
                           *formats_[c].date);
        continue;
      }
    wb_.WriteBlockCell(next_row_, col, cells[c], keep_formats);
  }
  // The caption rows at the top of the sheet head it: printed on every page, frozen in view.
  if (!caption)
    sheet_has_data_ = true;
  else if (!sheet_has_data_)
    wb_.SetHeadingRows(sheet_first_row_, next_row_);
  if (ui_ && ++done_ % kProgressStep == 0 && !ui_->Progress(kProgressText, done_, total_))
    throw Error(kErrUserInterrupt, "ExcelSheet", "导出已取消");
  return next_row_++;
}

// ------------------------------------------------------------------ block routines
long ExcelWriteTable(ExcelSheet& sheet, db::Recordset& data, const db::Recordset& header,
                     long start_row, bool keep_formats) {
  sheet.MoveTo(start_row);
  sheet.SetColumnFormats(ColumnFormatsOf(data, NumericFields(data), nullptr));
  long last = start_row - 1;
  db::Recordset h = header.Clone();
  for (h.MoveFirst(); !h.Eof(); h.MoveNext())
    last = sheet.WriteRow(RowTexts(h), keep_formats, true);
  for (; !data.Eof(); data.MoveNext()) last = sheet.WriteRow(RowTexts(data), keep_formats, false);
  return last;
}

long ExcelWriteBlock(ExcelSheet& sheet, db::Recordset& data, long start_row, bool keep_formats,
                     const std::vector<long>* caption_rows,
                     const std::vector<ColumnFormat>* columns) {
  sheet.MoveTo(start_row);
  if (columns) {
    std::vector<bool> numeric;
    for (const ColumnFormat& f : *columns) numeric.push_back(f.number);
    std::vector<ColumnFormat> formats = NumberColumnFormats(data, numeric, caption_rows);
    for (size_t c = 0; c < formats.size(); ++c) formats[c].date = (*columns)[c].date;
    sheet.SetColumnFormats(std::move(formats));
  } else {
    sheet.SetColumnFormats(ColumnFormatsOf(data, NumericFields(data), caption_rows));
  }
  long last = start_row - 1;
  size_t next_caption = 0;
  for (long k = 0; !data.Eof(); data.MoveNext(), ++k) {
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
  // A file named by the caller (a report) instead of a new workbook in the export folder.
  const std::string target = ui.TakeExportFile();
  try {
    path = target.empty() ? NewWorkbookPath(title) : target;
    if (target.empty()) ClearStaleWorkbookParts(ExportFolder());
    std::unique_ptr<Workbook> wb =
        IsCsvPath(path) ? CreateCsvWorkbook(path) : CreateXlsxWorkbook(path);
    try {
      ExcelSheet sheet(*wb, &ui, total_rows);
      sheet.Begin(title, columns);
      body(sheet);
      wb->Close();
      path = wb->Path();
    } catch (...) {
      wb->Discard();
      throw;
    }
    ui.EndProgress();
  } catch (const Error& e) {
    ui.EndProgress();
    if (e.Number() != kErrUserInterrupt) ui.MsgBox(e.Description());
    return "";
  } catch (const std::exception& e) {
    ui.EndProgress();
    ui.MsgBox(e.what());
    return "";
  }
  if (!target.empty()) return path;
  // The export has succeeded either way: without a program to open it, the user is told where
  // the workbook is.
  if (!ui.OpenDocument(path))
    ui.ShowSavedFile(std::string(kNoProgram) + "\n工作簿已保存到: ", path);
  return path;
}

std::string ExportBlockToExcel(const std::string& title, int title_columns,
                               const std::vector<ColumnFormat>& columns,
                               const std::function<void(const BlockRowFn&)>& rows, forms::Ui& ui) {
  return WriteWorkbook(title, title_columns, 0, ui, [&](ExcelSheet& sheet) {
    // First the rows' number and the number columns' decimals, then the rows.
    std::vector<ColumnFormat> formats = columns;
    for (ColumnFormat& f : formats) f.decimals = 0;
    long total = 0;
    rows([&](const std::vector<std::string>& cells, bool caption) {
      ++total;
      if (caption) return;
      for (size_t c = 0; c < cells.size() && c < formats.size(); ++c)
        if (formats[c].number && formats[c].decimals < kMaxNumberDecimals)
          CountDecimals(formats[c], NumberOf(cells[c]));
    });
    sheet.SetTotalRows(total);
    sheet.SetColumnFormats(std::move(formats));
    sheet.MoveTo(3);
    rows([&](const std::vector<std::string>& cells, bool caption) {
      sheet.WriteRow(cells, false, caption);
    });
  });
}

std::string ExportToExcel(const std::string& title, const db::Recordset& data_in,
                          const db::Recordset* rules, forms::Ui& ui) {
  std::optional<db::Recordset> rule_view;
  if (rules) rule_view = rules->Clone();
  std::optional<db::Recordset> header =
      BuildCaptionRows(data_in, rule_view ? &*rule_view : nullptr);
  if (!header) {
    ui.MsgBox("不能生成标题行");
    return "";
  }
  db::Recordset data = data_in.Clone();
  return WriteWorkbook(title, header->FieldCount(), data.RecordCount(), ui, [&](ExcelSheet& sheet) {
    data.MoveFirst();
    ExcelWriteTable(sheet, data, *header, 3, false);
  });
}

}  // namespace talvex
