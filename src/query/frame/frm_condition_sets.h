#pragma once
// frmConditionSets, "查询方案": the saved condition sets of one window for its user. The list of
// sets, a name box, the date choice (固定日期, 本月, 上月, 最近 7 天), and 保存, 载入, 改名, 删除
// and 上次使用的条件. Loading (a set or the last used conditions) puts the conditions back on the
// window, tells what no longer existed, and closes the dialog. The line under the list says what
// a selected set holds, and what loading it does with the documents it chose: list them again by
// its dates and choose every one listed ("按日期重新列出单据"), or choose the same ones again.
//
// Under a heading of their own, the sets the window's users share (公共方案), each line naming
// who published it and when: 发布 publishes the selected own set to everyone who opens the
// window, 复制到我的方案 copies the selected shared set into the user's own, 撤销发布 takes a
// shared set back. Replacing or taking back a set another user published is asked first.
// 载入 loads the selected set of either list.
//
// A store file that cannot be used (the user's or the shared one) is reported once when the
// dialog opens; the dialog then offers nothing of that store and writes nothing to it. Every
// failure of a button is shown in a message box.
#include <string>

#include "common/condition_sets.h"
#include "forms/form.h"

namespace talvex {

class SavedSets;

class frmConditionSets : public forms::Form {
 public:
  explicit frmConditionSets(SavedSets& sets);

  forms::ListBox& lstSets() { return *list_; }
  forms::ListBox& lstShared() { return *shared_list_; }
  forms::TextBox& txtName() { return *name_; }
  forms::ComboBox& cmbDates() { return *dates_; }
  forms::Label& lblInfo() { return *info_; }
  const ConditionSetStore& Store() const { return store_; }
  const ConditionSetStore& SharedStore() const { return shared_; }

  // --- handlers
  void lstSets_Click();  // the selected set's name and date choice, and what it holds
  void cmdSave_Click();  // saves the window's conditions under the name (asks before replacing)
  void cmdLoad_Click();  // loads the selected set, or the one named in the name box
  void cmdRename_Click();
  void cmdDelete_Click();  // asks first
  void cmdLast_Click();
  void lstShared_Click();     // the selected shared set: who published it, when, what it holds
  void cmdPublish_Click();    // publishes the selected own set (asks before replacing)
  void cmdCopy_Click();       // copies the selected shared set into the own ones
  void cmdUnpublish_Click();  // takes the selected shared set back (asks first)
  void cmdClose_Click() { Close(); }

 protected:
  void Form_Load() override;

 private:
  void FillList(const std::string& select);
  void FillShared(const std::string& select);
  const ConditionSet* Selected() const;
  const ConditionSet* SelectedShared() const;
  void ShowSet(const ConditionSet& s);
  void UpdateButtons();
  // Without a set chosen, tells the user `text` and returns true.
  bool NoneChosen(const ConditionSet* set, const std::string& text);
  void LoadSet(const ConditionSet& set);

  SavedSets& sets_;
  ConditionSetStore store_;
  ConditionSetStore shared_;
  forms::ListBox* list_ = nullptr;
  forms::ListBox* shared_list_ = nullptr;
  forms::TextBox* name_ = nullptr;
  forms::ComboBox* dates_ = nullptr;
  forms::Label* info_ = nullptr;
  forms::Button *save_ = nullptr, *load_ = nullptr, *rename_ = nullptr, *delete_ = nullptr,
                *last_ = nullptr, *publish_ = nullptr, *copy_ = nullptr, *unpublish_ = nullptr;
};

}  // namespace talvex
