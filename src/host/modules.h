#pragma once
// The table that maps a query module number to the factory of its window. The numbers, members,
// windows and captions are part of the host API (talvex63/modules.h).
#include <functional>
#include <memory>

#include "host/window_context.h"
#include "talvex63/modules.h"

namespace talvex {

namespace forms {
class Form;
}

// Makes the window of a module for one opening; it receives its own copy of the context.
using WindowFactory = std::function<std::unique_ptr<forms::Form>(const WindowContext&)>;
// A later registration of a number replaces an earlier one.
void RegisterQueryWindow(int number, WindowFactory factory);
// The factory of a module, or nullptr when the number has no window.
const WindowFactory* FindQueryWindow(int number);

}  // namespace talvex
