#pragma once
// The export of a result as comma-separated text, for the programs that read CSV rather than
// workbooks, written so that a spreadsheet in a Chinese locale opens it as it is: UTF-8 with a
// byte-order mark (else the captions come out garbled in a GBK locale), one caption row first,
// then the data rows, each line ended by CR LF, every field quoted as RFC 4180 says (a field
// holding a comma, a double quote or a line break is put between double quotes, its double
// quotes doubled), numbers written plainly: a point for the decimals, no thousands separators,
// as many decimals as the column shows in the workbook.
//
// It is a Workbook that the export routines write as they write an .xlsx one, so that the CSV
// holds the rows of the window's own export. What a sheet has beyond rows is left out: the title
// and the empty row under it, merges, widths, the page set-up. Of the caption rows only the first
// is kept: the caption rows that head each later remark group (the remark columns titled for the
// group's class) are left out, so a remark column keeps the title of the first group; the
// workbook is the file that titles them class by class. A result is never split over sheets.
//
// The file is written as "<path>.part" beside it and renamed over `path` when Close succeeds;
// Discard leaves nothing. Raises talvex::Error when the file cannot be written.
#include <memory>
#include <string>
#include <string_view>

#include "result/export/workbook.h"

namespace talvex {

// True when the path names a CSV file (".csv", letter case ignored).
bool IsCsvPath(std::string_view path);

// A field as one CSV line holds it: quoted only when it must be (RFC 4180); ill-formed UTF-8
// becomes U+FFFD.
std::string CsvField(std::string_view text);

// The text of a number cell: fixed-point with `decimals` decimals, no thousands separators,
// whatever the locale.
std::string CsvNumber(double value, int decimals);

std::unique_ptr<Workbook> CreateCsvWorkbook(const std::string& path);

}  // namespace talvex
