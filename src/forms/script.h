#pragma once
// The script driver: runs a text script against the shown forms by control name, through the same
// user-action entry points as the Qt view. One command per line; '#' starts a comment. When a
// command opens another modal form, the following commands drive that form until it closes.
//
//   text NAME TEXT...        type into a text box or combo box (\t is a tab)
//   pick NAME INDEX|TEXT     pick a combo item by index or by its text (or the text it begins with)
//   check NAME 0|1           tick or untick a check box as the user does (Click)
//   date NAME YYYY-MM-DD     set a date picker
//   select NAME I [J...]     select list box lines (replacing the selection); "select NAME" clears
//   tick NAME ROW [0|1]      tick (or untick) a list view row;   item NAME ROW   click a row
//   column NAME COL          click a list view column header
//   click NAME               click;   dblclick NAME   double-click
//   button NAME INDEX        click a tool bar button
//   key NAME CODE            press a key in a control (13 Enter, 27 Esc, 46 Delete)
//   focus NAME               move the focus to a control (the old one loses it)
//   tab [NAME] INDEX         switch the tab strip (the first one when NAME is left out)
//   cell NAME ROW COL        move to a grid cell
//   answer yes|no|ok|cancel|retry   the answer to the next question
//   expect TEXT              a message holding TEXT was shown since the last expect
//   expect-none              no message was shown since the last expect
//   dump NAME                print a list, combo, list view or grid as TSV
//   sql                      print the form's statement (GetSQL)
//   caption                  print the form's caption
//   resize WIDTH HEIGHT      resize the window (outer size, twips)
//   screenshot FILE.png      render the form (Qt view only)
//   print TEXT               print a line
//   close                    close the form as its close box does
// NAME is a control name, with its index for control arrays: chkSelect(3).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "forms/ui.h"

namespace talvex::forms {

class Form;

class ScriptDriver : public ModalDriver {
 public:
  // Raises talvex::Error (with the line number) when a command fails.
  ScriptDriver(std::string script, Ui& ui, std::ostream& out);

  // Commands that need no form (for example "open 12" of a host): return true when handled.
  std::function<bool(const std::vector<std::string>& words)> host_command;

  // Runs commands until the script ends; commands outside any form go to host_command.
  void Run();
  // Runs commands against a shown form until it closes or the script ends.
  void Drive(Form& form) override;
  bool AtEnd() const { return pos_ >= lines_.size(); }

 private:
  void Execute(Form& form, const std::vector<std::string>& words, const std::string& rest);
  [[noreturn]] void Fail(const std::string& what) const;

  std::vector<std::string> lines_;
  size_t pos_ = 0;
  size_t messages_seen_ = 0;
  Ui& ui_;
  std::ostream& out_;
};

// The TSV text of a control's content (see "dump"); empty for controls without content.
std::string DumpControl(const class Control& control);

}  // namespace talvex::forms
