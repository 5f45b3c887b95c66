#pragma once
// The query windows that are not document windows: production orders, fees and payments.
namespace talvex {

// Registers them with the module table.
void RegisterOtherWindows();

}  // namespace talvex
