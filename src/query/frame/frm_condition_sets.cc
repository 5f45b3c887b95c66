/*
 * Lists a window's own saved condition sets and the published shared sets in two list boxes, and
 * lets the user save the window's current conditions, load, rename, delete, publish, unpublish or
 * copy them. SavedSets (sets_) captures and restores the window's conditions, names the user and
 * opens both stores: store_ holds the user's own sets and shared_ the published ones. Form_Load
 * rereads both stores and reports any store problem. Each change rereads the affected store,
 * writes through it inside forms::Guarded, then refills the list with the changed name selected.
 * UpdateButtons then re-derives which buttons are enabled.
 */
#include "query/frame/frm_condition_sets.h"

#include "forms/guarded.h"
#include "query/frame/saved_sets.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
constexpr const char* kTitle = "查询方案";

// Returns an owned copy of the blank-trimmed text, so every set name is saved, looked up and
// renamed without surrounding blanks.
std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

// What loading a set does with the documents it chose on pages whose dates list them ("" when
// it chose none there).
std::string DocumentsLine(const ConditionSet& s) {
  // Only pages that have dates and chose at least one document count. If any such page chose all
  // it listed, the relist line wins, even when other pages chose particular ones. For example,
  // page A (all listed, 3 chosen) and page B (2 particular) give the first line.
  bool all = false, particular = false;
  for (const auto& p : s.pages) {
    if (p.dates.empty() || p.chosen.empty()) continue;
    (p.chosen_all_listed ? all : particular) = true;
  }
  if (all) return "按日期重新列出单据，选定列出的全部单据";
  if (particular) return "选定的单据不变，日期只用于列出单据";
  return "";
}

// Gives the position of `kind` in kDateRangeKinds, which is also the combo's item order. A kind
// not found falls back to item 0.
int RangeIndex(DateRangeKind kind) {
  for (int i = 0; i < static_cast<int>(std::size(kDateRangeKinds)); ++i)
    if (kDateRangeKinds[i] == kind) return i;
  return 0;
}
}  // namespace

frmConditionSets::frmConditionSets(SavedSets& sets)
    : Form("frmConditionSets"),
      sets_(sets),
      store_(sets.OpenStore()),
      shared_(sets.OpenSharedStore()) {
  SetCaption(kTitle + std::string(" - ") + sets.window().Caption());
  SetInnerSize(6720, 4800);
  SetResizable(false);
  // Labels are all 240 high. The pointer is returned so a caller can keep one, as info_ is kept.
  auto label = [&](const char* name, const char* caption, long left, long top, long width) {
    auto& l = Add<forms::Label>(name);
    l.SetCaption(caption);
    l.Move(left, top, width, 240);
    return &l;
  };
  auto button = [&](const char* name, const char* caption, long left, long top, long width) {
    auto& b = Add<forms::Button>(name);
    b.SetCaption(caption);
    b.Move(left, top, width, 375);
    return &b;
  };
  label("lblSets", "已保存的方案:", 120, 120, 1800);
  list_ = &Add<forms::ListBox>("lstSets");
  list_->SetMultiSelect(false);
  list_->Move(120, 390, 3480, 1500);
  label("lblName", "方案名称:", 3780, 120, 1200);
  name_ = &Add<forms::TextBox>("txtName");
  name_->Move(3780, 390, 2820, 315);
  label("lblDates", "日期范围:", 3780, 810, 1200);
  dates_ = &Add<forms::ComboBox>("cmbDates");
  dates_->Move(3780, 1080, 2820, 315);
  dates_->SetListOnly(true);  // a range is one of these, never a typed text
  // Items are added in kDateRangeKinds order, so combo index i maps back to kDateRangeKinds[i] in
  // cmdSave_Click and in RangeIndex.
  for (DateRangeKind k : kDateRangeKinds) dates_->AddItem(DateRangeCaption(k));
  dates_->SetListIndex(0);
  save_ = button("cmdSave", "保存(&S)", 3780, 1560, 1350);
  load_ = button("cmdLoad", "载入(&L)", 5250, 1560, 1350);
  rename_ = button("cmdRename", "改名(&R)", 3780, 2040, 1350);
  delete_ = button("cmdDelete", "删除(&D)", 5250, 2040, 1350);
  last_ = button("cmdLast", "上次查询的条件(&U)", 3780, 2520, 2820);
  // The shared sets after the own ones in the tab order: a clerk's keys on her own sets stay
  // as they were.
  label("lblShared", "公共方案:", 120, 1980, 1800);
  shared_list_ = &Add<forms::ListBox>("lstShared");
  shared_list_->SetMultiSelect(false);
  shared_list_->Move(120, 2250, 3480, 1500);
  publish_ = button("cmdPublish", "发布(&P)", 3780, 3000, 1350);
  unpublish_ = button("cmdUnpublish", "撤销发布(&B)", 5250, 3000, 1350);
  copy_ = button("cmdCopy", "复制到我的方案(&M)", 3780, 3480, 2820);
  info_ = label("lblInfo", "", 120, 3870, 4980);
  // Made taller so the up to three lines ShowSet writes fit.
  info_->SetHeight(720);
  auto* close = button("cmdClose", "关闭", 5250, 4305, 1350);
  // Esc presses 关闭.
  close->SetCancel(true);

  list_->on_click = [this] { lstSets_Click(); };
  // Double-clicking either list goes to cmdLoad_Click, which takes whichever list has a selected
  // row.
  list_->on_dblclick = [this] { cmdLoad_Click(); };
  save_->on_click = [this] { cmdSave_Click(); };
  load_->on_click = [this] { cmdLoad_Click(); };
  rename_->on_click = [this] { cmdRename_Click(); };
  delete_->on_click = [this] { cmdDelete_Click(); };
  last_->on_click = [this] { cmdLast_Click(); };
  shared_list_->on_click = [this] { lstShared_Click(); };
  shared_list_->on_dblclick = [this] { cmdLoad_Click(); };
  publish_->on_click = [this] { cmdPublish_Click(); };
  copy_->on_click = [this] { cmdCopy_Click(); };
  unpublish_->on_click = [this] { cmdUnpublish_Click(); };
  close->on_click = [this] { cmdClose_Click(); };
}

void frmConditionSets::Form_Load() {
  // Both stores are reread each time the dialog opens. Only a problem in the own store disables
  // 保存, 改名 and 删除. A problem in the shared store reaches publish and unpublish through
  // UpdateButtons.
  store_.Reload();
  shared_.Reload();
  bool usable = store_.Problem().empty();
  for (forms::Button* b : {save_, rename_, delete_}) b->SetEnabled(usable);
  if (!usable) {
    info_->SetCaption("方案文件无法使用，已原样保留。");
    ui().MsgBox(store_.Problem(), forms::MsgButtons::Ok, forms::MsgIcon::Exclamation, kTitle);
  }
  if (!shared_.Problem().empty()) {
    // When both stores fail, the shared message goes on a second line under the own one. When only
    // the shared store fails, it is the only line.
    info_->SetCaption(info_->Caption() + (usable ? "" : "\n") +
                      "公共方案文件无法使用，已原样保留。");
    ui().MsgBox(shared_.Problem(), forms::MsgButtons::Ok, forms::MsgIcon::Exclamation, kTitle);
  }
  // An empty name selects nothing, so the caption set above stays.
  FillList("");
  FillShared("");
}

namespace {
// Fills `list` with a line per set, selecting the one named `select`.
void FillSetList(forms::ListBox& list, const std::vector<ConditionSet>& sets,
                 const std::string& select, std::string (*line)(const ConditionSet&)) {
  list.Clear();
  // `at` is the row index of a trimmed, case-insensitive name match. If several rows match, the
  // last one wins. An empty `select` never selects. Rows are added one per set in order, so row i
  // is sets[i], which SelectedOf relies on.
  int at = -1;
  for (const auto& s : sets) {
    if (EqualsNoCase(TrimBlanks(s.name), TrimBlanks(select)) && !select.empty())
      at = list.ListCount();
    list.AddItem(line(s));
  }
  if (at >= 0) list.SetListIndex(at);
}

std::string OwnLine(const ConditionSet& s) { return s.name; }
// A shared set names who published it and when.
std::string SharedLine(const ConditionSet& s) {
  // Keeps at most the first 16 characters of the stored publish time.
  return s.name + "（" + s.published_by + " 发布于 " + s.published_at.substr(0, 16) + "）";
}

const ConditionSet* SelectedOf(const forms::ListBox& list, const std::vector<ConditionSet>& sets) {
  int i = list.ListIndex();
  // The index must be inside `sets` and the row actually selected. A cleared list (index -1) gives
  // null.
  if (i >= 0 && i < static_cast<int>(sets.size()) && list.Selected(i)) return &sets[i];
  return nullptr;
}
}  // namespace

void frmConditionSets::FillList(const std::string& select) {
  FillSetList(*list_, store_.Sets(), select, OwnLine);
  // Selecting a row by name here clears the shared list, so 载入 takes this row.
  if (!select.empty()) shared_list_->SetListIndex(-1);
  UpdateButtons();
}

void frmConditionSets::FillShared(const std::string& select) {
  FillSetList(*shared_list_, shared_.Sets(), select, SharedLine);
  if (!select.empty()) list_->SetListIndex(-1);
  UpdateButtons();
}

void frmConditionSets::UpdateButtons() {
  const bool own = store_.Problem().empty(), shared = shared_.Problem().empty();
  // 载入 needs a row in either list. 发布 needs a usable shared store and an own set. 复制 needs a
  // usable own store and a shared set. 上次 needs a remembered last use. 保存, 改名 and 删除 are set only
  // in Form_Load.
  load_->SetEnabled(list_->ListCount() > 0 || shared_list_->ListCount() > 0);
  last_->SetEnabled(store_.LastUsed().has_value());
  publish_->SetEnabled(shared && list_->ListCount() > 0);
  copy_->SetEnabled(own && shared_list_->ListCount() > 0);
  unpublish_->SetEnabled(shared && shared_list_->ListCount() > 0);
}

const ConditionSet* frmConditionSets::Selected() const { return SelectedOf(*list_, store_.Sets()); }

const ConditionSet* frmConditionSets::SelectedShared() const {
  return SelectedOf(*shared_list_, shared_.Sets());
}

void frmConditionSets::ShowSet(const ConditionSet& s) {
  name_->SetText(s.name);
  dates_->SetListIndex(RangeIndex(s.Dates()));
  int documents = 0;
  // Counts chosen entries over all pages. Example: 3 on one page and 2 on another show "选定 5 项".
  for (const auto& p : s.pages) documents += static_cast<int>(p.chosen.size());
  std::string line = DocumentsLine(s);
  // A set with a publisher is described as a shared set, otherwise by its save time.
  std::string when = s.published_by.empty()
                         ? "保存于 " + s.saved_at
                         : "公共方案，由 " + s.published_by + " 发布于 " + s.published_at;
  info_->SetCaption(when + "\n日期：" + DateRangeCaption(s.Dates()) + "；选定 " +
                    std::to_string(documents) + " 项；输出字段 " + std::to_string(s.fields.size()) +
                    " 个" + (line.empty() ? std::string() : "\n" + line));
}

// A line chosen in one list leaves none chosen in the other: 载入 takes the one chosen.
void frmConditionSets::lstSets_Click() {
  const ConditionSet* s = Selected();
  // A click that leaves no row selected changes nothing.
  if (!s) return;
  shared_list_->SetListIndex(-1);
  ShowSet(*s);
}

void frmConditionSets::lstShared_Click() {
  const ConditionSet* s = SelectedShared();
  if (!s) return;
  list_->SetListIndex(-1);
  ShowSet(*s);
}

void frmConditionSets::cmdSave_Click() {
  std::string name = Trimmed(name_->Text());
  // An empty name is refused before the store is touched.
  if (name.empty()) {
    ui().MsgBox("请输入方案名称。", forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
    return;
  }
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    // The store is reread before the name check, so the replace question reflects the store's
    // current contents. A No answer returns from the lambda only.
    store_.Reload();
    if (const ConditionSet* old = store_.Find(name)) {
      if (ui().MsgBox("已经有名为“" + old->name + "”的方案，要用现在的条件替换它吗？",
                      forms::MsgButtons::YesNo, forms::MsgIcon::Question,
                      kTitle) != forms::MsgResult::Yes)
        return;
    }
    // A missing selection (-1) falls back to Fixed.
    int i = dates_->ListIndex();
    DateRangeKind dates = i >= 0 && i < static_cast<int>(std::size(kDateRangeKinds))
                              ? kDateRangeKinds[i]
                              : DateRangeKind::Fixed;
    ConditionSet set = sets_.Capture(name, dates);
    // Worked out before the set is moved into the store.
    std::string line = DocumentsLine(set);
    store_.Put(std::move(set));
    FillList(name);
    info_->SetCaption("方案“" + name + "”已保存。" + (line.empty() ? std::string() : "\n" + line));
  });
}

void frmConditionSets::LoadSet(const ConditionSet& set) {
  ConditionSet copy = set;  // the store may be read again while the window changes
  // Restore returns the names of conditions that no longer exist. They are told once, and the
  // dialog then closes either way. The last-used set has an empty name, so the message uses a
  // fixed phrase for it.
  std::vector<std::string> dropped = sets_.Restore(copy);
  if (!dropped.empty())
    ui().MsgBox(DroppedMessage(copy.name.empty() ? "上次查询的条件" : copy.name, dropped),
                forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
  Close();
}

void frmConditionSets::cmdLoad_Click() {
  // Precedence: the own list's row, then the shared list's row, then an own set whose name is
  // typed. Typed names never find shared sets.
  const ConditionSet* s = Selected();
  if (!s) s = SelectedShared();
  if (!s) s = store_.Find(Trimmed(name_->Text()));
  if (!s) {
    ui().MsgBox("请先选择一个方案。", forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
    return;
  }
  // Inside Guarded, a failure in Restore is shown before Close is reached, so the dialog stays
  // open.
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] { LoadSet(*s); });
}

void frmConditionSets::cmdLast_Click() {
  if (!store_.LastUsed()) {
    ui().MsgBox("还没有上次查询的条件。", forms::MsgButtons::Ok, forms::MsgIcon::Information,
                kTitle);
    return;
  }
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] { LoadSet(*store_.LastUsed()); });
}

void frmConditionSets::cmdRename_Click() {
  const ConditionSet* s = Selected();
  if (!s) {
    ui().MsgBox("请先选择要改名的方案。", forms::MsgButtons::Ok, forms::MsgIcon::Information,
                kTitle);
    return;
  }
  // Both names are copied before Rename, because `s` points into the store's set list.
  std::string from = s->name, to = Trimmed(name_->Text());
  if (to.empty()) {
    ui().MsgBox("请输入新的方案名称。", forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
    return;
  }
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    store_.Rename(from, to);
    FillList(to);
    info_->SetCaption("方案“" + from + "”已改名为“" + to + "”。");
  });
}

void frmConditionSets::cmdDelete_Click() {
  const ConditionSet* s = Selected();
  if (!s) {
    ui().MsgBox("请先选择要删除的方案。", forms::MsgButtons::Ok, forms::MsgIcon::Information,
                kTitle);
    return;
  }
  // Copied because Remove changes the list `s` points into. The question is asked before any
  // write.
  std::string name = s->name;
  if (ui().MsgBox("要删除方案“" + name + "”吗？", forms::MsgButtons::YesNo,
                  forms::MsgIcon::Question, kTitle) != forms::MsgResult::Yes)
    return;
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    store_.Remove(name);
    FillList("");
    // Cleared so the removed name no longer sits in the name box.
    name_->SetText("");
    info_->SetCaption("方案“" + name + "”已删除。");
  });
}

// ------------------------------------------------------------------ shared sets
bool frmConditionSets::NoneChosen(const ConditionSet* set, const std::string& text) {
  // Returns true after telling the user, so callers just return.
  if (set) return false;
  ui().MsgBox(text, forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
  return true;
}

namespace {
bool Asked(forms::Ui& ui, const std::string& question) {
  return ui.MsgBox(question, forms::MsgButtons::YesNo, forms::MsgIcon::Question, kTitle) ==
         forms::MsgResult::Yes;
}
}  // namespace

void frmConditionSets::cmdPublish_Click() {
  const ConditionSet* s = Selected();
  if (NoneChosen(s, "请先在已保存的方案中选择要发布的方案。")) return;
  // Copied so stamping the publisher and time below leaves the own stored set unchanged.
  ConditionSet set = *s;
  const std::string me = sets_.User();
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    shared_.Reload();
    // Holds the publisher whose set of the same name the user agreed to replace. It stays empty
    // when no such set exists, and it goes to Publish with the set.
    std::string agreed;
    if (const ConditionSet* old = shared_.Find(set.name)) {
      // The wording depends on whether the current user published the existing set.
      std::string question =
          old->published_by == me
              ? "你已经发布过名为“" + old->name + "”的公共方案，要用这个方案替换它吗？"
              : "公共方案“" + old->name + "”是用户 " + old->published_by + " 于 " +
                    old->published_at + " 发布的，要用你的方案替换它吗？";
      if (!Asked(ui(), question)) return;
      agreed = old->published_by;
    }
    set.published_by = me;
    set.published_at = DateTime::Now().Format();
    shared_.Publish(set, agreed);
    FillShared(set.name);
    info_->SetCaption("方案“" + set.name + "”已发布为公共方案，打开本窗口的用户都能载入它。");
  });
}

void frmConditionSets::cmdCopy_Click() {
  const ConditionSet* s = SelectedShared();
  if (NoneChosen(s, "请先在公共方案中选择要复制的方案。")) return;
  // Copied, and the publish fields are cleared, so the copy shows as an own set ("保存于") and the
  // shared entry is untouched.
  ConditionSet set = *s;
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    store_.Reload();
    if (const ConditionSet* old = store_.Find(set.name))
      if (!Asked(ui(), "已经有名为“" + old->name + "”的方案，要用公共方案替换它吗？")) return;
    set.published_by.clear();
    set.published_at.clear();
    set.saved_at = DateTime::Now().Format();
    store_.Put(set);
    FillList(set.name);
    info_->SetCaption("公共方案“" + set.name + "”已复制到你的方案中。");
  });
}

void frmConditionSets::cmdUnpublish_Click() {
  const ConditionSet* s = SelectedShared();
  if (NoneChosen(s, "请先在公共方案中选择要撤销发布的方案。")) return;
  // Copied before the question because `s` points into the shared store, which is reread later.
  const std::string name = s->name, publisher = s->published_by, me = sets_.User();
  const bool own = publisher == me;
  if (!Asked(ui(), own ? "要撤销发布公共方案“" + name + "”吗？其他用户将不再看到它。"
                       : "公共方案“" + name + "”是用户 " + publisher +
                             " 发布的，确实要撤销发布吗？所有用户都将不再看到它。"))
    return;
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    // The publisher is passed only when withdrawing another user's set. Withdrawing one's own
    // passes an empty view.
    shared_.Unpublish(name, me, own ? std::string_view() : std::string_view(publisher));
    FillShared("");
    info_->SetCaption("公共方案“" + name + "”已撤销发布。");
  });
}

}  // namespace talvex
