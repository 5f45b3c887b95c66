#include "query/pages/po_page.h"

#include "common/lists.h"

namespace talvex {

void PoPage::Build(forms::Frame& page) {
  forms::Form& f = form();
  bool top = window().po_frame_at_top;
  auto& fr = f.Place<forms::Frame>(&page, "FIX", 120, top ? 0 : 120, 8895, top ? 1935 : 1815,
                                   "FrPoBase");
  auto label = [&](const char* name, const char* caption, long t) {
    auto& l = f.Place<forms::Label>(&fr, "FIX", 240, t + 45, 1140, 240, name);
    l.SetCaption(caption);
  };
  label("lblSelfNo", "采购手工单:", 255);
  auto& t = f.Place<forms::TextBox>(&fr, "FIX", 1440, 255, 1815, 300, "txtSelfNo");
  EnterAsTab(t);
  label("lblPoType", "类型:", 650);
  auto& c = f.Place<forms::ComboBox>(&fr, "FIX", 1440, 650, 1815, 300, "cmbPoType");
  EnterAsTab(c);
  const char* dates[3] = {"&A.开单日期", "&B.到货日期", "&C.审核日期"};
  for (int i = 0; i < 3; ++i) DateBox(fr, i, dates[i], 3480, 240 + i * 420, i, 4740, 6810);
  const char* flags[4] = {"&D.已审核", "&E.未审核", "&F.已完工", "&G.未完工"};
  for (int i = 0; i < 4; ++i) FlagBox(fr, 5 + i, flags[i], 3480 + i * 1260, 1440);
  BuildListPair(page, "List2", 0, "List2", 1, "cmdMoves", false, 2);
  chosen_ = &f.Get<forms::ListBox>("List2", 1);
}

void PoPage::Load() {
  FillComboFromTable(context().Connection(), form().Get<forms::ComboBox>("cmbPoType"),
                     "DictPoType", "Po_Type");
}

std::string PoPage::Fragment() {
  return DocumentListFragment(chosen_, "Po_No", context().first_field_length);
}

}  // namespace talvex
