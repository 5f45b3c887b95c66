#pragma once
// A condition page of a query window: it owns its controls (made on the window's form, inside the
// page's frame), fills them when the window loads, handles their events, and contributes its
// condition fragment (" And ..." or empty text) to the window's statement. Pages know the window's
// catalogue row and context, never the frame that holds them.
#include <memory>
#include <string>

#include "forms/form.h"
#include "host/window_context.h"
#include "query/catalog.h"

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

 protected:
  forms::Form& form() const { return form_; }
  const DocWindow& window() const { return window_; }
  const WindowContext& context() const { return context_; }

  // Enter in the control moves the focus on, as Tab does.
  void EnterAsTab(forms::Control& c);
  // A date box: the check box and its two pickers, enabled while ticked.
  forms::CheckBox& DateBox(forms::Control& container, int box, const std::string& caption, long left,
                           long top, int picker, long begin_left, long end_left);
  void FlagBox(forms::Control& container, int box, const std::string& caption, long left, long top);
  // The list part of the document-like pages: 查询 and 清除, the offered and chosen lists, and the
  // four move buttons between them.
  void BuildListPair(forms::Frame& frame, const std::string& offered_name, int offered_index,
                     const std::string& chosen_name, int chosen_index, const std::string& move_name,
                     bool document_page, int select_index);

 private:
  forms::Form& form_;
  const DocWindow& window_;
  const WindowContext& context_;
};

std::unique_ptr<ConditionPage> MakeConditionPage(PageKind kind, forms::Form& form,
                                                 const DocWindow& window,
                                                 const WindowContext& context);

// " And " + column + the document list's In condition, or empty text when nothing is chosen.
std::string DocumentListFragment(const forms::ListBox* chosen, const std::string& column,
                                 int16_t first_field_length);

}  // namespace talvex
