/*
 * Writes an .xlsx workbook for the Workbook interface through libxlsxwriter in constant-memory
 * mode, first to "<path>.part" and then renamed onto the path by Close. The constructor makes the
 * workbook and its three formats: one title format and two result-block formats, with and without
 * the text number format. Each write checks the sheet and the cell's bounds, then turns the
 * 1-based row and column into libxlsxwriter's 0-based ones. Close and Discard both release the
 * libxlsxwriter workbook, and the destructor calls Discard when neither has been called.
 */
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "result/workbook.h"
#include "util/error.h"

namespace talvex {

namespace {

// Blue thin borders: the nearest workbook form of the export's border (style value 7, colour
// RGB(0,0,255)); a hairline would hardly show on screen.
constexpr lxw_color_t kBorderColour = 0x0000FF;

class XlsxWorkbook : public Workbook {
 public:
  XlsxWorkbook(std::string path, long max_rows)
      : path_(std::move(path)), part_(path_ + ".part"), max_rows_(max_rows) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Zip64 lets the written archive pass the size limits of plain zip, which long results can
    // reach.
    options.use_zip64 = LXW_TRUE;
    wb_ = workbook_new_opt(part_.c_str(), &options);
    if (!wb_) Fail("不能创建工作簿 " + path_);
    title_ = workbook_add_format(wb_);
    format_set_font_size(title_, 18);
    format_set_align(title_, LXW_ALIGN_CENTER);
    format_set_align(title_, LXW_ALIGN_VERTICAL_CENTER);
    // block_[0] has the "@" text format and block_[1] does not, so block_[keep_formats ? 1 : 0]
    // picks the right one.
    for (int keep = 0; keep < 2; ++keep) {
      lxw_format* f = block_[keep] = workbook_add_format(wb_);
      format_set_border(f, LXW_BORDER_THIN);
      format_set_border_color(f, kBorderColour);
      format_set_align(f, LXW_ALIGN_LEFT);
      if (!keep) format_set_num_format(f, "@");
    }
  }
  ~XlsxWorkbook() override {
    if (wb_) Discard();
  }

  void AddSheet() override {
    sheet_ = workbook_add_worksheet(wb_, nullptr);
    if (!sheet_) Fail("不能添加工作表");
  }
  void WriteTitle(int row, int first_col, int last_col, const std::string& text) override {
    Check(row, first_col);
    // A title of one column is written as a plain cell with the title format; wider titles are
    // merged across first_col..last_col.
    lxw_error e =
        last_col > first_col
            ? worksheet_merge_range(sheet_, row - 1, first_col - 1, row - 1, last_col - 1,
                                    text.c_str(), title_)
            : worksheet_write_string(sheet_, row - 1, first_col - 1, text.c_str(), title_);
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
  }
  void WriteBlockCell(long row, int col, const std::string& text, bool keep_formats) override {
    Check(row, col);
    lxw_format* f = block_[keep_formats ? 1 : 0];
    lxw_error e = text.empty() ? worksheet_write_blank(sheet_, row - 1, col - 1, f)
                               : worksheet_write_string(sheet_, row - 1, col - 1, text.c_str(), f);
    if (e != LXW_NO_ERROR) Fail(lxw_strerror(e));
  }
  long MaxRows() const override { return max_rows_; }
  void Close() override {
    // wb_ is cleared before closing, so the destructor does not Discard a workbook that is already
    // closed, whether or not the close succeeded.
    lxw_workbook* wb = wb_;
    wb_ = nullptr;
    lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
      std::remove(part_.c_str());
      Fail("不能写入工作簿 " + path_ + ": " + lxw_strerror(e));
    }
    std::error_code ec;
    std::filesystem::rename(part_, path_, ec);
    if (ec) {
      std::remove(part_.c_str());
      Fail("不能写入工作簿 " + path_ + ": " + ec.message());
    }
  }
  void Discard() override {
    if (wb_) {
      // libxlsxwriter has no way to drop a workbook but writing it: write the temporary file
      // and remove it.
      workbook_close(wb_);
      wb_ = nullptr;
    }
    std::remove(part_.c_str());
  }

 private:
  void Check(long row, int col) const {
    if (!sheet_) Fail("工作表未创建");
    // 16384 is the column count of an .xlsx sheet; rows stop at max_rows_, which tests may set
    // below the sheet's real size.
    if (row < 1 || row > max_rows_ || col < 1 || col > 16384)
      Fail("单元格超出工作表: " + std::to_string(row) + "," + std::to_string(col));
  }
  [[noreturn]] static void Fail(const std::string& what) {
    throw Error(kErrGeneric, "Workbook", what);
  }

  std::string path_, part_;
  long max_rows_;
  lxw_workbook* wb_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* title_ = nullptr;
  lxw_format* block_[2] = {nullptr, nullptr};
};

}  // namespace

std::unique_ptr<Workbook> CreateXlsxWorkbook(const std::string& path, long max_rows) {
  // Any out-of-range limit falls back to a full sheet; for example 0 or 2,000,000 becomes 1048576.
  if (max_rows < 1 || max_rows > kXlsxSheetRows) max_rows = kXlsxSheetRows;
  return std::make_unique<XlsxWorkbook>(path, max_rows);
}

}  // namespace talvex
