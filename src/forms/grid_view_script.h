#pragma once
// The script commands of a grid's view: sort, filter, freeze, group and values. They enter
// through the grid's user actions (Grid::UserSort, UserFilter, ...), as the Qt view's header
// clicks and filter lists do.
#include <vector>

#include "forms/script.h"

namespace talvex::forms {

std::vector<ScriptCommand> GridViewCommands();

}  // namespace talvex::forms
