#include "query/pages/prod_page.h"

#include "common/conditions.h"
#include "common/lists.h"

namespace talvex {

void ProdPage::Build(forms::Frame& page) {
  forms::Form& f = form();
  auto& fr = f.Place<forms::Frame>(&page, "FIX", 120, 120, 8655, 1815, "FrProdBase");
  struct {
    const char* label;
    const char* name;
    bool combo;
  } fields[] = {{"手工单:", "txtJO", false},
                {"货号:", "txtGoods_No", false},
                {"客户:", "cmbClient", true},
                {"加工厂:", "cmbFactory", true}};
  long top = 360;
  for (const auto& field : fields) {
    auto& l = f.Place<forms::Label>(&fr, "FIX", 240, top + 45, 780, 240,
                                    std::string("lbl") + field.name);
    l.SetCaption(field.label);
    forms::Control* c;
    if (field.combo)
      c = &f.Place<forms::ComboBox>(&fr, "FIX", 1080, top, 1815, 300, field.name);
    else
      c = &f.Place<forms::TextBox>(&fr, "FIX", 1080, top, 1815, 300, field.name);
    EnterAsTab(*c);
    top += 360;
  }
  f.Get<forms::TextBox>("txtGoods_No").SetLocked(true);
  auto& goods = f.Place<forms::Button>(&fr, "FIX", 2490, 735, 375, 255, "cmdSeleGoods");
  goods.SetCaption("…");
  DateBox(fr, 3, "&A.开单日期", 3240, 360, 3, 4500, 6570);
  DateBox(fr, 4, "&B.到货日期", 3240, 780, 4, 4500, 6570);
  const char* flags[4] = {"&D.已审核", "&E.未审核", "&F.已完工", "&G.未完工"};
  for (int i = 0; i < 4; ++i) FlagBox(fr, 9 + i, flags[i], 3240 + i * 1260, 1200);
  BuildListPair(page, "lstAll", -1, "lstSelected", -1, "cmdMovej", false, 0);
  chosen_ = &f.Get<forms::ListBox>("lstSelected");
}

void ProdPage::Load() {
  db::Connection& conn = context().Connection();
  FillComboFromTable(conn, form().Get<forms::ComboBox>("cmbFactory"), "DictFactory", "Factory");
  FillComboFromTable(conn, form().Get<forms::ComboBox>("cmbClient"), "DictProdClient", "Client");
}

std::string ProdPage::Fragment() {
  std::string p = BuildDocumentInList(*chosen_, "Prod_No", context().first_field_length);
  if (TrimBlanks(p).empty()) return "";
  // Machining orders reach production orders through their order lines.
  if (window().prod_through_order_lines)
    return std::string(" And X.") + "MachiningDictateID" + " In(Select Distinct " +
           "MachiningDictateID" + " From MachiningDictateProd Where " + p + ")";
  return " And X." + p;
}

}  // namespace talvex
