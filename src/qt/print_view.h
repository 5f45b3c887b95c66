#pragma once
// Puts a print job on paper: measures the rows in the fonts' sizes, lays them out on pages
// (landscape by default, the columns scaled to the paper's width), and paints each page with the
// title and the print date above the rows and "第 n 页 / 共 m 页" below them.
#include <string>

#include "forms/print_job.h"

class QPrinter;
class QWidget;

namespace talvex::qt {

// Paints `job` on `printer` (already set up: paper, orientation, output). Returns the pages.
int PaintPrintJob(QPrinter& printer, const forms::PrintJob& job);
// Prints `job` to a PDF file at `path`, landscape A4; false when the file cannot be written.
bool PrintJobToPdf(const forms::PrintJob& job, const std::string& path);
// Opens the print preview of `job` (landscape, fitted to the width) over `parent`; the user
// prints from it or closes it. The pages are laid out in the fonts' sizes, so the preview, the
// printer and PrintJobToPdf give the same rows on the same pages.
void ShowPrintPreview(const forms::PrintJob& job, QWidget* parent);

}  // namespace talvex::qt
