#include "query/goods/ctl_list_move.h"

#include <utility>
#include <vector>

#include "util/text.h"

namespace talvex {

namespace {
// Swaps two lines of a list and selects `select`.
void SwapLines(forms::ListBox& list, int a, int b, int select) {
  // The list is rebuilt from a copy of its texts with the two entries exchanged, and then `select`
  // is selected.
  std::vector<std::string> items = list.Items();
  std::swap(items[a], items[b]);
  list.Clear();
  for (auto& s : items) list.AddItem(std::move(s));
  list.SetListIndex(select);
}
}  // namespace

ctlListMove::ctlListMove(forms::Form& host, const std::string& name, forms::Control* container,
                         long left, long top, long width, long height) {
  surface_ = &host.Add<forms::Frame>(name);
  surface_->SetBorder(false);
  surface_->SetContainer(container);
  // Parts are first placed for the design size 4605 by 2295; the later Move to the requested size
  // and the explicit UserControl_Resize then fit them.
  surface_->Move(left, top, 4605, 2295);
  auto part = [&](forms::Control& c, long l, long t, long w, long h) {
    c.SetContainer(surface_);
    c.Move(l, t, w, h);
  };
  lblAll_ = &host.Add<forms::Label>(name + ".lblAll");
  lblAll_->SetCaption("所有项目:");
  part(*lblAll_, 60, 0, 1200, 195);
  lstAll_ = &host.Add<forms::ListBox>(name + ".lstAll");
  lstAll_->SetMultiSelect(false);
  part(*lstAll_, 60, 225, 1800, 2050);
  const char* captions[4] = {">", ">>", "<", "<<"};
  forms::Button** buttons[4] = {&cmdRightOne_, &cmdRightAll_, &cmdLeftOne_, &cmdLeftAll_};
  const char* names[4] = {".cmdRightOne", ".cmdRightAll", ".cmdLeftOne", ".cmdLeftAll"};
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = &host.Add<forms::Button>(name + names[i]);
    (*buttons[i])->SetCaption(captions[i]);
    part(**buttons[i], 1980, 345 + i * 420, 435, 336);
  }
  lblSelected_ = &host.Add<forms::Label>(name + ".lblSelected");
  lblSelected_->SetCaption("选择的项目:");
  part(*lblSelected_, 2475, 0, 1200, 195);
  lstSelected_ = &host.Add<forms::ListBox>(name + ".lstSelected");
  lstSelected_->SetMultiSelect(false);
  part(*lstSelected_, 2475, 225, 1800, 2050);
  cmdUp_ = &host.Add<forms::Button>(name + ".cmdUp");
  cmdUp_->SetCaption("↑");
  part(*cmdUp_, 4335, 600, 270, 375);
  cmdDown_ = &host.Add<forms::Button>(name + ".cmdDown");
  cmdDown_->SetCaption("↓");
  part(*cmdDown_, 4335, 1080, 270, 375);

  cmdRightOne_->on_click = [this] { cmdRightOne_Click(); };
  cmdRightAll_->on_click = [this] { cmdRightAll_Click(); };
  cmdLeftOne_->on_click = [this] { cmdLeftOne_Click(); };
  cmdLeftAll_->on_click = [this] { cmdLeftAll_Click(); };
  cmdUp_->on_click = [this] { cmdUp_Click(); };
  cmdDown_->on_click = [this] { cmdDown_Click(); };
  lstAll_->on_dblclick = [this] { cmdRightOne_Click(); };
  lstSelected_->on_dblclick = [this] { cmdLeftOne_Click(); };
  surface_->on_resize = [this] { UserControl_Resize(); };
  // Single choice is the default, which disables >>.
  MultiRecord(false);
  surface_->Move(left, top, width, height);
  UserControl_Resize();
}

bool ctlListMove::CaptionSet() const { return !TrimBlanks(caption_).empty(); }

void ctlListMove::ListCaption(const std::string& caption) {
  caption_ = caption;
  lstAll_->AddItem(caption);
  lstSelected_->AddItem(caption);
}

void ctlListMove::HScrollWidth(int16_t pixels) {
  lstAll_->SetHorizontalExtent(pixels);
  lstSelected_->SetHorizontalExtent(pixels);
}

void ctlListMove::MultiRecord(bool multi) {
  multi_ = multi;
  cmdRightAll_->SetEnabled(multi);
}

void ctlListMove::cmdRightOne_Click() {
  forms::ListBox &from = *lstAll_, &to = *lstSelected_;
  if (from.ListCount() == 0) return;
  // In single mode nothing more moves once the chosen list holds more than one line; with a
  // caption, that is the caption and one item.
  if (!multi_ && to.ListCount() > 1) return;
  int p = from.ListIndex();
  // Empty lines and the caption line stay put.
  if (p < 0 || from.List(p).empty() || (p == 0 && CaptionSet())) return;
  to.AddItem(from.List(p), from.ItemData(p));
  from.RemoveItem(p);
  from.SetListIndex(from.ListCount() == 0 ? -1 : std::min(p, from.ListCount() - 1));
  to.SetListIndex(to.ListCount() - 1);
  Changed();
}

void ctlListMove::cmdLeftOne_Click() {
  forms::ListBox &from = *lstSelected_, &to = *lstAll_;
  if (from.ListCount() == 0) return;
  int p = from.ListIndex();
  if (p < 0 || from.List(p).empty() || (p == 0 && CaptionSet())) return;
  to.AddItem(from.List(p), from.ItemData(p));
  from.RemoveItem(p);
  to.SetListIndex(to.ListCount() - 1);
  from.SetListIndex(from.ListCount() == 0 ? -1 : std::min(p, from.ListCount() - 1));
  Changed();
}

void ctlListMove::cmdRightAll_Click() {
  // The >> button is disabled outside multi mode, but this method itself does not check multi_.
  int first = CaptionSet() ? 1 : 0;
  for (int i = first; i < lstAll_->ListCount(); ++i)
    lstSelected_->AddItem(lstAll_->List(i), lstAll_->ItemData(i));
  lstAll_->Clear();
  if (CaptionSet()) lstAll_->AddItem(caption_);
  if (lstSelected_->ListCount() > first) lstSelected_->SetListIndex(first);
  Changed();
}

void ctlListMove::cmdLeftAll_Click() {
  int first = CaptionSet() ? 1 : 0;
  int moved = 0;
  for (int i = first; i < lstSelected_->ListCount(); ++i, ++moved)
    lstAll_->AddItem(lstSelected_->List(i), lstSelected_->ItemData(i));
  lstSelected_->Clear();
  if (CaptionSet()) lstSelected_->AddItem(caption_);
  // Returned items were appended at the end, so the last one is selected.
  if (moved > 0) lstAll_->SetListIndex(lstAll_->ListCount() - 1);
  Changed();
}

void ctlListMove::cmdUp_Click() {
  int p = lstSelected_->ListIndex();
  if (p < 0 || p == 0 || (p == 1 && CaptionSet())) return;
  SwapLines(*lstSelected_, p - 1, p, p - 1);
}

void ctlListMove::cmdDown_Click() {
  int p = lstSelected_->ListIndex();
  // Neither the last line nor the caption line can move down.
  if (p < 0 || p >= lstSelected_->ListCount() - 1 || (p == 0 && CaptionSet())) return;
  SwapLines(*lstSelected_, p, p + 1, p + 1);
}

// The lists share the width left by the move and ordering buttons; errors of a step are of no
// consequence here (the parts keep their last place).
void ctlListMove::UserControl_Resize() {
  long l = lstAll_->Left();
  long width = surface_->Width(), height = surface_->Height();
  long list_h = std::max(0L, height - lstSelected_->Top() - 20);
  // The left list's margin is used as the gap everywhere. Take the design size 4605 by 2295,
  // margin 60, and buttons 435 and 270 wide. Each list is then (4605 - 435 - 270 - 300) / 2 = 1800
  // wide and 2295 - 225 - 20 = 2050 high. The move buttons start at 1920, the chosen list at 2415,
  // and the ordering buttons at 4275.
  long list_w = std::max(0L, (width - cmdLeftOne_->Width() - cmdUp_->Width() - 5 * l) / 2);
  lstAll_->Move(l, lstAll_->Top(), list_w, list_h);
  long buttons_left = list_w + 2 * l;
  for (forms::Button* b : {cmdRightOne_, cmdRightAll_, cmdLeftOne_, cmdLeftAll_})
    b->SetLeft(buttons_left);
  long right_left = buttons_left + cmdLeftOne_->Width() + l;
  lstSelected_->Move(right_left, lstSelected_->Top(), list_w, list_h);
  cmdUp_->SetLeft(right_left + list_w + l);
  cmdDown_->SetLeft(right_left + list_w + l);
  lblSelected_->SetLeft(right_left);
}

}  // namespace talvex
