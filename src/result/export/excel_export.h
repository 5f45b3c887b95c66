#pragma once
// The export of a query result to a new workbook, in one sheet layout: row 1 the title merged
// over the result's columns (font size 18, centred both ways), row 2 empty, from row 3 the
// block: caption rows, then the data rows, every cell bordered. Texts are left-aligned and
// formatted as text so that they stay the texts they are (leading zeros kept); the cells of a
// numeric field are numbers, right-aligned and shown with as many decimals as the column's values
// need, so that a sheet can sum them. The sheet is set up as the workbook writer does it (columns
// fitted to their texts, landscape, one page wide) and frozen below the caption rows that head
// it, which every printed page repeats.
//
// The workbook is streamed to a file in the export folder (stale part files of killed exports
// are cleared first) and then opened with the desktop's program; when there is none, the user
// is told where the file was saved. A result longer than a sheet goes on to further sheets, each
// starting again with the title and the caption rows in force. The export shows progress and can
// be cancelled; a cancelled or failed export leaves no file behind. The export routines report
// their failures in a message box and restore the mouse pointer; they raise nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/recordset.h"
#include "forms/ui.h"
#include "result/export/workbook.h"

namespace talvex {

// The number of the error raised inside an export when the user cancels it.
inline constexpr long kErrUserInterrupt = 18;

// Where the workbooks go unless set (empty text resets): the folder talvex63 in the desktop's
// documents folder (XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, as `xdg-user-dir
// DOCUMENTS` gives it); when the desktop names no documents folder (or names the home folder
// itself) or it does not exist, $XDG_DATA_HOME/talvex63/exports (else
// ~/.local/share/talvex63/exports).
std::string ExportFolder();
void SetExportFolder(const std::string& folder);

// How the data cells of a block column are written: as text, as numbers with `decimals`
// decimals (a cell whose text is not a number stays text), or as dates of the given look (a cell
// whose text is not a date, "YYYY-MM-DD[ HH:MM[:SS]]", stays text). Caption rows are always text.
struct ColumnFormat {
  bool number = false;
  int decimals = 0;
  std::optional<DateLook> date;
};

// The formats of the columns of `data` whose flag in `numeric` is set: numbers, with the most
// decimals any of their values needs as the grid shows it (at most kMaxNumberDecimals); rows listed
// in caption_rows (0-based) are not counted. Reads the rows through a clone: the cursor of `data`
// stays.
std::vector<ColumnFormat> NumberColumnFormats(const db::Recordset& data,
                                              const std::vector<bool>& numeric,
                                              const std::vector<long>* caption_rows = nullptr);
// The flags of the fields of `data` that hold numbers (ADO numeric types; not bit fields).
std::vector<bool> NumericFields(const db::Recordset& data);
// The look of the dates of field `field` of `data` as the grid shows them (none for a field that
// does not hold dates). Reads the rows through a clone.
std::optional<DateLook> DateLookOf(const db::Recordset& data, int field);

// The sheets of a workbook as the block routines fill them: a row cursor, the title that every
// sheet repeats, and the caption rows in force (the latest run of caption rows written), which a
// continuation sheet repeats below its title. Reports progress to `ui` (when given) every few
// hundred rows and raises Error kErrUserInterrupt when the user cancels.
class ExcelSheet {
 public:
  ExcelSheet(Workbook& workbook, forms::Ui* ui = nullptr, long total_rows = 0);
  // The number of rows the progress counts to.
  void SetTotalRows(long total_rows) { total_ = total_rows; }
  // Starts the first sheet with the title merged over columns 1..columns.
  void Begin(const std::string& title, int columns);
  // How the data cells of each column are written from now on (columns past the end: text).
  void SetColumnFormats(std::vector<ColumnFormat> formats) { formats_ = std::move(formats); }
  // Writes one row at the cursor and moves the cursor on; returns the row written (of the sheet
  // that holds it). Caption rows at the top of a sheet head it (see Workbook::SetHeadingRows).
  long WriteRow(const std::vector<std::string>& cells, bool keep_formats, bool caption);
  void MoveTo(long row) { next_row_ = row; }
  long NextRow() const { return next_row_; }
  int Sheets() const { return sheets_; }

 private:
  void NewSheet(bool repeat_captions);

  Workbook& wb_;
  forms::Ui* ui_;
  long total_, done_ = 0;
  std::string title_;
  int title_columns_ = 0;
  long next_row_ = 1;
  int sheets_ = 0;
  bool last_was_caption_ = false;
  bool keep_formats_ = false;
  std::vector<std::vector<std::string>> captions_;
  std::vector<ColumnFormat> formats_;
  long sheet_first_row_ = 0;     // the first block row of the sheet (0: none yet)
  bool sheet_has_data_ = false;  // a data row was written on the sheet
};

// Writes the header rows, then the data from its current row, with the top-left cell at
// start_row; the data's numeric fields become number cells. Returns the last row written.
long ExcelWriteTable(ExcelSheet& sheet, db::Recordset& data, const db::Recordset& header,
                     long start_row, bool keep_formats);
// Writes the data from its current row at start_row; rows whose 0-based position in the data
// is listed in caption_rows are caption rows. The columns whose format in `columns` is a number
// become number cells (their decimals worked out here), those with a date look date cells; by
// default the data's numeric and date fields. Returns the last row written.
long ExcelWriteBlock(ExcelSheet& sheet, db::Recordset& data, long start_row, bool keep_formats,
                     const std::vector<long>* caption_rows = nullptr,
                     const std::vector<ColumnFormat>* columns = nullptr);

// Makes a workbook in the export folder named after the title, begins its sheet with the title
// over `columns`, lets `body` write the block, and opens the file for the user. Returns the
// path of the workbook kept; empty when nothing was kept (cancelled, failed). When the window
// services name a file for it (Ui::ExportNextToFile), the workbook is written there instead
// (comma-separated text for a ".csv" name, see csv_export.h) and not opened.
std::string WriteWorkbook(const std::string& title, int columns, long total_rows, forms::Ui& ui,
                          const std::function<void(ExcelSheet&)>& body);

// A row of a block: the cells' texts, and whether it is a caption row.
using BlockRowFn = std::function<void(const std::vector<std::string>& cells, bool caption)>;

// The export of a block that its source gives row by row: `rows` calls its argument for every
// row in order, and is called twice (first to work out the number columns' decimals, then to
// write). The columns whose format is a number become number cells (their decimals worked out
// here), those with a date look date cells; the title is merged over `title_columns`.
std::string ExportBlockToExcel(const std::string& title, int title_columns,
                               const std::vector<ColumnFormat>& columns,
                               const std::function<void(const BlockRowFn&)>& rows, forms::Ui& ui);

// The export of the windows without an export table: a caption row made from the rules (the
// field name where there is no rule), then the data (its numeric fields number cells, its date
// fields date cells).
std::string ExportToExcel(const std::string& title, const db::Recordset& data,
                          const db::Recordset* rules, forms::Ui& ui);

}  // namespace talvex
