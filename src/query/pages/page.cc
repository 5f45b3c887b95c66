#include "query/pages/page.h"

#include "common/conditions.h"
#include "query/pages/document_page.h"
#include "query/pages/material_page.h"
#include "query/pages/po_page.h"
#include "query/pages/prod_page.h"
#include "query/pages/supplier_page.h"

namespace talvex {

void ConditionPage::EnterAsTab(forms::Control& c) {
  forms::Form* f = &form_;
  c.on_keydown = [f](int& key, int) {
    if (key == forms::kKeyReturn) {
      key = 0;
      f->ui().SendTab(*f);
    }
  };
}

forms::CheckBox& ConditionPage::DateBox(forms::Control& frame, int box, const std::string& caption,
                                        long left, long top, int picker, long begin_left,
                                        long end_left) {
  auto& chk = form_.Place<forms::CheckBox>(&frame, "FIX", left, top, 1215, 315, "chkSelect", box);
  chk.SetCaption(caption);
  auto& b =
      form_.Place<forms::DatePicker>(&frame, "FIX", begin_left, top, 1695, 315, "dpkBegin", picker);
  b.SetEnabled(false);
  EnterAsTab(b);
  auto& to = form_.Place<forms::Label>(&frame, "FIX", begin_left + 1740, top + 45, 360, 240,
                                       "lblTo", picker);
  to.SetCaption("-至-");
  auto& e = form_.Place<forms::DatePicker>(&frame, "FIX", end_left, top, 1695, 315, "dpkEnd", picker);
  e.SetEnabled(false);
  EnterAsTab(e);
  chk.on_click = [&chk, &b, &e] {
    b.SetEnabled(chk.Value() != 0);
    e.SetEnabled(chk.Value() != 0);
  };
  return chk;
}

void ConditionPage::FlagBox(forms::Control& frame, int box, const std::string& caption, long left,
                            long top) {
  auto& chk = form_.Place<forms::CheckBox>(&frame, "FIX", left, top, 1275, 315, "chkSelect", box);
  chk.SetCaption(caption);
}

void ConditionPage::BuildListPair(forms::Frame& page, const std::string& offered_name,
                                  int offered_index, const std::string& chosen_name,
                                  int chosen_index, const std::string& move_name,
                                  bool document_page, int select_index) {
  auto& query =
      form_.Place<forms::Button>(&page, "FIX", 9840, 270, 1095, 555, "cmdSelect", select_index);
  query.SetCaption("查询");
  auto& clear = form_.Place<forms::Button>(&page, "FIX", 9840, 1110, 1095, 540, "cmdSelect",
                                           select_index + 1);
  clear.SetCaption("清除");
  auto& offered = form_.Place<forms::ListBox>(&page, "Scale|SSTab1|LeftFIX|Size", 120, 2040, 5415,
                                              4380, offered_name, offered_index);
  offered.SetHorizontalExtent(500);
  EnterAsTab(offered);
  const long tops_list[4] = {2070, 2490, 3165, 3585};
  const long tops_doc[4] = {2040, 2460, 3135, 3555};
  const char* arrows[4] = {">", ">>", "<", "<<"};
  forms::Font bold{"宋体", 9.75, true};
  for (int i = 0; i < 4; ++i) {
    auto& b = form_.Place<forms::Button>(&page, "Scale|SSTab1|Left|SizeFIX", 5550,
                                         document_page ? tops_doc[i] : tops_list[i], 435, 336,
                                         move_name, i);
    b.SetCaption(arrows[i]);
    b.SetFont(bold);
  }
  auto& chosen =
      form_.Place<forms::ListBox>(&page, "Scale|SSTab1|Left|Size", 6000,
                                  document_page ? 2010 : 2040, 5415, 4380, chosen_name, chosen_index);
  chosen.SetHorizontalExtent(500);
  EnterAsTab(chosen);
}

std::string DocumentListFragment(const forms::ListBox* chosen, const std::string& column,
                                 int16_t first_field_length) {
  if (!chosen) return "";
  std::string in = BuildDocumentInList(*chosen, column, first_field_length);
  if (TrimBlanks(in).empty()) return "";
  return " And X." + in;
}

std::unique_ptr<ConditionPage> MakeConditionPage(PageKind kind, forms::Form& form,
                                                 const DocWindow& window,
                                                 const WindowContext& context) {
  switch (kind) {
    case PageKind::Supplier:
      return std::make_unique<SupplierPage>(form, window, context);
    case PageKind::Document:
      return std::make_unique<DocumentPage>(form, window, context);
    case PageKind::Prod:
      return std::make_unique<ProdPage>(form, window, context);
    case PageKind::PurchaseOrder:
      return std::make_unique<PoPage>(form, window, context);
    case PageKind::Material:
      return std::make_unique<MaterialPage>(form, window, context);
    default:
      return nullptr;
  }
}

}  // namespace talvex
