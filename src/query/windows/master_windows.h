#pragma once
// The master-data windows: suppliers (module 10), material class numbers (91) and goods (92).
namespace talvex {

// Registers their factories with the module table, for the numbers that have no window yet.
void RegisterMasterDataWindows();

}  // namespace talvex
