#pragma once
// What goes on paper when a result is printed: the window's title, the print date, the columns
// (relative widths, alignment) and the rows in order, each a caption row, a data row or the
// totals row. The result layer fills it; a window service lays it out on pages and paints it.
//
// A long result's rows are not held: the job reads them from a row source when a page is painted,
// so a print or its preview takes no more memory for ten thousand pages than for one. The pages
// are worked out from the rows' kinds and the paper alone (PrintLayout), without painting, so the
// page count is known before anything is laid out and every printer gives the same pages.
#include <cstddef>
#include <memory>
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
  // Rows made when they are asked for, in any order and as often as asked; they never change.
  // Read on one thread at a time.
  class RowSource {
   public:
    virtual ~RowSource() = default;
    virtual size_t Count() const = 0;
    virtual RowKind Kind(size_t row) const = 0;
    // The row's texts, one per column.
    virtual std::vector<std::string> Cells(size_t row) const = 0;
  };
  std::string title;
  std::string date;  // "YYYY-MM-DD"
  std::vector<Column> columns;
  std::vector<Row> rows;                    // the rows, when the job holds them
  std::shared_ptr<const RowSource> source;  // else the rows read from here

  size_t RowCount() const { return source ? source->Count() : rows.size(); }
  RowKind KindAt(size_t row) const { return source ? source->Kind(row) : rows[row].kind; }
  Row RowAt(size_t row) const {
    return source ? Row{source->Kind(row), source->Cells(row)} : rows[row];
  }
};

// One page's rows: the caption row in force repeated at the top (kNoRow: none), then the rows
// first..end-1 of the job.
struct PrintPage {
  static constexpr size_t kNoRow = static_cast<size_t>(-1);
  size_t repeat = kNoRow;
  size_t first = 0, end = 0;
  std::vector<size_t> Rows() const;
  bool operator==(const PrintPage&) const = default;
};

// The pages for `lines` lines a page (at least 2). A page whose first row is not a caption row
// opens with the caption row in force, repeated; a caption row never ends a page while rows
// follow it. Reads the rows' kinds only.
std::vector<PrintPage> PaginateRows(const PrintJob& job, int lines);
// The same as lists of row indices.
std::vector<std::vector<size_t>> PaginatePrintJob(const PrintJob& job, int lines);

// The printable area of the paper every print starts on: A4 landscape, 12 mm margins (points).
inline constexpr double kPaperMarginMm = 12;
inline constexpr double kPrintAreaWidthPt = (297 - 2 * kPaperMarginMm) / 25.4 * 72;
inline constexpr double kPrintAreaHeightPt = (210 - 2 * kPaperMarginMm) / 25.4 * 72;

// Where things go on a page, in points, for an area of the given size: the columns as wide as on
// screen (1440 twips an inch) scaled to the area's width, the text shrinking with them (never
// growing past 8.5 points: a cell fitted to its text on screen stays whole on paper); a line
// 1.7 times the text's size. Measured in the fonts' sizes, not in what a device's font metrics
// say, so the preview, a printer and a PDF file give the same rows on the same pages.
struct PrintLayout {
  double body_pt = 8.5;  // the rows' text
  double line_pt = 0;
  double pad_pt = 0;  // a cell's margin left and right
  double title_pt = 14, title_height_pt = 0;
  double head_pt = 0;  // from the page's top to the first row
  double small_pt = 8, foot_pt = 0;
  std::vector<double> widths_pt;
  int lines = 2;  // rows a page
};
PrintLayout LayOutPrintJob(const PrintJob& job, double width_pt = kPrintAreaWidthPt,
                           double height_pt = kPrintAreaHeightPt);
// The pages of `job` on the paper every print starts on.
long PrintPageCount(const PrintJob& job);

// The page footer: "第 n 页 / 共 m 页".
std::string PageNumberText(int page, int pages);

}  // namespace talvex::forms
