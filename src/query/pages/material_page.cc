#include "query/pages/material_page.h"

#include "common/conditions.h"
#include "common/lists.h"

namespace talvex {

void MaterialPage::Build(forms::Frame& page) {
  forms::Form& f = form();
  auto label = [&](const std::string& name, int index, const std::string& caption, long left,
                   long top, long width) -> forms::Label& {
    auto& l = f.Place<forms::Label>(&page, "FIX", left, top + 45, width, 240, name, index);
    l.SetCaption(caption);
    return l;
  };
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
  for (int i = 0; i < 10; ++i) {
    long left = 120 + (i % 5) * 2220, top = 540 + (i / 5) * 400;
    auto& l = label("lblF", i, "类别:", left, top, 720);
    l.SetVisible(false);
    auto& fb = f.Add<forms::ComboBox>("cmbF", i);
    box(&fb, left + 780, top, 1380);
    fb.SetDropDownWidth(150);
    fb.SetVisible(false);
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
}

void MaterialPage::Load() {
  for (auto& c : RemarkChoices) c = cSQL();
  db::Connection& conn = context().Connection();
  FillComboNoAndName(conn, form().Get<forms::ComboBox>("cmbMaterialNo"), "M_Material_NO",
                     "Material_NO,Name");
  FillComboFromTable(conn, form().Get<forms::ComboBox>("cmbType"), "DictMa_Type", "Type");
}

std::string MaterialPage::Fragment() {
  std::string in =
      BuildMaterialIdSubquery(context().Connection(), context().server_process_id, *lvw_);
  if (TrimBlanks(in).empty()) return "";
  return " And X.Material_ID In " + in;
}

}  // namespace talvex
