#pragma once
// Puts a print job on paper: lays its rows out on pages (landscape by default, the columns scaled
// to the paper's width; forms::LayOutPrintJob) and paints each page, when it is wanted, with the
// title and the print date above the rows and "第 n 页 / 共 m 页" below them. Nothing is painted
// ahead: a printer or a PDF file gets the pages one after the other as they are painted, the
// preview paints the page it shows, so neither holds more for ten thousand pages than for one.
#include <functional>
#include <string>

#include "forms/print_job.h"

class QPrinter;
class QWidget;

namespace talvex::qt {

// Long work's progress: `done` of `total` pages; false stops it.
using PageProgress = std::function<bool(long done, long total)>;

// Paints `job` on `printer` (already set up: paper, orientation, output), the pages of its page
// range (all when it has none). Returns the pages painted; 0 when nothing could be painted or
// `progress` stopped it (the printer is then aborted).
int PaintPrintJob(QPrinter& printer, const forms::PrintJob& job, const PageProgress& progress = {});
// Prints `job` to a PDF file at `path`, landscape A4, written page by page; false when the file
// cannot be written or `progress` stopped it (then no file is left).
bool PrintJobToPdf(const forms::PrintJob& job, const std::string& path,
                   const PageProgress& progress = {});
// Opens the print preview of `job` (landscape, fitted to the width) over `parent`: one page at a
// time, laid out when it is shown. The user prints from it (its 打印 button or Ctrl+P: the print
// dialog, then the pages with `progress`) or closes it. The preview, the printer and
// PrintJobToPdf give the same rows on the same pages. `progress_end` is called after each print.
void ShowPrintPreview(const forms::PrintJob& job, QWidget* parent,
                      const PageProgress& progress = {},
                      const std::function<void()>& progress_end = {});

}  // namespace talvex::qt
