#pragma once
// frmConditionSets, "查询方案": the saved condition sets of one window for its user. The list of
// sets, a name box, the date choice (固定日期, 本月, 上月, 最近 7 天), and 保存, 载入, 改名, 删除
// and 上次使用的条件. Loading (a set or the last used conditions) puts the conditions back on the
// window, tells what no longer existed, and closes the dialog. The line under the list says what
// a selected set holds, and what loading it does with the documents it chose: list them again by
// its dates and choose every one listed ("按日期重新列出单据"), or choose the same ones again.
//
// A store file that cannot be used is reported once when the dialog opens; the dialog then
// offers nothing to load and writes nothing. Every failure of a button is shown in a message box.
#include <string>

#include "common/condition_sets.h"
#include "forms/form.h"

namespace talvex {

class SavedSets;

class frmConditionSets : public forms::Form {
 public:
  explicit frmConditionSets(SavedSets& sets);

  forms::ListBox& lstSets() { return *list_; }
  forms::TextBox& txtName() { return *name_; }
  forms::ComboBox& cmbDates() { return *dates_; }
  forms::Label& lblInfo() { return *info_; }
  const ConditionSetStore& Store() const { return store_; }

  // --- handlers
  void lstSets_Click();  // the selected set's name and date choice, and what it holds
  void cmdSave_Click();  // saves the window's conditions under the name (asks before replacing)
  void cmdLoad_Click();  // loads the selected set, or the one named in the name box
  void cmdRename_Click();
  void cmdDelete_Click();  // asks first
  void cmdLast_Click();
  void cmdClose_Click() { Close(); }

 protected:
  void Form_Load() override;

 private:
  void FillList(const std::string& select);
  const ConditionSet* Selected() const;
  void LoadSet(const ConditionSet& set);

  SavedSets& sets_;
  ConditionSetStore store_;
  forms::ListBox* list_ = nullptr;
  forms::TextBox* name_ = nullptr;
  forms::ComboBox* dates_ = nullptr;
  forms::Label* info_ = nullptr;
  forms::Button *save_ = nullptr, *load_ = nullptr, *rename_ = nullptr, *delete_ = nullptr,
                *last_ = nullptr;
};

}  // namespace talvex
