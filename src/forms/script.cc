#include "forms/script.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "forms/form.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::forms {

namespace {

std::vector<std::string> SplitWords(const std::string& line, std::string* rest_after_second) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (w.size() == 2 && rest_after_second) *rest_after_second = line.substr(i);
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

std::string Unescape(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[i + 1];
      if (n == 't')
        r += '\t', ++i;
      else if (n == 'n')
        r += '\n', ++i;
      else if (n == '\\')
        r += '\\', ++i;
      else
        r += s[i];
    } else {
      r += s[i];
    }
  }
  return r;
}

// A whole number that fits an int, or nothing (no sign but '-', no blanks, no overflow).
std::optional<int> ParseInt(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool LooksLikeInt(const std::string& s) {
  size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  return start < s.size() && s.find_first_not_of("0123456789", start) == std::string::npos;
}

}  // namespace

std::string Escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\t')
      r += "\\t";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\r')
      r += "\\r";
    else
      r += c;
  }
  return r;
}

std::string DumpControl(const Control& c) {
  std::ostringstream o;
  if (auto* l = dynamic_cast<const ListBox*>(&c)) {
    for (int i = 0; i < l->ListCount(); ++i)
      o << (l->Selected(i) ? "*" : "") << Escape(l->List(i)) << "\n";
  } else if (auto* cb = dynamic_cast<const ComboBox*>(&c)) {
    for (int i = 0; i < cb->ListCount(); ++i) o << Escape(cb->List(i)) << "\n";
  } else if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    for (int k = 0; k < lv->ColumnCount(); ++k) o << (k ? "\t" : "") << lv->ColumnAt(k).caption;
    o << "\n";
    for (int r = 0; r < lv->ItemCount(); ++r) {
      if (lv->CheckBoxes()) o << (lv->ItemAt(r).checked ? "[x] " : "[ ] ");
      for (int k = 0; k < std::max(1, lv->ColumnCount()); ++k)
        o << (k ? "\t" : "") << lv->Cell(r, k);
      o << "\n";
    }
  } else if (auto* g = dynamic_cast<const Grid*>(&c)) {
    for (int r = 0; r < g->Rows(); ++r) {
      for (int k = 0; k < g->Cols(); ++k) o << (k ? "\t" : "") << Escape(g->TextMatrix(r, k));
      o << "\n";
    }
  } else if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    o << Escape(t->Text()) << "\n";
  } else if (auto* label = dynamic_cast<const Label*>(&c)) {
    o << Escape(label->Caption()) << "\n";
  }
  return o.str();
}

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string r;
  for (const auto& p : parts) r += (r.empty() ? "" : "|") + Escape(p);
  return r;
}

std::string Quoted(const std::string& s) { return "\"" + Escape(s) + "\""; }

// What a person reads on the control: its caption, or the captions of its tabs or buttons.
std::string CaptionOf(const Control& c) {
  if (auto* l = dynamic_cast<const Label*>(&c)) return Escape(l->Caption());
  if (auto* k = dynamic_cast<const CheckBox*>(&c)) return Escape(k->Caption());
  if (auto* b = dynamic_cast<const Button*>(&c)) return Escape(b->Caption());
  if (auto* f = dynamic_cast<const Frame*>(&c)) return Escape(f->Caption());
  if (auto* t = dynamic_cast<const TabStrip*>(&c)) {
    std::vector<std::string> tabs;
    for (int i = 0; i < t->Tabs(); ++i) tabs.push_back(t->TabCaption(i));
    return Joined(tabs);
  }
  if (auto* tb = dynamic_cast<const ToolBar*>(&c)) {
    std::vector<std::string> buttons;
    for (const auto& b : tb->Buttons()) buttons.push_back(b.caption.empty() ? b.key : b.caption);
    return Joined(buttons);
  }
  if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    std::vector<std::string> columns;
    for (int i = 0; i < lv->ColumnCount(); ++i) columns.push_back(lv->ColumnAt(i).caption);
    return Joined(columns);
  }
  return "";
}

// The state a script can act on or check: enabled, shown, where it lives, its value.
std::string StateOf(const Control& c) {
  std::string s = c.Enabled() ? "enabled" : "disabled";
  s += c.Shown() ? " shown" : " hidden";
  for (const Control* in = &c; in->Container(); in = in->Container())
    if (in->Container()->type() == ControlType::TabStrip && in->Page() >= 0) {
      s += " tab=" + in->Container()->FullName() + ":" + std::to_string(in->Page());
      break;
    }
  if (c.HasFocus()) s += " focus";
  if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    if (t->Locked()) s += " locked";
    s += " text=" + Quoted(t->Text());
  } else if (auto* cb = dynamic_cast<const ComboBox*>(&c)) {
    s += " text=" + Quoted(cb->Text()) + " items=" + std::to_string(cb->ListCount()) +
         " index=" + std::to_string(cb->ListIndex());
  } else if (auto* lb = dynamic_cast<const ListBox*>(&c)) {
    std::string selected;
    for (int i : lb->SelectedIndexes())
      selected += (selected.empty() ? "" : ",") + std::to_string(i);
    s += " items=" + std::to_string(lb->ListCount()) + " selected=" + selected;
  } else if (auto* k = dynamic_cast<const CheckBox*>(&c)) {
    s += " value=" + std::to_string(k->Value());
  } else if (auto* d = dynamic_cast<const DatePicker*>(&c)) {
    s += " value=" + d->Value().FormatDate();
  } else if (auto* b = dynamic_cast<const Button*>(&c)) {
    if (b->Default()) s += " default";
    if (b->Cancel()) s += " cancel";
  } else if (auto* t = dynamic_cast<const TabStrip*>(&c)) {
    s += " tab=" + std::to_string(t->Tab());
    std::string hidden;
    for (int i = 0; i < t->Tabs(); ++i)
      if (!t->TabVisible(i)) hidden += (hidden.empty() ? "" : ",") + std::to_string(i);
    if (!hidden.empty()) s += " hidden-tabs=" + hidden;
  } else if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    int checked = 0;
    for (int i = 0; i < lv->ItemCount(); ++i) checked += lv->ItemAt(i).checked ? 1 : 0;
    s += " items=" + std::to_string(lv->ItemCount()) +
         " selected=" + std::to_string(lv->SelectedItem());
    if (lv->CheckBoxes()) s += " checked=" + std::to_string(checked);
  } else if (auto* g = dynamic_cast<const Grid*>(&c)) {
    s += " rows=" + std::to_string(g->Rows()) + " cols=" + std::to_string(g->Cols()) +
         " cell=" + std::to_string(g->Row()) + "," + std::to_string(g->Col());
  } else if (auto* p = dynamic_cast<const ProgressBar*>(&c)) {
    s += " value=" + std::to_string(p->Value);
  }
  return s;
}

}  // namespace

std::string DescribeControls(const Form& form) {
  std::string r = "# " + form.name() + "\t" + Escape(form.Caption()) + "\n";
  r += "# name\tkind\tcaption\tstate\n";
  for (const auto& c : form.Controls())
    r += c->FullName() + "\t" + c->TypeName() + "\t" + CaptionOf(*c) + "\t" + StateOf(*c) + "\n";
  return r;
}

// ---------------------------------------------------------------- one line

ScriptLine::ScriptLine(ScriptDriver& driver, Form* form, std::vector<std::string> words,
                       std::string rest)
    : driver_(driver),
      form_(form),
      words_(std::move(words)),
      rest_(std::move(rest)),
      number_(driver.LineNumber()) {}

Form& ScriptLine::form() const {
  if (!form_) Fail("no window is open for " + command());
  return *form_;
}

void ScriptLine::Fail(const std::string& what) const {
  throw Error(kErrGeneric, "script", "line " + std::to_string(number_) + ": " + what);
}

std::string ScriptLine::TextFrom1() const {
  if (words_.size() < 2) return "";
  return Unescape(words_[1] + (rest_.empty() ? "" : " " + rest_));
}

Control& ScriptLine::ControlAt(size_t i) const {
  if (words_.size() <= i) Fail(command() + ": a control name is missing");
  Control* c = form().FindByFullName(words_[i]);
  if (!c) Fail("no control " + words_[i] + " on " + form().name());
  return *c;
}

namespace {

// Why a person could not act on `c`: "disabled", "hidden (on tab 2 of SSTab1, tab 0 is shown)",
// "disabled and hidden (in fraDate, which is hidden)"; empty when they could.
std::string Unreachable(const Control& c) {
  std::string disabled = c.Enabled() ? "" : "disabled";
  std::string hidden = c.Visible() ? "" : "hidden";
  for (const Control* in = &c; in->Container(); in = in->Container()) {
    const Control& box = *in->Container();
    if (disabled.empty() && !box.Enabled())
      disabled = "disabled (in " + box.FullName() + ", which is disabled)";
    if (!hidden.empty()) continue;
    if (!box.Visible()) {
      hidden = "hidden (in " + box.FullName() + ", which is hidden)";
    } else if (auto* strip = dynamic_cast<const TabStrip*>(&box);
               strip && in->Page() >= 0 && strip->Tab() != in->Page()) {
      hidden = "hidden (on tab " + std::to_string(in->Page()) + " of " + strip->FullName() +
               ", tab " + std::to_string(strip->Tab()) + " is shown)";
    }
  }
  if (!disabled.empty() && !hidden.empty()) return disabled + " and " + hidden;
  return disabled + hidden;
}

}  // namespace

Control& ScriptLine::ActOn(size_t i) const {
  Control& c = ControlAt(i);
  std::string why = Unreachable(c);
  if (!why.empty()) Fail(command() + ": " + c.FullName() + " is " + why);
  return c;
}

int ScriptLine::Number(size_t i) const {
  if (words_.size() <= i) Fail(command() + ": a number is missing");
  auto v = ParseInt(words_[i]);
  if (!v) Fail(command() + ": " + words_[i] + " is not a whole number");
  return *v;
}

int ScriptLine::IndexBelow(size_t i, int count, const std::string& what) const {
  int v = Number(i);
  if (v < 0 || v >= count)
    Fail(command() + ": " + what + " has no " + std::to_string(v) +
         (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : " (it is empty)"));
  return v;
}

namespace {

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
  if (c.CanFocus() && c.Enabled() && c.Shown()) c.SetFocus();
  return c;
}

MsgResult AnswerOf(const ScriptLine& l) {
  static const std::pair<const char*, MsgResult> kAnswers[] = {
      {"yes", MsgResult::Yes},       {"no", MsgResult::No},       {"ok", MsgResult::Ok},
      {"cancel", MsgResult::Cancel}, {"retry", MsgResult::Retry},
  };
  std::string a = l.size() > 1 ? AsciiLower(l.words()[1]) : "";
  for (const auto& [name, result] : kAnswers)
    if (a == name) return result;
  l.Fail("answer: yes, no, ok, cancel or retry");
}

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
  if (none && count) l.Fail("expected no message, saw " + seen);
}

void Pick(ScriptLine& l) {
  ComboBox& cb = As<ComboBox>(l, l.ActOn(1));
  std::string what = Unescape(l.rest());
  int index = -1;
  if (LooksLikeInt(what)) {
    index = ParseInt(what).value_or(-1);
  } else {
    for (int i = 0; i < cb.ListCount() && index < 0; ++i)
      if (cb.List(i) == what) index = i;
    for (int i = 0; i < cb.ListCount() && index < 0; ++i)
      if (cb.List(i).starts_with(what)) index = i;
  }
  if (index < 0 || index >= cb.ListCount()) l.Fail("no item " + what + " in " + cb.FullName());
  Focused(cb).UserPick(index);
}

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
    if (std::string why = Unreachable(*strip); !why.empty())
      l.Fail("tab: " + strip->FullName() + " is " + why);
  }
  int index = l.IndexBelow(at, strip->Tabs(), strip->FullName());
  if (!strip->TabVisible(index))
    l.Fail("tab " + std::to_string(index) + " of " + strip->FullName() + " is hidden");
  strip->UserSelectTab(index);
}

using Scope = ScriptCommand::Scope;

std::vector<ScriptCommand> BuiltInCommands() {
  return {
      {"text", "NAME TEXT...",
       "types into a text box or combo box (`\\t` is a tab); a list-only box (查询方案's date "
       "choice) takes only a line of its list",
       Scope::kForm,
       [](ScriptLine& l) {
         Control& c = Focused(l.ActOn(1));
         std::string text = Unescape(l.rest());
         if (auto* t = dynamic_cast<TextBox*>(&c)) {
           t->UserType(text);
           return;
         }
         ComboBox& cb = As<ComboBox>(l, c);
         cb.UserType(text);
         if (cb.ListOnly() && cb.Text() != text)
           l.Fail(cb.FullName() + " takes only a line of its list");
       }},
      {"pick", "NAME INDEX|TEXT",
       "picks a combo item by index, by its text, or by the text it begins with", Scope::kForm,
       Pick},
      {"check", "NAME 0|1", "ticks or unticks a check box as the user does", Scope::kForm,
       [](ScriptLine& l) {
         CheckBox& k = As<CheckBox>(l, l.ActOn(1));
         bool checked = l.Number(2) != 0;
         Focused(k).UserSet(checked);
       }},
      {"date", "NAME YYYY-MM-DD", "sets a date picker", Scope::kForm,
       [](ScriptLine& l) {
         Control& c = l.ActOn(1);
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
         Focused(As<DatePicker>(l, c)).UserTypeDate(l.words()[2]);
       }},
      {"select", "NAME [I J...]",
       "selects list box lines (replacing the selection); without lines it clears it", Scope::kForm,
       [](ScriptLine& l) {
         ListBox& lb = As<ListBox>(l, l.ActOn(1));
         std::vector<int> lines;
         for (size_t i = 2; i < l.size(); ++i)
           lines.push_back(l.IndexBelow(i, lb.ListCount(), lb.FullName()));
         Focused(lb).UserSelect(lines);
       }},
      {"tick", "NAME ROW [0|1]", "ticks (or unticks) a list view row", Scope::kForm,
       [](ScriptLine& l) {
         ListView& lv = As<ListView>(l, l.ActOn(1));
         int row = l.IndexBelow(2, lv.ItemCount(), lv.FullName());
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
         tb.UserClickButton(l.IndexBelow(2, static_cast<int>(tb.Buttons().size()), tb.FullName()));
       }},
      {"key", "NAME CODE [SHIFT]",
       "presses a key in a control (13 Enter, 27 Esc, 46 Delete, 9 Tab, 33/34 PgUp/PgDn; SHIFT 1 "
       "Shift, 2 Ctrl, 3 both)",
       Scope::kForm,
       [](ScriptLine& l) {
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
         g.UserSelectRange(first, g.FixedCols(), last, g.Cols() - 1);
       }},
      {"copy", "NAME", "copies the selected cells of a grid, as Ctrl+C does", Scope::kForm,
       [](ScriptLine& l) { As<Grid>(l, l.ActOn(1)).UserKeyDown(kKeyC, kCtrlMask); }},
      {"clipboard", "", "prints the text on the clipboard", Scope::kAnywhere,
       [](ScriptLine& l) {
         std::string text = l.driver().ui().ClipboardText();
         l.driver().out() << text << (text.empty() || text.back() != '\n' ? "\n" : "");
       }},
      {"find", "NAME TEXT...",
       "opens the find bar of a grid (Ctrl+F) and types TEXT into it: the first cell holding it",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ActOn(1));
         g.UserKeyDown(kKeyF, kCtrlMask);
         auto* box = dynamic_cast<TextBox*>(l.form().FocusedControl());
         if (!box || box == static_cast<Control*>(&g))
           l.Fail("find: " + g.FullName() + " has no find bar");
         box->UserType(Unescape(l.rest()));
       }},
      {"totals", "NAME", "prints the totals row of a grid as TSV", Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = As<Grid>(l, l.ControlAt(1));
         if (!g.HasFooter()) l.Fail("totals: " + g.FullName() + " shows no totals row");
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
         std::remove(path.c_str());
         l.driver().ui().PrintNextToFile(path);
         g.UserKeyDown(kKeyP, kCtrlMask);
         bool unused = !l.driver().ui().TakePrintFile().empty();
         if (unused) l.Fail("print-pdf: " + g.FullName() + " has nothing to print");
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
         int w = l.Number(1), h = l.Number(2);
         l.form().SetSize(w, h);
         l.form().NotifyResize();
       }},
      {"screenshot", "FILE.png", "renders the window (Qt view only)", Scope::kForm,
       [](ScriptLine& l) {
         if (l.size() < 2) l.Fail("screenshot: a file name is missing");
         if (!l.driver().ui().Screenshot(l.form(), l.words()[1]))
           l.Fail("screenshot: no picture here (run with the Qt view)");
       }},
      {"print", "TEXT", "prints a line", Scope::kAnywhere,
       [](ScriptLine& l) { l.driver().out() << l.TextFrom1() << "\n"; }},
      {"close", "", "closes the window as its close box does", Scope::kForm,
       [](ScriptLine& l) { l.form().Close(); }},
  };
}

std::string TableCell(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '|') r += '\\';
    r += c;
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------- the driver

ScriptDriver::ScriptDriver(std::string script, Ui& ui, std::ostream& out)
    : commands_(BuiltInCommands()), ui_(ui), out_(out) {
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

void ScriptDriver::AddCommand(ScriptCommand command) {
  for (auto& c : commands_)
    if (c.name == command.name) {
      c = std::move(command);
      return;
    }
  commands_.push_back(std::move(command));
}

const ScriptCommand* ScriptDriver::Find(const std::string& name) const {
  for (const auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

std::string ScriptDriver::CommandTable() const {
  std::string t = "| command | does |\n|---|---|\n";
  for (const auto& c : commands_) {
    std::string call = c.name + (c.args.empty() ? "" : " " + c.args);
    t += "| `" + TableCell(call) + "` | " + TableCell(c.help) + " |\n";
  }
  return t;
}

void ScriptDriver::Failed(Error error) {
  if (!failure_) failure_ = std::move(error);
  throw *failure_;
}

void ScriptDriver::RunLine(Form* form, const std::string& raw) {
  // A line that failed in a window opened by an earlier line ends the script, also when that
  // window's handler caught the error and went on.
  if (failure_) throw *failure_;
  std::string line(TrimBlanks(raw));
  std::string rest;
  auto words = SplitWords(line, &rest);
  if (words.empty() || words[0][0] == '#') return;
  ScriptLine l(*this, form, std::move(words), std::move(rest));
  std::string at = "line " + std::to_string(l.number()) + ": ";
  try {
    const ScriptCommand* c = Find(l.command());
    if (!c) l.Fail("unknown command " + l.command());
    if (c->scope == Scope::kForm && !form) l.Fail("no window is open for: " + line);
    if (c->scope == Scope::kHost && form)
      l.Fail(l.command() + " works only when no window is open (" + form->name() + " is open)");
    c->run(l);
  } catch (const Error& e) {
    // A line of this script (perhaps of a window this line opened) keeps its own line number.
    if (e.Source() == "script") Failed(failure_ ? *failure_ : e);
    Failed(Error(e.Number(), "script", at + e.Description()));
  } catch (const std::exception& e) {
    // Whatever a window's handler lets escape stops the script with its line, never the host.
    Failed(Error(kErrGeneric, "script", at + e.what()));
  } catch (...) {
    Failed(Error(kErrGeneric, "script", at + "未知错误"));
  }
  // A window this line opened failed on one of its lines, and a handler took the error as a
  // message: the script fails with that line all the same.
  if (failure_) throw *failure_;
}

void ScriptDriver::Run() {
  while (!AtEnd()) RunLine(nullptr, lines_[pos_++]);
}

void ScriptDriver::Drive(Form& form) {
  if (list_controls_on_open && !form.Closed()) out_ << DescribeControls(form);
  while (!AtEnd() && !form.Closed()) RunLine(&form, lines_[pos_++]);
}

}  // namespace talvex::forms
