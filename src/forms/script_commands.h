#pragma once
// The script's built-in commands: one table, a row a command (name, arguments, help line, scope,
// handler). Adding a command is adding its row to BuiltInCommands() (script_commands.cc); the
// driver finds it by name, `talvex-demo script --commands` and the README's table list it from
// the row. A host's own commands go in through ScriptDriver::AddCommand instead.
//
// A row's handler reads its arguments through ScriptLine, which fails the line with a message that
// names it: ActOn for a control it acts on (a person must be able to reach it), Focused (in the
// .cc) for one that takes the focus as a person's click or typing gives it, Number and IndexBelow
// for numbers.
#include <vector>

#include "forms/script.h"

namespace talvex::forms {

// Every built-in command, in the order the command table lists them.
std::vector<ScriptCommand> BuiltInCommands();

}  // namespace talvex::forms
