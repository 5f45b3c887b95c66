#pragma once
// The one place that writes spreadsheet files. The export routines speak to a Workbook; the .xlsx
// implementation streams every row to disk as it is written (libxlsxwriter's constant-memory
// mode), so memory stays flat however long the result is. Rows of a sheet must therefore be
// written top to bottom, and the cells of a row left to right.
//
// Every sheet is set up for paper: landscape A4, one page wide (as many pages long as it takes),
// its heading rows printed on every page; its columns are as wide as their block cells need (a
// character outside ASCII counts two), within bounds; the columns that only a title spans are
// hidden, so that a title wider than the block widens neither the sheet nor the print. Texts
// are written as well-formed UTF-8: an ill-formed part becomes U+FFFD.
//
// Rows and columns count from 1, as the spreadsheet counts. Raises talvex::Error when a cell is
// out of order or out of the sheet, or when the file cannot be written (the reason in Chinese,
// then the system's text).
#include <memory>
#include <string>

namespace talvex {

// Rows of one sheet of an .xlsx workbook.
inline constexpr long kXlsxSheetRows = 1048576;
// Decimals a number cell shows at most.
inline constexpr int kMaxNumberDecimals = 6;

// How a date cell shows its date: the date alone, or with the time to the minute or the second
// ("yyyy-mm-dd", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss"), as the grid shows the column.
enum class DateLook { Date, Minutes, Seconds };
struct SheetDate {
  int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Workbook {
 public:
  virtual ~Workbook() = default;
  // Starts the next sheet ("Sheet1", "Sheet2", ...); all writing goes to it from now on.
  virtual void AddSheet() = 0;
  // Row `row` merged over columns first..last, holding `text` in font size 18, centred both ways.
  virtual void WriteTitle(int row, int first_col, int last_col, const std::string& text) = 0;
  // A cell of a result block: bordered (thin, blue), left-aligned and, unless keep_formats, in the
  // text number format "@" so that a value stays the text it is (leading zeros kept). An empty
  // text gives a bordered blank cell.
  virtual void WriteBlockCell(long row, int col, const std::string& text, bool keep_formats) = 0;
  // A number cell of a result block: bordered as the text cells, right-aligned as numbers are in
  // the grid, shown with `decimals` decimals (0 to kMaxNumberDecimals; "0", "0.00", ...). A value
  // that is not finite is refused.
  virtual void WriteBlockNumber(long row, int col, double value, int decimals) = 0;
  // A date cell of a result block: bordered and left-aligned as the text cells, a date of the
  // sheet (so a spreadsheet sorts and filters it as a date) shown in `look`. A date the sheet
  // cannot hold (before 1900) is written as its text.
  virtual void WriteBlockDate(long row, int col, const SheetDate& date, DateLook look) = 0;
  // Rows first..last of the current sheet head it: they are printed at the top of every page and
  // the sheet is frozen below them. A later call replaces an earlier one.
  virtual void SetHeadingRows(long first, long last) = 0;
  // Row `row`, whose cells come next, is a caption row of the block (the export tells the
  // workbook so before it writes the row's cells). The .xlsx workbook writes it as any block row.
  virtual void CaptionRow(long row) { (void)row; }
  // The last row a sheet holds.
  virtual long MaxRows() const = 0;
  // Writes the whole file; nothing of the workbook may be written afterwards.
  virtual void Close() = 0;
  // Gives the work up: nothing is left of it (an earlier file is not touched).
  virtual void Discard() = 0;
  // Where the workbook is written; after Close, where it was kept.
  virtual const std::string& Path() const = 0;
};

// An .xlsx workbook that appears only when Close succeeds, under the name asked for or, when that
// is taken, the next free one ("name(2).xlsx", "name(3).xlsx", ...): it never replaces a file.
// While it is written it is "<name>.xlsx.part" beside it, created exclusively (two workbooks
// written at once never share a name) and locked for as long as the workbook lives, so that
// ClearStaleWorkbookParts can tell a part file in use from one that a killed program left.
// `max_rows` below kXlsxSheetRows makes sheets shorter (for tests of results that go on to
// further sheets). The .xlsx writer is a module of its own beside the library (libtalvex_xlsx.so
// in LIBDIR/talvex63/, see xlsx_module.h), opened by the first call, so that a program that
// writes no workbook never loads it nor libxlsxwriter; when it cannot be opened, raises
// talvex::Error "无法加载 Excel 导出模块：" followed by the loader's reason, and no file is made.
std::unique_ptr<Workbook> CreateXlsxWorkbook(const std::string& path,
                                             long max_rows = kXlsxSheetRows);

// Removes the "*.xlsx.part" files of `folder` that no workbook being written holds (left behind
// by a program that was killed while writing). Returns how many were removed; a folder that
// cannot be read removes none.
int ClearStaleWorkbookParts(const std::string& folder);

}  // namespace talvex
