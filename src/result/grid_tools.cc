/*
 * Gives a grid text search, copying the selection as tab-separated text, printing, and a find bar
 * bound to the grid's keys. Searches number the shown cells row by row, skipping fixed and
 * zero-width columns. FindInGrid rescans the grid on every call. GridFinder keeps the match list
 * of each text typed so far and narrows it while the text only grows, dropping it when the grid,
 * its DataRevision or its shown columns change. AttachGridTools makes one GridTools, which the
 * grid's and bar's handlers keep alive, and returns a callback that prints as Ctrl+P does.
 */
#include "result/grid_tools.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "result/paper_rows.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {

// The shown columns of a grid, left to right.
std::vector<int> ShownColumns(const forms::Grid& grid) {
  // Only width 0 hides a column; any other width, negative included, counts as shown, so
  // PrintJobOfGrid puts 1200 for widths not above 0.
  std::vector<int> cols;
  for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
    if (grid.ColWidth(c) != 0) cols.push_back(c);
  return cols;
}

// The place of `from` in the row-by-row order of shown cells (`width` a row); a place between
// cells (a hidden or fixed column) counts as the cell after it, itself included.
struct StartPlace {
  long index;
  bool take;  // whether a match at `index` itself counts
};
// Example: cols {1,3,4}, first_row 1, from (3,3): k=1, on_cell, start=(3-1)*3+1=7,
// take=include_from. From (3,2), a hidden column, start is also 7 but take is true, so the cell at
// column 3 may match. Past the last shown column, k=width and start is the next row's first cell.
StartPlace StartOf(const std::vector<int>& cols, int first_row, CellPos from, bool include_from) {
  const long width = static_cast<long>(cols.size());
  long k = 0;
  while (k < width && cols[k] < from.col) ++k;
  bool on_cell = k < width && cols[k] == from.col;
  long start = static_cast<long>(std::max(from.row - first_row, 0)) * width + k;
  // A row in the fixed rows starts at the first data cell, and that cell counts.
  if (from.row < first_row) start = 0, on_cell = false;
  return {start, include_from || !on_cell};
}

}  // namespace

// ------------------------------------------------------------------ find
bool CellHolds(std::string_view cell, std::string_view text) {
  // An empty text matches no cell, so an empty search finds nothing.
  return !text.empty() && FindNoCase(cell, text) != std::string_view::npos;
}

FindOutcome FindInGrid(const forms::Grid& grid, std::string_view text, CellPos from, bool forward,
                       bool include_from) {
  FindOutcome out;
  const std::vector<int> cols = ShownColumns(grid);
  const long width = static_cast<long>(cols.size());
  const int first_row = grid.FixedRows();
  if (text.empty() || width == 0 || grid.Rows() <= first_row) return out;
  const auto [start, take_start] = StartOf(cols, first_row, from, include_from);
  // Forward, target keeps the first match after start. Backward, it is overwritten until it holds
  // the last match before start. -1 means none, so the search wraps.
  long target = -1, first = -1, last = -1;
  long index = 0;
  for (int r = first_row; r < grid.Rows(); ++r)
    for (long j = 0; j < width; ++j, ++index) {
      if (!CellHolds(grid.TextMatrix(r, cols[j]), text)) continue;
      ++out.count;
      if (first < 0) first = index;
      last = index;
      if (forward && target < 0 && (index > start || (index == start && take_start)))
        target = index;
      if (!forward && (index < start || (index == start && take_start))) target = index;
    }
  if (out.count == 0) return out;
  if (target < 0) target = forward ? first : last;  // around the end
  // Its rank: the matches up to it.
  long rank = 0;
  index = 0;
  for (int r = first_row; r < grid.Rows() && index <= target; ++r)
    for (long j = 0; j < width && index <= target; ++j, ++index)
      if (CellHolds(grid.TextMatrix(r, cols[j]), text)) ++rank;
  out.rank = rank;
  out.cell = CellPos{first_row + static_cast<int>(target / width), cols[target % width]};
  return out;
}

FindOutcome GridFinder::Find(const forms::Grid& grid, std::string_view text, CellPos from,
                             bool forward, bool include_from) {
  FindOutcome out;
  cells_read_ = 0;
  std::vector<int> cols = ShownColumns(grid);
  // Match indices depend on the shown column set, so a different grid, data revision or column set
  // drops every cached level.
  if (&grid != grid_ || grid.DataRevision() != revision_ || cols != cols_) {
    grid_ = &grid;
    revision_ = grid.DataRevision();
    cols_ = std::move(cols);
    levels_.clear();
  }
  const long width = static_cast<long>(cols_.size());
  const int first_row = grid.FixedRows();
  if (text.empty() || width == 0 || grid.Rows() <= first_row) return out;
  // The earlier texts that this one holds stay; the others go.
  while (!levels_.empty() && FindNoCase(text, levels_.back().text) == std::string_view::npos)
    levels_.pop_back();
  // If the top level's text equals the new one, ignoring case, its matches are reused without
  // reading any cell.
  if (levels_.empty() || levels_.back().text.size() != text.size() ||
      !EqualsNoCase(levels_.back().text, text)) {
    Level next{std::string(text), {}};
    std::string cell;
    auto test = [&](uint64_t index) {
      cell.clear();
      grid.AppendText(first_row + static_cast<int>(index / width), cols_[index % width], cell);
      ++cells_read_;
      if (CellHolds(cell, text)) next.matches.push_back(index);
    };
    if (levels_.empty()) {
      // Counted in 64 bits so that rows times width cannot overflow.
      const uint64_t cells = static_cast<uint64_t>(grid.Rows() - first_row) * width;
      for (uint64_t index = 0; index < cells; ++index) test(index);
    } else {
      // Both loops go in ascending order, so each match list stays sorted, as lower_bound below
      // needs.
      for (uint64_t index : levels_.back().matches) test(index);
    }
    levels_.push_back(std::move(next));
  }
  const std::vector<uint64_t>& matches = levels_.back().matches;
  out.count = static_cast<long>(matches.size());
  if (matches.empty()) return out;
  const StartPlace start = StartOf(cols_, first_row, from, include_from);
  const uint64_t at = static_cast<uint64_t>(start.index);
  size_t k;
  if (forward) {
    // Example: matches {2,7,9}, at 7, take false: lower_bound(8) gives k=2, cell 9, rank 3. With
    // take true it gives cell 7.
    k = std::lower_bound(matches.begin(), matches.end(), start.take ? at : at + 1) -
        matches.begin();
    if (k == matches.size()) k = 0;  // around the end
  } else {
    // The last match at or before at (before it when take is false). Example: {2,7,9}, at 7, take
    // false: lower_bound(7) is 1, so k=0, cell 2.
    k = std::lower_bound(matches.begin(), matches.end(), start.take ? at + 1 : at) -
        matches.begin();
    k = k == 0 ? matches.size() - 1 : k - 1;  // around the top
  }
  out.rank = static_cast<long>(k) + 1;
  out.cell = CellPos{first_row + static_cast<int>(matches[k] / width), cols_[matches[k] % width]};
  return out;
}

std::string FindStatusText(const FindOutcome& outcome, std::string_view text) {
  // An empty search shows nothing. A search without a cell shows the not-found text, otherwise
  // "rank of count".
  if (text.empty()) return "";
  if (!outcome.cell) return "找不到";
  return "第 " + std::to_string(outcome.rank) + " 个 / 共 " + std::to_string(outcome.count) + " 个";
}

// ------------------------------------------------------------------ copy
std::string TsvField(std::string_view text) {
  // A field is quoted only when it holds a tab, CR, LF or quote, and its quotes are doubled: a"b
  // becomes "a""b".
  if (text.find_first_of("\t\r\n\"") == std::string_view::npos) return std::string(text);
  return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

// With an empty progress the overload never returns nullopt, so the dereference holds.
std::string SelectionTsv(const forms::Grid& grid) { return *SelectionTsv(grid, {}); }

std::optional<std::string> SelectionTsv(const forms::Grid& grid, const WorkProgress& progress,
                                        long rows_per_step) {
  // Row and RowSel, Col and ColSel may come in either order, and fixed rows are cut from the
  // selection.
  int r1 = std::min(grid.Row(), grid.RowSel()), r2 = std::max(grid.Row(), grid.RowSel());
  int c1 = std::min(grid.Col(), grid.ColSel()), c2 = std::max(grid.Col(), grid.ColSel());
  r1 = std::max(r1, grid.FixedRows());
  std::vector<int> cols;
  for (int c : ShownColumns(grid))
    if (c >= c1 && c <= c2) cols.push_back(c);
  // An empty text when the block holds no shown column or no data row.
  if (cols.empty() || r1 > r2 || r2 >= grid.Rows()) return std::string();
  std::string out;
  auto line = [&](int row) {
    for (size_t k = 0; k < cols.size(); ++k) {
      if (k) out += '\t';
      // Each cell is appended in place and rewritten only when it needs quoting, so most cells are
      // written once.
      const size_t at = out.size();
      grid.AppendText(row, cols[k], out);
      const std::string_view cell(out.data() + at, out.size() - at);
      if (cell.find_first_of("\t\r\n\"") != std::string_view::npos) {
        std::string quoted = TsvField(cell);
        out.resize(at);
        out += quoted;
      }
    }
    out += '\n';
  };
  // Room for the whole text at once, from the lengths of rows spread over the block: the text
  // is written once, not moved as it grows. Room never written takes no memory.
  const long rows = static_cast<long>(r2) - r1 + 1;
  if (rows > 64) {
    const long samples = 64;
    // k=0 gives r1 and k=63 gives r2, so the samples cover the first and last rows. The estimate
    // takes 25% more, one row for the header, and 4096 bytes.
    for (long k = 0; k < samples; ++k) line(r1 + static_cast<int>(k * (rows - 1) / (samples - 1)));
    const double per_row = static_cast<double>(out.size()) / samples;
    out.clear();
    out.reserve(static_cast<size_t>(per_row * 1.25 * static_cast<double>(rows + 1)) + 4096);
  }
  // Grid row 0 heads the text whenever there are fixed rows, even if the selection starts lower.
  if (grid.FixedRows() > 0) line(0);
  const long step = std::max(1L, rows_per_step);
  for (int r = r1; r <= r2; ++r) {
    line(r);
    const long done = static_cast<long>(r) - r1 + 1;
    // Progress gets the data rows done every `step` rows. A false return cancels the copy with
    // nullopt.
    if (progress && done % step == 0 && !progress(done, rows)) return std::nullopt;
  }
  return out;
}

// ------------------------------------------------------------------ print
std::string TodayText() { return DateTime::Today().FormatDate(); }

forms::PrintJob PrintJobOfGrid(
    const forms::Grid& grid, const std::string& title,
    const std::function<std::optional<std::vector<std::string>>(int row)>& class_caption) {
  forms::PrintJob job;
  job.title = title;
  job.date = TodayText();
  const std::vector<int> cols = ShownColumns(grid);
  for (int c : cols)
    job.columns.push_back({grid.ColWidth(c) > 0 ? grid.ColWidth(c) : 1200,
                           grid.ColAlignment(c) == forms::Grid::Align::Right});
  const int first = grid.FixedRows();
  const long data_rows = std::max(0, grid.Rows() - first);
  // The class captions, asked for row by row now: each different set once, and the rows that
  // take one.
  std::vector<long> captioned;
  std::vector<uint32_t> caption_of;  // the set of each captioned row
  auto sets = std::make_shared<std::vector<std::vector<std::string>>>();
  if (class_caption) {
    std::map<std::vector<std::string>, uint32_t> known;
    for (long i = 0; i < data_rows; ++i) {
      // Caption texts are picked by grid column number for each shown column, with empty text past
      // the caption's end. Equal sets are kept once in `sets`, and caption_of gives each captioned
      // row its set.
      std::optional<std::vector<std::string>> caption = class_caption(first + static_cast<int>(i));
      if (!caption) continue;
      std::vector<std::string> cells;
      for (int c : cols)
        cells.push_back(c < static_cast<int>(caption->size()) ? (*caption)[c] : std::string());
      auto [it, added] = known.emplace(std::move(cells), static_cast<uint32_t>(sets->size()));
      if (added) sets->push_back(it->first);
      captioned.push_back(i);
      caption_of.push_back(it->second);
    }
  }
  auto cells = grid.FrozenCells();
  // row_of holds its own copies of the cells handle and the column list, so PaperRows can read
  // rows after this call returns.
  auto row_of = [cells, cols](int r) {
    std::vector<std::string> texts(cols.size());
    for (size_t k = 0; k < cols.size(); ++k) cells->AppendCellText(r, cols[k], texts[k]);
    return texts;
  };
  std::vector<std::string> header = first > 0 ? row_of(0) : std::vector<std::string>(cols.size());
  // When the first data row takes a class caption, that caption heads the page instead of the
  // grid's header row.
  const bool has_header = captioned.empty() || captioned.front() != 0;
  std::vector<std::string> totals;
  if (grid.HasFooter() && !cols.empty()) {
    for (int c : cols) totals.push_back(grid.FooterText(c));
    // If the first shown column has no footer text, that of grid column 0 is used.
    if (totals[0].empty()) totals[0] = grid.FooterText(0);
  }
  const bool has_totals = !totals.empty();
  job.source = std::make_shared<PaperRows>(
      data_rows, captioned, has_header, has_totals,
      [header = std::move(header), sets, caption_of = std::move(caption_of)](long k) {
        // k<0 asks for the header; k is otherwise the k-th captioned row.
        return k < 0 ? header : (*sets)[caption_of[k]];
      },
      [row_of, first](long i) { return row_of(first + static_cast<int>(i)); }, std::move(totals));
  return job;
}

long PrintPageWarning() {
  const std::string file = (std::filesystem::path(UserDataFolderPath()) / "talvex63.ini").string();
  const std::string value = ReadIniValue("Print", "PageWarning", "", file);
  long pages = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), pages);
  // The whole value must be a positive integer ("500x" or "0" give 3000).
  return ec == std::errc() && end == value.data() + value.size() && pages > 0 ? pages : 3000;
}

bool ConfirmLongPrint(forms::Ui& ui, const forms::PrintJob& job) {
  const long pages = forms::PrintPageCount(job);
  // The question is asked only above the threshold; only Yes goes on to print.
  if (pages <= PrintPageWarning()) return true;
  return ui.MsgBox("要打印的结果共 " + std::to_string(pages) +
                       " 页，打印和预览都要很长时间，也要用很多纸。\n仍要打印吗？",
                   forms::MsgButtons::YesNo, forms::MsgIcon::Question,
                   "打印") == forms::MsgResult::Yes;
}

// ------------------------------------------------------------------ the find bar
namespace {

class GridTools {
 public:
  GridTools(forms::Form& form, forms::Grid& grid) : form_(form), grid_(grid) {
    forms::Control* container = grid.Container();
    bar_ = &form.Place<forms::Frame>(container, "FIX", 0, 0, kWidth, kHeight, "fraFind");
    bar_->SetContainer(container, grid.Page());
    // The bar lies in the grid's container and page, hidden until Open.
    bar_->SetVisible(false);
    box_ = &form.Place<forms::TextBox>(bar_, "FIX", 60, 60, 2400, 300, "txtFind");
    prev_ = &form.Place<forms::Button>(bar_, "FIX", 2520, 45, 780, 330, "cmdFindPrev");
    prev_->SetCaption("上一个");
    next_ = &form.Place<forms::Button>(bar_, "FIX", 3360, 45, 780, 330, "cmdFindNext");
    next_->SetCaption("下一个");
    label_ = &form.Place<forms::Label>(bar_, "FIX", 4230, 75, 2700, 270, "lblFindCount");
    close_ = &form.Place<forms::Button>(bar_, "FIX", 6960, 45, 360, 330, "cmdFindClose");
    close_->SetCaption("×");
  }

  void Bind(const std::shared_ptr<GridTools>& self,
            std::function<std::optional<forms::PrintJob>()> print_job) {
    print_job_ = std::move(print_job);
    auto previous = grid_.on_keydown;
    // The handlers hold `self`, which keeps this object alive as long as they exist. Ctrl+F, C and
    // P set key to 0, so the earlier handler gets only other keys.
    grid_.on_keydown = [self, previous](int& key, int shift) {
      if (shift & forms::kCtrlMask) {
        if (key == forms::kKeyF) {
          self->Open();
          key = 0;
        } else if (key == forms::kKeyC) {
          self->Copy();
          key = 0;
        } else if (key == forms::kKeyP) {
          self->Print();
          key = 0;
        }
      }
      if (key != 0 && previous) previous(key, shift);
    };
    // Typing keeps the current cell if it still matches. Enter goes to the next match (Shift+Enter
    // the previous), leaving the current cell.
    box_->on_change = [self] { self->Find(true, true); };
    box_->on_keydown = [self](int& key, int shift) {
      if (key == forms::kKeyReturn) {
        self->Find((shift & forms::kShiftMask) == 0, false);
        key = 0;
      } else if (key == forms::kKeyEscape) {
        self->Close();
        key = 0;
      }
    };
    next_->on_click = [self] { self->Find(true, false); };
    prev_->on_click = [self] { self->Find(false, false); };
    close_->on_click = [self] { self->Close(); };
  }

  void Open() {
    // In a band across the grid's top, wherever the grid is now: the grid's caption row and
    // cells move below it, so what it finds never lies under the bar.
    grid_.SetTopBand(kHeight);
    // The bar is no wider than the grid.
    bar_->Move(grid_.Left(), grid_.Top(), std::min(kWidth, grid_.Width()), kHeight);
    bar_->SetVisible(true);
    bar_->BringToFront();
    box_->SetFocus();
  }

  void Close() {
    bar_->SetVisible(false);
    grid_.SetTopBand(0);
    grid_.SetFocus();
  }

  void Find(bool forward, bool include_from) {
    const std::string& text = box_->Text();
    // The search starts at the grid's current cell; the selection moves only on a match, but the
    // label always shows the outcome.
    FindOutcome found =
        finder_.Find(grid_, text, {grid_.Row(), grid_.Col()}, forward, include_from);
    if (found.cell) grid_.UserSelectCell(found.cell->row, found.cell->col);
    label_->SetCaption(FindStatusText(found, text));
  }

  void Copy() {
    forms::Ui& ui = form_.ui();
    bool told = false;
    std::optional<std::string> text = SelectionTsv(grid_, [&](long done, long total) {
      told = true;
      return ui.Progress(kCopyProgressText, done, total);
    });
    // EndProgress only if progress was shown. A cancelled or empty copy leaves the clipboard as it
    // was.
    if (told) ui.EndProgress();
    if (text && !text->empty()) ui.SetClipboardText(std::move(*text));
  }

  void Print() {
    try {
      std::optional<forms::PrintJob> job = print_job_ ? print_job_() : std::nullopt;
      if (!job) return;
      // A print to a file asks nothing: no one waits for the preview, and no paper is used.
      if (!form_.ui().PrintGoesToFile() && !ConfirmLongPrint(form_.ui(), *job)) return;
      form_.ui().Print(*job);
    } catch (const Error& e) {
      form_.ui().MsgBox(e.Description());
    }
  }

 private:
  static constexpr long kWidth = 7380, kHeight = 420;
  forms::Form& form_;
  forms::Grid& grid_;
  forms::Frame* bar_ = nullptr;
  forms::TextBox* box_ = nullptr;
  forms::Button *prev_ = nullptr, *next_ = nullptr, *close_ = nullptr;
  forms::Label* label_ = nullptr;
  std::function<std::optional<forms::PrintJob>()> print_job_;
  GridFinder finder_;
};

}  // namespace

std::function<void()> AttachGridTools(forms::Form& form, forms::Grid& grid,
                                      std::function<std::optional<forms::PrintJob>()> print_job) {
  auto tools = std::make_shared<GridTools>(form, grid);
  tools->Bind(tools, std::move(print_job));
  // The returned callback prints as Ctrl+P does.
  return [tools] { tools->Print(); };
}

}  // namespace talvex
