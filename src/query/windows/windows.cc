#include "query/windows/windows.h"

#include "query/windows/pmc_window.h"
#include "query/windows/prod_window.h"

namespace talvex {

void RegisterOtherWindows() {
  RegisterProdWindow();
  RegisterPmcWindows();
}

}  // namespace talvex
