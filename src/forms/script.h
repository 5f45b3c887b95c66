#pragma once
// The script driver: runs a text script against the shown forms by control name, through the same
// user-action entry points as the Qt view. One command per line; '#' starts a comment. When a
// command opens another modal form, the following commands drive that form until it closes.
//
// The commands are a table (ScriptCommand: name, arguments, help line, handler; the built-in rows
// in script_commands.h); Commands() lists them and CommandTable() prints them as the Markdown
// table of the README. A host adds its own commands (opening a window, for example) with
// AddCommand. NAME is a control name, with its index for control arrays: chkSelect(3). What a
// script prints about controls (dump, controls) is in describe_controls.h.
//
// A command that acts on a control that takes the focus (text, pick, check, date, select, tick,
// item, column, click, dblclick, key, cell) moves the focus to it first, as the Qt view does when a
// person clicks or types there.
//
// A command that acts on a control (every one above, and button, focus, tab, range, rows, copy,
// find, print-pdf) acts only on one a person could reach (ScriptLine::ActOn): enabled and shown,
// itself and every container (a control on a tab page that is not the current one is hidden).
// Acting on any other fails the line, naming the control and its state.
//
// Every failure of a line (an unknown command or control, a missing or malformed argument, a line
// or tab or cell that does not exist, a hidden tab, a disabled or hidden control, an error raised
// by a handler) stops the script with talvex::Error whose description begins "line N: ". A line
// that fails inside a window opened by another line fails the whole script too: when a window's
// handler catches that error (and shows it as a message), the line that opened the window fails
// with it, and no further line runs.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "forms/describe_controls.h"
#include "forms/ui.h"
#include "util/error.h"

namespace talvex::forms {

class Form;
class Control;
class ScriptDriver;

// A whole number that fits an int, or nothing (no sign but '-', no blanks, no overflow).
std::optional<int> ParseWholeNumber(const std::string& s);

// One line of a script while its command runs: the words, the form it drives, and the checks that
// turn a bad argument into an error naming the line.
class ScriptLine {
 public:
  // A line of `driver` at its current line number.
  ScriptLine(ScriptDriver& driver, Form* form, std::vector<std::string> words, std::string rest);

  const std::vector<std::string>& words() const { return words_; }
  const std::string& command() const { return words_[0]; }
  size_t size() const { return words_.size(); }
  // The text after the command and its first argument, as written (for "text NAME TEXT...").
  const std::string& rest() const { return rest_; }
  // rest() with \t and \n unescaped.
  std::string RestText() const;
  // Everything after the command, with \t and \n unescaped.
  std::string TextFrom1() const;
  // The form that the line drives; raises when no window is open.
  Form& form() const;
  // The control named by word i of the form; raises when the name is missing or unknown.
  Control& ControlAt(size_t i) const;
  // The control named by word i, for an action on it: raises also when a person could not reach
  // it (disabled or hidden, itself or a container), naming the control and its state.
  Control& ActOn(size_t i) const;
  // `c` itself, for an action on it: raises when a person could not reach it, as above.
  Control& ActOn(Control& c) const;
  // The whole number at word i; raises when it is missing, not a number or out of int's range.
  int Number(size_t i) const;
  // The number at word i, which must lie in [0, count); `what` names it in the message.
  int IndexBelow(size_t i, int count, const std::string& what) const;
  [[noreturn]] void Fail(const std::string& what) const;
  ScriptDriver& driver() const { return driver_; }
  // The line's number in the script (1-based).
  size_t number() const { return number_; }

 private:
  ScriptDriver& driver_;
  Form* form_;
  std::vector<std::string> words_;
  std::string rest_;
  size_t number_;
};

struct ScriptCommand {
  enum class Scope {
    kForm,      // needs a shown form
    kAnywhere,  // runs with or without a form
    kHost,      // runs only outside any form (a host's command)
  };
  std::string name;  // "text"
  std::string args;  // "NAME TEXT..."
  std::string help;  // one line: what it does
  Scope scope = Scope::kForm;
  std::function<void(ScriptLine&)> run;
};

class ScriptDriver : public ModalDriver {
 public:
  // Holds the built-in commands. Raises talvex::Error (with the line number) when a command fails.
  ScriptDriver(std::string script, Ui& ui, std::ostream& out);

  // Adds a command or replaces the one of that name.
  void AddCommand(ScriptCommand command);
  const std::vector<ScriptCommand>& Commands() const { return commands_; }
  // The commands as a Markdown table: | `name ARGS` | help |, one row each, in table order.
  std::string CommandTable() const;

  // Runs commands until the script ends; commands outside any form must be kAnywhere or kHost.
  void Run();
  // Runs commands against a shown form until it closes or the script ends.
  void Drive(Form& form) override;
  bool AtEnd() const { return pos_ >= lines_.size(); }
  // The number of the line being run (1-based).
  size_t LineNumber() const { return pos_; }

  Ui& ui() { return ui_; }
  std::ostream& out() { return out_; }
  // Messages already looked at by "expect".
  size_t messages_seen = 0;
  // Prints each window's controls (DescribeControls) when it opens, before its lines run.
  bool list_controls_on_open = false;

 private:
  void RunLine(Form* form, const std::string& line);
  // Keeps the failure of a line, which ends the script however the windows took it.
  [[noreturn]] void Failed(Error error);
  const ScriptCommand* Find(const std::string& name) const;

  // The first line that failed: once set, no further line runs.
  std::optional<Error> failure_;

  std::vector<ScriptCommand> commands_;
  std::vector<std::string> lines_;
  size_t pos_ = 0;
  Ui& ui_;
  std::ostream& out_;
};

}  // namespace talvex::forms
