#pragma once
// Reads an .xlsx file back for tests: the cells of every sheet (text, type and style), the merged
// ranges, the cell formats that matter to the export (number format, font size, alignment,
// border), the column widths and the page and view set-up. Throws std::runtime_error when the
// file is not a workbook. A second reader has LibreOffice read a workbook back.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace talvex::testing {

struct XlsxStyle {
  std::string num_format;  // "@" for text, "General" ...
  double font_size = 0;
  std::string h_align, v_align;
  std::string border;         // style of the left border ("thin", ... ; empty: none)
  std::string border_colour;  // ARGB of the left border ("FF0000FF")
};

struct XlsxCell {
  std::string text;
  std::string type;  // the t attribute: "inlineStr", "s", "str", ...; empty for a number
  int style = 0;
};

struct XlsxColumn {
  double width = 0;
  bool hidden = false;
};

struct XlsxSheet {
  std::map<std::pair<long, int>, XlsxCell> cells;  // (row, column) from 1
  std::vector<std::string> merges;                 // "A1:D1"
  std::map<int, XlsxColumn> columns;               // the columns <cols> sets, from 1
  std::string orientation;                         // <pageSetup orientation>
  int paper = 0;                                   // <pageSetup paperSize>
  bool fit_to_page = false;                        // <sheetPr><pageSetUpPr fitToPage>
  int fit_to_width = 1, fit_to_height = 1;         // <pageSetup>, defaults as the format has them
  long frozen_rows = 0;                            // ySplit of a frozen <pane>
  std::string print_titles;                        // the sheet's Print_Titles ("$3:$3")
  std::string xml;                                 // the sheet's XML as written
  long LastRow() const { return cells.empty() ? 0 : cells.rbegin()->first.first; }
  // Texts of a row, columns 1..n (empty text where there is no cell).
  std::vector<std::string> Row(long row, int n) const;
  bool Has(long row, int col) const { return cells.count({row, col}) > 0; }
};

struct XlsxBook {
  std::vector<XlsxSheet> sheets;
  std::vector<XlsxStyle> styles;  // by cell style index
  const XlsxStyle& StyleAt(size_t sheet, long row, int col) const;
};

XlsxBook ReadXlsx(const std::string& path);

// Whether LibreOffice (soffice) can be run here.
bool HaveLibreOffice();
// Converts a file with LibreOffice, headless (`format` as --convert-to takes it: "pdf",
// "fods", "csv:..."), into `outdir`; returns the path of the converted file. Throws
// std::runtime_error when the conversion fails.
// `infilter`, when given, is how LibreOffice reads the file (--infilter: "CSV:44,34,76").
std::string ConvertWithLibreOffice(const std::string& path, const std::string& format,
                                   const std::string& extension, const std::string& outdir,
                                   const std::string& infilter = "");

// The first sheet of a workbook as LibreOffice reads it, from its flat OpenDocument form: column
// widths, the page set-up of the sheet's page style, the rows repeated on every printed page,
// and the cells with their value types.
struct LoCell {
  std::string type;   // office:value-type: "string", "float", ...
  std::string value;  // office:value of a number
  std::string text;   // the text shown
};
struct LoSheet {
  std::vector<double> column_widths;  // inches, of the first columns
  std::vector<bool> column_hidden;
  std::string orientation;                       // style:print-orientation
  int scale_to_x = 0;                            // style:scale-to-X: pages wide (0: not fitted)
  long header_first = 0, header_last = 0;        // rows repeated on every page (0: none)
  std::map<std::pair<long, int>, LoCell> cells;  // the cells that hold a value, (row, column)
};
LoSheet ReadLayoutWithLibreOffice(const std::string& path, const std::string& infilter = "");
// The first sheet of a workbook as LibreOffice reads it: converted headless to UTF-8 CSV, one
// vector of cell texts per line (trailing empty cells kept as LibreOffice writes them). Throws
// std::runtime_error when the conversion fails.
std::vector<std::vector<std::string>> ReadWithLibreOffice(const std::string& path);
// The same, with LibreOffice told (in the profile of the conversion) to calculate every formula
// of the workbook when it loads it, instead of showing the values the writer kept in the cells.
std::vector<std::vector<std::string>> ReadCalculatedWithLibreOffice(const std::string& path);

// Writes a copy of the workbook `in` to `out` whose first sheet is filtered as a spreadsheet's
// auto filter leaves it: an auto filter over `ref` ("A3:C20") that keeps the rows whose column
// `column` (0-based in the range) holds `keep`, and the rows listed in `hidden` hidden as filtered
// out. The workbook's other parts are copied as they are.
void FilterFirstSheet(const std::string& in, const std::string& out, const std::string& ref,
                      int column, const std::string& keep, const std::vector<long>& hidden);

}  // namespace talvex::testing
