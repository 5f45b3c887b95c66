#pragma once
// The one way a window's handler reports its failure: the work runs, and a failure shows in a
// message box (a talvex::Error's description, any other exception's text) and goes no further, so
// the window stays open with what the work left.
#include <exception>
#include <string>

#include "forms/ui.h"
#include "util/error.h"

namespace talvex::forms {

// The message box shows with the icon and title given (an empty title: the default one).
template <class F>
void Guarded(Ui& ui, MsgIcon icon, const std::string& title, F&& work) {
  try {
    work();
  } catch (const Error& e) {
    ui.MsgBox(e.Description(), MsgButtons::Ok, icon, title);
  } catch (const std::exception& e) {
    ui.MsgBox(e.what(), MsgButtons::Ok, icon, title);
  }
}

template <class F>
void Guarded(Ui& ui, F&& work) {
  Guarded(ui, MsgIcon::None, "", work);
}

}  // namespace talvex::forms
