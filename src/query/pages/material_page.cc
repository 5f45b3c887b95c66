/*
 * Builds and runs the material condition page: category and class-number combos, a code box, up to
 * ten remark boxes per class, and a list view of materials from v_Material with a check box on
 * each row. Picking a category refills the class-number box. Picking or leaving a class number
 * shows its name and refills the list. A row click builds the remark boxes from the last fill's
 * recordset, and leaving a remark box stores its value per class in remark_choices_, which
 * BuildRemarkCondition turns into part of the next fill's statement. Event handlers go through
 * Run, whose busy_ flag drops any handler that starts while another runs. Capture and Restore save
 * and rebuild the boxes, remark values and ticked materials.
 */
#include "query/pages/material_page.h"

#include <cstdlib>
#include <set>
#include <unordered_map>

#include "common/conditions.h"
#include "common/lists.h"
#include "common/remarks.h"
#include "forms/guarded.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {

// Returns the trimmed text as a string of its own.
std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

// A field's value as the list shows it: trimmed, a null as empty text.
std::string Shown(const db::Value& v) { return v.IsNull() ? std::string() : Trimmed(v.AsText()); }

// Puts the flag back when the scope ends, also after an error.
class BusyScope {
 public:
  // Sets the flag on entry. The destructor sets it back to false, so it is cleared even when the
  // handler throws.
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

std::string BuildRemarkCondition(const RemarkChoiceSet& choices) {
  const cSQL& classes = choices[0];
  if (classes.Count() == 0) return "";
  std::string joined;
  for (long e = 1; e <= classes.Count(); ++e) {
    // The class number is upper-cased once here, so the Material_No literal below is written in
    // upper case.
    std::string k = AsciiUpper(TrimBlanks(classes.SQL(e)));
    std::string collected;
    for (int n = 1; n <= 10; ++n) {
      const cSQL& field = choices[n];
      for (long j = 1; j <= field.Count(); ++j) {
        if (AsciiUpper(TrimBlanks(field.Keys(j))) != k) continue;
        std::string value = Trimmed(field.SQL(j));
        if (value.empty()) continue;
        collected += " And F" + std::to_string(n) + "='" + DoubleQuotes(value) + "'";
      }
    }
    // A class that was touched but whose values are all empty adds no term, so it does not limit
    // the list.
    if (collected.empty()) continue;
    joined += (joined.empty() ? "" : " Or ") +
              ("(Material_No='" + DoubleQuotes(k) + "'" + collected + ")");
  }
  // The outer parentheses keep the Or group whole when the caller appends it after " And ".
  return joined.empty() ? "" : "(" + joined + ")";
}

// Linear scan over the columns; the first column whose key matches wins.
int GetColumnIndex(const forms::ListView& list, const std::string& key) {
  std::string want = Trimmed(key);
  for (int i = 0; i < list.ColumnCount(); ++i)
    if (EqualsNoCase(TrimBlanks(list.ColumnAt(i).key), want)) return i;
  return -1;
}

// ------------------------------------------------------------------ layout
forms::ComboBox& MaterialPage::Box(const char* name) const {
  return form().Get<forms::ComboBox>(name);
}

void MaterialPage::Build(forms::Frame& page) {
  forms::Form& f = form();
  // Labels sit 45 twips below the top of their box, which is 300 twips high.
  auto label = [&](const std::string& name, int index, const std::string& caption, long left,
                   long top, long width) -> forms::Label& {
    auto& l = f.Place<forms::Label>(&page, "FIX", left, top + 45, width, 240, name, index);
    l.SetCaption(caption);
    return l;
  };
  // Every box gets the page as container, the same height, the "FIX" tag, and Return acting as
  // Tab.
  auto box = [&](auto* c, long left, long top, long width) {
    c->SetContainer(&page);
    c->Move(left, top, width, 300);
    c->SetTag("FIX");
    EnterAsTab(*c);
  };
  label("lblType", -1, "物料类别:", 120, 120, 900);
  auto& type = f.Add<forms::ComboBox>("cmbType");
  box(&type, 1080, 120, 1500);
  label("lblMaterialNo", -1, "分类号:", 2700, 120, 700);
  auto& no = f.Add<forms::ComboBox>("cmbMaterialNo");
  box(&no, 3420, 120, 1800);
  label("lblName", -1, "名称:", 5340, 120, 540);
  auto& name = f.Add<forms::TextBox>("txtName");
  box(&name, 5880, 120, 1800);
  name.SetLocked(true);
  label("lblMatNoShow", -1, "物料编号:", 7800, 120, 900);
  auto& code = f.Add<forms::TextBox>("txtMatNoShow");
  box(&code, 8760, 120, 1500);
  // Ten remark pairs in two rows of five. For i=7: left = 120 + 2*2220 = 4560 and top = 540 + 400
  // = 940, with the box at 5340. All stay hidden until ShowRemarkFields finds a title for them.
  for (int i = 0; i < 10; ++i) {
    long left = 120 + (i % 5) * 2220, top = 540 + (i / 5) * 400;
    auto& l = label("lblF", i, "类别:", left, top, 720);
    l.SetVisible(false);
    auto& fb = f.Add<forms::ComboBox>("cmbF", i);
    box(&fb, left + 780, top, 1380);
    fb.SetDropDownWidth(150);
    fb.SetVisible(false);
    // i is zero-based; cmbF_LostFocus stores the value in remark_choices_[i + 1].
    fb.on_lost_focus = [this, i] { Run([this, i] { cmbF_LostFocus(i); }); };
  }
  lvw_ = &f.Add<forms::ListView>("lvw");
  lvw_->SetContainer(&page);
  lvw_->Move(120, 1380, 11220, 4560);
  lvw_->SetCheckBoxes(true);
  auto& all = f.Place<forms::CheckBox>(&page, "ALL", 7200, 6000, 1200, 300, "chkAll");
  all.SetCaption("全选(&A)");
  auto& show = f.Place<forms::Button>(&page, "ALL", 8520, 5985, 1320, 375, "cmdShow");
  show.SetCaption("过滤纪录(&S)");
  auto& clear = f.Place<forms::Button>(&page, "ALL", 9960, 5985, 1320, 375, "cmdClear");
  clear.SetCaption("清除条件(&C)");
  type.SetDropDownWidth(200);
  no.SetDropDownWidth(300);

  // Change events bypass Run, so they set the change flags even while another handler fills the
  // boxes by code. Load and Restore clear the flags afterwards for this reason.
  type.on_change = [this] { cmbType_Change(); };
  type.on_click = [this] { Run([this] { cmbType_Click(); }); };
  type.on_lost_focus = [this] { Run([this] { cmbType_LostFocus(); }); };
  no.on_change = [this] { cmbMaterialNo_Change(); };
  no.on_click = [this] { Run([this] { cmbMaterialNo_Click(); }); };
  // The class box's lost focus runs unreported: ClassNumberLeft already skips steps that fail.
  no.on_lost_focus = [this] { Run([this] { cmbMaterialNo_LostFocus(); }, false); };
  lvw_->on_item_click = [this](int item) { Run([this, item] { lvw_ItemClick(item); }); };
  all.on_click = [this] { Run([this] { chkAll_Click(); }); };
  show.on_click = [this] { Run([this] { cmdShow_Click(); }); };
  clear.on_click = [this] { Run([this] { cmdClear_Click(); }); };
}

// A call that arrives while busy_ is set is dropped, not queued. With report off the handler runs
// bare, so any error it lets out leaves Run.
void MaterialPage::Run(const std::function<void()>& handler, bool report) {
  if (busy_) return;
  BusyScope busy(busy_);
  if (!report) return handler();
  forms::Guarded(form().ui(), handler);
}

// Starts with no remark choices and no current class, then fills both combos from their tables.
void MaterialPage::Load() {
  NewRemarkChoices();
  db::Connection& conn = context().Connection();
  FillComboNoAndName(conn, Box("cmbMaterialNo"), "M_Material_NO", "Material_NO,Name");
  FillComboFromTable(conn, Box("cmbType"), "DictMa_Type", "Type");
  // Filling the boxes by code is no change of the user's.
  type_changed_ = class_changed_ = false;
  FillMaterialNoByType();
  last_picked_class_.clear();
}

// The subquery is built from the ticked rows under the server process id. Empty text means nothing
// is ticked, and then the materials do not limit the query.
std::string MaterialPage::Fragment() {
  std::string in =
      BuildMaterialIdSubquery(context().Connection(), context().server_process_id, *lvw_);
  if (TrimBlanks(in).empty()) return "";
  return " And X.Material_ID In " + in;
}

// ------------------------------------------------------------------ routines
// New remark choices belong to a new choice of category or class number: the boxes of the old
// current class must not stay on show with values that are no longer stored, so the current
// class is forgotten with them and the next row click rebuilds the boxes.
void MaterialPage::NewRemarkChoices() {
  // Each of the eleven sets is replaced by a fresh cSQL.
  for (auto& c : remark_choices_) c = cSQL();
  current_class_.clear();
}

void MaterialPage::HideRemarkBoxes() {
  for (auto* l : form().Array<forms::Label>("lblF"))
    if (l) l->SetVisible(false);
  for (auto* b : form().Array<forms::ComboBox>("cmbF"))
    if (b) b->SetVisible(false);
}

// Runs only after a category change. The flag is cleared first, so a second lost focus does
// nothing. Each item reads "number<TAB>name". An empty category lists every class number.
void MaterialPage::FillMaterialNoByType() {
  if (!type_changed_) return;
  type_changed_ = false;
  form().Get<forms::TextBox>("txtName").SetText("");
  std::string type = Trimmed(Box("cmbType").Text());
  std::string sql = "Select Material_NO,Name From M_Material_No ";
  if (!type.empty()) sql += " Where Type = '" + DoubleQuotes(type) + "'";
  sql += " Order By Material_No";
  db::Recordset rs = context().Connection().Open(sql);
  forms::ComboBox& no = Box("cmbMaterialNo");
  no.SetText("");
  no.Clear();
  // The record count is checked first, so MoveFirst is never called on an empty recordset.
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      no.AddItem(rs.Get(0).AsText() + "\t" + rs.Get(1).AsText());
}

// A picked item puts "number<TAB>name" into the box. It is cut at the tab ("A01<TAB>Steel" gives
// "A01") and the bare number is written back. The name box is emptied when no row matches.
void MaterialPage::ShowMaterialName() {
  forms::ComboBox& no = Box("cmbMaterialNo");
  std::string number = Trimmed(no.Text());
  size_t tab = number.find('\t');
  if (tab != std::string::npos) number = Trimmed(number.substr(0, tab));
  db::Recordset rs = context().Connection().Open("Select * From m_Material_No Where Material_No='" +
                                                 DoubleQuotes(number) + "'");
  no.SetText(number);
  auto& name = form().Get<forms::TextBox>("txtName");
  name.SetText(rs.RecordCount() > 0 ? (rs.MoveFirst(), Shown(rs["Name"])) : std::string());
}

// The code and class-number filters use Like '%...%', so class "A1" also matches "A10". materials_
// keeps the result for the remark boxes, and last_fill_ records the boxes and remark choices used,
// so Capture saves what filled the list rather than later edits.
void MaterialPage::FillMaterialList() {
  std::string remark = BuildRemarkCondition(remark_choices_);
  std::string sql = "SELECT  * From v_Material Where 1=1";
  std::string code = Trimmed(form().Get<forms::TextBox>("txtMatNoShow").Text());
  if (!code.empty()) sql += " And (MatNoShow Like '%" + DoubleQuotes(code) + "%')";
  std::string type = Trimmed(Box("cmbType").Text());
  if (!type.empty())
    sql += " And (Material_NO In (Select Material_No From M_Material_No Where Type='" +
           DoubleQuotes(type) + "'))";
  std::string klass = Trimmed(Box("cmbMaterialNo").Text());
  if (!klass.empty()) sql += " And (Material_No Like '%" + DoubleQuotes(klass) + "%')";
  if (!remark.empty()) sql += " And " + remark;
  sql += " Order By [Type],Material_No,MatNoShow,MatNameShow";
  for (int n = 1; n <= 10; ++n) sql += ",F" + std::to_string(n);

  db::Connection& conn = context().Connection();
  materials_ = conn.Open(sql);
  last_fill_ = Fill{{}, remark_choices_};
  SaveFilters(last_fill_->boxes);
  // Rows are read through a clone, and ShowRemarkFields later makes its own clone of materials_.
  db::Recordset rs = materials_->Clone();

  // Hidden while filled; shown again whatever happens on the way.
  struct ShowAgain {
    forms::ListView& l;
    ~ShowAgain() { l.SetVisible(true); }
  } show_again{*lvw_};
  lvw_->SetVisible(false);

  // The columns are built only on the first fill. One column is added per result field that has a
  // ColumnRules row; Material_ID is kept even without a caption so its cells can be read later.
  // Widths come from the rule's leading number in screen twips, 0 if none. F1..F10 follow at 1000
  // twips, and their captions are set later by SetRemarkCaptions.
  if (lvw_->ColumnCount() == 0) {
    db::Recordset rules = conn.Open(
        "Select * From ColumnRules Where TableName='SeleMaterial' And "
        "(lTrim(rTrim(IsNull(Caption,'')))<>'' Or ColumnName='Material_ID')");
    std::unordered_map<std::string, std::pair<std::string, long>> by_name;
    if (rules.RecordCount() > 0)
      for (rules.MoveFirst(); !rules.Eof(); rules.MoveNext()) {
        std::string key = AsciiUpper(Trimmed(rules["ColumnName"].AsText()));
        if (by_name.count(key)) continue;  // the first rule of a name counts
        by_name[key] = {Shown(rules["Caption"]),
                        forms::ScreenTwips(db::LeadingNumber(Shown(rules["Width"]))).value_or(0)};
      }
    for (const auto& field : rs.Fields()) {
      auto it = by_name.find(AsciiUpper(field.name));
      if (it != by_name.end()) lvw_->AddColumn(field.name, it->second.first, it->second.second);
    }
    for (int n = 1; n <= 10; ++n) lvw_->AddColumn("F" + std::to_string(n), "", 1000);
  }

  lvw_->ClearItems();
  // An empty result leaves the list empty and the remark captions as they were.
  if (rs.RecordCount() == 0) return;
  // One pass: each column's field found once, then every row read straight into the list.
  std::vector<int> field_of;
  for (int c = 0; c < lvw_->ColumnCount(); ++c)
    field_of.push_back(rs.FieldIndex(lvw_->ColumnAt(c).key));
  // A column with no matching field gets an empty cell.
  auto cell = [&](int c) { return field_of[c] < 0 ? std::string() : Shown(rs.Get(field_of[c])); };
  rs.MoveFirst();
  int class_field = rs.FieldIndex("Material_No");
  // The remark column captions follow the class number of the first row.
  std::string first_class = class_field < 0 ? "" : Shown(rs.Get(class_field));
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<std::string> subs;
    subs.reserve(field_of.size());
    // Column 0 becomes the item text and columns 1 onward become its subitems, in column order.
    for (int c = 1; c < static_cast<int>(field_of.size()); ++c) subs.push_back(cell(c));
    lvw_->AddItem(field_of.empty() ? std::string() : cell(0), std::move(subs));
  }
  if (!first_class.empty()) SetRemarkCaptions(first_class, false);
}

// Selects the first row and handles it as a click, so the remark boxes follow that row's class.
void MaterialPage::RefreshMaterialList() {
  FillMaterialList();
  if (lvw_->ItemCount() > 0) {
    lvw_->SetSelected(0, true);
    lvw_ItemClick(0);
  }
  lvw_->SetVisible(true);
}

// DoEvents lets pending events through; any handler they start is dropped by Run's busy_ flag. At
// most ten fields are handled. On a fill (keep_widths false) an untitled column shrinks to width
// 0. On a row click it only loses its caption. A titled column at width 0 reopens at 1000.
void MaterialPage::SetRemarkCaptions(const std::string& class_no, bool keep_widths) {
  form().ui().DoEvents();
  db::Connection& conn = context().Connection();
  std::string code;
  int count = GetRemarkFieldCount(conn, "", code);
  db::Recordset titles = GetRemarkTitles(conn, Trimmed(class_no));
  if (titles.RecordCount() == 0) return;
  titles.MoveFirst();
  for (int n = 1; n <= count && n <= 10; ++n) {
    int col = GetColumnIndex(*lvw_, "F" + std::to_string(n));
    if (col < 0) continue;
    std::string title = RemarkTitle(titles, n);
    if (title.empty()) {
      lvw_->SetColumnCaption(col, "");
      if (!keep_widths) lvw_->SetColumnWidth(col, 0);
    } else {
      if (lvw_->ColumnAt(col).width == 0) lvw_->SetColumnWidth(col, 1000);
      lvw_->SetColumnCaption(col, title);
    }
  }
}

// The remark titles come from the DictFieldDesc row that the class's RemarkCode points to. For
// each titled field, the box offers the distinct non-empty upper-cased values of Fn among the last
// fill's rows of this class, sorted by that field. Example: F2 values "x", "X" and "" for class A
// give the single item "X".
void MaterialPage::ShowRemarkFields(const std::string& class_no) {
  std::string k = Trimmed(class_no);
  db::Recordset desc = context().Connection().Open(
      "Select B.* From m_Material_No A,DictFieldDesc B Where A.Material_No='" + DoubleQuotes(k) +
      "' And A.RemarkCode=B.DescField");
  // Boxes of the previous class are hidden first, so a class with no description shows no boxes.
  HideRemarkBoxes();
  if (desc.RecordCount() == 0) return;
  desc.MoveFirst();
  auto labels = form().Array<forms::Label>("lblF");
  auto boxes = form().Array<forms::ComboBox>("cmbF");
  for (int n = 1; n <= 10; ++n) {
    std::string title = RemarkTitle(desc, n);
    if (title.empty()) continue;
    forms::ComboBox& box = *boxes[n - 1];
    box.Clear();
    if (materials_) {
      db::Recordset rs = materials_->Clone();
      std::string field = "F" + std::to_string(n);
      rs.SetSort(field);
      int mno = rs.FieldIndex("Material_No"), fn = rs.FieldIndex(field);
      std::set<std::string> added;
      if (mno >= 0 && fn >= 0 && rs.RecordCount() > 0)
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
          if (!EqualsNoCase(Shown(rs.Get(mno)), k)) continue;
          std::string v = AsciiUpper(Shown(rs.Get(fn)));
          if (v.empty() || !added.insert(v).second) continue;
          box.AddItem(v);
        }
    }
    labels[n - 1]->SetCaption(title + ":");
    labels[n - 1]->SetVisible(true);
    box.SetVisible(true);
    // The box shows the value stored for this class, so switching rows back restores what was
    // entered.
    box.SetText(remark_choices_[n].SQL(k));
  }
}

// ------------------------------------------------------------------ handlers
void MaterialPage::cmbType_Click() {
  // Forgetting the last pick makes picking the same class number again count as a new pick.
  last_picked_class_.clear();
  type_changed_ = true;
  lvw_->ClearItems();
  HideRemarkBoxes();
  NewRemarkChoices();
  FillMaterialNoByType();
}

void MaterialPage::cmbType_LostFocus() {
  last_picked_class_.clear();
  if (!type_changed_) return;
  NewRemarkChoices();
  FillMaterialNoByType();
}

void MaterialPage::cmbMaterialNo_Click() {
  const std::string& text = Box("cmbMaterialNo").Text();
  // A second click on the same item does nothing. A new pick sets class_changed_ itself, so
  // ClassNumberLeft goes on even if no change event fired.
  if (text == last_picked_class_) return;
  last_picked_class_ = text;
  class_changed_ = true;
  NewRemarkChoices();
  ClassNumberLeft();
}

void MaterialPage::cmbMaterialNo_LostFocus() { ClassNumberLeft(); }

// Leaving the box unchanged does nothing. An emptied box only clears the name and leaves the list
// as it is.
void MaterialPage::ClassNumberLeft() {
  if (!class_changed_) return;
  if (Box("cmbMaterialNo").Text().empty()) {
    form().Get<forms::TextBox>("txtName").SetText("");
    return;
  }
  // Each step goes on whatever the one before it did; the flag is cleared at the end.
  auto step = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception&) {
    }
  };
  step([this] { NewRemarkChoices(); });
  step([this] { ShowMaterialName(); });
  step([this] { RefreshMaterialList(); });
  // The flag is cleared even when steps failed, so the next lost focus does not repeat them.
  class_changed_ = false;
}

// Without a current class there is nowhere to store the value. Entries are keyed by class number.
// GetIndex above 0 means the key is present, and such an entry is overwritten. An empty value is
// stored too, but BuildRemarkCondition skips it.
void MaterialPage::cmbF_LostFocus(int index) {
  if (current_class_.empty()) return;
  std::string k = Trimmed(current_class_);
  std::string value = Trimmed(form().Get<forms::ComboBox>("cmbF", index).Text());
  cSQL& classes = remark_choices_[0];
  if (classes.GetIndex(k) > 0)
    classes.SetSql(k, k);
  else
    classes.AddSql(k, k, true);
  cSQL& field = remark_choices_[index + 1];
  if (field.GetIndex(k) > 0)
    field.SetSql(k, value);
  else
    field.AddSql(value, k, true);
}

// Captions are updated on every click but keep their widths. The boxes are rebuilt only when the
// class differs (case ignored), so text edited in the boxes survives clicks on rows of the same
// class.
void MaterialPage::lvw_ItemClick(int item) {
  if (item < 0 || item >= lvw_->ItemCount()) return;
  std::string klass = Trimmed(lvw_->CellByKey(item, "Material_No"));
  if (!klass.empty()) SetRemarkCaptions(klass, true);
  if (EqualsNoCase(klass, TrimBlanks(current_class_))) return;
  current_class_ = klass;
  ShowRemarkFields(klass);
}

void MaterialPage::cmdShow_Click() {
  // A refill clears every tick, so the select-all box is unticked to match.
  form().Get<forms::CheckBox>("chkAll").SetValue(0);
  RefreshMaterialList();
}

void MaterialPage::chkAll_Click() {
  // Ticks or unticks every row to match the box.
  bool on = form().Get<forms::CheckBox>("chkAll").Value() != 0;
  for (int i = 0; i < lvw_->ItemCount(); ++i) lvw_->SetChecked(i, on);
}

// ------------------------------------------------------------------ saved states
namespace {
// Remark values are saved as texts named "remark:F<n>:<class number>".
constexpr std::string_view kRemarkPrefix = "remark:F";
}  // namespace

// The category is saved as a pick when it equals an item, and as text otherwise.
void MaterialPage::SaveFilters(PageState& state) const {
  SaveCombo(state, Box("cmbType"));
  SaveText(state, form().Get<forms::TextBox>("txtMatNoShow"));
  // The class box holds the bare number after a pick: a text, not one of its items.
  state.texts.emplace_back("cmbMaterialNo", Box("cmbMaterialNo").Text());
}

// An inactive page saves nothing. After a fill that left rows, the boxes and remarks are taken
// from last_fill_; otherwise the boxes are taken as they are now. Only non-empty remark values are
// saved: class A with F3 = 'x' becomes "remark:F3:A" = "x". Ticked rows are saved by Material_ID
// with "MatNoShow MatNameShow" as label, or the id when both are blank.
std::optional<PageState> MaterialPage::Capture() const {
  if (!Active()) return std::nullopt;
  PageState s = NewState();
  const RemarkChoiceSet* remarks = &remark_choices_;
  if (last_fill_ && lvw_->ItemCount() > 0) {
    s.texts = last_fill_->boxes.texts;
    s.picks = last_fill_->boxes.picks;
    remarks = &last_fill_->remarks;
  } else {
    SaveFilters(s);
  }
  for (long e = 1; e <= (*remarks)[0].Count(); ++e) {
    std::string k = Trimmed((*remarks)[0].SQL(e));
    for (int n = 1; n <= 10; ++n) {
      const cSQL& field = (*remarks)[n];
      for (long j = 1; j <= field.Count(); ++j)
        if (EqualsNoCase(TrimBlanks(field.Keys(j)), k) && !Trimmed(field.SQL(j)).empty())
          s.texts.emplace_back(std::string(kRemarkPrefix) + std::to_string(n) + ":" + k,
                               Trimmed(field.SQL(j)));
    }
  }
  for (int i = 0; i < lvw_->ItemCount(); ++i) {
    if (!lvw_->ItemAt(i).checked) continue;
    std::string id = Trimmed(lvw_->CellByKey(i, "Material_ID"));
    std::string label =
        Trimmed(lvw_->CellByKey(i, "MatNoShow") + " " + lvw_->CellByKey(i, "MatNameShow"));
    if (!id.empty()) s.chosen.push_back({id, label.empty() ? id : label});
  }
  return s;
}

// BusyScope keeps the events fired by the setters below out of the handlers. type_changed_ is
// forced so FillMaterialNoByType runs for the restored category; it empties the class box, so the
// class number is set only after it.
void MaterialPage::Restore(const PageState& state, const DateTime& today,
                           std::vector<std::string>& dropped) {
  (void)today;
  if (!Active()) return;
  BusyScope busy(busy_);
  NewRemarkChoices();
  last_picked_class_.clear();
  last_fill_.reset();
  lvw_->ClearItems();
  HideRemarkBoxes();
  form().Get<forms::CheckBox>("chkAll").SetValue(0);
  RestoreCombo(state, Box("cmbType"), dropped, "物料类别");
  type_changed_ = true;
  FillMaterialNoByType();  // the class numbers of the category; the class box empties
  const std::string* klass = state.Text("cmbMaterialNo");
  Box("cmbMaterialNo").SetText(klass ? *klass : std::string());
  if (!Trimmed(Box("cmbMaterialNo").Text()).empty()) ShowMaterialName();
  RestoreText(state, form().Get<forms::TextBox>("txtMatNoShow"));
  // "remark:F3:A" gives n = 3 from the text between the prefix and the colon, and class "A". A
  // non-number gives atoi 0 and, like anything outside 1..10 or an empty class, is skipped.
  for (const auto& [name, value] : state.texts) {
    if (!std::string_view(name).starts_with(kRemarkPrefix)) continue;
    size_t colon = name.find(':', kRemarkPrefix.size());
    if (colon == std::string::npos) continue;
    int n = std::atoi(name.substr(kRemarkPrefix.size(), colon - kRemarkPrefix.size()).c_str());
    std::string k = AsciiUpper(Trimmed(name.substr(colon + 1)));
    if (n < 1 || n > 10 || k.empty()) continue;
    if (remark_choices_[0].GetIndex(k) <= 0) remark_choices_[0].AddSql(k, k, true);
    if (remark_choices_[n].GetIndex(k) > 0)
      remark_choices_[n].SetSql(k, value);
    else
      remark_choices_[n].AddSql(value, k, true);
  }
  // The restoring setters raised change flags; they are cleared so leaving a box does not refill.
  type_changed_ = class_changed_ = false;
  // With nothing ticked the list stays empty until the user shows it. Otherwise it is filled, rows
  // are ticked by Material_ID (case ignored), and saved materials that are missing are reported in
  // dropped.
  if (state.chosen.empty()) return;
  RefreshMaterialList();
  std::set<std::string> found;
  for (int i = 0; i < lvw_->ItemCount(); ++i) {
    std::string id = Trimmed(lvw_->CellByKey(i, "Material_ID"));
    for (const ChosenItem& item : state.chosen)
      if (EqualsNoCase(id, item.key)) {
        lvw_->SetChecked(i, true);
        found.insert(AsciiUpper(item.key));
      }
  }
  for (const ChosenItem& item : state.chosen)
    if (!found.count(AsciiUpper(item.key))) dropped.push_back("物料：" + item.label);
}

// The category and class-number boxes keep their values; only the list, ticks, remark choices and
// boxes, name and code are cleared.
void MaterialPage::cmdClear_Click() {
  NewRemarkChoices();
  lvw_->ClearItems();
  form().Get<forms::CheckBox>("chkAll").SetValue(0);
  HideRemarkBoxes();
  form().Get<forms::TextBox>("txtName").SetText("");
  form().Get<forms::TextBox>("txtMatNoShow").SetText("");
}

}  // namespace talvex
