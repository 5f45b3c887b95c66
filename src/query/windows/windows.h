#pragma once
// The built-in query windows: one table from module number to the factory of the window the
// module opens (the eighteen document windows, fees and payments, production orders, suppliers,
// material class numbers and goods), and their registration with the module table.
#include <vector>

#include "host/modules.h"

namespace talvex {

struct BuiltInWindow {
  int number;
  WindowFactory make;
};

// Every built-in window, once, by module number.
const std::vector<BuiltInWindow>& BuiltInWindows();

// Registers the built-in windows for the numbers that have no window yet: a window registered
// before them stays.
void RegisterBuiltInWindows();

}  // namespace talvex
