// libFuzzer harness; the work is in targets.cc, shared with the regression test.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return talvex::fuzz::RunTsql(data, size);
}
