/*
 * Shows a clone of a result in a grid for its caller and titles the remark columns F1..Fn after
 * the material class of the current row. Recordset and RecordsetRule may come in either order:
 * AdjustMaterialColumn does nothing until both the rules and a material column exist. Titling
 * happens only when the result has both a material field and an F1 field. The remark count is
 * computed once per bound result from its distinct classes and cached in remark_count_. Each entry
 * point swallows its exceptions, and nothing is saved.
 */
#include "result/preview/search_view.h"

#include "common/lists.h"
#include "common/remarks.h"
#include "result/grid_tools.h"
#include "result/result_grid.h"
#include "result/result_print.h"
#include "rules/rule_set.h"
#include "util/text.h"

namespace talvex {

frmSearchView::frmSearchView(db::Connection& connection)
    : Form("frmSearchView"), conn_(connection) {
  SetCaption("查询结果");
  SetInnerSize(8295, 4935);
  frame_ = &Place<forms::Frame>(nullptr, "", 0, 0, 8295, 4935, "Frame1");
  frame_->SetBorder(false);
  grid_ = &Place<forms::Grid>(frame_, "", 120, 240, 7815, 4155, "grdView");
  exit_ = &Place<forms::Button>(frame_, "", 6960, 4440, 975, 375, "cmdExit");
  exit_->SetCaption("返 回");
  exit_->SetCancel(true);
  exit_->on_click = [this] { cmdExit_Click(); };
  print_ = &Place<forms::Button>(frame_, "", 5880, 4440, 975, 375, "cmdPrint");
  print_->SetCaption("打印");
  // No print job until a result is bound.
  print_->on_click = AttachGridTools(*this, *grid_, [this]() -> std::optional<forms::PrintJob> {
    if (!rs_) return std::nullopt;
    return PrintJobOfGrid(*grid_, Caption(), RemarkCaptionsByClass(conn_, *grid_));
  });
  grid_->on_row_col_change = [this] { grdView_RowColChange(); };
  grid_->SetRows(1);
  grid_->SetCols(1);
}

void frmSearchView::Recordset(const db::Recordset& rs_in) {
  try {
    rs_ = rs_in.Clone();
    // Clears the previous result's cached count and material state.
    remark_count_.reset();
    material_col_ = -1;
    material_field_.clear();
    field_names_.clear();
    db::Recordset& rs = *rs_;
    forms::Grid& g = *grid_;
    // 1. Bind: a row-number column, then one column per field, header row 0 the field names.
    int n = rs.FieldCount();
    long rows = rs.RecordCount();
    BindRecordsetToGrid(rs, g);
    g.SetRowCol(rows > 0 ? 1 : 0, n > 0 ? 1 : 0);
    g.SetRedraw(true);
    // 2. The material field (the last met) and F1.
    int material = -1;
    bool has_f1 = false;
    // The loop stops once both are found; until then a later matching name replaces an earlier
    // one. E.g. Material_No, 物料分类号, F1 picks 物料分类号.
    for (int i = 0; i < n && !(material >= 0 && has_f1); ++i) {
      const std::string& name = rs.Field(i).name;
      if (EqualsNoCase(name, "物料分类号") || EqualsNoCase(name, "Material_No")) material = i;
      if (EqualsNoCase(name, "F1")) has_f1 = true;
    }
    // 3. Both: the material column and the remark titles of row 1.
    if (material >= 0 && has_f1) {
      // Plus one because column 0 holds row numbers.
      material_col_ = material + 1;
      material_field_ = rs.Field(material).name;
      for (int i = 0; i < n; ++i) field_names_.push_back(rs.Field(i).name);
      if (rows > 0) {
        AdjustMaterialColumn();
        // Only this first titling hides F(n+1)..F10; later row changes only re-title.
        TitleViewRemarkColumns(std::string(TrimBlanks(g.TextMatrix(1, material_col_))), true);
      }
    }
  } catch (const std::exception&) {
  }
}

void frmSearchView::RecordsetRule(const db::Recordset& rules) {
  rules_ = rules.Clone();
  try {
    AdjustMaterialColumn();
  } catch (const std::exception&) {
  }
}

void frmSearchView::AdjustMaterialColumn() {
  if (!rules_ || material_col_ < 0) return;
  db::Recordset r = rules_->Clone();
  // Selects the rule for the material field, with quotes doubled: O'X becomes 'O''X'.
  r.SetFilter("ColumnName='" + ReplaceAll(material_field_, "'", "''") + "'");
  // With no rule or an invisible rule the column is hidden; a visible column with no positive
  // width gets the rule's width, or 0.
  if (r.Eof() || !r["Visible"].AsBool())
    grid_->SetColWidth(material_col_, 0);
  else if (grid_->ColWidth(material_col_) <= 0)
    grid_->SetColWidth(material_col_, forms::ScreenTwips(r["Width"].AsDouble()).value_or(0));
}

int frmSearchView::ViewRemarkFieldCount() {
  if (remark_count_) return *remark_count_;
  int count = 0;
  // Only a field named Material_No is read; without it the count is 0, and that 0 is cached.
  int f = rs_ ? rs_->FieldIndex("Material_No") : -1;
  if (f >= 0) {
    // Each class once: the count is the same as over every row, and the statement stays short.
    std::vector<std::string> seen;
    std::string list;
    db::Recordset rs = rs_->Clone();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      std::string no(TrimBlanks(rs.Get(f).AsText()));
      if (no.empty()) continue;
      std::string key = AsciiUpper(no);
      bool dup = false;
      // Duplicates are found ignoring case; the first spelling met is sent.
      for (const auto& s : seen) dup |= s == key;
      if (dup) continue;
      seen.push_back(key);
      list += (list.empty() ? "'" : ",'") + ReplaceAll(no, "'", "''") + "'";
    }
    std::string code;
    // With no class, no statement runs and the count is 0.
    if (!list.empty()) count = GetRemarkFieldCount(conn_, list, code);
  }
  remark_count_ = count;
  return count;
}

void frmSearchView::TitleViewRemarkColumns(const std::string& material_no, bool hide_extra) {
  int n = ViewRemarkFieldCount();
  db::Recordset d = GetRemarkTitles(conn_, material_no);
  // With no titles for the class, nothing changes, not even the hiding.
  if (d.Eof()) return;
  forms::Grid& g = *grid_;
  // The last fixed row is the header; with no fixed rows it is -1 and no titles are written.
  int header = g.FixedRows() - 1;
  for (int k = 1; k <= n; ++k) {
    int c = g.ColIndex("F" + std::to_string(k));
    if (c >= 1 && header >= 0) g.SetTextMatrix(header, c, RemarkTitle(d, k));
  }
  if (hide_extra)
    for (int k = 10; k >= n + 1; --k) {
      int c = g.ColIndex("F" + std::to_string(k));
      if (c >= 1) g.SetColWidth(c, 0);
    }
}

void frmSearchView::grdView_RowColChange() {
  if (material_col_ < 0) return;
  try {
    // Reapplied on each move, so a visible material column with no width regains its rule width.
    AdjustMaterialColumn();
    int row = grid_->Row();
    if (row >= grid_->FixedRows() && row < grid_->Rows())
      TitleViewRemarkColumns(std::string(TrimBlanks(grid_->TextMatrix(row, material_col_))), false);
  } catch (const std::exception&) {
  }
}

void frmSearchView::SetGridHead(int16_t show_type) {
  (void)show_type;  // every caller asks for the rules' captions
  try {
    forms::Grid& g = *grid_;
    // Each header cell, column 0 included, becomes RuleCaptionOf its current text, which is the
    // field name after binding; without rules the text stays.
    g.SetFixedRows(1);
    for (int c = 0; c < g.Cols(); ++c) {
      std::string text = g.TextMatrix(0, c);
      g.SetTextMatrix(0, c, rules_ ? RuleCaptionOf(*rules_, text) : text);
    }
  } catch (const std::exception&) {
  }
}

void frmSearchView::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  // Centres the window on the screen.
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 2);
}

void frmSearchView::Form_Resize() {
  if (State() == forms::WindowState::Minimized) return;
  try {
    // E.g. ScaleWidth 8295 and ScaleHeight 4995 give a 8295x4935 frame, a 8055x4080 grid, cmdExit
    // at 7200,4420 and cmdPrint 105 to its left.
    frame_->Move(0, 0, ScaleWidth(), ScaleHeight() - 60);
    long grid_width = frame_->Width() - 240;
    long grid_height = frame_->Height() - exit_->Height() - 480;
    // Clamped so that a very small window gives no negative size.
    grid_->Move(120, 240, std::max(0L, grid_width), std::max(0L, grid_height));
    exit_->Move(frame_->Width() - 120 - exit_->Width(), grid_->Top() + grid_->Height() + 100,
                exit_->Width(), exit_->Height());
    print_->Move(exit_->Left() - 105 - print_->Width(), exit_->Top(), print_->Width(),
                 print_->Height());
  } catch (const std::exception&) {
  }
}

}  // namespace talvex
