#include "forms/print_job.h"

#include <algorithm>

namespace talvex::forms {

std::vector<std::vector<size_t>> PaginatePrintJob(const PrintJob& job, int lines) {
  const size_t per_page = static_cast<size_t>(std::max(2, lines));
  std::vector<std::vector<size_t>> pages;
  std::vector<size_t> page;
  const size_t none = job.rows.size();
  size_t caption = none;  // the caption row in force
  for (size_t i = 0; i < job.rows.size(); ++i) {
    const bool is_caption = job.rows[i].kind == PrintJob::RowKind::Caption;
    const bool more = i + 1 < job.rows.size();
    // A caption row takes the place of caption rows that have no rows under them yet.
    if (is_caption && std::all_of(page.begin(), page.end(), [&](size_t k) {
          return job.rows[k].kind == PrintJob::RowKind::Caption;
        }))
      page.clear();
    // A caption row with rows after it goes where at least one of them fits below it.
    if (page.size() == per_page || (is_caption && more && page.size() + 1 >= per_page)) {
      pages.push_back(std::move(page));
      page.clear();
    }
    if (page.empty() && !is_caption && caption != none) page.push_back(caption);
    if (is_caption) caption = i;
    page.push_back(i);
  }
  if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
  return pages;
}

std::string PageNumberText(int page, int pages) {
  return "第 " + std::to_string(page) + " 页 / 共 " + std::to_string(pages) + " 页";
}

}  // namespace talvex::forms
