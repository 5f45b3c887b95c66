/*
 * Runs a script's lines through a table of named commands. The driver splits the script into lines
 * when it is built. Run takes lines while no window is open. Drive, called when a form is shown,
 * takes the following lines for that form until it closes, so a line that opens a modal form hands
 * the rest of the script to that nested call. Each line becomes a ScriptLine whose accessors check
 * arguments and raise talvex::Error prefixed with the line's number. The first failure is kept in
 * failure_ and rethrown by every later RunLine, so no line runs after it.
 */
#include "forms/script.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <sstream>

#include "forms/form.h"
#include "forms/script_commands.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::forms {

namespace {

// Splits on spaces and tabs and drops empty words. On reaching the third word it stores the line
// from that word to the end, inner blanks kept, in *rest_after_second: "text txtName  a  b" gives
// the words text, txtName, a and b, and the rest "a  b". With fewer than three words,
// *rest_after_second is not touched.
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

// Puts a backslash before each '|' so that a command's text cannot split a cell of the Markdown
// table.
std::string TableCell(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '|') r += '\\';
    r += c;
  }
  return r;
}

}  // namespace

// from_chars takes a leading '-' but no '+' and no blanks. The end check rejects trailing text
// such as "12a". An empty text or a value past int's range gives an error code, and so nothing.
std::optional<int> ParseWholeNumber(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// ---------------------------------------------------------------- one line

ScriptLine::ScriptLine(ScriptDriver& driver, Form* form, std::vector<std::string> words,
                       std::string rest)
    : driver_(driver),
      form_(form),
      words_(std::move(words)),
      rest_(std::move(rest)),
      number_(driver.LineNumber()) {}

// Fail never returns, so the dereference below only happens when a form is present.
Form& ScriptLine::form() const {
  if (!form_) Fail("no window is open for " + command());
  return *form_;
}

// number_ is the driver's pos_ when the line was built; RunLine is called after pos_ has moved
// past the line, so this is the line's 1-based number.
void ScriptLine::Fail(const std::string& what) const {
  throw Error(kErrGeneric, "script", "line " + std::to_string(number_) + ": " + what);
}

// rest_ starts at word 2, so blanks between words 1 and 2 collapse to one space while later blanks
// are kept: "print  a   b  c" gives "a b  c".
std::string ScriptLine::TextFrom1() const {
  if (words_.size() < 2) return "";
  return Unescape(words_[1] + (rest_.empty() ? "" : " " + rest_));
}

std::string ScriptLine::RestText() const { return Unescape(rest_); }

// The name is looked up whole, index included, so a control array element is named as
// chkSelect(3).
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
  // Walks from c up through its containers. A disabled container is named only when c itself is
  // enabled. The hidden reason stops at the first one found: c itself, a hidden container, or a
  // tab strip showing another tab than the page the child in the walk sits on.
  std::string disabled = c.Enabled() ? "" : "disabled";
  std::string hidden = c.Visible() ? "" : "hidden";
  // `in` is the child directly inside `box` at each step, so in->Page() is the tab page that child
  // sits on, not the page of c.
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
  // Gives for example "disabled and hidden (in fraDate, which is hidden)".
  if (!disabled.empty() && !hidden.empty()) return disabled + " and " + hidden;
  return disabled + hidden;
}

}  // namespace

Control& ScriptLine::ActOn(size_t i) const { return ActOn(ControlAt(i)); }

Control& ScriptLine::ActOn(Control& c) const {
  std::string why = Unreachable(c);
  if (!why.empty()) Fail(command() + ": " + c.FullName() + " is " + why);
  return c;
}

// A word that is missing, is not a whole number, or overflows int fails the line, naming the
// command.
int ScriptLine::Number(size_t i) const {
  if (words_.size() <= i) Fail(command() + ": a number is missing");
  auto v = ParseWholeNumber(words_[i]);
  if (!v) Fail(command() + ": " + words_[i] + " is not a whole number");
  return *v;
}

// For count 3 and the word "5", the message reads "... has no 5 (0 to 2)"; for count 0 it reads
// "(it is empty)".
int ScriptLine::IndexBelow(size_t i, int count, const std::string& what) const {
  int v = Number(i);
  if (v < 0 || v >= count)
    Fail(command() + ": " + what + " has no " + std::to_string(v) +
         (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : " (it is empty)"));
  return v;
}

// ---------------------------------------------------------------- the driver

ScriptDriver::ScriptDriver(std::string script, Ui& ui, std::ostream& out)
    : commands_(BuiltInCommands()), ui_(ui), out_(out) {
  // getline yields a last line that has no newline, and gives no empty extra line after a trailing
  // newline.
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return of a CRLF line ending, so that it does not end up in the last
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

// A command of a known name is replaced in place, so it keeps its row in CommandTable's order.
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

// A row reads, for example, "| `text NAME TEXT...` | help |"; a command without args shows its
// name alone.
std::string ScriptDriver::CommandTable() const {
  std::string t = "| command | does |\n|---|---|\n";
  for (const auto& c : commands_) {
    std::string call = c.name + (c.args.empty() ? "" : " " + c.args);
    t += "| `" + TableCell(call) + "` | " + TableCell(c.help) + " |\n";
  }
  return t;
}

// Only the first error is kept; every later call throws that first one again, not the new error.
void ScriptDriver::Failed(Error error) {
  if (!failure_) failure_ = std::move(error);
  throw *failure_;
}

void ScriptDriver::RunLine(Form* form, const std::string& raw) {
  // A line that failed in a window opened by an earlier line ends the script, also when that
  // window's handler caught the error and went on.
  if (failure_) throw *failure_;
  // words[0] is never empty because SplitWords drops empty words, so words[0][0] below is safe to
  // read. A '#' counts only at the start of the first word.
  std::string line(TrimBlanks(raw));
  std::string rest;
  auto words = SplitWords(line, &rest);
  if (words.empty() || words[0][0] == '#') return;
  // The line is built after Run or Drive has advanced pos_, so it takes this line's number.
  ScriptLine l(*this, form, std::move(words), std::move(rest));
  std::string at = "line " + std::to_string(l.number()) + ": ";
  try {
    const ScriptCommand* c = Find(l.command());
    // Fail throws, so c is not null past this check.
    if (!c) l.Fail("unknown command " + l.command());
    if (c->scope == ScriptCommand::Scope::kForm && !form) l.Fail("no window is open for: " + line);
    if (c->scope == ScriptCommand::Scope::kHost && form)
      l.Fail(l.command() + " works only when no window is open (" + form->name() + " is open)");
    c->run(l);
  } catch (const Error& e) {
    // A line of this script (perhaps of a window this line opened) keeps its own line number.
    if (e.Source() == "script") Failed(failure_ ? *failure_ : e);
    // Any other talvex error keeps its number and gets this line's "line N: " prefix.
    Failed(Error(e.Number(), "script", at + e.Description()));
  } catch (const std::exception& e) {
    // Whatever a window's handler lets escape stops the script with its line, never the host.
    Failed(Error(kErrGeneric, "script", at + e.what()));
  } catch (...) {
    // Catches whatever has no type known here, so it stops the script rather than reaching the
    // host.
    Failed(Error(kErrGeneric, "script", at + "未知错误"));
  }
  // A window this line opened failed on one of its lines, and a handler took the error as a
  // message: the script fails with that line all the same.
  if (failure_) throw *failure_;
}

// Lines run here with no form, so kForm commands fail until a command opens a window and Drive
// takes over.
void ScriptDriver::Run() {
  while (!AtEnd()) RunLine(nullptr, lines_[pos_++]);
}

// form.Closed() is checked before each line: once the form closes, the remaining lines return to
// the loop that ran the line which opened it.
void ScriptDriver::Drive(Form& form) {
  // The listing is printed before any of the window's lines run.
  if (list_controls_on_open && !form.Closed()) out_ << DescribeControls(form);
  while (!AtEnd() && !form.Closed()) RunLine(&form, lines_[pos_++]);
}

}  // namespace talvex::forms
