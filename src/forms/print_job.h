#pragma once
// What goes on paper when a result is printed: the window's title, the print date, the columns
// (relative widths, alignment) and the rows in order, each a caption row, a data row or the
// totals row. The result layer fills it; a window service lays it out on pages and paints it.
#include <cstddef>
#include <string>
#include <vector>

namespace talvex::forms {

struct PrintJob {
  struct Column {
    long width = 1200;  // twips on screen; the pages scale all columns to the paper's width
    bool right = false;
  };
  enum class RowKind { Caption, Data, Totals };
  struct Row {
    RowKind kind = RowKind::Data;
    std::vector<std::string> cells;  // one per column
  };
  std::string title;
  std::string date;  // "YYYY-MM-DD"
  std::vector<Column> columns;
  std::vector<Row> rows;
};

// The rows of each page (indices into job.rows) for pages of `lines` lines (at least 2). A page
// whose first row is not a caption row opens with the caption row in force, repeated; a caption
// row never ends a page while rows follow it.
std::vector<std::vector<size_t>> PaginatePrintJob(const PrintJob& job, int lines);

// The page footer: "第 n 页 / 共 m 页".
std::string PageNumberText(int page, int pages);

}  // namespace talvex::forms
