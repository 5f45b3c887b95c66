#include "forms/print_job.h"

#include <algorithm>

namespace talvex::forms {

std::vector<size_t> PrintPage::Rows() const {
  std::vector<size_t> rows;
  if (repeat != kNoRow) rows.push_back(repeat);
  for (size_t i = first; i < end; ++i) rows.push_back(i);
  return rows;
}

std::vector<PrintPage> PaginateRows(const PrintJob& job, int lines) {
  using Kind = PrintJob::RowKind;
  const size_t per_page = static_cast<size_t>(std::max(2, lines));
  const size_t n = job.RowCount();
  std::vector<PrintPage> pages;
  PrintPage page;
  bool page_has_rows = false;          // a row on the page that is no caption row
  size_t caption = PrintPage::kNoRow;  // the caption row in force
  auto size = [&] { return (page.repeat != PrintPage::kNoRow ? 1 : 0) + (page.end - page.first); };
  for (size_t i = 0; i < n; ++i) {
    const bool is_caption = job.KindAt(i) == Kind::Caption;
    const bool more = i + 1 < n;
    // A caption row takes the place of caption rows that have no rows under them yet.
    if (is_caption && !page_has_rows) page = PrintPage{PrintPage::kNoRow, i, i};
    // A caption row with rows after it goes where at least one of them fits below it.
    if (size() == per_page || (is_caption && more && size() + 1 >= per_page)) {
      pages.push_back(page);
      page = PrintPage{PrintPage::kNoRow, i, i};
      page_has_rows = false;
    }
    if (size() == 0) {
      page.first = i;
      if (!is_caption) page.repeat = caption;
    }
    if (is_caption) caption = i;
    page.end = i + 1;
    if (!is_caption) page_has_rows = true;
  }
  if (size() > 0 || pages.empty()) pages.push_back(page);
  return pages;
}

std::vector<std::vector<size_t>> PaginatePrintJob(const PrintJob& job, int lines) {
  std::vector<std::vector<size_t>> out;
  for (const PrintPage& page : PaginateRows(job, lines)) out.push_back(page.Rows());
  return out;
}

PrintLayout LayOutPrintJob(const PrintJob& job, double width_pt, double height_pt) {
  PrintLayout l;
  double natural = 0;
  for (const auto& c : job.columns) natural += std::max(1L, c.width) / 20.0;
  const double scale = natural > 0 ? width_pt / natural : 1;
  l.body_pt = std::clamp(8.5 * scale, 4.0, 8.5);
  l.line_pt = l.body_pt * 1.7;
  l.pad_pt = l.body_pt * 0.25;
  l.title_height_pt = l.title_pt * 1.5;
  l.head_pt = l.title_height_pt * 1.8;
  l.foot_pt = l.small_pt * 3;
  l.lines = std::max(2, static_cast<int>((height_pt - l.head_pt - l.foot_pt) / l.line_pt));
  for (const auto& c : job.columns) l.widths_pt.push_back(std::max(1L, c.width) / 20.0 * scale);
  return l;
}

long PrintPageCount(const PrintJob& job) {
  return static_cast<long>(PaginateRows(job, LayOutPrintJob(job).lines).size());
}

std::string PageNumberText(int page, int pages) {
  return "第 " + std::to_string(page) + " 页 / 共 " + std::to_string(pages) + " 页";
}

}  // namespace talvex::forms
