#pragma once
#include <string>

namespace talvex {
// Writes `content` to `path` through a temporary file in the same folder that is flushed and then
// renamed over the old file, so a crash leaves either the old or the new file whole.
// Raises talvex::Error when the file cannot be written; the old file is then unchanged.
// Temporary files "<name>.tmp<pid>" in that folder left by processes that no longer run are
// removed first.
void WriteFileAtomically(const std::string& path, const std::string& content);
// Reads a whole file; raises talvex::Error when it cannot be read.
std::string ReadWholeFile(const std::string& path);
}  // namespace talvex
