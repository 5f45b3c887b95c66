#include "qt/print_view.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "forms/pdf_printer.h"

namespace talvex::qt {

namespace {

using Kind = forms::PrintJob::RowKind;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

void SetUp(QPrinter& printer, const forms::PrintJob& job) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(forms::kPaperMarginMm, forms::kPaperMarginMm,
                                   forms::kPaperMarginMm, forms::kPaperMarginMm),
                         QPageLayout::Millimeter);
  printer.setDocName(Q(job.title));
}

// A cell's text in `room`. A number (or a sum) is never elided or cut, since it would read as
// another number: too wide, it is drawn smaller. Other texts too wide end in "…". Either fits
// with some room to spare: the screen's glyphs can be a little wider than the printer's.
void DrawCellText(QPainter& p, const QFontMetricsF& metrics, const QRectF& room,
                  const QString& text, bool number, bool right) {
  constexpr double kSpare = 0.92;
  const int align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip;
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

// The pages of a job on paper whose printable area has the given size: laid out from the rows'
// kinds when made (a few bytes a page), each page's rows read and painted when it is painted.
class PagePainter {
 public:
  PagePainter(const forms::PrintJob& job, QSizeF area_pt)
      : job_(job),
        area_pt_(area_pt),
        layout_(forms::LayOutPrintJob(job, area_pt.width(), area_pt.height())),
        pages_(forms::PaginateRows(job, layout_.lines)) {
    body_ = QApplication::font();
    body_.setPointSizeF(layout_.body_pt);
    bold_ = body_;
    bold_.setBold(true);
    title_ = QApplication::font();
    title_.setPointSizeF(layout_.title_pt);
    title_.setBold(true);
    small_ = QApplication::font();
    small_.setPointSizeF(layout_.small_pt);
  }
  int Count() const { return static_cast<int>(pages_.size()); }

  // Paints page n (from 0) with `p`, whose origin is the printable area's top left, on `device`
  // of `dpi` dots an inch (its fonts' sizes are measured there).
  void Paint(QPainter& p, QPaintDevice& device, double dpi, int n) const {
    const double point = dpi / 72;
    const QRectF area(0, 0, area_pt_.width() * point, area_pt_.height() * point);
    const double line = layout_.line_pt * point;
    const double pad = layout_.pad_pt * point;
    const double title_height = layout_.title_height_pt * point;
    const double foot = layout_.foot_pt * point;
    p.setFont(title_);
    p.drawText(QRectF(area.left(), area.top(), area.width(), title_height),
               Qt::AlignHCenter | Qt::AlignVCenter, Q(job_.title));
    p.setFont(small_);
    p.drawText(QRectF(area.left(), area.top(), area.width(), title_height),
               Qt::AlignRight | Qt::AlignBottom, Q("打印日期：" + job_.date));
    double y = area.top() + layout_.head_pt * point;
    const size_t columns = layout_.widths_pt.size();
    // Measured on the device painted: its fonts' sizes.
    const QFontMetricsF body_metrics(body_, &device), bold_metrics(bold_, &device);
    for (size_t index : pages_[n].Rows()) {
      const forms::PrintJob::Row row = job_.RowAt(index);
      p.setFont(row.kind == Kind::Data ? body_ : bold_);
      const QFontMetricsF& metrics = row.kind == Kind::Data ? body_metrics : bold_metrics;
      double x = area.left();
      for (size_t c = 0; c < columns; ++c) {
        const double width = layout_.widths_pt[c] * point;
        QRectF cell(x, y, width, line);
        if (row.kind != Kind::Data)
          p.fillRect(cell,
                     row.kind == Kind::Caption ? QColor(225, 225, 225) : QColor(242, 242, 242));
        p.setPen(QPen(Qt::gray, 0));
        p.drawRect(cell);
        p.setPen(Qt::black);
        const std::string& text = c < row.cells.size() ? row.cells[c] : std::string();
        QRectF room = cell.adjusted(pad, 0, -pad, 0);
        // A caption stands over its column's texts as on screen: right over numbers.
        const bool right = job_.columns[c].right;
        // The totals label may run over the empty cells after it, as on screen.
        if (row.kind == Kind::Totals && c == 0) {
          size_t k = c + 1;
          double w = width;
          while (k < columns && (k >= row.cells.size() || row.cells[k].empty()))
            w += layout_.widths_pt[k++] * point;
          room.setWidth(w - 2 * pad);
        }
        DrawCellText(p, metrics, room, Q(text),
                     (right && row.kind != Kind::Caption) || row.kind == Kind::Totals, right);
        x += width;
      }
      y += line;
    }
    p.setFont(small_);
    p.drawText(QRectF(area.left(), area.bottom() - foot, area.width(), foot),
               Qt::AlignHCenter | Qt::AlignBottom, Q(forms::PageNumberText(n + 1, Count())));
  }

 private:
  const forms::PrintJob& job_;
  QSizeF area_pt_;
  forms::PrintLayout layout_;
  std::vector<forms::PrintPage> pages_;
  QFont body_, bold_, title_, small_;
};

QSizeF AreaPoints(const QPrinter& printer) {
  return printer.pageLayout().paintRect(QPageLayout::Point).size();
}

}  // namespace

int PaintPrintJob(QPrinter& printer, const forms::PrintJob& job, const PageProgress& progress) {
  QPainter p;
  if (!p.begin(&printer)) return 0;
  const PagePainter pages(job, AreaPoints(printer));
  int first = 1, last = pages.Count();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::clamp(printer.fromPage(), 1, last);
    last = std::clamp(printer.toPage() > 0 ? printer.toPage() : last, first, last);
  }
  const long total = last - first + 1;
  for (int n = first; n <= last; ++n) {
    if (n > first) printer.newPage();
    pages.Paint(p, printer, printer.resolution(), n - 1);
    if (progress && !progress(n - first + 1, total)) {
      printer.abort();
      p.end();
      return 0;
    }
  }
  p.end();
  return static_cast<int>(total);
}

bool PrintJobToPdf(const forms::PrintJob& job, const std::string& path,
                   const PageProgress& progress) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Q(path));
  SetUp(printer, job);
  if (PaintPrintJob(printer, job, progress) > 0) return QFileInfo::exists(Q(path));
  QFile::remove(Q(path));
  return false;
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

// One page of the preview on its paper, as wide as the view (or as a zoom makes it), painted
// when shown; only the page shown is kept, as an image.
class PageView : public QWidget {
 public:
  PageView(QPrinter& printer, const forms::PrintJob& job, QWidget* parent)
      : QWidget(parent), printer_(printer), job_(job) {
    setAccessibleName(QStringLiteral("打印预览页"));
    setFocusPolicy(Qt::StrongFocus);
    Relayout();
  }
  // The pages again, after the paper was changed (the print dialog).
  void Relayout() {
    pages_ = std::make_unique<PagePainter>(job_, AreaPoints(printer_));
    page_ = std::clamp(page_, 0, pages_->Count() - 1);
    image_ = QImage();
    update();
  }
  int Count() const { return pages_->Count(); }
  int Page() const { return page_; }
  void SetPage(int n) {
    n = std::clamp(n, 0, Count() - 1);
    if (n == page_) return;
    page_ = n;
    update();
    if (on_page) on_page(page_);
  }
  // 0: as wide as the view.
  void SetZoom(double zoom) {
    zoom_ = zoom;
    Fit();
  }
  double Zoom() const { return zoom_; }
  double ShownZoom() const { return PageWidth() / (PaperPoints().width() * logicalDpiX() / 72.0); }
  // Sizes itself for the view's width `width`.
  void FitTo(int width) {
    view_width_ = width;
    Fit();
  }
  std::function<void(int)> on_page;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const QRect page = PageRect();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(page.width() * ratio), qRound(page.height() * ratio));
    if (image_page_ != page_ || image_.size() != pixels) Render(pixels, ratio);
    p.drawImage(page, image_);
  }

 private:
  static constexpr int kGap = 12;
  QSizeF PaperPoints() const { return printer_.pageLayout().fullRect(QPageLayout::Point).size(); }
  int PageWidth() const {
    if (zoom_ > 0) return qRound(PaperPoints().width() * zoom_ * logicalDpiX() / 72.0);
    return std::max(200, view_width_ - 2 * kGap);
  }
  int PageHeight() const {
    const QSizeF paper = PaperPoints();
    return qRound(PageWidth() * paper.height() / paper.width());
  }
  QRect PageRect() const {
    const int w = PageWidth();
    return QRect(std::max(kGap, (width() - w) / 2), kGap, w, PageHeight());
  }
  void Fit() {
    const QSize wanted(PageWidth() + 2 * kGap, PageHeight() + 2 * kGap);
    setMinimumSize(zoom_ > 0 ? wanted.width() : 0, wanted.height());
    resize(std::max(wanted.width(), view_width_), wanted.height());
    update();
  }
  // The page on an image whose dots are measured as the printer's: the same fonts' sizes and
  // texts in the same places, scaled down to the image.
  void Render(QSize pixels, qreal ratio) {
    const double dpi = printer_.resolution();
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::white);
    image_.setDotsPerMeterX(qRound(dpi / 0.0254));
    image_.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&image_);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double point = dpi / 72;
    const double scale = pixels.width() / (PaperPoints().width() * point);
    p.scale(scale, scale);
    const QRectF paint = printer_.pageLayout().paintRect(QPageLayout::Point);
    p.translate(paint.left() * point, paint.top() * point);
    pages_->Paint(p, image_, dpi, page_);
    p.end();
    image_.setDevicePixelRatio(ratio);
    image_page_ = page_;
  }

  QPrinter& printer_;
  const forms::PrintJob& job_;
  std::unique_ptr<PagePainter> pages_;
  int page_ = 0;
  double zoom_ = 0;
  int view_width_ = 800;
  QImage image_;
  int image_page_ = -1;
};

class PreviewArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  PageView* view = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    if (view) view->FitTo(viewport()->width());
  }
};

}  // namespace

void ShowPrintPreview(const forms::PrintJob& job, QWidget* parent, const PageProgress& progress,
                      const std::function<void()>& progress_end) {
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, job);
  QDialog dialog(parent);
  dialog.setWindowTitle(Q("打印预览 - " + job.title));
  dialog.setObjectName(QStringLiteral("printPreview"));
  auto* bar = new QToolBar(&dialog);
  bar->setAccessibleName(QStringLiteral("打印预览工具栏"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* area = new PreviewArea(&dialog);
  area->setWidgetResizable(false);
  area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* view = new PageView(printer, job, area);
  area->view = view;
  area->setWidget(view);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(area, 1);

  auto* page = new QSpinBox(bar);
  page->setAccessibleName(QStringLiteral("页码"));
  auto* count = new QLabel(bar);
  auto show_count = [&] {
    page->setRange(1, view->Count());
    page->setValue(view->Page() + 1);
    count->setText(Q(" / 共 " + std::to_string(view->Count()) + " 页 "));
  };
  show_count();
  auto go = [&](int n) {
    view->SetPage(n);
    area->verticalScrollBar()->setValue(0);
  };
  view->on_page = [&](int n) { page->setValue(n + 1); };
  QObject::connect(page, &QSpinBox::valueChanged, &dialog, [&](int n) { go(n - 1); });
  auto add = [&](const char* text, const QKeySequence& key, std::function<void()> act) {
    QAction* a = bar->addAction(QString::fromUtf8(text));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setToolTip(a->text() + " (" + key.toString(QKeySequence::NativeText) + ")");
    }
    QObject::connect(a, &QAction::triggered, &dialog, [act = std::move(act)] { act(); });
    return a;
  };
  add("首页", QKeySequence(Qt::CTRL | Qt::Key_Home), [&] { go(0); });
  add("上一页", QKeySequence(Qt::Key_PageUp), [&] { go(view->Page() - 1); });
  bar->addWidget(page);
  bar->addWidget(count);
  add("下一页", QKeySequence(Qt::Key_PageDown), [&] { go(view->Page() + 1); });
  add("末页", QKeySequence(Qt::CTRL | Qt::Key_End), [&] { go(view->Count() - 1); });
  bar->addSeparator();
  add("适合宽度", QKeySequence(), [&] { view->SetZoom(0); });
  add("放大", QKeySequence::ZoomIn,
      [&] { view->SetZoom(std::min(4.0, view->ShownZoom() * 1.25)); });
  add("缩小", QKeySequence::ZoomOut,
      [&] { view->SetZoom(std::max(0.2, view->ShownZoom() / 1.25)); });
  // The print button at the bar's right end.
  auto* stretch = new QWidget(bar);
  stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(stretch);
  add("打印", QKeySequence::Print, [&] {
    QPrintDialog ask(&printer, &dialog);
    if (ask.exec() != QDialog::Accepted) return;
    PaintPrintJob(printer, job, progress);
    if (progress_end) progress_end();
    // The paper may have changed in the dialog: the pages as the printer now has them.
    view->Relayout();
    show_count();
  });
  dialog.resize(1000, 720);
  area->widget()->setFocus();
  dialog.exec();
}

}  // namespace talvex::qt
