// The workbook writer module (libtalvex_xlsx.so): the .xlsx Workbook over libxlsxwriter. The
// library opens it on the first export (result/export/workbook.cc).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "result/export/workbook.h"
#include "result/export/xlsx_module.h"
#include "util/error.h"
#include "util/file_error.h"
#include "util/text.h"

namespace talvex {

namespace {

// Blue thin borders: the nearest workbook form of the export's border (style value 7, colour
// RGB(0,0,255)); a hairline would hardly show on screen.
constexpr lxw_color_t kBorderColour = 0x0000FF;
// Column widths, in characters of the default font: a column is as wide as its widest cell plus
// a margin, never so narrow that its few characters are lost nor so wide that one long remark
// shrinks the whole print.
constexpr double kWidthMargin = 2;
constexpr double kMinWidth = 4;
constexpr double kMaxWidth = 60;
// The most characters a cell holds.
constexpr size_t kMaxCellChars = 32767;
constexpr uint8_t kPaperA4 = 9;

[[noreturn]] void Fail(const std::string& what) { throw Error(kErrGeneric, "Workbook", what); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether the open file `fd` is the file `path` names (not a file put there since).
bool SameFile(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Text as a sheet may hold it: well-formed UTF-8 without the two code points that XML refuses
// (U+FFFE, U+FFFF; control characters libxlsxwriter escapes itself), at most kMaxCellChars
// characters. Returns nullptr when `text` is fine as it is, else fills `fixed`.
const std::string* SheetText(const std::string& text, std::string& fixed) {
  bool valid = IsValidUtf8(text);
  bool xml = text.find("\xEF\xBF\xBE") == std::string::npos &&
             text.find("\xEF\xBF\xBF") == std::string::npos;
  if (valid && xml && text.size() <= kMaxCellChars) return &text;
  fixed = valid ? text : ToValidUtf8(text);
  if (!xml) {
    fixed = ReplaceAll(fixed, "\xEF\xBF\xBE", "\xEF\xBF\xBD");
    fixed = ReplaceAll(fixed, "\xEF\xBF\xBF", "\xEF\xBF\xBD");
  }
  if (fixed.size() > kMaxCellChars) {
    size_t chars = 0, at = 0;
    while (at < fixed.size() && chars < kMaxCellChars)
      at += Utf8CharLength(fixed.substr(at)), ++chars;
    fixed.resize(at);
  }
  return &fixed;
}

// The error of a failed system call on `path`, for the user.
[[noreturn]] void FailFile(const std::string& what, const std::string& path, int err) {
  Fail(what + " " + path + "：" + DescribeFileError(err));
}

class XlsxWorkbook : public Workbook {
 public:
  XlsxWorkbook(const std::string& path, long max_rows) : max_rows_(max_rows) {
    namespace fs = std::filesystem;
    fs::path p(path);
    folder_ = p.parent_path().string();
    stem_ = p.stem().string();
    extension_ = p.extension().string();
    Reserve();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    wb_ = workbook_new_opt(part_.c_str(), &options);
    if (!wb_) {
      RemovePart();
      Fail("不能创建工作簿 " + path_);
    }
    title_ = workbook_add_format(wb_);
    format_set_font_size(title_, 18);
    format_set_align(title_, LXW_ALIGN_CENTER);
    format_set_align(title_, LXW_ALIGN_VERTICAL_CENTER);
    for (int keep = 0; keep < 2; ++keep) {
      lxw_format* f = block_[keep] = BorderedFormat();
      format_set_align(f, LXW_ALIGN_LEFT);
      if (!keep) format_set_num_format(f, "@");
    }
    for (int d = 0; d <= kMaxNumberDecimals; ++d) {
      lxw_format* f = number_[d] = BorderedFormat();
      format_set_align(f, LXW_ALIGN_RIGHT);
      format_set_num_format(f, d ? ("0." + std::string(d, '0')).c_str() : "0");
    }
    const char* date_looks[] = {"yyyy-mm-dd", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss"};
    for (int k = 0; k < 3; ++k) {
      lxw_format* f = date_[k] = BorderedFormat();
      format_set_align(f, LXW_ALIGN_LEFT);
      format_set_num_format(f, date_looks[k]);
    }
  }
  ~XlsxWorkbook() override {
    if (wb_ || fd_ >= 0) Discard();
  }

  void AddSheet() override {
    FinishSheet();
    sheet_ = workbook_add_worksheet(wb_, nullptr);
    if (!sheet_) Fail("不能添加工作表");
    worksheet_set_landscape(sheet_);
    worksheet_set_paper(sheet_, kPaperA4);
    worksheet_fit_to_pages(sheet_, 1, 0);
    widths_.clear();
    title_last_ = 0;
  }
  void WriteTitle(int row, int first_col, int last_col, const std::string& text) override {
    Check(row, first_col);
    std::string fixed;
    const char* t = SheetText(text, fixed)->c_str();
    lxw_error e = last_col > first_col
                      ? worksheet_merge_range(sheet_, row - 1, first_col - 1, row - 1, last_col - 1,
                                              t, title_)
                      : worksheet_write_string(sheet_, row - 1, first_col - 1, t, title_);
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
    title_last_ = std::max(title_last_, last_col);
  }
  void WriteBlockCell(long row, int col, const std::string& text, bool keep_formats) override {
    Check(row, col);
    lxw_format* f = block_[keep_formats ? 1 : 0];
    std::string fixed;
    const std::string& t = *SheetText(text, fixed);
    lxw_error e = t.empty() ? worksheet_write_blank(sheet_, row - 1, col - 1, f)
                            : worksheet_write_string(sheet_, row - 1, col - 1, t.c_str(), f);
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
    Fit(col, t, false);
  }
  void WriteBlockNumber(long row, int col, double value, int decimals) override {
    Check(row, col);
    if (!std::isfinite(value)) Fail("不是有限的数: 单元格 " + Cell(row, col));
    decimals = std::clamp(decimals, 0, kMaxNumberDecimals);
    lxw_error e = worksheet_write_number(sheet_, row - 1, col - 1, value, number_[decimals]);
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
    char shown[64];
    int n = std::snprintf(shown, sizeof shown, "%.*f", decimals, value);
    Fit(col, std::string_view(shown, n > 0 ? std::min<size_t>(n, sizeof shown - 1) : 0), true);
  }
  void WriteBlockDate(long row, int col, const SheetDate& d, DateLook look) override {
    Check(row, col);
    char shown[32];
    int n = std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month,
                          d.day, d.hour, d.minute, d.second);
    const int k = static_cast<int>(look);
    const size_t length = k == 0 ? 10 : k == 1 ? 16 : 19;
    std::string_view text(shown, n > 0 ? std::min<size_t>(length, n) : 0);
    lxw_error e;
    if (d.year < 1900 || d.year > 9999) {
      // Before the sheet's first day: the text, as the grid shows it.
      e = worksheet_write_string(sheet_, row - 1, col - 1, std::string(text).c_str(), block_[0]);
    } else {
      lxw_datetime when{d.year, d.month, d.day, d.hour, d.minute, static_cast<double>(d.second)};
      e = worksheet_write_datetime(sheet_, row - 1, col - 1, &when, date_[k]);
    }
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
    Fit(col, text, true);
  }
  void SetHeadingRows(long first, long last) override {
    Check(first, 1);
    Check(last, 1);
    lxw_error e = worksheet_repeat_rows(sheet_, first - 1, last - 1);
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
    worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(last), 0);
  }
  long MaxRows() const override { return max_rows_; }
  void Close() override {
    FinishSheet();
    lxw_workbook* wb = wb_;
    wb_ = nullptr;
    errno = 0;
    lxw_error e = workbook_close(wb);
    int err = errno;
    if (e != LXW_NO_ERROR) {
      RemovePart();
      // libxlsxwriter leaves the reason of a failed write in errno.
      if (err != 0) FailFile("不能写入工作簿", path_, err);
      Fail("不能写入工作簿 " + path_ + "：" + lxw_strerror(e));
    }
    Publish();
  }
  void Discard() override {
    if (wb_) {
      // libxlsxwriter has no way to drop a workbook but writing it: write the temporary file
      // and remove it.
      workbook_close(wb_);
      wb_ = nullptr;
    }
    RemovePart();
  }
  const std::string& Path() const override { return path_; }

 private:
  lxw_format* BorderedFormat() {
    lxw_format* f = workbook_add_format(wb_);
    format_set_border(f, LXW_BORDER_THIN);
    format_set_border_color(f, kBorderColour);
    return f;
  }
  std::string Candidate(int n) const {
    std::string name = stem_ + (n == 1 ? "" : "(" + std::to_string(n) + ")") + extension_;
    return (std::filesystem::path(folder_) / name).string();
  }
  // Takes the first free name: neither the workbook nor its part file exists, and the part file
  // is created here exclusively (never through a link) and locked.
  void Reserve() {
    for (int n = 1; n <= 9999; ++n) {
      std::string name = Candidate(n);
      if (Exists(name)) continue;
      std::string part = name + kWorkbookPartSuffix;
      int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        FailFile("不能创建工作簿", name, errno);
      }
      // A file system without locks still writes; only its part files are never cleared.
      if (::flock(fd, LOCK_EX) == 0 && !SameFile(fd, part)) {
        ::close(fd);  // cleared away just before it was locked: take another name
        continue;
      }
      number_taken_ = n;
      path_ = name;
      part_ = part;
      fd_ = fd;
      return;
    }
    Fail("不能创建工作簿 " + Candidate(1) + "：同名的文件太多");
  }
  // Gives the written part file its name: the reserved one, or the next free one if a file of
  // that name has appeared meanwhile. Never replaces a file.
  void Publish() {
    for (int n = number_taken_; n <= 9999; ++n) {
      std::string name = Candidate(n);
      if (n != number_taken_ && (Exists(name) || Exists(name + kWorkbookPartSuffix))) continue;
      int err = 0;
      if (::renameat2(AT_FDCWD, part_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        err = 0;
      else
        err = errno;
      if (err == EINVAL || err == ENOSYS) {
        // A file system without a non-replacing rename: a hard link never replaces either.
        err = ::link(part_.c_str(), name.c_str()) == 0 ? 0 : errno;
        if (!err) ::unlink(part_.c_str());
      }
      if (err == EEXIST) continue;
      if (err) {
        RemovePart();
        FailFile("不能写入工作簿", name, err);
      }
      path_ = name;
      ::close(fd_);
      fd_ = -1;
      return;
    }
    RemovePart();
    Fail("不能写入工作簿 " + path_ + "：同名的文件太多");
  }
  void RemovePart() {
    if (fd_ < 0) return;
    if (SameFile(fd_, part_)) ::unlink(part_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
  void Fit(int col, std::string_view shown, bool ascii) {
    size_t c = static_cast<size_t>(col - 1);
    if (widths_.size() <= c) widths_.resize(c + 1, 0);
    // A text is never narrower than it is long in bytes: most cells need no count at all.
    if (static_cast<double>(shown.size()) <= widths_[c]) return;
    double w = ascii ? static_cast<double>(shown.size()) : static_cast<double>(GbkByteWidth(shown));
    widths_[c] = std::max(widths_[c], w);
  }
  // Sets the widths of the sheet's columns, and hides the columns that only the title spans.
  void FinishSheet() {
    if (!sheet_) return;
    for (size_t c = 0; c < widths_.size(); ++c)
      worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           std::clamp(widths_[c] + kWidthMargin, kMinWidth, kMaxWidth), nullptr);
    int block_last = static_cast<int>(widths_.size());
    if (block_last > 0 && title_last_ > block_last) {
      lxw_row_col_options hidden{};
      hidden.hidden = 1;
      worksheet_set_column_opt(sheet_, static_cast<lxw_col_t>(block_last),
                               static_cast<lxw_col_t>(title_last_ - 1), LXW_DEF_COL_WIDTH, nullptr,
                               &hidden);
    }
    sheet_ = nullptr;
  }
  static std::string Cell(long row, int col) {
    return std::to_string(row) + "," + std::to_string(col);
  }
  void Check(long row, int col) const {
    if (!sheet_) Fail("工作表未创建");
    if (row < 1 || row > max_rows_ || col < 1 || col > 16384)
      Fail("单元格超出工作表: " + Cell(row, col));
  }

  std::string folder_, stem_, extension_;
  std::string path_, part_;
  int number_taken_ = 1;
  int fd_ = -1;  // the part file, locked while the workbook lives
  long max_rows_;
  lxw_workbook* wb_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* title_ = nullptr;
  lxw_format* block_[2] = {nullptr, nullptr};
  lxw_format* number_[kMaxNumberDecimals + 1] = {};
  lxw_format* date_[3] = {};    // by DateLook
  std::vector<double> widths_;  // widest shown text of each block column of the sheet
  int title_last_ = 0;          // the last column a title of the sheet spans
};

}  // namespace

}  // namespace talvex

// The module's entry point (result/export/xlsx_module.h).
extern "C" __attribute__((visibility("default"))) talvex::Workbook* talvex_xlsx_workbook_v1(
    const std::string& path, long max_rows) {
  static_assert(std::is_same_v<decltype(&talvex_xlsx_workbook_v1), talvex::XlsxModuleEntry>);
  return new talvex::XlsxWorkbook(path, max_rows);
}
