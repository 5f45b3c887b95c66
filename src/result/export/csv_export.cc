/*
 * Writes a result as comma-separated text through the Workbook interface that the export routines
 * also use for workbooks. Each cell call goes to Cell, which gathers one row's fields by column,
 * and EndRow writes that row as a line when a different row begins or Close runs. Texts pass
 * through CsvField and numbers through CsvNumber, and the calls that lay out a sheet do nothing.
 * The constructor opens the ".part" file, Close renames it over the path, and Discard, or the
 * destructor when neither ran, removes it.
 */
#include "result/export/csv_export.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "util/error.h"
#include "util/file_error.h"
#include "util/text.h"

namespace talvex {

bool IsCsvPath(std::string_view path) {
  return path.size() >= 4 && EqualsNoCase(path.substr(path.size() - 4), ".csv");
}

std::string CsvField(std::string_view text) {
  std::string valid = ToValidUtf8(text);
  // A field with no comma, quote, CR or LF is returned as it is. Otherwise the whole field is
  // quoted and each quote doubled, so a"b becomes "a""b".
  if (valid.find_first_of(",\"\r\n") == std::string::npos) return valid;
  std::string quoted = "\"";
  for (char c : valid) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvNumber(double value, int decimals) {
  char buf[400];
  if (value == 0) value = 0;  // no "-0"
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                 std::clamp(decimals, 0, kMaxNumberDecimals));
  // When to_chars fails, std::to_string gives the text instead.
  if (ec != std::errc()) return std::to_string(value);
  std::string text(buf, end);
  // A value that rounds to zero at the shown decimals is no negative number either.
  if (text.starts_with("-") && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

namespace {

class CsvWorkbook : public Workbook {
 public:
  explicit CsvWorkbook(std::string path) : path_(std::move(path)), part_(path_ + ".part") {
    file_ = std::fopen(part_.c_str(), "wb");
    if (!file_) Fail(errno);
    Put("\xEF\xBB\xBF");
  }
  ~CsvWorkbook() override {
    // Runs when an exception ends the export before Close, so no part file stays behind.
    if (file_) Discard();
  }

  void AddSheet() override {}
  void WriteTitle(int, int, int, const std::string&) override {}
  void CaptionRow(long row) override {
    // The post-increment keeps the first caption row. Each later caption row marks its row as
    // skipped, and Cell drops its fields.
    if (captions_seen_++ > 0) skipped_row_ = row;
  }
  void WriteBlockCell(long row, int col, const std::string& text, bool) override {
    Cell(row, col, CsvField(text));
  }
  void WriteBlockNumber(long row, int col, double value, int decimals) override {
    if (!std::isfinite(value))
      throw Error(kErrGeneric, "CsvWorkbook", "不能写入不是有限数的数值。");
    Cell(row, col, CsvNumber(value, decimals));
  }
  // As the grid shows it (ISO order), which a spreadsheet reads as a date in any locale.
  void WriteBlockDate(long row, int col, const SheetDate& d, DateLook look) override {
    char text[32];
    // n is the length of the date text, so the time is appended right after it.
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    if (look == DateLook::Minutes)
      std::snprintf(text + n, sizeof text - n, " %02d:%02d", d.hour, d.minute);
    else if (look == DateLook::Seconds)
      std::snprintf(text + n, sizeof text - n, " %02d:%02d:%02d", d.hour, d.minute, d.second);
    Cell(row, col, text);
  }
  void SetHeadingRows(long, long) override {}
  // With no limit, ExcelSheet never starts a second sheet.
  long MaxRows() const override { return LONG_MAX; }
  void Close() override {
    if (!file_) throw Error(kErrGeneric, "CsvWorkbook", "文件已关闭：" + path_);
    EndRow();
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    // errno is saved before fclose can change it.
    int err = errno;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // The rename happens only after a clean close. On any failure the part file is removed and the
    // saved or rename error is reported.
    if (!ok || std::rename(part_.c_str(), path_.c_str()) != 0) {
      if (ok) err = errno;
      std::remove(part_.c_str());
      Fail(err);
    }
  }
  void Discard() override {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::remove(part_.c_str());
  }
  const std::string& Path() const override { return path_; }

 private:
  [[noreturn]] void Fail(int err) const {
    throw Error(kErrGeneric, "CsvWorkbook",
                "不能写入文件 " + path_ + "：" + DescribeFileError(err));
  }
  void Put(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
  }
  void Cell(long row, int col, std::string field) {
    // A row's cells must come one after another, because a change of row number writes the row
    // gathered so far.
    if (row != row_) {
      EndRow();
      row_ = row;
    }
    if (row == skipped_row_) return;
    if (col < 1) return;
    // Columns are 1-based, and skipped columns become empty fields, so writing only column 3 gives
    // ",,x".
    if (static_cast<size_t>(col) > cells_.size()) cells_.resize(static_cast<size_t>(col));
    cells_[static_cast<size_t>(col) - 1] = std::move(field);
  }
  // Writes the row gathered so far: every line as wide as the first.
  void EndRow() {
    if (row_ == 0 || cells_.empty()) return;
    // The first line written fixes the width. Shorter rows are padded with empty fields, and wider
    // rows are not cut.
    if (columns_ == 0) columns_ = cells_.size();
    if (cells_.size() < columns_) cells_.resize(columns_);
    std::string line;
    for (size_t c = 0; c < cells_.size(); ++c) line += (c ? "," : "") + cells_[c];
    line += "\r\n";
    Put(line);
    cells_.clear();
  }

  std::string path_, part_;
  std::FILE* file_ = nullptr;
  long row_ = 0, skipped_row_ = 0;
  int captions_seen_ = 0;
  size_t columns_ = 0;
  std::vector<std::string> cells_;
};

}  // namespace

std::unique_ptr<Workbook> CreateCsvWorkbook(const std::string& path) {
  return std::make_unique<CsvWorkbook>(path);
}

}  // namespace talvex
