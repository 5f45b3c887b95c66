#pragma once
// frmSearchView: the result window of the production-order, supplier, fee and payment windows.
// Shows a result in a large grid (captions from the rules through SetGridHead), sizes or hides the
// material-class column by its rule, and titles the remark columns F1..Fn for the material class
// of the current row. Failures while filling are ignored step by step; nothing is saved and
// nothing in the database changes. 打印 (or Ctrl+P) prints the grid as shown, a caption row for
// each class; Ctrl+F finds, Ctrl+C copies (see grid_tools.h). Statements run on the connection
// given at construction.
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"
#include "forms/form.h"

namespace talvex {

class frmSearchView : public forms::Form {
 public:
  explicit frmSearchView(db::Connection& connection);

  // Binds the grid and prepares the material column and the remark titles.
  void Recordset(const db::Recordset& rs);
  // Stores the rules and adjusts the material column.
  void RecordsetRule(const db::Recordset& rules);
  // 0: the header row takes the rules' captions.
  void SetGridHead(int16_t show_type);

  forms::Grid& grdView() const { return *grid_; }
  forms::Button& cmdExit() const { return *exit_; }
  forms::Button& cmdPrint() const { return *print_; }
  // Grid column of the material field; -1 when there is none.
  int MaterialColumn() const { return material_col_; }

  // --- handlers
  void grdView_RowColChange();
  void cmdExit_Click() { Close(); }

 protected:
  void Form_Load() override;
  void Form_Resize() override;

 private:
  void AdjustMaterialColumn();
  void TitleViewRemarkColumns(const std::string& material_no, bool hide_extra);
  int ViewRemarkFieldCount();

  db::Connection& conn_;
  forms::Frame* frame_ = nullptr;
  forms::Grid* grid_ = nullptr;
  forms::Button* exit_ = nullptr;
  forms::Button* print_ = nullptr;
  std::optional<db::Recordset> rs_, rules_;
  int material_col_ = -1;
  std::string material_field_;
  std::vector<std::string> field_names_;
  std::optional<int> remark_count_;  // of the bound result, read once
};

}  // namespace talvex
