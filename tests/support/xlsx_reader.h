#pragma once
// Reads an .xlsx file back for tests: the cells of every sheet (text and style), the merged
// ranges and the cell formats that matter to the export (number format, font size, alignment,
// border). Throws std::runtime_error when the file is not a workbook.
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
  int style = 0;
};

struct XlsxSheet {
  std::map<std::pair<long, int>, XlsxCell> cells;  // (row, column) from 1
  std::vector<std::string> merges;                 // "A1:D1"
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
// The first sheet of a workbook as LibreOffice reads it: converted headless to UTF-8 CSV, one
// vector of cell texts per line (trailing empty cells kept as LibreOffice writes them). Throws
// std::runtime_error when the conversion fails.
std::vector<std::vector<std::string>> ReadWithLibreOffice(const std::string& path);

}  // namespace talvex::testing
