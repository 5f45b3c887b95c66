#pragma once
// frmSea_MaterialNO ("物料分类号查询"): material class numbers by category, number, name, unit,
// description code and whole-number flag, in a list with a check box per row; the ticked rows
// export to a workbook. The list's column widths are kept in the host's settings file under the
// host's section (ParentName, IniFileName of the context); when the host names no file, in
// talvex63.ini of the per-user data folder, under the section "frmSea_MaterialNO" when it names
// no section. Statements run on the context's connection; handlers report failures in a message
// box and raise nothing.
#include <memory>
#include <string>

#include "forms/form.h"
#include "host/window_context.h"
#include "query/windows/list_view_ex.h"

namespace talvex {

class frmSea_MaterialNO : public forms::Form {
 public:
  explicit frmSea_MaterialNO(WindowContext context);
  ~frmSea_MaterialNO() override;

  std::optional<std::string> GetSQL() override { return QueryStatement(); }
  // The statement of "查询(&F)" for the boxes as they are.
  std::string QueryStatement();
  // Where the column widths go.
  const std::string& SettingsFile() const { return ini_file_; }
  const std::string& SettingsSection() const { return section_; }

  forms::ListView& lvw() const { return *lvw_; }
  forms::ComboBox& cmbType() const { return *cmbType_; }
  forms::ComboBox& cmbUnit() const { return *cmbUnit_; }
  forms::ComboBox& cmbRemark() const { return *cmbRemark_; }
  forms::TextBox& txtNo() const { return *txtNo_; }
  forms::TextBox& txtName() const { return *txtName_; }
  forms::CheckBox& chkInt() const { return *chkInt_; }
  forms::CheckBox& chkAll() const { return *chkAll_; }
  forms::Button& cmdSelect(int i) const { return *cmdSelect_[i]; }

  // --- handlers
  void cmdSelect_Click(int index);
  void cmbUnit_LostFocus();
  void chkAll_Click();
  void lvw_DblClick() { ExportTicked(); }

 protected:
  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload() override;

 private:
  void Build();
  void RunQuery();
  void ExportTicked();

  WindowContext context_;
  std::string ini_file_, section_;
  forms::ComboBox *cmbType_ = nullptr, *cmbUnit_ = nullptr, *cmbRemark_ = nullptr;
  forms::TextBox *txtNo_ = nullptr, *txtName_ = nullptr;
  forms::CheckBox *chkInt_ = nullptr, *chkAll_ = nullptr;
  forms::ListView* lvw_ = nullptr;
  forms::Button* cmdSelect_[3] = {};
  std::unique_ptr<cListViewEX> list_;
  std::optional<db::Recordset> rules_;
};

// The settings file of a window whose host names none: talvex63.ini in the per-user data folder
// ($XDG_DATA_HOME/talvex63, else ~/.local/share/talvex63), which is created when missing.
std::string UserSettingsFile();

}  // namespace talvex
