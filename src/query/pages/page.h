#pragma once
// A condition page of a query window: it owns its controls (made on the window's form, inside the
// page's frame), fills them when the window loads, handles their events, and contributes its
// condition fragment (" And ..." or empty text) to the window's statement. Pages know the window's
// catalogue row and context, never the frame that holds them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/condition_sets.h"
#include "forms/form.h"
#include "host/window_context.h"
#include "query/frame/catalog.h"

namespace talvex {

class ConditionPage {
 public:
  ConditionPage(forms::Form& form, const DocWindow& window, const WindowContext& context)
      : form_(form), window_(window), context_(context) {}
  virtual ~ConditionPage() = default;
  ConditionPage(const ConditionPage&) = delete;
  ConditionPage& operator=(const ConditionPage&) = delete;

  // Makes the page's controls inside `frame`.
  virtual void Build(forms::Frame& frame) = 0;
  // Fills the page when the window loads; raises what the database raises.
  virtual void Load() {}
  // The page's condition, " And ..." or empty text.
  virtual std::string Fragment() { return ""; }
  // The list of chosen items, when the page has one.
  virtual forms::ListBox* ChosenList() const { return nullptr; }
  // The window has just laid out a query result.
  virtual void ResultShown() {}

  // --- saved condition sets
  // The page's state for a saved set (tagged with StateName() and StateVersion()); nullopt when
  // the page keeps none (a page hidden on this window). Date ranges are saved as Fixed.
  virtual std::optional<PageState> Capture() const { return std::nullopt; }
  // Puts a saved state back as the user would have left the page (the state is of this page's
  // name and of a version it reads). Relative date ranges follow `today`. Adds to `dropped` what
  // no longer exists: chosen documents, suppliers and materials, picked combo items. Raises what
  // the database raises.
  virtual void Restore(const PageState& state, const DateTime& today,
                       std::vector<std::string>& dropped) {
    (void)state, (void)today, (void)dropped;
  }
  virtual const char* StateName() const { return ""; }
  virtual int StateVersion() const { return 1; }

 protected:
  forms::Form& form() const { return form_; }
  const DocWindow& window() const { return window_; }
  const WindowContext& context() const { return context_; }

  // Enter in the control moves the focus on, as Tab does.
  void EnterAsTab(forms::Control& c);
  // A date box: the check box and its two pickers, enabled while ticked.
  forms::CheckBox& DateBox(forms::Control& container, int box, const std::string& caption,
                           long left, long top, int picker, long begin_left, long end_left);
  void FlagBox(forms::Control& container, int box, const std::string& caption, long left, long top);
  // A label whose caption ends just before the box at box_left (right-aligned before it).
  forms::Label& LabelBefore(forms::Control& container, const std::string& name, int index,
                            const std::string& caption, long box_left, long top);
  // The list part of the document-like pages: 查询 and 清除, the offered and chosen lists, and the
  // four move buttons between them.
  void BuildListPair(forms::Frame& frame, const std::string& offered_name, int offered_index,
                     const std::string& chosen_name, int chosen_index, const std::string& move_name,
                     bool document_page, int select_index);
  // The tab that holds the page is shown on this window (controls of a hidden page do nothing).
  bool Active() const;
  void SetPageFrame(forms::Frame& frame) { page_frame_ = &frame; }

  // Saving and restoring single boxes. A combo's text that is one of its items is saved as a
  // pick; restoring a pick that is no longer an item leaves the box empty and adds
  // "<caption>：<item>" to `dropped` (the caption of the box's label "lbl<name>" when none is
  // given). A box that the state does not name is emptied.
  PageState NewState() const;
  static void SaveText(PageState& state, const forms::TextBox& box);
  static void SaveCombo(PageState& state, const forms::ComboBox& box);
  void SaveDates(PageState& state, int picker) const;
  static void RestoreText(const PageState& state, forms::TextBox& box);
  void RestoreCombo(const PageState& state, forms::ComboBox& box, std::vector<std::string>& dropped,
                    std::string caption = "") const;
  // The pickers of a date box: the saved dates or the range for `today`; untouched when the
  // state has none for this picker.
  void RestoreDates(const PageState& state, int picker, const DateTime& today) const;

 private:
  forms::Frame* page_frame_ = nullptr;
  forms::Form& form_;
  const DocWindow& window_;
  const WindowContext& context_;
};

// A page whose fields narrow an offered list of documents (the document, production-order and
// purchase-order pages): 查询 lists, 清除 clears, the user moves documents into the chosen list,
// and only the chosen documents become conditions of the result statement.
class DocumentListPage : public ConditionPage {
 public:
  using ConditionPage::ConditionPage;
  // The page's list routine: does nothing unless a field changed since the last listing;
  // replaces the offered list and empties the chosen list. A failing statement is shown in a
  // message box and leaves the lists as they were.
  void ListDocuments();
  // 清除: fields empty, boxes unchecked, both lists reset to their header line, not changed.
  void ClearPage();
  bool Changed() const { return changed_; }
  // A change of a field; texts that the page writes back itself do not count.
  void MarkChanged() {
    if (!writing_back_) changed_ = true;
  }
  forms::ListBox* OfferedList() const { return offered_; }
  forms::ListBox* ChosenList() const override { return chosen_; }
  // The page's texts, combos, boxes, pickers and chosen documents, and whether the chosen
  // documents were every one the fields listed. Restoring lists the documents by the restored
  // fields (when documents were chosen); it then chooses every listed one (when all were chosen)
  // or the saved ones again.
  std::optional<PageState> Capture() const override;
  void Restore(const PageState& state, const DateTime& today,
               std::vector<std::string>& dropped) override;
  // Version 2 keeps whether all listed documents were chosen; a state without that is saved as
  // version 1, which older programs read.
  int StateVersion() const override { return 2; }
  // The chosen list holds exactly the documents of the last listing, and the fields are as they
  // were listed by.
  bool ChosenAllListed() const;
  // The line that says the dates only list documents (null on a page without one).
  forms::Label* DatesNote() const { return dates_note_; }
  // The text of the statement that lists the documents, for a condition text (" And ...").
  virtual std::string ListStatement(const std::string& condition) const = 0;
  virtual std::string Header() const = 0;
  // The list statement's column of the document number ("A.PO_NO").
  virtual std::string NumberColumn() const = 0;
  // Column widths of every field but the last.
  virtual std::vector<int16_t> Widths() const = 0;

 protected:
  // The condition text from the page's fields, in the page's order.
  virtual std::string ListCondition() = 0;
  // Wires the list part (after BuildListPair): 查询, 清除, moves and double clicks.
  void WireLists(const std::string& offered_name, int offered_index, const std::string& chosen_name,
                 int chosen_index, const std::string& move_name, int select_index);
  // A text or combo box: a change marks the page, leaving it lists; a pick marks and lists.
  void WireField(forms::TextBox& box);
  void WireField(forms::ComboBox& box);
  // A date box: a picker's change marks the page, leaving it lists while the box is ticked.
  void WireDateBox(int box, int picker);
  // A flag box: a click marks the page and lists.
  void WireFlagBox(int box);
  // The page's line that shows while a date box is ticked and no document is chosen: the dates
  // only list documents, and the result is not limited by them. Placed inside `container`, as
  // lblDatesNote(index), the index of the page's 查询 button (a window has several such pages).
  void AddDatesNote(forms::Control& container, int index, long left, long top, long width,
                    long height);
  void ShowDatesNote();
  // What the page calls its documents in messages ("采购单").
  virtual std::string DocumentNoun() const { return "单据"; }
  // Runs f while texts written back into the boxes are not the user's edits.
  template <class F>
  auto WritingBack(F f) {
    struct Guard {
      int& n;
      ~Guard() { --n; }
    } g{++writing_back_};
    return f();
  }
  std::vector<forms::CheckBox*> Checks() const;
  std::vector<forms::DatePicker*> Begins() const;
  std::vector<forms::DatePicker*> Ends() const;

 private:
  bool changed_ = false;
  int writing_back_ = 0;
  std::vector<std::string> listed_;  // the document numbers of the last listing
  forms::Label* dates_note_ = nullptr;
  forms::ListBox* offered_ = nullptr;
  forms::ListBox* chosen_ = nullptr;
  std::vector<forms::TextBox*> texts_;
  std::vector<forms::ComboBox*> combos_;
  std::vector<std::pair<int, int>> date_boxes_;  // (chkSelect index, picker index)
  std::vector<int> boxes_;  // chkSelect indexes of the page's date and flag boxes
  std::vector<int> pickers_;
};

// A field value as text (null as empty text), trimmed, padded with one blank for an odd width
// and pad characters to `width` units. A value as wide as its column is not padded; a wider one
// is kept whole and followed by one blank, so that the next column stays apart.
std::string PadToByteWidth(const db::Value& value, int width);
// A header line: each caption followed by its number of pad characters.
std::string ListHeader(const std::vector<std::pair<std::string, int>>& captions);
void WriteListHeader(forms::ListBox& list, const std::string& header);
// Both lists reset to the header line, then one line per row in the offered list. A field that
// cannot be read or padded is left out of its line.
void FillDocumentList(const db::Recordset& rows, forms::ListBox& offered, forms::ListBox& chosen,
                      const std::string& header, const std::vector<int16_t>& widths);
std::unique_ptr<ConditionPage> MakeConditionPage(PageKind kind, forms::Form& form,
                                                 const DocWindow& window,
                                                 const WindowContext& context);

// " And " + column + the document list's In condition, or empty text when nothing is chosen.
std::string DocumentListFragment(const forms::ListBox* chosen, const std::string& column,
                                 int16_t first_field_length);

}  // namespace talvex
