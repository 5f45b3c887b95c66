#pragma once
#include <cstddef>
#include <string>

namespace talvex {

// What to do when the file to write is a symbolic link.
enum class AtLink {
  kReplace,  // the link is replaced by the new file (files in folders other users may write)
  kFollow,   // the file the link points to is replaced (a settings file the user linked)
};

// Writes `content` to `path` through a temporary file in the same folder that is flushed and then
// renamed over the old file, so a crash leaves either the old or the new file whole. The
// temporary file "<name>.tmp<pid>-<random>" is created anew (never an existing file or a link
// planted in its place); the new file keeps the permission bits of the file it replaces.
// Raises talvex::Error when the file cannot be written; the old file is then unchanged.
// Temporary files in that folder left by processes that no longer run are removed first.
void WriteFileAtomically(const std::string& path, const std::string& content,
                         AtLink at_link = AtLink::kReplace);

// The largest file ReadWholeFile reads: far above any rule, layout or settings file.
inline constexpr size_t kMaxReadBytes = size_t{64} << 20;

// Reads a whole regular file (a link to one is followed). Raises talvex::Error naming the file
// when it is missing (number kErrFileNotFound), cannot be read, or is refused: not a regular
// file (a pipe, a device) or larger than kMaxReadBytes (number kErrFileRefused). Never waits on
// a pipe or reads without end.
std::string ReadWholeFile(const std::string& path);

inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrFileRefused = 321;  // "invalid file format"

}  // namespace talvex
