#include "query/pages/page.h"

#include "common/conditions.h"
#include "common/lists.h"
#include "query/pages/document_page.h"
#include "query/pages/material_page.h"
#include "query/pages/po_page.h"
#include "query/pages/prod_page.h"
#include "query/pages/supplier_page.h"
#include "util/error.h"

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
  auto& e =
      form_.Place<forms::DatePicker>(&frame, "FIX", end_left, top, 1695, 315, "dpkEnd", picker);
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

namespace {
// The page frame starts below the row of tab captions (420 twips): lists of this height keep the
// layout engine's bottom margin (435 twips) above the page's bottom border at the designed size.
constexpr long kListHeight = 6855 - 420 - 2040 - 435;
}  // namespace

forms::Label& ConditionPage::LabelBefore(forms::Control& container, const std::string& name,
                                         int index, const std::string& caption, long box_left,
                                         long top) {
  // As wide as its caption and ending 60 twips before the box: the caption stands right-aligned.
  long width = static_cast<long>(GbkByteWidth(caption)) * 90 + 15;
  auto& l = form_.Place<forms::Label>(&container, "FIX", box_left - 60 - width, top + 45, width,
                                      240, name, index);
  l.SetCaption(caption);
  return l;
}

bool ConditionPage::Active() const {
  if (!page_frame_) return true;
  auto* strip = dynamic_cast<forms::TabStrip*>(page_frame_->Container());
  return !strip || page_frame_->Page() < 0 || strip->TabVisible(page_frame_->Page());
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
                                              kListHeight, offered_name, offered_index);
  offered.SetHorizontalExtent(500);
  offered.SetFixedPitch(true);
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
  // Both lists on one line, ending a margin above the bottom of the page.
  auto& chosen = form_.Place<forms::ListBox>(&page, "Scale|SSTab1|Left|Size", 6000, 2040, 5415,
                                             kListHeight, chosen_name, chosen_index);
  chosen.SetHorizontalExtent(500);
  chosen.SetFixedPitch(true);
  EnterAsTab(chosen);
}

std::string DocumentListFragment(const forms::ListBox* chosen, const std::string& column,
                                 int16_t first_field_length) {
  if (!chosen) return "";
  std::string in = BuildDocumentInList(*chosen, column, first_field_length);
  if (TrimBlanks(in).empty()) return "";
  return " And X." + in;
}

// ------------------------------------------------------------------ document lists
std::string PadToByteWidth(const db::Value& value, int width) {
  std::string s(TrimBlanks(value.IsNull() ? std::string() : value.AsText()));
  int d = width - CodePageByteLength(s);
  if (d < 0) return s + " ";
  std::string out = s + std::string(d % 2, ' ');
  for (int i = 0; i < d / 2; ++i) out += kListPadChar;
  return out;
}

std::string ListHeader(const std::vector<std::pair<std::string, int>>& captions) {
  std::string out;
  for (const auto& [caption, pads] : captions) {
    out += caption;
    for (int i = 0; i < pads; ++i) out += kListPadChar;
  }
  return out;
}

void WriteListHeader(forms::ListBox& list, const std::string& header) {
  list.SetHorizontalExtent(500);
  list.Clear();
  list.AddItem(header);
}

void FillDocumentList(const db::Recordset& rows, forms::ListBox& offered, forms::ListBox& chosen,
                      const std::string& header, const std::vector<int16_t>& widths) {
  WriteListHeader(offered, header);
  WriteListHeader(chosen, header);
  db::Recordset rs = rows.Clone();
  if (rs.Bof() && rs.Eof()) return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    std::string line;
    int n = rs.FieldCount();
    for (int i = 0; i < n; ++i) {
      try {
        const db::Value& v = rs.Get(i);
        if (i == n - 1)
          line += std::string(TrimBlanks(v.IsNull() ? std::string() : v.AsText()));
        else
          line += PadToByteWidth(v, i < static_cast<int>(widths.size()) ? widths[i] : 16);
      } catch (const std::exception&) {
        // the field is left out of the line
      }
    }
    offered.AddItem(line);
  }
}

// ------------------------------------------------------------------ list pages
std::vector<forms::CheckBox*> DocumentListPage::Checks() const {
  return form().Array<forms::CheckBox>("chkSelect");
}
std::vector<forms::DatePicker*> DocumentListPage::Begins() const {
  return form().Array<forms::DatePicker>("dpkBegin");
}
std::vector<forms::DatePicker*> DocumentListPage::Ends() const {
  return form().Array<forms::DatePicker>("dpkEnd");
}

void DocumentListPage::ListDocuments() {
  if (!Active() || !changed_) return;
  changed_ = false;
  forms::Ui& ui = form().ui();
  forms::PointerGuard pointer(ui, forms::kPointerHourglass);
  try {
    std::string condition = WritingBack([this] { return ListCondition(); });
    db::Recordset rs = context().Connection().Open(ListStatement(condition));
    FillDocumentList(rs, *offered_, *chosen_, Header(), Widths());
  } catch (const std::exception& e) {
    const auto* own = dynamic_cast<const Error*>(&e);
    ui.MsgBox(own ? own->Description() : std::string(e.what()));
    return;
  }
  // A range that ends before it begins lists only documents without that date: say why.
  std::string empty = EmptyDateRangeMessage(Checks(), Begins(), Ends(), date_ranges_);
  if (!empty.empty()) ui.MsgBox(empty, forms::MsgButtons::Ok, forms::MsgIcon::Information);
}

void DocumentListPage::ClearPage() {
  if (!Active()) return;
  WritingBack([this] {
    for (auto* t : texts_) t->SetText("");
    for (auto* c : combos_) {
      c->SetText("");
      c->SetListIndex(-1);
      c->SetText("");
    }
  });
  auto checks = Checks();
  for (int b : boxes_)
    if (b < static_cast<int>(checks.size()) && checks[b]) checks[b]->SetValue(0);
  for (int p : pickers_) {
    form().Get<forms::DatePicker>("dpkBegin", p).SetEnabled(false);
    form().Get<forms::DatePicker>("dpkEnd", p).SetEnabled(false);
  }
  changed_ = false;
  WriteListHeader(*offered_, Header());
  WriteListHeader(*chosen_, Header());
}

void DocumentListPage::WireLists(const std::string& offered_name, int offered_index,
                                 const std::string& chosen_name, int chosen_index,
                                 const std::string& move_name, int select_index) {
  offered_ = &form().Get<forms::ListBox>(offered_name, offered_index);
  chosen_ = &form().Get<forms::ListBox>(chosen_name, chosen_index);
  form().Get<forms::Button>("cmdSelect", select_index).on_click = [this] {
    if (!Active()) return;
    changed_ = true;
    ListDocuments();
  };
  form().Get<forms::Button>("cmdSelect", select_index + 1).on_click = [this] { ClearPage(); };
  for (int i = 0; i < 4; ++i)
    form().Get<forms::Button>(move_name, i).on_click = [this, i] {
      if (!Active()) return;
      if (i < 2)
        MoveListLines(*offered_, *chosen_, i == 1);
      else
        MoveListLines(*chosen_, *offered_, i == 3);
    };
  offered_->on_dblclick = [this] {
    if (Active()) MoveListLines(*offered_, *chosen_, false);
  };
  chosen_->on_dblclick = [this] {
    if (Active()) MoveListLines(*chosen_, *offered_, false);
  };
}

void DocumentListPage::WireField(forms::TextBox& box) {
  texts_.push_back(&box);
  box.on_change = [this] { MarkChanged(); };
  box.on_lost_focus = [this] { ListDocuments(); };
}

void DocumentListPage::WireField(forms::ComboBox& box) {
  combos_.push_back(&box);
  box.on_change = [this] { MarkChanged(); };
  box.on_lost_focus = [this] { ListDocuments(); };
  // A pick from the drop-down list is a change too: it lists at once.
  box.on_click = [this] {
    MarkChanged();
    ListDocuments();
  };
}

void DocumentListPage::WireDateBox(int box, int picker) {
  boxes_.push_back(box);
  pickers_.push_back(picker);
  date_ranges_.emplace_back(box, picker);
  forms::Form& f = form();
  auto& chk = f.Get<forms::CheckBox>("chkSelect", box);
  for (const char* name : {"dpkBegin", "dpkEnd"}) {
    auto& p = f.Get<forms::DatePicker>(name, picker);
    p.on_change = [this] { MarkChanged(); };
    p.on_lost_focus = [this, &chk] {
      if (chk.Value() != 0) ListDocuments();
    };
  }
}

void DocumentListPage::WireFlagBox(int box) {
  boxes_.push_back(box);
  form().Get<forms::CheckBox>("chkSelect", box).on_click = [this] {
    MarkChanged();
    ListDocuments();
  };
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
