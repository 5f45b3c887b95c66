#include "qt/print_view.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "forms/pdf_printer.h"

namespace talvex::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

void SetUp(QPrinter& printer, const forms::PrintJob& job) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
  printer.setDocName(Q(job.title));
}

// A cell's text in `room`. A number (or a sum) is never elided or cut, since it would read as
// another number: too wide, it is drawn smaller. Other texts too wide end in "…". Either fits
// with some room to spare: the preview lays the text out again in the screen's font sizes, whose
// glyphs can be a little wider than the printer's.
void DrawCellText(QPainter& p, QPrinter& printer, const QRectF& room, const QString& text,
                  bool number, bool right) {
  constexpr double kSpare = 0.92;
  const int align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip;
  QFontMetricsF metrics(p.font(), &printer);
  const double width = metrics.horizontalAdvance(text);
  if (width <= room.width() * kSpare) {
    p.drawText(room, align, text);
  } else if (number) {
    p.save();
    QFont smaller = p.font();
    smaller.setPointSizeF(std::max(1.0, smaller.pointSizeF() * room.width() * kSpare / width));
    p.setFont(smaller);
    p.drawText(room, align, text);
    p.restore();
  } else {
    p.drawText(room, align, metrics.elidedText(text, Qt::ElideRight, room.width() * kSpare));
  }
}

}  // namespace

int PaintPrintJob(QPrinter& printer, const forms::PrintJob& job) {
  using Kind = forms::PrintJob::RowKind;
  QPainter p;
  if (!p.begin(&printer)) return 0;
  const QRectF area(QPointF(0, 0),
                    printer.pageLayout().paintRectPixels(printer.resolution()).size());
  const double dpi = printer.resolution();
  // Fitted to the width: the columns as wide as on screen (15 twips a pixel at 96 dpi, i.e.
  // 1440 twips an inch) scaled to the paper; the text shrinks with them, never grows.
  double natural = 0;
  for (const auto& c : job.columns) natural += std::max(1L, c.width) / 1440.0 * dpi;
  const double scale = natural > 0 ? area.width() / natural : 1;
  QFont body = QApplication::font();
  // A little smaller than the screen's 9 points: the printer's glyphs are not narrowed by hinting
  // as the screen's are, and a cell fitted to its text on screen (a date with its time) stays
  // whole on paper.
  body.setPointSizeF(std::clamp(8.5 * scale, 4.0, 8.5));
  QFont bold = body;
  bold.setBold(true);
  QFont title_font = QApplication::font();
  title_font.setPointSizeF(14);
  title_font.setBold(true);
  QFont small = QApplication::font();
  small.setPointSizeF(8);
  // The lines are measured in the fonts' sizes, not in what a font's metrics say on this device:
  // the preview, the print dialog's printer and a PDF file lay out the same rows on the same
  // pages, whatever the resolution, the platform or the font that stands in.
  const double point = dpi / 72;
  const double line = std::round(body.pointSizeF() * 1.7 * point);
  const double pad = body.pointSizeF() * 0.25 * point;
  const double title_height = title_font.pointSizeF() * 1.5 * point;
  const double head = title_height * 1.8;
  const double foot = small.pointSizeF() * 3 * point;
  const int lines = std::max(2, static_cast<int>((area.height() - head - foot) / line));
  const auto pages = forms::PaginatePrintJob(job, lines);
  std::vector<double> widths;
  for (const auto& c : job.columns) widths.push_back(std::max(1L, c.width) / 1440.0 * dpi * scale);

  const int count = static_cast<int>(pages.size());
  for (int n = 0; n < count; ++n) {
    if (n > 0) printer.newPage();
    p.setFont(title_font);
    p.drawText(QRectF(area.left(), area.top(), area.width(), title_height),
               Qt::AlignHCenter | Qt::AlignVCenter, Q(job.title));
    p.setFont(small);
    p.drawText(QRectF(area.left(), area.top(), area.width(), title_height),
               Qt::AlignRight | Qt::AlignBottom, Q("打印日期：" + job.date));
    double y = area.top() + head;
    for (size_t index : pages[n]) {
      const auto& row = job.rows[index];
      p.setFont(row.kind == Kind::Data ? body : bold);
      double x = area.left();
      for (size_t c = 0; c < widths.size(); ++c) {
        QRectF cell(x, y, widths[c], line);
        if (row.kind != Kind::Data)
          p.fillRect(cell,
                     row.kind == Kind::Caption ? QColor(225, 225, 225) : QColor(242, 242, 242));
        p.setPen(QPen(Qt::gray, 0));
        p.drawRect(cell);
        p.setPen(Qt::black);
        const std::string& text = c < row.cells.size() ? row.cells[c] : std::string();
        QRectF room = cell.adjusted(pad, 0, -pad, 0);
        // A caption stands over its column's texts as on screen: right over numbers.
        bool right = job.columns[c].right;
        // The totals label may run over the empty cells after it, as on screen.
        if (row.kind == Kind::Totals && c == 0) {
          size_t k = c + 1;
          double w = widths[c];
          while (k < widths.size() && (k >= row.cells.size() || row.cells[k].empty()))
            w += widths[k++];
          room.setWidth(w - 2 * pad);
        }
        DrawCellText(
            p, printer, room, Q(text),
            (job.columns[c].right && row.kind != Kind::Caption) || row.kind == Kind::Totals, right);
        x += widths[c];
      }
      y += line;
    }
    p.setFont(small);
    p.drawText(QRectF(area.left(), area.bottom() - foot, area.width(), foot),
               Qt::AlignHCenter | Qt::AlignBottom, Q(forms::PageNumberText(n + 1, count)));
  }
  p.end();
  return count;
}

bool PrintJobToPdf(const forms::PrintJob& job, const std::string& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Q(path));
  SetUp(printer, job);
  return PaintPrintJob(printer, job) > 0 && QFileInfo::exists(Q(path));
}

namespace {
// The painter that reports use (forms/pdf_printer.h). A program without a QApplication (a host's
// nightly report) gets one for the print alone, on the offscreen platform: no display is needed.
bool PrintToPdfAnywhere(const forms::PrintJob& job, const std::string& path) {
  std::unique_ptr<QApplication> own;
  if (!QCoreApplication::instance()) {
    static int argc = 3;
    static char name[] = "talvex63", platform[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    own = std::make_unique<QApplication>(argc, argv);
  } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return false;  // a console application: nothing can paint here
  }
  return PrintJobToPdf(job, path);
}

// Installed when the library is loaded.
[[maybe_unused]] const bool kPdfPrinterInstalled =
    (forms::SetPdfPrinter(&PrintToPdfAnywhere), true);
}  // namespace

void ShowPrintPreview(const forms::PrintJob& job, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, job);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(Q("打印预览 - " + job.title));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [&job](QPrinter* target) { PaintPrintJob(*target, job); });
  // Ctrl+P prints from the preview too (its 打印 button, which shows no key of its own).
  const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* a : dialog.findChildren<QAction*>())
    if (a->text() == print && a->shortcut().isEmpty()) {
      a->setShortcut(QKeySequence::Print);
      a->setToolTip(a->text() + " (" + a->shortcut().toString(QKeySequence::NativeText) + ")");
    }
  dialog.exec();
}

}  // namespace talvex::qt
