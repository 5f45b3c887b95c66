#pragma once
// The output-field chooser: offered fields on the left, chosen fields on the right in output
// order. A composite control of the forms toolkit: its parts are controls of the host form inside
// a borderless frame, named "<name>.lstSrc", "<name>.cmdMove(0)" and so on. Every change of the
// lists is written into the RuleSet at once and saved to the rule file, so a user's choice
// survives closing the window. A rule file that cannot be written (read-only folder, full disk)
// does not stop the window: the choice is kept for the session and the user is told once.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"
#include "forms/form.h"
#include "rules/rule_set.h"

namespace talvex {

class ctlRulesOfSea {
 public:
  // Builds the parts in `host` at the given place (twips), inside `container` (a tab page).
  ctlRulesOfSea(forms::Form& host, const std::string& name, forms::Control* container, int page,
                long left, long top, long width, long height);
  ~ctlRulesOfSea();  // tear-down: saves a pending choice, releases the rules and the connection

  // --- properties
  void ActiveConection(db::ConnectionPtr connection);
  const std::string& RuleName() const { return rule_name_; }
  void RuleName(const std::string& name);  // loads the rules
  const std::string& SavePath() const { return save_path_; }
  void SavePath(const std::string& folder);  // creates the folder; loads nothing
  void OrderField(const std::string& field) { order_field_ = field; }
  long BackColor() const { return back_color_; }
  void BackColor(long c) { back_color_ = c, changed_ = true; }
  int BackStyle() const { return back_style_; }
  void BackStyle(int s) { back_style_ = s, changed_ = true; }
  int BorderStyle() const { return border_style_; }
  void BorderStyle(int s) { border_style_ = s, changed_ = true; }
  // The RuleSet itself (not a copy); callers that filter or sort take a clone.
  db::Recordset& Recordset() { return rules_; }
  const std::string& RuleFile() const { return rule_file_; }

  // --- methods
  // The chosen fields as (column name, caption), in output order.
  std::vector<std::pair<std::string, std::string>> ChosenColumns();
  // Chooses these columns (names, letter case and blanks ignored) in this order and offers every
  // other field, as the user would by moving them; the choice is saved as a user's is. Returns
  // the names that no field on offer or chosen has.
  std::vector<std::string> ChooseColumns(const std::vector<std::string>& columns);
  void SaveRules();
  void Destroy();
  // Saved properties of the host form: a value equal to its default is not stored.
  using PropertyBag = std::map<std::string, std::string>;
  void InitProperties();
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag) const;

  // --- parts
  forms::Frame& surface() { return *surface_; }
  forms::ListBox& lstSrc() { return *lstSrc_; }
  forms::ListBox& lstDes() { return *lstDes_; }
  forms::Button& cmdMove(int i) { return *cmdMove_[i]; }
  forms::Button& cmdUp() { return *cmdUp_; }
  forms::Button& cmdDown() { return *cmdDown_; }
  forms::Button& cmdRefresh() { return *cmdRefresh_; }

  // --- handlers
  void cmdMove_Click(int index);
  void cmdUp_Click() { MoveChosen(-1); }
  void cmdDown_Click() { MoveChosen(+1); }
  void cmdRefresh_Click();
  void UserControl_Resize();

 private:
  void LoadRules();
  bool OpenRuleFile();
  void NumberRules(bool for_source);
  void EnableButtons();
  void MoveBetween(forms::ListBox& from, forms::ListBox& to, bool all);
  void MoveChosen(int direction);
  void ChoiceChanged();
  void SaveFailed(const std::exception& e);

  forms::Form& host_;
  forms::Frame* surface_;
  forms::Label* label_[2];
  forms::ListBox *lstSrc_, *lstDes_;
  forms::Button* cmdMove_[4];
  forms::Button *cmdUp_, *cmdDown_, *cmdRefresh_;

  db::ConnectionPtr conn_;
  std::string rule_name_ = "0";
  std::string save_path_;
  std::string order_field_;
  std::string rule_file_;
  long back_color_ = 0x8000000F;  // the system button-face colour
  int back_style_ = 1;
  int border_style_ = 0;
  bool changed_ = false;
  bool dirty_ = false;
  bool save_failure_told_ = false;
  db::Recordset rules_ = NewRuleSet();
};

}  // namespace talvex
