#include "result/grid_tools.h"

#include <utility>
#include <vector>

#include "util/date_time.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {

// The shown columns of a grid, left to right.
std::vector<int> ShownColumns(const forms::Grid& grid) {
  std::vector<int> cols;
  for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
    if (grid.ColWidth(c) != 0) cols.push_back(c);
  return cols;
}

}  // namespace

// ------------------------------------------------------------------ find
bool CellHolds(std::string_view cell, std::string_view text) {
  return !text.empty() && FindNoCase(cell, text) != std::string_view::npos;
}

FindOutcome FindInGrid(const forms::Grid& grid, std::string_view text, CellPos from, bool forward,
                       bool include_from) {
  FindOutcome out;
  const std::vector<int> cols = ShownColumns(grid);
  const long width = static_cast<long>(cols.size());
  const int first_row = grid.FixedRows();
  if (text.empty() || width == 0 || grid.Rows() <= first_row) return out;
  // The place of `from` in the row-by-row order of shown cells; a place between cells (a hidden
  // or fixed column) counts as the cell after it, itself included.
  long k = 0;
  while (k < width && cols[k] < from.col) ++k;
  bool on_cell = k < width && cols[k] == from.col;
  long start = static_cast<long>(std::max(from.row - first_row, 0)) * width + k;
  if (from.row < first_row) start = 0, on_cell = false;
  const bool take_start = include_from || !on_cell;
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

std::string FindStatusText(const FindOutcome& outcome, std::string_view text) {
  if (text.empty()) return "";
  if (!outcome.cell) return "找不到";
  return "第 " + std::to_string(outcome.rank) + " 个 / 共 " + std::to_string(outcome.count) + " 个";
}

// ------------------------------------------------------------------ copy
std::string TsvField(std::string_view text) {
  if (text.find_first_of("\t\r\n\"") == std::string_view::npos) return std::string(text);
  return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

std::string SelectionTsv(const forms::Grid& grid) {
  int r1 = std::min(grid.Row(), grid.RowSel()), r2 = std::max(grid.Row(), grid.RowSel());
  int c1 = std::min(grid.Col(), grid.ColSel()), c2 = std::max(grid.Col(), grid.ColSel());
  r1 = std::max(r1, grid.FixedRows());
  std::vector<int> cols;
  for (int c : ShownColumns(grid))
    if (c >= c1 && c <= c2) cols.push_back(c);
  if (cols.empty() || r1 > r2 || r2 >= grid.Rows()) return "";
  std::string out;
  auto line = [&](int row) {
    for (size_t k = 0; k < cols.size(); ++k)
      out += (k ? "\t" : "") + TsvField(grid.TextMatrix(row, cols[k]));
    out += "\n";
  };
  if (grid.FixedRows() > 0) line(0);
  for (int r = r1; r <= r2; ++r) line(r);
  return out;
}

// ------------------------------------------------------------------ print
std::string TodayText() { return DateTime::Today().FormatDate(); }

forms::PrintJob PrintJobOfGrid(
    const forms::Grid& grid, const std::string& title,
    const std::function<std::optional<std::vector<std::string>>(int row)>& class_caption) {
  using Kind = forms::PrintJob::RowKind;
  forms::PrintJob job;
  job.title = title;
  job.date = TodayText();
  const std::vector<int> cols = ShownColumns(grid);
  for (int c : cols)
    job.columns.push_back({grid.ColWidth(c) > 0 ? grid.ColWidth(c) : 1200,
                           grid.ColAlignment(c) == forms::Grid::Align::Right});
  auto row_of = [&](int r) {
    std::vector<std::string> cells;
    for (int c : cols) cells.push_back(grid.TextMatrix(r, c));
    return cells;
  };
  bool header_due = true;
  auto header = [&] {
    job.rows.push_back(
        {Kind::Caption, grid.FixedRows() > 0 ? row_of(0) : std::vector<std::string>(cols.size())});
  };
  for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
    std::optional<std::vector<std::string>> caption;
    if (class_caption) caption = class_caption(r);
    if (caption) {
      std::vector<std::string> cells;
      for (int c : cols)
        cells.push_back(c < static_cast<int>(caption->size()) ? (*caption)[c] : std::string());
      job.rows.push_back({Kind::Caption, std::move(cells)});
    } else if (header_due) {
      header();
    }
    header_due = false;
    job.rows.push_back({Kind::Data, row_of(r)});
  }
  if (header_due) header();
  if (grid.HasFooter() && !cols.empty()) {
    std::vector<std::string> cells;
    for (int c : cols) cells.push_back(grid.FooterText(c));
    if (cells[0].empty()) cells[0] = grid.FooterText(0);
    job.rows.push_back({Kind::Totals, std::move(cells)});
  }
  return job;
}

// ------------------------------------------------------------------ the find bar
namespace {

class GridTools {
 public:
  GridTools(forms::Form& form, forms::Grid& grid) : form_(form), grid_(grid) {
    forms::Control* container = grid.Container();
    bar_ = &form.Place<forms::Frame>(container, "FIX", 0, 0, kWidth, kHeight, "fraFind");
    bar_->SetContainer(container, grid.Page());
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
    FindOutcome found = FindInGrid(grid_, text, {grid_.Row(), grid_.Col()}, forward, include_from);
    if (found.cell) grid_.UserSelectCell(found.cell->row, found.cell->col);
    label_->SetCaption(FindStatusText(found, text));
  }

  void Copy() {
    std::string text = SelectionTsv(grid_);
    if (!text.empty()) form_.ui().SetClipboardText(text);
  }

  void Print() {
    try {
      std::optional<forms::PrintJob> job = print_job_ ? print_job_() : std::nullopt;
      if (job) form_.ui().Print(*job);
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
};

}  // namespace

std::function<void()> AttachGridTools(forms::Form& form, forms::Grid& grid,
                                      std::function<std::optional<forms::PrintJob>()> print_job) {
  auto tools = std::make_shared<GridTools>(form, grid);
  tools->Bind(tools, std::move(print_job));
  return [tools] { tools->Print(); };
}

}  // namespace talvex
