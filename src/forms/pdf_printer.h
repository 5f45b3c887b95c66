#pragma once
// The painter of PDF files for work that runs without a window (reports). Painting a page needs
// Qt's print support, which only the Qt view links: the Qt library installs its painter here when
// it is loaded, so that the layers below it print without including Qt. A program that never
// loads the Qt library has none.
#include <string>

#include "forms/print_job.h"

namespace talvex::forms {

// Writes `job` as a PDF file at `path` (replacing it); false when the file cannot be written.
using PdfPrinter = bool (*)(const PrintJob& job, const std::string& path);

// Installs the painter (nullptr takes it away).
void SetPdfPrinter(PdfPrinter printer);
// The painter installed; nullptr when none is.
PdfPrinter InstalledPdfPrinter();

}  // namespace talvex::forms
