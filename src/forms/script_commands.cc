/*
 * Builds the command table that ScriptDriver starts with. Each row gives a command's name,
 * argument pattern and help line (which CommandTable prints), its scope, and a handler. Handlers
 * read their arguments through ScriptLine, which fails the line on a bad one. Most resolve the
 * control with ActOn, so an unreachable control fails. They cast it with As to the kind they need,
 * give it the focus with Focused, then call the User* entry point that a person's action reaches.
 * Printing commands write to the driver's stream; message and answer commands go through the
 * driver's Ui.
 */
#include "forms/script_commands.h"

#include <cstdio>
#include <fstream>
#include <ostream>

#include "forms/describe_controls.h"
#include "forms/form.h"
#include "util/text.h"

namespace talvex::forms {

namespace {

// Accepts an optional '-' followed by at least one digit: "", "-" and "+3" are not ints. The range
// is not checked here; Pick's value_or(-1) turns an overflowing number into a failed pick.
bool LooksLikeInt(const std::string& s) {
  size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  return start < s.size() && s.find_first_not_of("0123456789", start) == std::string::npos;
}

// Fails the line when the control is not of kind T, naming its full name, its type name and the
// command.
template <class T>
T& As(const ScriptLine& line, Control& c) {
  auto* t = dynamic_cast<T*>(&c);
  if (!t) line.Fail(c.FullName() + " is a " + c.TypeName() + ", which has no " + line.command());
  return *t;
}

// A person's hand on a control that takes the focus gives it the focus first, as a click or
// typing in the Qt view does: the control that had it runs its lost-focus handling before the
// action (a click on a list view's header focuses the list). Tabs and tool bar buttons take no
// focus there, and none here.
template <class T>
T& Focused(T& c) {
  // A control that cannot take the focus, or is disabled or not shown, keeps the focus where it
  // was; the action still goes to it.
  if (c.CanFocus() && c.Enabled() && c.Shown()) c.SetFocus();
  return c;
}

// The word is lowered first, so "Yes" and "YES" both give Yes. A missing word compares as "" and
// fails.
MsgResult AnswerOf(const ScriptLine& l) {
  static const std::pair<const char*, MsgResult> kAnswers[] = {
      {"yes", MsgResult::Yes},       {"no", MsgResult::No},       {"ok", MsgResult::Ok},
      {"cancel", MsgResult::Cancel}, {"retry", MsgResult::Retry},
  };
  std::string a = l.size() > 1 ? AsciiLower(l.words()[1]) : "";
  for (const auto& [name, result] : kAnswers)
    if (a == name) return result;
  // Fail never returns, so no value is needed after the loop.
  l.Fail("answer: yes, no, ok, cancel or retry");
}

// Looks only at messages shown since messages_seen and then marks all of them as seen, also when
// the line fails, so the next expect starts after them. The match is a substring match; with no
// TEXT, any one new message satisfies it.
void Expect(ScriptLine& l, bool none) {
  ScriptDriver& d = l.driver();
  const auto& msgs = d.ui().Messages();
  std::string want = l.TextFrom1();
  bool found = false;
  std::string seen;
  for (size_t i = d.messages_seen; i < msgs.size(); ++i) {
    seen += "[" + msgs[i].text + "] ";
    if (msgs[i].text.find(want) != std::string::npos) found = true;
  }
  size_t count = msgs.size() - d.messages_seen;
  d.messages_seen = msgs.size();
  if (!none && !found)
    l.Fail("expected a message with \"" + want + "\", saw " + (seen.empty() ? "none" : seen));
  // count is the number of new messages. Any one of them fails expect-none and is listed in the
  // error.
  if (none && count) l.Fail("expected no message, saw " + seen);
}

// A text that looks like an int is taken as an index, even when a list item has that text.
// Otherwise an exact match wins over a prefix match: with items "Apr" and "April", "Apr" picks 0
// and "Ap" picks the first item beginning with it.
void Pick(ScriptLine& l) {
  ComboBox& cb = As<ComboBox>(l, l.ActOn(1));
  std::string what = l.RestText();
  int index = -1;
  if (LooksLikeInt(what)) {
    index = ParseWholeNumber(what).value_or(-1);
  } else {
    for (int i = 0; i < cb.ListCount() && index < 0; ++i)
      if (cb.List(i) == what) index = i;
    for (int i = 0; i < cb.ListCount() && index < 0; ++i)
      if (cb.List(i).starts_with(what)) index = i;
  }
  if (index < 0 || index >= cb.ListCount()) l.Fail("no item " + what + " in " + cb.FullName());
  Focused(cb).UserPick(index);
}

// With three or more words, word 1 names the strip and word 2 is the index. Otherwise the first
// TabStrip in the form's control order is used and word 1 is the index. Either way the strip must
// be reachable.
void SelectTab(ScriptLine& l) {
  TabStrip* strip = nullptr;
  size_t at = 1;
  if (l.size() > 2) {
    strip = &As<TabStrip>(l, l.ActOn(1));
    at = 2;
  } else {
    for (const auto& c : l.form().Controls())
      if (!strip) strip = dynamic_cast<TabStrip*>(c.get());
    if (!strip) l.Fail("no tab strip on " + l.form().name());
    l.ActOn(*strip);
  }
  int index = l.IndexBelow(at, strip->Tabs(), strip->FullName());
  // A tab inside the range can still be hidden, and it is refused here before any selection is
  // made.
  if (!strip->TabVisible(index))
    l.Fail("tab " + std::to_string(index) + " of " + strip->FullName() + " is hidden");
  strip->UserSelectTab(index);
}

}  // namespace

using Scope = ScriptCommand::Scope;

// The order of this list is the order CommandTable prints and Find searches.
std::vector<ScriptCommand> BuiltInCommands() {
  return {
      {"text", "NAME TEXT...",
       "types into a text box or combo box (`\\t` is a tab); a list-only box (查询方案's date "
       "choice) takes only a line of its list",
       Scope::kForm,
       [](ScriptLine& l) {
         // The focus moves before the type check, so a control of the wrong kind has already taken
         // the focus when the line fails.
         Control& c = Focused(l.ActOn(1));
         std::string text = l.RestText();
         if (auto* t = dynamic_cast<TextBox*>(&c)) {
           t->UserType(text);
           return;
         }
         ComboBox& cb = As<ComboBox>(l, c);
         cb.UserType(text);
         // A list-only box that refused the typed text shows some other text, which is how the
         // refusal is noticed.
         if (cb.ListOnly() && cb.Text() != text)
           l.Fail(cb.FullName() + " takes only a line of its list");
       }},
      {"pick", "NAME INDEX|TEXT",
       "picks a combo item by index, by its text, or by the text it begins with", Scope::kForm,
       Pick},
      {"check", "NAME 0|1", "ticks or unticks a check box as the user does", Scope::kForm,
       [](ScriptLine& l) {
         CheckBox& k = As<CheckBox>(l, l.ActOn(1));
         // Any nonzero number ticks the box: "check chkA 2" ticks it.
         bool checked = l.Number(2) != 0;
         Focused(k).UserSet(checked);
       }},
      {"date", "NAME YYYY-MM-DD", "sets a date picker", Scope::kForm,
       [](ScriptLine& l) {
         Control& c = l.ActOn(1);
         // The control is checked for reachability before the date, so an unreachable control
         // fails first. A missing word gives nothing and fails like a malformed date.
         auto d = l.size() > 2 ? DateTime::Parse(l.words()[2]) : std::nullopt;
         if (!d) l.Fail("date: YYYY-MM-DD expected");
         Focused(As<DatePicker>(l, c)).UserSetDate(*d);
       }},
      {"type-date", "NAME TEXT",
       "types a date into a date picker as a clerk does (2026-10-01, 2026/10/01, 20261001, 10-01)",
       Scope::kForm,
       [](ScriptLine& l) {
         Control& c = l.ControlAt(1);
         if (l.size() < 3) l.Fail("type-date: a text is missing");
         // Only word 2 is typed, so a text with blanks is cut at its first blank.
         Focused(As<DatePicker>(l, c)).UserTypeDate(l.words()[2]);
       }},
      {"select", "NAME [I J...]",
       "selects list box lines (replacing the selection); without lines it clears it", Scope::kForm,
       [](ScriptLine& l) {
         ListBox& lb = As<ListBox>(l, l.ActOn(1));
         std::vector<int> lines;
         // Each line is checked against the list's count before anything is selected. No lines
         // gives an empty list, which clears the selection.
         for (size_t i = 2; i < l.size(); ++i)
           lines.push_back(l.IndexBelow(i, lb.ListCount(), lb.FullName()));
         Focused(lb).UserSelect(lines);
       }},
      {"tick", "NAME ROW [0|1]", "ticks (or unticks) a list view row", Scope::kForm,
       [](ScriptLine& l) {
         ListView& lv = As<ListView>(l, l.ActOn(1));
         int row = l.IndexBelow(2, lv.ItemCount(), lv.FullName());
         // Without a fourth word the row is ticked.
         bool checked = l.size() > 3 ? l.Number(3) != 0 : true;
         Focused(lv).UserCheckItem(row, checked);
       }},
      {"item", "NAME ROW", "clicks a row of a list view", Scope::kForm,
       [](ScriptLine& l) {
         ListView& lv = As<ListView>(l, l.ActOn(1));
         int row = l.IndexBelow(2, lv.ItemCount(), lv.FullName());
         Focused(lv).UserClickItem(row);
       }},
      {"column", "NAME COL", "clicks a column header of a list view", Scope::kForm,
       [](ScriptLine& l) {
         ListView& lv = As<ListView>(l, l.ActOn(1));
         int column = l.IndexBelow(2, lv.ColumnCount(), lv.FullName() + " (columns)");
         Focused(lv).UserClickColumn(column);
       }},
      {"click", "NAME", "clicks a control", Scope::kForm,
       [](ScriptLine& l) {
         // Buttons and check boxes have their own press and toggle; they are tested before falling
         // back to a plain click.
         Control& c = Focused(l.ActOn(1));
         if (auto* b = dynamic_cast<Button*>(&c))
           b->UserPress();
         else if (auto* k = dynamic_cast<CheckBox*>(&c))
           k->UserToggle();
         else
           c.UserClick();
       }},
      {"dblclick", "NAME", "double-clicks a control", Scope::kForm,
       [](ScriptLine& l) { Focused(l.ActOn(1)).UserDblClick(); }},
      {"button", "NAME INDEX", "clicks a tool bar button", Scope::kForm,
       [](ScriptLine& l) {
         ToolBar& tb = As<ToolBar>(l, l.ActOn(1));
         // A tool bar takes no focus, so the button is clicked without Focused.
         tb.UserClickButton(l.IndexBelow(2, static_cast<int>(tb.Buttons().size()), tb.FullName()));
       }},
      {"key", "NAME CODE [SHIFT]",
       "presses a key in a control (13 Enter, 27 Esc, 46 Delete, 9 Tab, 33/34 PgUp/PgDn; SHIFT 1 "
       "Shift, 2 Ctrl, 3 both)",
       Scope::kForm,
       [](ScriptLine& l) {
         // Without a SHIFT word the key is sent with no modifier (0).
         Focused(l.ActOn(1)).UserKeyDown(l.Number(2), l.size() > 3 ? l.Number(3) : 0);
       }},
      {"focus", "NAME", "moves the focus to a control (the old one loses it)", Scope::kForm,
       [](ScriptLine& l) { l.ActOn(1).SetFocus(); }},
      {"tab", "[NAME] INDEX",
       "switches the tab strip (the first one when NAME is left out); a hidden tab is refused",
       Scope::kForm, SelectTab},
      {"cell", "NAME ROW COL", "moves to a grid cell", Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ActOn(1));
         int row = l.IndexBelow(2, g.Rows(), g.FullName() + " (rows)");
         int col = l.IndexBelow(3, g.Cols(), g.FullName() + " (columns)");
         Focused(g).UserSelectCell(row, col);
       }},
      {"range", "NAME ROW COL ROW2 COL2",
       "selects a block of grid cells, from the current cell (ROW, COL) to (ROW2, COL2)",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ActOn(1));
         int rows[2], cols[2];
         for (int k = 0; k < 2; ++k) {
           // k = 0 reads words 2 and 3 (the start cell) and k = 1 reads words 4 and 5 (the end
           // cell); all four are checked before the range is set.
           rows[k] = l.IndexBelow(2 + 2 * k, g.Rows(), g.FullName() + " (rows)");
           cols[k] = l.IndexBelow(3 + 2 * k, g.Cols(), g.FullName() + " (columns)");
         }
         g.UserSelectRange(rows[0], cols[0], rows[1], cols[1]);
       }},
      {"rows", "NAME ROW [ROW2]", "selects whole grid rows, as clicks on the row numbers do",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ActOn(1));
         int first = l.IndexBelow(2, g.Rows(), g.FullName() + " (rows)");
         int last = l.size() > 3 ? l.IndexBelow(3, g.Rows(), g.FullName() + " (rows)") : first;
         // Spans from the first column after the fixed ones to the last column: in a grid with 1
         // fixed and 5 columns, "rows g 3" selects (3,1) to (3,4).
         g.UserSelectRange(first, g.FixedCols(), last, g.Cols() - 1);
       }},
      {"copy", "NAME", "copies the selected cells of a grid, as Ctrl+C does", Scope::kForm,
       [](ScriptLine& l) { As<Grid>(l, l.ActOn(1)).UserKeyDown(kKeyC, kCtrlMask); }},
      {"clipboard", "", "prints the text on the clipboard", Scope::kAnywhere,
       [](ScriptLine& l) {
         std::string text = l.driver().ui().ClipboardText();
         // A newline is added only when the text does not already end with one.
         l.driver().out() << text << (text.empty() || text.back() != '\n' ? "\n" : "");
       }},
      {"find", "NAME TEXT...",
       "opens the find bar of a grid (Ctrl+F) and types TEXT into it: the first cell holding it",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ActOn(1));
         // Ctrl+F is expected to move the focus to the find bar's text box; the focused control is
         // read right after it.
         g.UserKeyDown(kKeyF, kCtrlMask);
         auto* box = dynamic_cast<TextBox*>(l.form().FocusedControl());
         // When the focus is not a text box, or is still the grid, Ctrl+F opened no find bar.
         if (!box || box == static_cast<Control*>(&g))
           l.Fail("find: " + g.FullName() + " has no find bar");
         box->UserType(l.RestText());
       }},
      {"totals", "NAME", "prints the totals row of a grid as TSV", Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ControlAt(1));
         if (!g.HasFooter()) l.Fail("totals: " + g.FullName() + " shows no totals row");
         // Footer cells are separated by tabs, with none before the first cell.
         for (int c = 0; c < g.Cols(); ++c) l.driver().out() << (c ? "\t" : "") << g.FooterText(c);
         l.driver().out() << "\n";
       }},
      {"print-pdf", "NAME FILE.pdf",
       "prints a grid's result to a PDF file, as Ctrl+P or 打印 does, without the preview (Qt "
       "view only)",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ActOn(1));
         if (l.size() < 3) l.Fail("print-pdf: a file name is missing");
         const std::string& path = l.words()[2];
         // Removes an old file first, so the check below only finds a file this print wrote; a
         // failed remove, such as no file being there, is ignored.
         std::remove(path.c_str());
         // Arms the Ui so that the next print goes to this file without a preview; Ctrl+P then
         // prints through it.
         l.driver().ui().PrintNextToFile(path);
         g.UserKeyDown(kKeyP, kCtrlMask);
         // When the armed file can still be taken after Ctrl+P, the grid never printed. Taking it
         // also disarms the Ui for later prints.
         bool unused = !l.driver().ui().TakePrintFile().empty();
         if (unused) l.Fail("print-pdf: " + g.FullName() + " has nothing to print");
         // The file exists only when a painter wrote it.
         if (!std::ifstream(path)) l.Fail("print-pdf: no PDF here (run with the Qt view)");
       }},
      {"answer", "yes|no|ok|cancel|retry", "the answer to the next question", Scope::kAnywhere,
       [](ScriptLine& l) { l.driver().ui().QueueAnswer(AnswerOf(l)); }},
      {"expect", "TEXT", "a message holding TEXT was shown since the last expect", Scope::kAnywhere,
       [](ScriptLine& l) { Expect(l, false); }},
      {"expect-none", "", "no message was shown since the last expect", Scope::kAnywhere,
       [](ScriptLine& l) { Expect(l, true); }},
      {"dump", "NAME", "prints a list (`*` marks selected lines), combo, list view or grid as TSV",
       Scope::kForm, [](ScriptLine& l) { l.driver().out() << DumpControl(l.ControlAt(1)); }},
      {"sql", "", "prints the window's statement (`GetSQL`)", Scope::kForm,
       [](ScriptLine& l) {
         auto sql = l.form().GetSQL();
         if (!sql) l.Fail(l.form().name() + " has no statement");
         l.driver().out() << *sql << "\n";
       }},
      {"controls", "", "lists the window's controls: name, kind, caption and state (TSV)",
       Scope::kForm, [](ScriptLine& l) { l.driver().out() << DescribeControls(l.form()); }},
      {"caption", "", "prints the window's caption", Scope::kForm,
       [](ScriptLine& l) { l.driver().out() << l.form().Caption() << "\n"; }},
      {"resize", "WIDTH HEIGHT", "resizes the window (outer size, twips)", Scope::kForm,
       [](ScriptLine& l) {
         // Both numbers are read before the size changes, so a bad height leaves the window as it
         // was.
         int w = l.Number(1), h = l.Number(2);
         l.form().SetSize(w, h);
         l.form().NotifyResize();
       }},
      {"screenshot", "FILE.png", "renders the window (Qt view only)", Scope::kForm,
       [](ScriptLine& l) {
         if (l.size() < 2) l.Fail("screenshot: a file name is missing");
         // Screenshot returning false fails the line.
         if (!l.driver().ui().Screenshot(l.form(), l.words()[1]))
           l.Fail("screenshot: no picture here (run with the Qt view)");
       }},
      {"print", "TEXT", "prints a line", Scope::kAnywhere,
       [](ScriptLine& l) { l.driver().out() << l.TextFrom1() << "\n"; }},
      {"close", "", "closes the window as its close box does", Scope::kForm,
       [](ScriptLine& l) { l.form().Close(); }},
  };
}

}  // namespace talvex::forms
