/*
 * Shared machinery of the condition pages and the factory that makes them by kind. ConditionPage
 * places common controls (date rows, flag boxes, right-aligned labels, the pair of document
 * lists), reports whether its tab is visible, and saves and restores texts, combos and dates.
 * DocumentListPage drives the offered and chosen list boxes: field changes mark the page changed,
 * and losing focus lists documents from ListStatement(ListCondition()) into the offered list as
 * padded lines. Move buttons and double-clicks shift lines between the two lists. Its Capture and
 * Restore save field values and chosen numbers. Restoring lists again, takes the chosen lines
 * back, and queries by number for those no longer listed.
 */
#include "query/pages/page.h"

#include <algorithm>

#include "common/conditions.h"
#include "common/lists.h"
#include "query/pages/document_page.h"
#include "query/pages/material_page.h"
#include "query/pages/po_page.h"
#include "query/pages/prod_page.h"
#include "query/pages/supplier_page.h"
#include "util/error.h"

namespace talvex {

// The key is zeroed so the control never sees Return. Only the form pointer is captured, not the
// page.
void ConditionPage::EnterAsTab(forms::Control& c) {
  forms::Form* f = &form_;
  c.on_keydown = [f](int& key, int) {
    if (key == forms::kKeyReturn) {
      key = 0;
      f->ui().SendTab(*f);
    }
  };
}

// The two pickers start disabled and the check box's click enables both. The lambda holds
// references to form-owned controls. The check box is returned, and WireDateBox later wraps its
// on_click.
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

// Example: a caption 6 bytes wide gives 6*90+15 = 555 twips; with the box at 3000 the label starts
// at 3000-60-555 = 2385.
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

// A page with no frame, outside a tab strip or with no page index counts as active. Otherwise it
// is active only while its tab is visible, and the handlers below return early when it is not.
bool ConditionPage::Active() const {
  if (!page_frame_) return true;
  auto* strip = dynamic_cast<forms::TabStrip*>(page_frame_->Container());
  return !strip || page_frame_->Page() < 0 || strip->TabVisible(page_frame_->Page());
}

// The query button takes select_index and the clear button select_index + 1, which WireLists
// relies on. The move buttons get indices 0..3 in the order >, >>, <, <<. On document pages they
// sit 30 twips higher.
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

// A missing list or an empty in-list gives empty text, so nothing is added to the statement.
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

// Each caption is followed by its count of pad characters.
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

// The chosen list is reset to its header as well. Each field is padded to its width (16 if none is
// given). The last field is only trimmed. A field that throws is left out of the line.
void FillDocumentList(const db::Recordset& rows, forms::ListBox& offered, forms::ListBox& chosen,
                      const std::string& header, const std::vector<int16_t>& widths) {
  WriteListHeader(offered, header);
  WriteListHeader(chosen, header);
  db::Recordset rs = rows.Clone();
  // Bof and Eof together mean an empty recordset: only the headers remain.
  if (rs.Bof() && rs.Eof()) return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    std::string line, number;
    int n = rs.FieldCount();
    for (int i = 0; i < n; ++i) {
      try {
        const db::Value& v = rs.Get(i);
        std::string text = v.IsNull() ? std::string() : v.AsText();
        if (i == 0) number = TrimRightBlanks(text);  // the server ignores trailing blanks
        if (i == n - 1)
          line += std::string(TrimBlanks(text));
        else
          line += PadToByteWidth(v, i < static_cast<int>(widths.size()) ? widths[i] : 16);
      } catch (const std::exception&) {
        // the field is left out of the line
      }
    }
    // The line carries its document number: the text alone cannot always tell where the
    // number ends (one as wide as its column runs on into the next column).
    offered.AddItem(line, number);
  }
}

// ------------------------------------------------------------------ list pages
std::vector<forms::CheckBox*> DocumentListPage::Checks() const {
  // Indexed by box number; entries may be null, so callers check them.
  return form().Array<forms::CheckBox>("chkSelect");
}
std::vector<forms::DatePicker*> DocumentListPage::Begins() const {
  return form().Array<forms::DatePicker>("dpkBegin");
}
std::vector<forms::DatePicker*> DocumentListPage::Ends() const {
  return form().Array<forms::DatePicker>("dpkEnd");
}

// Lists only when active and changed. The flag is cleared first, so a failing statement does not
// run again on every lost focus. On error, own errors show their description and others their
// what() text, and listed_ keeps the previous numbers. listed_ then holds the numbers of the
// offered lines below the header.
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
  listed_.clear();
  for (int i = 1; i < offered_->ListCount(); ++i)
    listed_.push_back(DocumentNumberOfLine(offered_->List(i), context().first_field_length));
  ShowDatesNote();
  // A range that ends before it begins lists only documents without that date: say why.
  std::string empty = EmptyDateRangeMessage(Checks(), Begins(), Ends(), date_boxes_);
  if (!empty.empty()) ui.MsgBox(empty, forms::MsgButtons::Ok, forms::MsgIcon::Information);
}

// Fields are emptied inside WritingBack, ticks removed and pickers disabled directly. changed_ is
// cleared so a later lost focus does not list. Both lists return to their headers.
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
  listed_.clear();
  WriteListHeader(*offered_, Header());
  WriteListHeader(*chosen_, Header());
  ShowDatesNote();
}

// The query button sets changed_ so it always lists again, even without edits. Buttons 1 and 3
// move all lines; the others and double-clicks move only the selected ones.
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
      ShowDatesNote();
    };
  offered_->on_dblclick = [this] {
    if (!Active()) return;
    MoveListLines(*offered_, *chosen_, false);
    ShowDatesNote();
  };
  chosen_->on_dblclick = [this] {
    if (!Active()) return;
    MoveListLines(*chosen_, *offered_, false);
    ShowDatesNote();
  };
}

// Edits only mark the page; listing waits until the box loses focus.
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

// The on_click from DateBox is kept and run first, so the pickers are enabled or disabled before
// the note updates.
void DocumentListPage::WireDateBox(int box, int picker) {
  boxes_.push_back(box);
  pickers_.push_back(picker);
  date_boxes_.emplace_back(box, picker);
  forms::Form& f = form();
  auto& chk = f.Get<forms::CheckBox>("chkSelect", box);
  auto enable = chk.on_click;
  chk.on_click = [this, enable] {
    if (enable) enable();
    ShowDatesNote();
  };
  for (const char* name : {"dpkBegin", "dpkEnd"}) {
    auto& p = f.Get<forms::DatePicker>(name, picker);
    p.on_change = [this] { MarkChanged(); };
    // An unticked date only marks the page; leaving its picker lists nothing.
    p.on_lost_focus = [this, &chk] {
      if (chk.Value() != 0) ListDocuments();
    };
  }
}

void DocumentListPage::WireFlagBox(int box) {
  boxes_.push_back(box);
  // A flag click lists at once, since a check box has no typing to wait for.
  form().Get<forms::CheckBox>("chkSelect", box).on_click = [this] {
    MarkChanged();
    ListDocuments();
  };
}

// The note starts hidden; ShowDatesNote shows it when needed.
void DocumentListPage::AddDatesNote(forms::Control& container, int index, long left, long top,
                                    long width, long height) {
  dates_note_ = &form().Place<forms::Label>(&container, "FIX", left, top, width, height,
                                            "lblDatesNote", index);
  dates_note_->SetCaption("日期只用于列出单据，不限定查询结果");
  dates_note_->SetVisible(false);
}

// Shown only when some date box is ticked and the chosen list holds just its header. Visibility is
// set only when it differs.
void DocumentListPage::ShowDatesNote() {
  if (!dates_note_ || !Active()) return;
  // Only the chosen documents limit the result: ticked dates with nothing chosen limit nothing.
  bool dated = false;
  auto checks = Checks();
  for (auto [box, picker] : date_boxes_)
    if (box < static_cast<int>(checks.size()) && checks[box] && checks[box]->Value() != 0)
      dated = true;
  bool show = dated && chosen_->ListCount() <= 1;
  if (dates_note_->Visible() != show) dates_note_->SetVisible(show);
}

// True only when nothing changed since the last listing, something was listed, the offered list is
// down to its header, and the chosen numbers equal the listed ones as sorted lists, duplicates
// included. Example: listed {B, A} with chosen {A, B} gives true.
bool DocumentListPage::ChosenAllListed() const {
  if (changed_ || listed_.empty() || offered_->ListCount() > 1) return false;
  std::vector<std::string> chosen;
  for (int i = 1; i < chosen_->ListCount(); ++i)
    chosen.push_back(DocumentNumberOfLine(chosen_->List(i), context().first_field_length));
  std::vector<std::string> listed = listed_;
  std::sort(chosen.begin(), chosen.end());
  std::sort(listed.begin(), listed.end());
  return chosen == listed;
}

// ------------------------------------------------------------------ saved states
namespace {
// A combo's item equal to `text`: exactly, else with blanks around and letter case ignored.
int ItemEqualTo(const forms::ComboBox& box, const std::string& text) {
  for (int i = 0; i < box.ListCount(); ++i)
    if (box.List(i) == text) return i;
  for (int i = 0; i < box.ListCount(); ++i)
    if (EqualsNoCase(TrimBlanks(box.List(i)), TrimBlanks(text))) return i;
  return -1;
}

// One trailing ASCII colon or one full-width colon is removed: "物料类别:" becomes "物料类别".
std::string WithoutColon(std::string caption) {
  for (const char* colon : {":", "："})
    if (caption.ends_with(colon)) caption.erase(caption.size() - std::string(colon).size());
  return caption;
}
}  // namespace

PageState ConditionPage::NewState() const {
  PageState s;
  s.page = StateName();
  s.version = StateVersion();
  return s;
}

void ConditionPage::SaveText(PageState& state, const forms::TextBox& box) {
  state.texts.emplace_back(box.FullName(), box.Text());
}

// A non-blank text equal to an item is saved as a pick and restored only if that item still
// exists. Anything else is saved as text and restored as typed.
void ConditionPage::SaveCombo(PageState& state, const forms::ComboBox& box) {
  if (!TrimBlanks(box.Text()).empty() && ItemEqualTo(box, box.Text()) >= 0)
    state.picks.emplace_back(box.FullName(), box.Text());
  else
    state.texts.emplace_back(box.FullName(), box.Text());
}

// Saved only when both pickers exist.
void ConditionPage::SaveDates(PageState& state, int picker) const {
  auto* b = dynamic_cast<forms::DatePicker*>(form_.Find("dpkBegin", picker));
  auto* e = dynamic_cast<forms::DatePicker*>(form_.Find("dpkEnd", picker));
  if (!b || !e) return;
  state.dates.push_back({picker, b->Value().FormatDate(), e->Value().FormatDate()});
}

// A box with no saved text is emptied.
void ConditionPage::RestoreText(const PageState& state, forms::TextBox& box) {
  const std::string* t = state.Text(box.FullName());
  box.SetText(t ? *t : std::string());
}

// A pick found again takes the box's own item text and index. A pick no longer offered is reported
// as "caption：value", with tabs shown as blanks, and the box is emptied. Without a caption the
// label is looked up: for "cmbPoType", "lblcmbPoType" first, then "lblPoType".
void ConditionPage::RestoreCombo(const PageState& state, forms::ComboBox& box,
                                 std::vector<std::string>& dropped, std::string caption) const {
  if (const std::string* pick = state.Pick(box.FullName())) {
    int i = ItemEqualTo(box, *pick);
    if (i >= 0) {
      box.SetText(box.List(i));
      box.SetListIndex(i);
      return;
    }
    if (caption.empty()) {
      // The box's label: "lbl" and its name, or "lbl" in place of its prefix (lblPoType).
      auto* label = dynamic_cast<forms::Label*>(form_.Find("lbl" + box.name()));
      if (!label && box.name().size() > 3)
        label = dynamic_cast<forms::Label*>(form_.Find("lbl" + box.name().substr(3)));
      caption = label ? label->Caption() : box.name();
    }
    dropped.push_back(WithoutColon(caption) + "：" +
                      std::string(TrimBlanks(ReplaceAll(*pick, "\t", " "))));
    box.SetText("");
    box.SetListIndex(-1);
    box.SetText("");
    return;
  }
  const std::string* t = state.Text(box.FullName());
  box.SetText(t ? *t : std::string());
}

// Nothing changes unless the saved dates and both pickers exist; the saved range is resolved
// against today.
void ConditionPage::RestoreDates(const PageState& state, int picker, const DateTime& today) const {
  const SavedDates* d = state.Dates(picker);
  auto* b = dynamic_cast<forms::DatePicker*>(form_.Find("dpkBegin", picker));
  auto* e = dynamic_cast<forms::DatePicker*>(form_.Find("dpkEnd", picker));
  if (!d || !b || !e) return;
  auto [first, last] = d->Resolve(today);
  b->SetValue(first);
  e->SetValue(last);
}

// Chosen documents are saved by number, with the number as label, and lines with blank numbers are
// skipped.
std::optional<PageState> DocumentListPage::Capture() const {
  if (!Active()) return std::nullopt;
  PageState s = NewState();
  for (auto* t : texts_) SaveText(s, *t);
  for (auto* c : combos_) SaveCombo(s, *c);
  auto checks = Checks();
  for (int b : boxes_)
    if (b < static_cast<int>(checks.size()) && checks[b])
      s.boxes.emplace_back(checks[b]->FullName(), checks[b]->Value());
  for (auto [box, picker] : date_boxes_) SaveDates(s, picker);
  for (int i = 1; i < chosen_->ListCount(); ++i) {
    std::string number = DocumentNumberAt(*chosen_, i, context().first_field_length);
    if (!TrimBlanks(number).empty()) s.chosen.push_back({number, number});
  }
  s.chosen_all_listed = ChosenAllListed();
  if (!s.chosen_all_listed) s.version = 1;  // nothing that version 1 does not hold
  return s;
}

// Ticks are restored before the pickers, which are enabled from them. changed_ is set so
// ListDocuments runs. With chosen documents, the fields list again first. If every listed document
// had been chosen, all of today's lines are moved over. Otherwise each saved number takes its line
// out of the offered list.
void DocumentListPage::Restore(const PageState& state, const DateTime& today,
                               std::vector<std::string>& dropped) {
  if (!Active()) return;
  for (auto* t : texts_) RestoreText(state, *t);
  for (auto* c : combos_) RestoreCombo(state, *c, dropped);
  auto checks = Checks();
  for (int b : boxes_)
    if (b < static_cast<int>(checks.size()) && checks[b]) {
      const int* v = state.Box(checks[b]->FullName());
      checks[b]->SetValue(v ? *v : 0);
    }
  for (auto [box, picker] : date_boxes_) {
    bool on = box < static_cast<int>(checks.size()) && checks[box] && checks[box]->Value() != 0;
    for (const char* name : {"dpkBegin", "dpkEnd"})
      if (auto* p = dynamic_cast<forms::DatePicker*>(form().Find(name, picker))) p->SetEnabled(on);
    RestoreDates(state, picker, today);
  }
  changed_ = true;
  if (state.chosen.empty()) {
    // Nothing was chosen: the lists wait for the user to list, as after 清除.
    listed_.clear();
    WriteListHeader(*offered_, Header());
    WriteListHeader(*chosen_, Header());
    ShowDatesNote();
    return;
  }
  ListDocuments();  // the documents of the restored fields; the chosen list starts empty
  if (state.chosen_all_listed) {
    // Every listed document was chosen: the same choice over what the fields list today.
    MoveListLines(*offered_, *chosen_, true);
    if (chosen_->ListCount() <= 1) dropped.push_back(DocumentNoun() + "：按日期重新列出，没有单据");
    ShowDatesNote();
    return;
  }
  const int16_t width = context().first_field_length;
  // A line and the number it carries.
  using Line = std::pair<std::string, std::string>;
  auto line_of = [&](forms::ListBox& list, const std::string& key, bool take) {
    for (int i = 1; i < list.ListCount(); ++i) {
      std::string number = DocumentNumberAt(list, i, width);
      // Numbers are compared with trailing blanks and letter case ignored.
      if (EqualsNoCase(TrimRightBlanks(number), TrimRightBlanks(key))) {
        Line line{list.List(i), number};
        if (take) list.RemoveItem(i);
        return std::optional<Line>(line);
      }
    }
    return std::optional<Line>();
  };
  std::vector<std::optional<Line>> lines;
  std::string missing;
  for (const ChosenItem& item : state.chosen) {
    lines.push_back(line_of(*offered_, item.key, true));
    if (!lines.back())
      missing += (missing.empty() ? "'" : ",'") + DoubleQuotes(AsciiUpper(item.key)) + "'";
  }
  if (!missing.empty()) {
    // Documents outside the restored fields (chosen before the fields changed, or restricted by
    // suppliers chosen later) still exist: they are listed by their numbers.
    forms::ListBox found(&form(), "found", -1), none(&form(), "none", -1);
    db::Recordset rs = context().Connection().Open(
        ListStatement(" And " + NumberColumn() + " In (" + missing + ")"));
    // The temporary boxes only hold the result lines; the chosen list keeps the saved order.
    FillDocumentList(rs, found, none, Header(), Widths());
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i]) lines[i] = line_of(found, state.chosen[i].key, false);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i])
      chosen_->AddItem(lines[i]->first, lines[i]->second);
    else
      dropped.push_back(DocumentNoun() + "：" + state.chosen[i].label);
  }
  ShowDatesNote();
}

// An unknown kind gives nullptr.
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
