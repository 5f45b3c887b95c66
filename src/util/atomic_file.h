#pragma once
#include <chrono>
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

// An advisory lock (flock) on the lock file `lock_path`, held from construction to destruction,
// so that a read-change-write of the file it stands for by one program (or thread) never overlaps
// another's. Every holder of the lock opens the lock file itself, so two threads of one process
// exclude each other as two processes do. The lock file is created when missing and stays; its
// folder must exist. Raises talvex::Error (number kErrFileLocked) when the lock was not had within
// `wait`, and (number 75) when the lock file cannot be opened.
class FileLock {
 public:
  FileLock(const std::string& lock_path, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrFileLocked = 70;    // "permission denied": another program holds it
inline constexpr long kErrFileRefused = 321;  // "invalid file format"

}  // namespace talvex
