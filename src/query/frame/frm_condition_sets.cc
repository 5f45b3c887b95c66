#include "query/frame/frm_condition_sets.h"

#include "forms/guarded.h"
#include "query/frame/saved_sets.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
constexpr const char* kTitle = "查询方案";

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

// What loading a set does with the documents it chose on pages whose dates list them ("" when
// it chose none there).
std::string DocumentsLine(const ConditionSet& s) {
  bool all = false, particular = false;
  for (const auto& p : s.pages) {
    if (p.dates.empty() || p.chosen.empty()) continue;
    (p.chosen_all_listed ? all : particular) = true;
  }
  if (all) return "按日期重新列出单据，选定列出的全部单据";
  if (particular) return "选定的单据不变，日期只用于列出单据";
  return "";
}

int RangeIndex(DateRangeKind kind) {
  for (int i = 0; i < static_cast<int>(std::size(kDateRangeKinds)); ++i)
    if (kDateRangeKinds[i] == kind) return i;
  return 0;
}
}  // namespace

frmConditionSets::frmConditionSets(SavedSets& sets)
    : Form("frmConditionSets"), sets_(sets), store_(sets.OpenStore()) {
  SetCaption(kTitle + std::string(" - ") + sets.window().Caption());
  SetInnerSize(6720, 4200);
  SetResizable(false);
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
  list_->Move(120, 390, 3480, 2850);
  label("lblName", "方案名称:", 3780, 120, 1200);
  name_ = &Add<forms::TextBox>("txtName");
  name_->Move(3780, 390, 2820, 315);
  label("lblDates", "日期范围:", 3780, 810, 1200);
  dates_ = &Add<forms::ComboBox>("cmbDates");
  dates_->Move(3780, 1080, 2820, 315);
  dates_->SetListOnly(true);  // a range is one of these, never a typed text
  for (DateRangeKind k : kDateRangeKinds) dates_->AddItem(DateRangeCaption(k));
  dates_->SetListIndex(0);
  save_ = button("cmdSave", "保存(&S)", 3780, 1560, 1350);
  load_ = button("cmdLoad", "载入(&L)", 5250, 1560, 1350);
  rename_ = button("cmdRename", "改名(&R)", 3780, 2040, 1350);
  delete_ = button("cmdDelete", "删除(&D)", 5250, 2040, 1350);
  last_ = button("cmdLast", "上次查询的条件(&U)", 3780, 2520, 2820);
  info_ = label("lblInfo", "", 120, 3360, 4980);
  info_->SetHeight(720);
  auto* close = button("cmdClose", "关闭", 5250, 3705, 1350);
  close->SetCancel(true);

  list_->on_click = [this] { lstSets_Click(); };
  list_->on_dblclick = [this] { cmdLoad_Click(); };
  save_->on_click = [this] { cmdSave_Click(); };
  load_->on_click = [this] { cmdLoad_Click(); };
  rename_->on_click = [this] { cmdRename_Click(); };
  delete_->on_click = [this] { cmdDelete_Click(); };
  last_->on_click = [this] { cmdLast_Click(); };
  close->on_click = [this] { cmdClose_Click(); };
}

void frmConditionSets::Form_Load() {
  store_.Reload();
  bool usable = store_.Problem().empty();
  for (forms::Button* b : {save_, rename_, delete_}) b->SetEnabled(usable);
  if (!usable) {
    info_->SetCaption("方案文件无法使用，已原样保留。");
    ui().MsgBox(store_.Problem(), forms::MsgButtons::Ok, forms::MsgIcon::Exclamation, kTitle);
  }
  FillList("");
}

void frmConditionSets::FillList(const std::string& select) {
  list_->Clear();
  int at = -1;
  for (const auto& s : store_.Sets()) {
    if (EqualsNoCase(TrimBlanks(s.name), TrimBlanks(select)) && !select.empty())
      at = list_->ListCount();
    list_->AddItem(s.name);
  }
  if (at >= 0) list_->SetListIndex(at);
  load_->SetEnabled(list_->ListCount() > 0);
  last_->SetEnabled(store_.LastUsed().has_value());
}

const ConditionSet* frmConditionSets::Selected() const {
  int i = list_->ListIndex();
  if (i >= 0 && i < static_cast<int>(store_.Sets().size()) && list_->Selected(i))
    return &store_.Sets()[i];
  return nullptr;
}

void frmConditionSets::lstSets_Click() {
  const ConditionSet* s = Selected();
  if (!s) return;
  name_->SetText(s->name);
  dates_->SetListIndex(RangeIndex(s->Dates()));
  int documents = 0;
  for (const auto& p : s->pages) documents += static_cast<int>(p.chosen.size());
  std::string line = DocumentsLine(*s);
  info_->SetCaption("保存于 " + s->saved_at + "\n日期：" + DateRangeCaption(s->Dates()) +
                    "；选定 " + std::to_string(documents) + " 项；输出字段 " +
                    std::to_string(s->fields.size()) + " 个" +
                    (line.empty() ? std::string() : "\n" + line));
}

void frmConditionSets::cmdSave_Click() {
  std::string name = Trimmed(name_->Text());
  if (name.empty()) {
    ui().MsgBox("请输入方案名称。", forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
    return;
  }
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    store_.Reload();
    if (const ConditionSet* old = store_.Find(name)) {
      if (ui().MsgBox("已经有名为“" + old->name + "”的方案，要用现在的条件替换它吗？",
                      forms::MsgButtons::YesNo, forms::MsgIcon::Question,
                      kTitle) != forms::MsgResult::Yes)
        return;
    }
    int i = dates_->ListIndex();
    DateRangeKind dates = i >= 0 && i < static_cast<int>(std::size(kDateRangeKinds))
                              ? kDateRangeKinds[i]
                              : DateRangeKind::Fixed;
    ConditionSet set = sets_.Capture(name, dates);
    std::string line = DocumentsLine(set);
    store_.Put(std::move(set));
    FillList(name);
    info_->SetCaption("方案“" + name + "”已保存。" + (line.empty() ? std::string() : "\n" + line));
  });
}

void frmConditionSets::LoadSet(const ConditionSet& set) {
  ConditionSet copy = set;  // the store may be read again while the window changes
  std::vector<std::string> dropped = sets_.Restore(copy);
  if (!dropped.empty())
    ui().MsgBox(DroppedMessage(copy.name.empty() ? "上次查询的条件" : copy.name, dropped),
                forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
  Close();
}

void frmConditionSets::cmdLoad_Click() {
  const ConditionSet* s = Selected();
  if (!s) s = store_.Find(Trimmed(name_->Text()));
  if (!s) {
    ui().MsgBox("请先选择一个方案。", forms::MsgButtons::Ok, forms::MsgIcon::Information, kTitle);
    return;
  }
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
  std::string name = s->name;
  if (ui().MsgBox("要删除方案“" + name + "”吗？", forms::MsgButtons::YesNo,
                  forms::MsgIcon::Question, kTitle) != forms::MsgResult::Yes)
    return;
  forms::Guarded(ui(), forms::MsgIcon::Exclamation, kTitle, [&] {
    store_.Remove(name);
    FillList("");
    name_->SetText("");
    info_->SetCaption("方案“" + name + "”已删除。");
  });
}

}  // namespace talvex
