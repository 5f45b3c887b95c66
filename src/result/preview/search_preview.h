#pragma once
// frmSearchPreView: the zoom of the document windows. Shows the query result itself in a large
// grid with the rules' captions, widths and visibility, titles the remark columns F1..F10 for the
// material class of the current row, and remembers the user's column widths and order per
// window in the layout file FormInfo.DAT. 打印 (or Ctrl+P) prints the grid as shown, a caption
// row for each class; Ctrl+F finds, Ctrl+C copies (see grid_tools.h).
//
// Building the grid ignores failures step by step. A damaged layout file (not one, or not a
// regular file) is reported once and moved aside, and a fresh one is started. A layout file that
// cannot be read or written is reported once per showing; the window then keeps the rules'
// layout (the file's routines: layout/layout_file.h). Statements run on the connection given at
// construction; nothing in the database changes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "db/connection.h"
#include "db/recordset.h"
#include "forms/form.h"
#include "result/layout/cls_resize.h"
#include "util/error.h"

namespace talvex {

class frmSearchPreView : public forms::Form {
 public:
  // `layout_window` names the window whose result is shown: each window keeps its own layout.
  explicit frmSearchPreView(db::Connection& connection,
                            std::string layout_window = "frmSearchPreView");

  void MaxRemarkFieldCount(int16_t n) { max_remark_field_count_ = n; }
  void RecordsetRule(const db::Recordset& rules) { rules_ = rules.Clone(); }
  // Stores the result and builds the grid.
  void Recordset(const db::Recordset& result);
  // Sizes the loaded window for showing over `owner`: no smaller than the owner (maximised over
  // a maximised owner) and no smaller than the size the user left it at, which closing keeps.
  void OpenOver(const forms::Form& owner);

  forms::Grid& grdView() const { return *grid_; }
  forms::Button& cmdExit() const { return *exit_; }
  forms::Button& cmdPrint() const { return *print_; }
  const std::string& LayoutWindow() const { return layout_window_; }
  // The title on the printed pages (the window whose result is shown); the caption when empty.
  void PrintTitle(std::string title) { print_title_ = std::move(title); }

  // --- handlers
  void grdView_RowColChange();
  void grdView_LostFocus() { RememberCell(); }
  void cmdExit_Click() { Close(); }

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload() override;

 private:
  void ApplyRulesToGrid(const std::optional<db::Recordset>& description);
  void RetitlePreviewRemarks(const std::string& material_no);
  void HideColumn(int col);
  void ShowColumn(int col);
  std::string MaterialNoOfRow(int row) const;
  void RememberCell();
  void SaveLayout();
  // Reports a failure of the layout file once per showing; a damaged file is moved aside first.
  void LayoutFailed(const Error& error);

  db::Connection& conn_;
  std::string layout_window_;
  std::string layout_path_;  // chosen once per window
  forms::Frame* frame_ = nullptr;
  forms::Grid* grid_ = nullptr;
  forms::Button* exit_ = nullptr;
  forms::Button* print_ = nullptr;
  std::string print_title_;
  std::optional<db::Recordset> result_, rules_;
  int16_t max_remark_field_count_ = 0;
  int prev_row_ = -1, prev_col_ = -1;
  std::string prev_class_;
  std::map<std::string, long> width_before_hiding_;
  bool layout_reported_ = false;
  bool built_ = false;
  clsResize resize_;
};

}  // namespace talvex
