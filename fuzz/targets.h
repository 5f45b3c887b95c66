#pragma once
// The entry points of the fuzz harnesses. The libFuzzer mains (clang) and the regression test
// (any compiler) call the same functions, so a committed case replays exactly what found it.
// Each returns normally for every input; a crash, a sanitizer report or an exception other
// than talvex::Error is a finding.
#include <cstddef>
#include <cstdint>

namespace talvex::fuzz {
// T-SQL text: translated, then run on a copy of the sample database inside a transaction that is
// rolled back.
int RunTsql(const uint8_t* data, size_t size);
// Filter, sort and find criteria on a small recordset; the first byte picks which.
int RunCriteria(const uint8_t* data, size_t size);
// Recordset and INI files: the bytes are written to a file and read back; the first byte picks.
int RunFiles(const uint8_t* data, size_t size);
}  // namespace talvex::fuzz
