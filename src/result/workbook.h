#pragma once
// The one place that writes spreadsheet files. The export routines speak to a Workbook; the .xlsx
// implementation streams every row to disk as it is written (libxlsxwriter's constant-memory
// mode), so memory stays flat however long the result is. Rows of a sheet must therefore be
// written top to bottom, and the cells of a row left to right.
//
// Rows and columns count from 1, as the spreadsheet counts. Raises talvex::Error when a cell is
// out of order or out of the sheet, or when the file cannot be written.
#include <memory>
#include <string>

namespace talvex {

// Rows of one sheet of an .xlsx workbook.
inline constexpr long kXlsxSheetRows = 1048576;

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
  // The last row a sheet holds.
  virtual long MaxRows() const = 0;
  // Writes the whole file; nothing of the workbook may be written afterwards.
  virtual void Close() = 0;
  // Gives the work up: nothing is left at the path (an earlier file there is not touched).
  virtual void Discard() = 0;
};

// An .xlsx workbook that appears at `path` only when Close succeeds: it is written beside it
// under a temporary name and renamed over it. `max_rows` below kXlsxSheetRows makes sheets
// shorter (for tests of results that go on to further sheets).
std::unique_ptr<Workbook> CreateXlsxWorkbook(const std::string& path,
                                             long max_rows = kXlsxSheetRows);

}  // namespace talvex
