/*
 * Builds a zoom window that shows a clone of a query result in one grid, then keeps the remark
 * column titles and the user's grid layout in step with it. Recordset lays out the grid in this
 * order: bind the fields, apply the rules' widths, captions and visibility, widen date columns,
 * then apply the saved layout so the user's layout wins. Moving to a row of another material class
 * re-titles F1..Fn, hides the remark columns above the maximum count, and keeps their widths in
 * width_before_hiding_ so ShowColumn can restore them. The layout is saved on unload, but only
 * after a build, and on cell moves while the grid has focus. Every layout failure goes through
 * LayoutFailed, which shows at most one message box per window object.
 */
#include "result/preview/search_preview.h"

#include "common/remarks.h"
#include "result/cell_format.h"
#include "result/grid_tools.h"
#include "result/layout/layout_file.h"
#include "result/result_grid.h"
#include "result/result_print.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
const char* kGridName = "grdView";
}  // namespace

// ------------------------------------------------------------------ the window
frmSearchPreView::frmSearchPreView(db::Connection& connection, std::string layout_window)
    : Form("frmSearchPreView"), conn_(connection), layout_window_(std::move(layout_window)) {
  SetCaption("查询结果");
  SetInnerSize(8295, 4935);
  SetKeyPreview(false);
  frame_ = &Place<forms::Frame>(nullptr, "", 0, 0, 8295, 4935, "Frame1");
  frame_->SetBorder(false);
  grid_ = &Place<forms::Grid>(frame_, "", 120, 240, 7815, 4155, kGridName);
  exit_ = &Place<forms::Button>(frame_, "ALL", 6960, 4440, 975, 375, "cmdExit");
  exit_->SetCaption("返 回");
  exit_->SetCancel(true);
  exit_->on_click = [this] { cmdExit_Click(); };
  print_ = &Place<forms::Button>(frame_, "ALL", 5880, 4440, 975, 375, "cmdPrint");
  print_->SetCaption("打印");
  // The print callback yields no job until a result is bound, and the title falls back to the
  // window caption when PrintTitle was never given.
  print_->on_click = AttachGridTools(*this, *grid_, [this]() -> std::optional<forms::PrintJob> {
    if (!result_) return std::nullopt;
    return PrintJobOfGrid(*grid_, print_title_.empty() ? Caption() : print_title_,
                          RemarkCaptionsByClass(conn_, *grid_));
  });
  grid_->on_row_col_change = [this] { grdView_RowColChange(); };
  grid_->on_lost_focus = [this] { grdView_LostFocus(); };
  // A 1x1 placeholder grid until Recordset binds a result.
  grid_->SetRows(1);
  grid_->SetCols(1);
}

void frmSearchPreView::Form_Load() {
  // Registers the form with resize_, whose Resize() runs on each Form_Resize; the layout path is
  // read here once.
  resize_.oForm(*this);
  layout_path_ = FormInfoPath();
}
void frmSearchPreView::Form_Resize() { resize_.Resize(); }
void frmSearchPreView::Form_Unload() {
  // Before Recordset runs, the grid is still the 1x1 placeholder, so its layout is not written.
  if (built_) SaveLayout();
  try {
    // Errors here are reported rather than thrown, so closing goes on even when the layout file
    // fails.
    SaveWindowSize(FormInfoPath(), layout_window_, *this);
  } catch (const Error& e) {
    LayoutFailed(e);
  }
}

void frmSearchPreView::OpenOver(const forms::Form& owner) {
  // Each side takes the largest of this window, the owner and the saved size; e.g. owner
  // 12000x9000 and saved 13000x8000 give 13000x9000.
  long width = std::max(Width(), owner.Width()), height = std::max(Height(), owner.Height());
  try {
    if (auto saved = SavedWindowSize(FormInfoPath(), layout_window_, name()))
      width = std::max(width, saved->first), height = std::max(height, saved->second);
  } catch (const Error& e) {
    LayoutFailed(e);
  }
  SetSize(width, height);
  if (owner.State() == forms::WindowState::Maximized) SetState(forms::WindowState::Maximized);
  // Lets the resize helper lay the controls out for the new size before the window is shown.
  NotifyResize();
}

void frmSearchPreView::Recordset(const db::Recordset& result_in) {
  result_ = result_in.Clone();
  db::Recordset& result = *result_;
  forms::Grid& g = *grid_;
  // 1. The description row of the current row's class (any, at the end).
  std::optional<db::Recordset> description;
  try {
    // With no current row, the first row of DictFieldDesc serves as the description; otherwise the
    // titles of the current row's class are used. An empty result or an exception leaves
    // description unset, so the rules still apply, only without remark titles.
    db::Recordset d =
        result_in.Eof() || result_in.Bof()
            ? conn_.Open("Select Top 1 * From DictFieldDesc")
            : GetRemarkTitles(conn_, std::string(TrimBlanks(result_in["Material_No"].AsText())));
    if (!d.Eof()) description = d;
  } catch (const std::exception&) {
  }
  // 2. Bind: one column per field, keyed by its name, after the row-number column.
  long rows = result.RecordCount();
  BindRecordsetToGrid(result, g);
  // 3, 4. The rules' widths, captions and visibility; remark titles of the class.
  try {
    ApplyRulesToGrid(description);
  } catch (const std::exception&) {
  }
  // A date column is at least as wide as its dates (with their times): a rule's width is
  // made for the date alone.
  for (int c = 1; c < g.Cols() && c - 1 < result.FieldCount(); ++c) {
    if (g.ColWidth(c) <= 0 || !db::IsDateType(result.Field(c - 1).type)) continue;
    long need = FixedTextWidth(ColumnFormatOf(result, c - 1));
    if (g.ColWidth(c) < need) g.SetColWidth(c, need);
  }
  // 5. The user's layout of this window.
  if (layout_path_.empty()) layout_path_ = FormInfoPath();
  try {
    ApplySavedLayout(layout_path_, layout_window_, g);
  } catch (const Error& e) {
    LayoutFailed(e);
  }
  // Remembered widths belong to the previous result's columns.
  width_before_hiding_.clear();
  // Starts on row 1, column 1 when there are rows and fields; otherwise on 0.
  g.SetRowCol(rows > 0 ? 1 : 0, g.Cols() > 1 ? 1 : 0);
  g.SetRedraw(true);
  built_ = true;
  // This cell and class are the baseline that grdView_RowColChange compares against, so the first
  // move inside the same class does not re-title.
  prev_row_ = g.Row();
  prev_col_ = g.Col();
  prev_class_ = AsciiUpper(TrimBlanks(MaterialNoOfRow(prev_row_)));
}

// Two passes over the grid columns, indexed by grid column. The first pass applies each rule whose
// ColumnName matches a column. The second pass hides every unruled column except remark columns
// that have a non-empty title.
void frmSearchPreView::ApplyRulesToGrid(const std::optional<db::Recordset>& description) {
  forms::Grid& g = *grid_;
  std::vector<bool> ruled(static_cast<size_t>(g.Cols()), false);
  std::vector<bool> rule_visible(static_cast<size_t>(g.Cols()), true);
  if (rules_) {
    db::Recordset r = rules_->Clone();
    // Clears any filter so every rule is read.
    r.SetFilter("");
    for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
      int c = g.ColIndex(TrimBlanks(r["ColumnName"].AsText()));
      // Unknown names and the row-number column are skipped.
      if (c < 1) continue;
      ruled[c] = true;
      // Widths of a rule file are held to what a screen shows; what is no number gives none.
      const db::Value& w = r["Width"];
      // A null or unconvertible Width gives 0, which then falls back to Length*100; e.g. Width
      // null and Length 12 give ScreenTwips(1200). If both give nothing, the width is 0, which
      // hides the column.
      long width = forms::ScreenTwips(w.IsNull() ? 0 : w.AsDouble()).value_or(0);
      if (width == 0) width = forms::ScreenTwips(r["Length"].AsDouble() * 100).value_or(0);
      g.SetColWidth(c, width);
      rule_visible[c] = r["Visible"].AsBool();
      if (!rule_visible[c]) g.SetColWidth(c, 0);
      g.SetTextMatrix(0, c, r["Caption"].AsText());
      int k = RemarkFieldNumber(g.ColKey(c));
      // A remark column (key number 1..10) shows its class title instead of the rule caption; an
      // empty title hides it.
      if (k >= 1 && k <= 10 && description) {
        std::string title = RemarkTitle(*description, k);
        g.SetTextMatrix(0, c, title);
        if (title.empty()) g.SetColWidth(c, 0);
      }
    }
  }
  for (int c = 1; c < g.Cols(); ++c) {
    int k = RemarkFieldNumber(g.ColKey(c));
    bool remark = k >= 1 && k <= 10;
    if (!ruled[c]) {
      std::string title = remark && description ? RemarkTitle(*description, k) : "";
      if (!title.empty())
        g.SetTextMatrix(0, c, title);
      else
        g.SetColWidth(c, 0);
    } else if (!remark && !rule_visible[c]) {
      g.SetColWidth(c, 0);
    }
  }
}

std::string frmSearchPreView::MaterialNoOfRow(int row) const {
  int c = grid_->ColIndex("Material_No");
  // Returns "" when there is no Material_No column or the row is a header row or outside the grid.
  if (c < 0 || row < grid_->FixedRows() || row >= grid_->Rows()) return "";
  return grid_->TextMatrix(row, c);
}

void frmSearchPreView::RememberCell() {
  if (!result_) return;
  prev_row_ = grid_->Row();
  prev_col_ = grid_->Col();
  // Without a data row, the previous class is kept.
  if (grid_->ColIndex("Material_No") >= 0 && grid_->Rows() > 1 && prev_row_ >= 1)
    prev_class_ = AsciiUpper(TrimBlanks(MaterialNoOfRow(prev_row_)));
}

void frmSearchPreView::grdView_RowColChange() {
  forms::Grid& g = *grid_;
  // Only while the grid has focus is the layout saved; moves made without focus do not write the
  // file.
  if (g.HasFocus()) SaveLayout();
  if (g.ColIndex("Material_No") >= 0) {
    int row = g.Row();
    std::string no(TrimBlanks(MaterialNoOfRow(row)));
    // Only a move to another data row whose trimmed class differs, ignoring case, re-titles;
    // "AB01" to "ab01" does not.
    if (row != prev_row_ && row != 0 && AsciiUpper(no) != prev_class_) {
      g.SetRedraw(false);
      try {
        // A failed re-title is ignored, and the extra columns are still hidden.
        RetitlePreviewRemarks(no);
      } catch (const std::exception&) {
      }
      // Remark columns above max_remark_field_count_ are hidden, with their widths remembered; at
      // the default of 0 this covers F1..F10.
      for (int k = max_remark_field_count_ + 1; k <= 10; ++k) {
        int c = g.ColIndex("F" + std::to_string(k));
        if (c >= 1) HideColumn(c);
      }
      g.SetRedraw(true);
    }
  }
  RememberCell();
}

void frmSearchPreView::RetitlePreviewRemarks(const std::string& material_no) {
  std::string code;
  // The count is asked for with an empty class list; code is only an output that is not read here.
  int16_t n = GetRemarkFieldCount(conn_, "", code);
  db::Recordset d = GetRemarkTitles(conn_, material_no);
  for (int k = 1; k <= n; ++k) {
    int c = grid_->ColIndex("F" + std::to_string(k));
    if (c < 1) continue;
    ShowColumn(c);
    // With no titles for the class, a header still reading its own key, e.g. "F3", is blanked and
    // other captions stay.
    if (!d.Eof())
      grid_->SetTextMatrix(0, c, RemarkTitle(d, k));
    else if (grid_->TextMatrix(0, c) == "F" + std::to_string(k))
      grid_->SetTextMatrix(0, c, "");
  }
}

void frmSearchPreView::HideColumn(int c) {
  long w = grid_->ColWidth(c);
  // An already hidden column is not recorded, so 0 never overwrites a remembered width.
  if (w == 0) return;
  width_before_hiding_[AsciiUpper(grid_->ColKey(c))] = w;
  grid_->SetColWidth(c, 0);
}

void frmSearchPreView::ShowColumn(int c) {
  if (grid_->ColWidth(c) != 0) return;
  auto it = width_before_hiding_.find(AsciiUpper(grid_->ColKey(c)));
  // A column hidden other than by HideColumn has no entry and gets -1, the width binding gives
  // every column.
  grid_->SetColWidth(c, it == width_before_hiding_.end() ? -1 : it->second);
}

void frmSearchPreView::SaveLayout() {
  if (layout_path_.empty()) layout_path_ = FormInfoPath();
  // At most two tries: after LayoutFailed moves a damaged file aside, the second try writes a
  // fresh file; any other error stops at once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      SaveGridLayout(layout_path_, layout_window_, *grid_);
      return;
    } catch (const Error& e) {
      bool damaged = IsDamagedLayout(e);
      LayoutFailed(e);
      if (!damaged) return;  // moved aside (or reported): a fresh file is started once
    }
  }
}

void frmSearchPreView::LayoutFailed(const Error& error) {
  std::string text;
  // The damaged file is moved aside on every such failure, even after the message has already been
  // shown.
  if (IsDamagedLayout(error)) {
    try {
      std::string aside = MoveDamagedLayoutAside(layout_path_);
      text = "表格布局文件已损坏，已另存为 " + aside + "，以后重新记录表格布局。\n" +
             error.Description();
    } catch (const Error& e) {
      text = "表格布局不能保存或读取，本次按默认布局显示。\n" + error.Description() + "\n" +
             e.Description();
    }
  } else {
    text = "表格布局不能保存或读取，本次按默认布局显示。\n" + error.Description();
  }
  // layout_reported_ is never cleared in this class, so later failures stay silent.
  if (layout_reported_) return;
  layout_reported_ = true;
  ui().MsgBox(text, forms::MsgButtons::Ok, forms::MsgIcon::Exclamation);
}

}  // namespace talvex
