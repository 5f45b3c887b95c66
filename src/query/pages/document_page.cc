#include "query/pages/document_page.h"

#include "common/lists.h"

namespace talvex {

void DocumentPage::Build(forms::Frame& page) {
  forms::Form& f = form();
  const DocWindow& w = window();
  auto& fr = f.Place<forms::Frame>(&page, "FIX", 120, 120, 8895, 1845, "FrOther");
  auto label = [&](const std::string& name, const std::string& caption, long right, long top) {
    auto& l = f.Place<forms::Label>(&fr, "FIX", right - 960, top + 45, 900, 240, name);
    l.SetCaption(caption);
  };
  label("lblSelf_No", w.text_caption, 1080, 247);
  auto& txt = f.Place<forms::TextBox>(&fr, "FIX", 1080, 247, 2145, 300, "txtSelf_No");
  EnterAsTab(txt);
  long combo_top[2] = {720, 1200};
  for (size_t i = 0; i < w.combos.size() && i < 2; ++i) {
    label(std::string("lbl") + w.combos[i].name, w.combos[i].caption, 1080, combo_top[i]);
    auto& c = f.Place<forms::ComboBox>(&fr, "FIX", 1080, combo_top[i], 2145, 300, w.combos[i].name);
    EnterAsTab(c);
  }
  if (w.count_box) {
    label("lblChkNo", "盘次:", 1080, 1200);
    auto& n = f.Place<forms::TextBox>(&fr, "FIX", 1080, 1200, 2145, 300, "txtChkNo");
    EnterAsTab(n);
  }
  const long date_top[3] = {240, 713, 1193};
  for (size_t i = 0; i < w.dates.size(); ++i) {
    const auto& d = w.dates[i];
    DateBox(fr, d.box, d.caption, 3480, date_top[i], d.picker, 4740, 6810);
  }
  long flag_top = w.dates.size() > 2 ? 1545 : 1193;
  if (w.posted_box >= 0) {
    FlagBox(fr, w.posted_box, "&D.已审核", 3480, flag_top);
    FlagBox(fr, w.posted_box + 1, "&E.未审核", 4740, flag_top);
  }
  if (w.finished_box >= 0) {
    FlagBox(fr, w.finished_box, "&D.已完成", 6000, flag_top);
    FlagBox(fr, w.finished_box + 1, "&E.未完成", 7260, flag_top);
  }
  // The list is List1 where the document page is the first tab, List3 where suppliers come first.
  bool first = w.tabs.front() == PageKind::Document;
  const char* list = first ? "List1" : "List3";
  BuildListPair(page, list, 0, list, 1, first ? "cmdMove" : "cmdMoveA", true, 4);
  chosen_ = &f.Get<forms::ListBox>(list, 1);
}

void DocumentPage::Load() {
  db::Connection& conn = context().Connection();
  for (const auto& c : window().combos) {
    auto& box = form().Get<forms::ComboBox>(c.name);
    switch (c.fill) {
      case ComboFill::Stores:
        FillComboFromStatement(conn, "Select Store_ID,Name From m_Store Order By Store_ID", box);
        break;
      case ComboFill::MachiningTypes:
        FillComboFromStatement(conn, "Select MachiningTypeID From MachiningType", box);
        break;
      case ComboFill::WorkShops:
        FillComboFromStatement(conn, "Select WorkShop From DictWorkShop Order By WorkShop", box);
        break;
    }
  }
}

std::string DocumentPage::Fragment() {
  return DocumentListFragment(chosen_, window().key, context().first_field_length);
}

}  // namespace talvex
