#pragma once
// What a script prints about a window's controls: a control's content ("dump") and the list of a
// form's controls with their captions and states ("controls"). Texts are written as one field of a
// TSV line (Escape).
#include <string>

namespace talvex::forms {

class Form;
class Control;

// A text as one field of a script's output line: tab, line feed and carriage return written
// as \t, \n and \r (dump and every command that prints texts use it).
std::string Escape(const std::string& s);

// The TSV text of a control's content (see "dump"); empty for controls without content.
std::string DumpControl(const Control& control);

// The form's controls in control order (see "controls"): a line "# NAME\tCAPTION", a header, then
// one TSV line per control: full name, kind, caption (a tab strip's tabs and a list view's
// columns joined by |), and its state as words: enabled|disabled, shown|hidden, tab=STRIP:PAGE
// for a control on a tab page, focus, and the value (text="...", value=, items=, selected=, ...).
std::string DescribeControls(const Form& form);

}  // namespace talvex::forms
