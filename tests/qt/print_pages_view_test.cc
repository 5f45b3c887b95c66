// Printing long results with Qt's print support (offscreen): a PDF file gets the pages the
// layout counts, read back with pdfinfo; a stopped print leaves no file; the preview of ten
// thousand pages opens on its first page, tells the count and paints the page asked for,
// reading the rows of the pages it shows only.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "forms/print_job.h"
#include "qt/print_view.h"
#include "support/sample_fixture.h"

using namespace talvex;
using RowKind = forms::PrintJob::RowKind;

namespace {

// `rows` rows made when read: a caption row every 50 rows, a totals row last; counts the rows
// whose texts were read.
class MadeRows : public forms::PrintJob::RowSource {
 public:
  explicit MadeRows(size_t rows) : rows_(rows) {}
  size_t Count() const override { return rows_; }
  RowKind Kind(size_t row) const override {
    if (row + 1 == rows_) return RowKind::Totals;
    return row % 50 == 0 ? RowKind::Caption : RowKind::Data;
  }
  std::vector<std::string> Cells(size_t row) const override {
    ++read;
    return {"第" + std::to_string(row) + "行", "棉布", std::to_string(row * 3) + ".50"};
  }
  mutable long read = 0;

 private:
  size_t rows_;
};

forms::PrintJob MadeJob(size_t rows, std::shared_ptr<MadeRows>* source = nullptr) {
  forms::PrintJob job;
  job.title = "采购单查询";
  job.date = "2026-12-01";
  job.columns = {{2000, false}, {2400, false}, {1500, true}};
  auto made = std::make_shared<MadeRows>(rows);
  job.source = made;
  if (source) *source = made;
  return job;
}

// The pages of a PDF file as pdfinfo tells them; -1 without pdfinfo.
long PdfPages(const std::string& pdf) {
  FILE* out = ::popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r");
  if (!out) return -1;
  std::string text;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  if (::pclose(out) != 0) return -1;
  const size_t at = text.find("Pages:");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + 6));
}

bool HavePdfInfo() { return std::system("pdfinfo -v >/dev/null 2>&1") == 0; }

TEST(PrintPages, APdfHasThePagesTheLayoutCounts) {
  if (!HavePdfInfo()) GTEST_SKIP() << "pdfinfo is not installed";
  const std::string folder = talvex::testing::NewTempFolder("pdfpages");
  for (size_t rows : {1u, 31u, 700u, 2500u}) {
    forms::PrintJob job = MadeJob(rows);
    const std::string pdf = folder + "/p" + std::to_string(rows) + ".pdf";
    long told = 0;
    ASSERT_TRUE(qt::PrintJobToPdf(job, pdf, [&](long done, long total) {
      EXPECT_EQ(total, forms::PrintPageCount(job));
      return told = done, true;
    }));
    EXPECT_EQ(PdfPages(pdf), forms::PrintPageCount(job)) << rows;
    EXPECT_EQ(told, forms::PrintPageCount(job)) << rows;
  }
  EXPECT_GT(forms::PrintPageCount(MadeJob(2500)), 50);
}

TEST(PrintPages, AStoppedPrintLeavesNoFile) {
  const std::string pdf = talvex::testing::NewTempFolder("pdfstop") + "/stopped.pdf";
  std::shared_ptr<MadeRows> rows;
  forms::PrintJob job = MadeJob(5000, &rows);
  long pages = 0;
  EXPECT_FALSE(qt::PrintJobToPdf(job, pdf, [&](long done, long) { return ++pages, done < 3; }));
  EXPECT_EQ(pages, 3);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_LT(rows->read, 5000 / 10);  // the pages after the stop were never read
}

TEST(PrintPages, ThePreviewOfTenThousandPagesShowsThePagesAskedFor) {
  std::shared_ptr<MadeRows> rows;
  forms::PrintJob job = MadeJob(1, &rows);
  // Ten thousand pages of the layout's lines.
  const int lines = forms::LayOutPrintJob(job).lines;
  job = MadeJob(static_cast<size_t>(lines) * 10000, &rows);
  const long pages = forms::PrintPageCount(job);
  ASSERT_GE(pages, 10000);
  std::string count_text;
  int shown_page = 0;
  long read_first = 0, read_last = 0;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "printPreview" && w->isVisible()) preview = qobject_cast<QDialog*>(w);
    if (!preview) return;
    seen = true;
    EXPECT_EQ(preview->windowTitle().toStdString(), "打印预览 - 采购单查询");
    for (QLabel* l : preview->findChildren<QLabel*>())
      if (l->text().contains("共")) count_text = l->text().toStdString();
    preview->grab();  // paints the first page
    read_first = rows->read;
    for (QAction* a : preview->findChildren<QAction*>())
      if (a->text() == "末页") a->trigger();
    preview->grab();
    read_last = rows->read - read_first;
    shown_page = preview->findChild<QSpinBox*>()->value();
    preview->reject();
  });
  qt::ShowPrintPreview(job, nullptr);
  ASSERT_TRUE(seen);
  EXPECT_EQ(count_text, " / 共 " + std::to_string(pages) + " 页 ");
  EXPECT_EQ(shown_page, pages);
  // A page's rows are read to paint it, no others.
  EXPECT_GT(read_first, 0);
  EXPECT_LE(read_first, 2L * lines);
  EXPECT_GT(read_last, 0);
  EXPECT_LE(read_last, 2L * lines);
}

}  // namespace
