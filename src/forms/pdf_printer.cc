/*
 * Keeps the one installed PDF painter in a function-local atomic, so installing and reading it
 * need no lock.
 */
#include "forms/pdf_printer.h"

#include <atomic>

namespace talvex::forms {

namespace {
std::atomic<PdfPrinter>& Installed() {
  static std::atomic<PdfPrinter> printer{nullptr};
  return printer;
}
}  // namespace

void SetPdfPrinter(PdfPrinter printer) { Installed().store(printer); }
PdfPrinter InstalledPdfPrinter() { return Installed().load(); }

}  // namespace talvex::forms
