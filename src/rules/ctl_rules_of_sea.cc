/*
 * A composite control for choosing output columns, built from one frame, two list boxes (offered
 * captions in lstSrc_, chosen captions in lstDes_) and buttons to move captions between the lists
 * and reorder them. The rules are kept in the rules_ recordset, which is read from
 * "<SavePath>/<RuleName>.Dat" when that file opens and otherwise built from the ColumnRules table
 * and saved to that file. Each change to the lists rewrites ShowIndex and isSelected on the
 * matching rules, found by caption, and saves the file straight away through ChoiceChanged. The
 * connection and save folder should be set before RuleName, because RuleName loads the rules at
 * once.
 */
#include "rules/ctl_rules_of_sea.h"

#include <filesystem>
#include <unordered_map>

#include "common/conditions.h"
#include "common/lists.h"
#include "db/value.h"
#include "rules/rule_set.h"
#include "util/error.h"
#include "util/text.h"

namespace fs = std::filesystem;

namespace talvex {

namespace {
// A text longer than its field's defined size does not fit the rule set.
void SetText(db::Recordset& rs, const char* field, const db::Value& v) {
  // The width is measured in GBK bytes, the unit the field's size is defined in; for example 4
  // Chinese characters are 8 bytes and do not fit a field of size 6.
  std::string t = v.IsNull() ? std::string() : v.AsText();
  int64_t size = rs.Field(rs.FieldIndex(field)).size;
  if (GbkByteWidth(t) > size)
    throw Error(-2147217887, "ctlRulesOfSea",
                std::string("字段 ") + field + " 的内容超出长度：" + t);
  rs.Set(field, v.IsNull() ? db::Value() : db::Value(t));
}
}  // namespace

ctlRulesOfSea::ctlRulesOfSea(forms::Form& host, const std::string& name, forms::Control* container,
                             int page, long left, long top, long width, long height)
    : host_(host) {
  surface_ = &host.Add<forms::Frame>(name);
  surface_->SetBorder(false);
  surface_->SetContainer(container, page);
  // The parts are placed for this design size first; the later Move to the requested size then
  // fires on_resize, which lays them out for the real size.
  surface_->Move(left, top, 4965, 3960);
  auto part = [&](auto& c, long l, long t, long w, long h) {
    c.SetContainer(surface_);
    c.Move(l, t, w, h);
    c.SetTag("FIX");
  };
  const char* label_text[2] = {"字段名称", "已选字段"};
  for (int i = 0; i < 2; ++i) {
    label_[i] = &host.Add<forms::Label>(name + ".Label1", i);
    label_[i]->SetCaption(label_text[i]);
    part(*label_[i], i ? 2850 : 120, 120, 720, 180);
  }
  lstSrc_ = &host.Add<forms::ListBox>(name + ".lstSrc");
  part(*lstSrc_, 120, 420, 1785, 3300);
  const char* move_text[4] = {">", ">>", "<", "<<"};
  const long move_top[4] = {510, 990, 1620, 2130};
  for (int i = 0; i < 4; ++i) {
    cmdMove_[i] = &host.Add<forms::Button>(name + ".cmdMove", i);
    cmdMove_[i]->SetCaption(move_text[i]);
    part(*cmdMove_[i], 1980, move_top[i], 375, 375);
    // Index i picks the action in cmdMove_Click: 0 moves the selection right, 1 moves everything
    // right, 2 moves the selection back, 3 moves everything back.
    cmdMove_[i]->on_click = [this, i] { cmdMove_Click(i); };
  }
  lstDes_ = &host.Add<forms::ListBox>(name + ".lstDes");
  part(*lstDes_, 2400, 420, 1905, 3300);
  cmdUp_ = &host.Add<forms::Button>(name + ".cmdUp");
  cmdUp_->SetCaption("↑");
  part(*cmdUp_, 4380, 660, 435, 495);
  cmdDown_ = &host.Add<forms::Button>(name + ".cmdDown");
  cmdDown_->SetCaption("↓");
  part(*cmdDown_, 4380, 1260, 435, 495);
  cmdRefresh_ = &host.Add<forms::Button>(name + ".cmdRefresh");
  cmdRefresh_->SetCaption("更新");
  part(*cmdRefresh_, 4380, 3150, 435, 495);
  lstSrc_->on_dblclick = [this] { cmdMove_Click(0); };
  lstDes_->on_dblclick = [this] { cmdMove_Click(2); };
  cmdUp_->on_click = [this] { cmdUp_Click(); };
  cmdDown_->on_click = [this] { cmdDown_Click(); };
  cmdRefresh_->on_click = [this] { cmdRefresh_Click(); };
  surface_->on_resize = [this] { UserControl_Resize(); };
  surface_->Move(left, top, width, height);
  UserControl_Resize();
  EnableButtons();
}

ctlRulesOfSea::~ctlRulesOfSea() {
  try {
    // Errors cannot leave a destructor, so a save that fails here is dropped without a word.
    if (dirty_ && !rule_file_.empty()) rules_.Save(rule_file_);
  } catch (...) {
  }
}

void ctlRulesOfSea::ActiveConection(db::ConnectionPtr connection) {
  conn_ = std::move(connection);
  // The connection is only stored; it is first used when RuleName or 更新 next loads from the
  // database.
  changed_ = true;
}

void ctlRulesOfSea::RuleName(const std::string& name) {
  rule_name_ = name;
  changed_ = true;
  LoadRules();
}

void ctlRulesOfSea::SavePath(const std::string& folder) {
  save_path_ = folder;
  changed_ = true;
  try {
    if (!folder.empty()) fs::create_directories(folder);
  } catch (...) {
  }
}

void ctlRulesOfSea::LoadRules() {
  rules_ = NewRuleSet();
  lstSrc_->Clear();
  lstDes_->Clear();
  rule_file_.clear();
  dirty_ = false;
  // Without a save folder there is no rule file, so the rules come from the database and are kept
  // only in memory.
  if (!save_path_.empty()) rule_file_ = (fs::path(save_path_) / (rule_name_ + ".Dat")).string();
  // A file that does not open is removed by OpenRuleFile, and control falls to the database
  // branch, which rebuilds the rules.
  if (!rule_file_.empty() && fs::exists(rule_file_) && OpenRuleFile()) {
    rules_.SetSort(order_field_.empty() ? "ShowIndex" : order_field_);
    if (rules_.RecordCount() > 0) {
      for (rules_.MoveFirst(); !rules_.Eof(); rules_.MoveNext()) {
        std::string caption = rules_["Caption"].AsText();
        if (!rules_["Visible"].AsBool()) {
          // A hidden rule is still offered when its column is Material_No; every other hidden rule
          // is listed nowhere.
          if (EqualsNoCase(TrimBlanks(rules_["ColumnName"].AsText()), "Material_No"))
            lstSrc_->AddItem(caption);
        } else if (rules_["isSelected"].AsBool()) {
          lstDes_->AddItem(caption);
        } else {
          lstSrc_->AddItem(caption);
        }
      }
    }
  } else {
    // Error 91 is raised before the lists are filled, so they stay cleared.
    if (!conn_) throw Error(91, "ctlRulesOfSea", "没有数据库连接。");
    // The name is passed through DoubleQuotes before going into the quoted SQL literal.
    std::string sql = "Select * From ColumnRules Where TableName = '" + DoubleQuotes(rule_name_) +
                      "' Order By " + (order_field_.empty() ? "Caption" : order_field_);
    db::Recordset db_rows = conn_->Open(sql);
    rules_ = NewRuleSet(30);
    long n = 0;
    if (db_rows.RecordCount() > 0) {
      for (db_rows.MoveFirst(); !db_rows.Eof(); db_rows.MoveNext()) {
        ++n;
        rules_.AddNew();
        SetText(rules_, "ColumnName", db_rows["ColumnName"]);
        SetText(rules_, "Caption", db_rows["Caption"]);
        // A width that does not start with a number, or that ScreenTwips rejects, is stored as 0.
        rules_.Set(
            "Width",
            static_cast<long long>(
                forms::ScreenTwips(db::LeadingNumber(db_rows["Width"].AsText())).value_or(0)));
        bool visible = db_rows["Visible"].AsBool();
        rules_.Set("Visible", visible);
        SetText(rules_, "TableName", db_rows["TableName"]);
        rules_.Set("Length", db::Value(db::LeadingNumber(db_rows["Length"].AsText())).AsInt());
        rules_.Set("isSelected", false);
        if (visible) {
          lstSrc_->AddItem(db_rows["Caption"].AsText());
          // n counts every row, hidden ones included, so visible rules can have gaps in ShowIndex;
          // for example rows visible, hidden, visible get 1 and 3.
          rules_.Set("ShowIndex", n);
        }
        rules_.Update();
      }
    }
    if (!rule_file_.empty()) {
      try {
        rules_.Save(rule_file_);
        // The rules are read back from the file so that they match what a later load would see; if
        // saving fails, dirty_ keeps the destructor's retry open.
        rules_ = db::Recordset::OpenFile(rule_file_);
      } catch (const std::exception& e) {
        dirty_ = true;
        SaveFailed(e);
      }
    }
  }
  if (rules_.RecordCount() > 0) rules_.MoveFirst();
  EnableButtons();
}

// Reads the rule file into the RuleSet. A file that is damaged or not a rule file (the rule folder
// is shared by every user of the workstation) is reported with its name and removed, so that the
// rules are read from the database again, as the 更新 button does; false then.
bool ctlRulesOfSea::OpenRuleFile() {
  try {
    db::Recordset rs = db::Recordset::OpenFile(rule_file_);
    // Only talvex::Error is caught below, so the checks throw it; any other exception thrown while
    // reading reaches the caller and leaves the file in place.
    for (const char* f : {"ColumnName", "Caption", "Visible", "isSelected", "ShowIndex"})
      if (!rs.HasField(f))
        throw Error(3001, "ctlRulesOfSea", rule_file_ + ": not a rule file (no field " + f + ")");
    for (const char* f : {"ColumnName", "Caption"})
      if (!db::IsTextType(rs.Field(rs.FieldIndex(f)).type))
        throw Error(3001, "ctlRulesOfSea", rule_file_ + ": not a rule file (" + f + " is no text)");
    // A width no screen can show is held to one it can, so it is saved back as such.
    if (rs.HasField("Width") && rs.RecordCount() > 0) {
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const db::Value& w = rs["Width"];
        if (w.IsNull()) continue;
        auto twips = static_cast<int64_t>(forms::ScreenTwips(w.AsDouble()).value_or(0));
        // A width that is stored as a non-integer or that the screen cannot show is rewritten; for
        // example a stored 1500.5 becomes ScreenTwips' result, and a rejected value becomes 0.
        if (w.kind() != db::Value::Kind::Integer || w.AsInt() != twips) {
          rs.Set("Width", twips);
          rs.Update();
        }
      }
    }
    if (!order_field_.empty()) rs.SetSort(order_field_);
    rules_ = std::move(rs);
    return true;
  } catch (const Error& e) {
    rules_ = NewRuleSet();
    host_.ui().MsgBox(e.Description());
    std::error_code ignored;
    fs::remove(rule_file_, ignored);
    return false;
  }
}

void ctlRulesOfSea::NumberRules(bool for_source) {
  forms::ListBox& list = for_source ? *lstSrc_ : *lstDes_;
  // Each entry names the first rule with its caption (compared without letter case). One walk
  // finds them all: filtering once per entry made thousands of rules take seconds. Editing a row
  // leaves the order of the view as it is, so the positions stay valid.
  rules_.SetFilter("");
  // emplace keeps the first position found for a caption, so when captions repeat (ignoring case)
  // only the earliest rule is updated.
  std::unordered_map<std::string, long> position;
  if (rules_.RecordCount() > 0) {
    const int caption = rules_.FieldIndex("Caption");
    long p = 1;
    // p follows MoveNext so that it holds the row's 1-based absolute position for
    // SetAbsolutePosition.
    for (rules_.MoveFirst(); !rules_.Eof(); rules_.MoveNext(), ++p)
      if (!rules_.Get(caption).IsNull())
        position.emplace(AsciiLower(rules_.Get(caption).AsText()), p);
  }
  for (int i = 0; i < list.ListCount(); ++i) {
    auto it = position.find(AsciiLower(TrimBlanks(list.List(i))));
    if (it == position.end()) continue;  // a caption the rules do not hold
    rules_.SetAbsolutePosition(it->second);
    // Each list is numbered from 1, so the two lists share ShowIndex values; isSelected is what
    // tells the chosen rules from the offered ones.
    rules_.Set("ShowIndex", i + 1);
    rules_.Set("isSelected", !for_source);
    rules_.Update();
  }
  rules_.SetFilter("");
}

void ctlRulesOfSea::EnableButtons() {
  bool chosen = lstDes_->ListCount() > 0, offered = lstSrc_->ListCount() > 0;
  cmdMove_[2]->SetEnabled(chosen);
  cmdMove_[3]->SetEnabled(chosen);
  cmdUp_->SetEnabled(chosen);
  cmdDown_->SetEnabled(chosen);
  cmdMove_[0]->SetEnabled(offered);
  cmdMove_[1]->SetEnabled(offered);
}

void ctlRulesOfSea::MoveBetween(forms::ListBox& from, forms::ListBox& to, bool all) {
  if (all) {
    MoveListItems(from, to, true);
    return;
  }
  // The selected items; the source then selects the item where the first one was.
  std::vector<int> sel = from.SelectedIndexes();
  for (int i : sel) to.AddItem(from.List(i));
  int lowest = sel.empty() ? 0 : sel.front();
  // Indexes are removed from the back of sel, so with an ascending sel each removal leaves the
  // ones still to remove in place. Example: selecting 2 and 5 out of 6 items leaves 4 items and
  // then selects index 2.
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) from.RemoveItem(*it);
  if (from.ListCount() > 0)
    from.SetListIndex(lowest < from.ListCount() ? lowest : from.ListCount() - 1);
}

void ctlRulesOfSea::cmdMove_Click(int index) {
  switch (index) {
    case 0:
      MoveBetween(*lstSrc_, *lstDes_, false);
      break;
    case 1:
      MoveBetween(*lstSrc_, *lstDes_, true);
      break;
    case 2:
      MoveBetween(*lstDes_, *lstSrc_, false);
      break;
    case 3:
      MoveBetween(*lstDes_, *lstSrc_, true);
      break;
    default:
      return;
  }
  EnableButtons();
  // Both lists are renumbered, since a move changes the positions in each of them.
  NumberRules(false);
  NumberRules(true);
  ChoiceChanged();
}

void ctlRulesOfSea::MoveChosen(int direction) {
  try {
    forms::ListBox& l = *lstDes_;
    int cur = l.ListIndex();
    if (l.ListCount() == 0 || cur < 0) return;
    std::string item = l.List(cur);
    l.RemoveItem(cur);
    // Moving the last item down goes past the end of the shortened list and wraps to the top: with
    // 5 items and cur 4, the list has 4 items after removal, pos is 5, which equals 4+1, so pos
    // becomes 0. Moving the top item up leaves it at 0.
    int pos = cur + direction;
    if (pos == -1 || pos == l.ListCount() + 1) pos = 0;
    std::vector<std::string> items = l.Items();
    items.insert(items.begin() + pos, item);
    l.Clear();
    for (auto& s : items) l.AddItem(s);
    l.SetListIndex(pos);
    // Only the chosen list changes order, so only its rules are renumbered.
    NumberRules(false);
    ChoiceChanged();
  } catch (...) {
  }
}

void ctlRulesOfSea::ChoiceChanged() {
  // The choice reaches the rule file at once: closing the window, or the program ending, loses
  // nothing. A file that cannot be written keeps the choice in memory for this window.
  dirty_ = true;
  try {
    if (!rule_file_.empty()) {
      rules_.Save(rule_file_);
      dirty_ = false;
    }
  } catch (const std::exception& e) {
    SaveFailed(e);
  }
}

void ctlRulesOfSea::SaveFailed(const std::exception& e) {
  // Only the first failed save of this control is reported; later failures would otherwise bring
  // up a message box on every click.
  if (save_failure_told_) return;
  save_failure_told_ = true;
  std::string why = e.what();
  // talvex::Error's description is used instead of what() when the exception is one.
  if (auto* err = dynamic_cast<const Error*>(&e)) why = err->Description();
  try {
    host_.ui().MsgBox("输出字段的选择无法保存到 " + rule_file_ + "：" + why +
                          "\n本次打开的窗口中选择仍然有效，关闭后不会保留。",
                      forms::MsgButtons::Ok, forms::MsgIcon::Exclamation, "提示");
  } catch (...) {
  }
}

void ctlRulesOfSea::cmdRefresh_Click() {
  try {
    // Removing the file makes LoadRules go to the database; errors in both steps are swallowed,
    // including a missing connection or save folder.
    fs::remove(fs::path(save_path_) / (rule_name_ + ".Dat"));
  } catch (...) {
  }
  try {
    LoadRules();
  } catch (...) {
  }
}

namespace {
// The first rule of each caption (compared without letter case), as NumberRules finds them.
std::unordered_map<std::string, long> FirstRuleOfCaption(db::Recordset& rules) {
  std::unordered_map<std::string, long> position;
  rules.SetFilter("");
  if (rules.RecordCount() == 0) return position;
  const int caption = rules.FieldIndex("Caption");
  long p = 1;
  for (rules.MoveFirst(); !rules.Eof(); rules.MoveNext(), ++p)
    if (!rules.Get(caption).IsNull()) position.emplace(AsciiLower(rules.Get(caption).AsText()), p);
  return position;
}
}  // namespace

// Gives (trimmed column name, caption) for each chosen caption in list order; captions with no
// rule are skipped.
std::vector<std::pair<std::string, std::string>> ctlRulesOfSea::ChosenColumns() {
  std::vector<std::pair<std::string, std::string>> out;
  auto position = FirstRuleOfCaption(rules_);
  for (const std::string& caption : lstDes_->Items()) {
    auto it = position.find(AsciiLower(TrimBlanks(caption)));
    if (it == position.end()) continue;
    rules_.SetAbsolutePosition(it->second);
    out.emplace_back(std::string(TrimBlanks(rules_["ColumnName"].AsText())), caption);
  }
  return out;
}

std::vector<std::string> ctlRulesOfSea::ChooseColumns(const std::vector<std::string>& columns) {
  // Every caption in either list, offered ones first, each with its rule's column name.
  std::vector<std::string> captions = lstSrc_->Items();
  for (const std::string& c : lstDes_->Items()) captions.push_back(c);
  auto position = FirstRuleOfCaption(rules_);
  std::unordered_map<std::string, size_t> by_column;  // lower-cased column -> caption index
  for (size_t i = 0; i < captions.size(); ++i) {
    auto it = position.find(AsciiLower(TrimBlanks(captions[i])));
    if (it == position.end()) continue;
    rules_.SetAbsolutePosition(it->second);
    by_column.emplace(AsciiLower(TrimBlanks(rules_["ColumnName"].AsText())), i);
  }
  std::vector<std::string> missing;
  std::vector<char> chosen(captions.size(), 0);
  std::vector<std::string> des;
  // A column whose name no rule has is returned in missing; a column given twice is chosen only
  // once, at its first place. Example: {"A", "x", "a"} chooses A's caption once and returns {"x"}.
  for (const std::string& column : columns) {
    auto it = by_column.find(AsciiLower(TrimBlanks(column)));
    if (it == by_column.end()) {
      missing.push_back(column);
      continue;
    }
    if (chosen[it->second]) continue;
    chosen[it->second] = 1;
    des.push_back(captions[it->second]);
  }
  lstSrc_->Clear();
  lstDes_->Clear();
  // The offered list keeps its previous order, followed by the formerly chosen captions that were
  // not chosen again.
  for (size_t i = 0; i < captions.size(); ++i)
    if (!chosen[i]) lstSrc_->AddItem(captions[i]);
  for (const std::string& c : des) lstDes_->AddItem(c);
  EnableButtons();
  NumberRules(false);
  NumberRules(true);
  ChoiceChanged();
  return missing;
}

void ctlRulesOfSea::SaveRules() {
  try {
    // Unlike ChoiceChanged, a failed save here reports nothing and leaves dirty_ set for the
    // destructor.
    if (!rule_file_.empty()) rules_.Save(rule_file_), dirty_ = false;
  } catch (...) {
  }
}

void ctlRulesOfSea::Destroy() {
  SaveRules();
  rule_name_.clear();
  conn_.reset();
  lstSrc_->Clear();
  lstDes_->Clear();
}

void ctlRulesOfSea::InitProperties() {
  rule_name_ = "0";
  save_path_.clear();
}

void ctlRulesOfSea::ReadProperties(const PropertyBag& bag) {
  // A property not found in the bag takes the default given for it.
  auto get = [&](const char* k, const std::string& d) {
    auto it = bag.find(k);
    return it == bag.end() ? d : it->second;
  };
  rule_name_ = get("RuleName", "0");
  border_style_ = std::stoi(get("BorderStyle", "0"));
  back_style_ = std::stoi(get("BackStyle", "1"));
  back_color_ = std::stol(get("BackColor", std::to_string(0x8000000F)));
  save_path_ = get("SavePath", "");
}

void ctlRulesOfSea::WriteProperties(PropertyBag& bag) const {
  auto put = [&](const char* k, const std::string& v, const std::string& d) {
    // A value equal to its default is erased from the bag, so only non-default properties are
    // stored.
    if (v != d)
      bag[k] = v;
    else
      bag.erase(k);
  };
  put("RuleName", rule_name_, "0");
  put("BorderStyle", std::to_string(border_style_), "0");
  put("BackStyle", std::to_string(back_style_), "1");
  put("BackColor", std::to_string(back_color_), std::to_string(0x8000000F));
  put("SavePath", save_path_, "");
}

void ctlRulesOfSea::UserControl_Resize() {
  long W = surface_->Width(), H = surface_->Height();
  // step discards any exception from the first label's move, so the layout goes on regardless.
  auto step = [](auto f) {
    try {
      f();
    } catch (...) {
    }
  };
  step([&] { label_[0]->Move(90, 180, label_[0]->Width(), label_[0]->Height()); });
  long top = label_[0]->Top() + label_[0]->Height() + 60;
  // A list is moved only when its width and height would both be positive; on a surface too small,
  // lists keep their last size and the buttons follow them. Example: W 4965 gives lstSrc_ a width
  // of 2482 - 375 - 180 = 1927.
  if (H - top - 90 > 0 && W / 2 - cmdMove_[0]->Width() - 180 > 0)
    lstSrc_->Move(90, top, W / 2 - cmdMove_[0]->Width() - 180, H - top - 90);
  label_[1]->Move(W / 2 + 60, 180, label_[1]->Width(), label_[1]->Height());
  if (H - top - 90 > 0 && W / 2 - cmdUp_->Width() - 180 > 0)
    lstDes_->Move(label_[1]->Left(), top, W / 2 - cmdUp_->Width() - 180, H - top - 90);
  for (auto* b : cmdMove_) b->SetLeft(lstSrc_->Left() + lstSrc_->Width() + 60);
  cmdUp_->SetLeft(lstDes_->Left() + lstDes_->Width() + 90);
  cmdDown_->SetLeft(cmdUp_->Left());
  // The 更新 button's bottom lines up with the bottom of the chosen list.
  cmdRefresh_->Move(cmdUp_->Left(), lstDes_->Top() + lstDes_->Height() - cmdRefresh_->Height(),
                    cmdRefresh_->Width(), cmdRefresh_->Height());
}

}  // namespace talvex
