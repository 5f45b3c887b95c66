#pragma once
// Find, copy and print on a result grid, the same for every window that shows a result: the
// operations on the grid's shown cells, and the find bar that a window's grid gets with
// AttachGridTools (Ctrl+F opens it, Esc closes it; Ctrl+C copies; Ctrl+P prints).
//
// The operations read the grid only. Shown cells are the data rows and the columns after the
// fixed ones that are not hidden (width 0), as the grid shows them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/print_job.h"

namespace talvex {

// --- find
struct CellPos {
  int row = 0, col = 0;
  bool operator==(const CellPos&) const = default;
};
struct FindOutcome {
  std::optional<CellPos> cell;  // the cell found, none when no cell holds the text
  long rank = 0;                // its place among the matches, from 1
  long count = 0;               // the shown cells that hold the text
};
// Work that may take long reports how far it is: `done` of `total` steps; false stops it.
using WorkProgress = std::function<bool(long done, long total)>;

// Whether `cell` holds `text`: ASCII letters without regard to case, everything else (Chinese)
// exactly as typed. An empty text is held by no cell.
bool CellHolds(std::string_view cell, std::string_view text);
// The next shown cell after `from` (row by row, then around from the top) that holds `text`, or
// the one before it when `forward` is false; `from` itself counts when `include_from`.
FindOutcome FindInGrid(const forms::Grid& grid, std::string_view text, CellPos from, bool forward,
                       bool include_from);
// The same, answered from the matches of the texts searched before: a text that holds an earlier
// one (typing on) is looked for only in that one's matches, and going back to an earlier text
// reads no cell at all; the next match and its rank are then a binary search. Only a text that
// holds none of the earlier ones reads every shown cell. The matches go when the grid's data
// or shown columns change (Grid::DataRevision, the widths).
class GridFinder {
 public:
  FindOutcome Find(const forms::Grid& grid, std::string_view text, CellPos from, bool forward,
                   bool include_from);
  // The cells read by the last Find, for measuring.
  long CellsRead() const { return cells_read_; }

 private:
  struct Level {
    std::string text;
    std::vector<uint64_t> matches;  // row-by-row places of the matching shown cells
  };
  const forms::Grid* grid_ = nullptr;
  uint64_t revision_ = 0;
  std::vector<int> cols_;
  std::vector<Level> levels_;  // each level's text holds the one before it
  long cells_read_ = 0;
};
// "第 k 个 / 共 n 个", or "找不到" when no cell holds the text (empty text: empty).
std::string FindStatusText(const FindOutcome& outcome, std::string_view text);

// --- copy
// The selected block of shown cells as tab-separated lines, the columns' captions on the first
// line (header row and row numbers are never copied as data). A text holding a tab, a line
// break or a double quote is put in double quotes with its quotes doubled, as spreadsheets read
// it. Empty when the block holds no shown cell. The text is made once, in one buffer, from the
// cells as the grid's cell source holds them.
std::string SelectionTsv(const forms::Grid& grid);
// The same, telling `progress` the rows done every `rows_per_step` rows; none when it says stop.
std::optional<std::string> SelectionTsv(const forms::Grid& grid, const WorkProgress& progress,
                                        long rows_per_step = 16384);
inline constexpr const char* kCopyProgressText = "正在复制，请稍候 ...";
// One field of such a line.
std::string TsvField(std::string_view text);

// --- print
// Today's date on this computer, "YYYY-MM-DD".
std::string TodayText();
// What goes on paper for the grid as shown: its shown columns with their widths and alignment,
// the header as the caption row, the data rows, and the totals row when the grid has one (its
// label in the first column when that column has no sum). `class_caption`, when given, is asked
// for each data row, in order, now, and returns the captions of that row's class (one per grid
// column) when they differ from the ones in force: a new caption row goes before the row. The
// job reads the data rows from the grid's cells as they are now (Grid::FrozenCells) when a page
// is painted: it holds no copy of them.
forms::PrintJob PrintJobOfGrid(
    const forms::Grid& grid, const std::string& title,
    const std::function<std::optional<std::vector<std::string>>(int row)>& class_caption = {});

// The number of pages above which a print asks first: the setting PageWarning of [Print] in the
// user's talvex63.ini, 3000 when it is not set.
long PrintPageWarning();
// Asks whether to go on when `job` runs to more pages than PrintPageWarning, telling the count;
// true to print. Lays nothing out: the pages follow from the rows' kinds and the paper.
bool ConfirmLongPrint(forms::Ui& ui, const forms::PrintJob& job);

// --- the tools of one grid
// Places a hidden find bar for `grid` (in the grid's container, shown in a band across the grid's
// top that its cells show below, Grid::TopBand: the text box txtFind, the
// buttons cmdFindPrev and cmdFindNext, the count lblFindCount and cmdFindClose) and binds the
// grid's keys: Ctrl+F opens the bar with the focus in its box, Ctrl+C copies the selection to the
// clipboard (long work: progress and 取消), Ctrl+P prints what `print_job` gives (nothing when it
// gives none; a print of more pages than PrintPageWarning asks first). In the box,
// typing finds from the current cell, Enter finds the next cell (Shift+Enter the previous) and
// Esc closes the bar; neither key reaches the window's default or cancel button.
// Returns the print action, for a 打印 button.
std::function<void()> AttachGridTools(forms::Form& form, forms::Grid& grid,
                                      std::function<std::optional<forms::PrintJob>()> print_job);

}  // namespace talvex
