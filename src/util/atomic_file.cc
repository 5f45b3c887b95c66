#include "util/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "util/error.h"

namespace talvex {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw Error(75, "WriteFileAtomically", path + ": " + std::strerror(error));
}

// A save that was interrupted (the program killed between writing and renaming) leaves
// "<name>.tmp<pid>-<random>" behind. Those of processes that no longer run are removed.
void RemoveStaleTemporaries(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    size_t t = name.rfind(".tmp");
    if (t == std::string::npos || t == 0 || t + 4 == name.size()) continue;
    std::string rest = name.substr(t + 4);
    std::string digits = rest.substr(0, rest.find('-'));
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == ::getpid() || pid <= 0) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    std::error_code ignored;
    if (fs::is_regular_file(it->symlink_status(ignored))) fs::remove(it->path(), ignored);
  }
}

// The file a chain of links ends at (the path itself when it is no link).
fs::path FollowLinks(fs::path p) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    fs::path target = fs::read_symlink(p, ec);
    if (ec) return p;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  unsigned random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
    random = static_cast<unsigned>(::time(nullptr)) * 2654435761u;
  char hex[24];
  std::snprintf(hex, sizeof hex, "%08x%x", random, counter++);
  return ".tmp" + std::to_string(::getpid()) + "-" + hex;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& content, AtLink at_link) {
  fs::path target = at_link == AtLink::kFollow ? FollowLinks(path) : fs::path(path);
  RemoveStaleTemporaries(target.parent_path());
  // The file replaced lends its permission bits (a private settings file stays private); a new
  // file gets the usual ones.
  struct stat old {};
  bool keep_mode = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string tmp;
  int fd = -1;
  // Created anew under a name nobody can guess ahead: an existing file or a link planted under
  // that name is never opened.
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    tmp = target.string() + UniqueSuffix();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                keep_mode ? 0600 : 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) Fail(path, errno);
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(tmp.c_str());
    Fail(path, error);
  };
  if (keep_mode && ::fchmod(fd, old.st_mode & 07777) != 0) abandon(errno);
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) abandon(errno);
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    Fail(path, e);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    Fail(path, e);
  }
}

std::string ReadWholeFile(const std::string& path) {
  // Without waiting: opening a pipe for reading would block until a writer comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT || e == ENOTDIR)
      throw Error(kErrFileNotFound, "ReadWholeFile", "文件不存在：" + path);
    throw Error(75, "ReadWholeFile", "文件不能读取：" + path + "（" + std::strerror(e) + "）");
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw Error(75, "ReadWholeFile", "文件不能读取：" + path + "（" + std::strerror(errno) + "）");
  if (!S_ISREG(st.st_mode))
    throw Error(kErrFileRefused, "ReadWholeFile", "不是普通文件，没有读取：" + path);
  const std::string too_big =
      "文件超过 " + std::to_string(kMaxReadBytes >> 20) + " MB，没有读取：" + path;
  if (static_cast<uint64_t>(st.st_size) > kMaxReadBytes)
    throw Error(kErrFileRefused, "ReadWholeFile", too_big);
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(75, "ReadWholeFile",
                  "文件不能读取：" + path + "（" + std::strerror(errno) + "）");
    }
    if (n == 0) break;
    // A file that grows while it is read is still held to the limit.
    if (out.size() + static_cast<size_t>(n) > kMaxReadBytes)
      throw Error(kErrFileRefused, "ReadWholeFile", too_big);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

FileLock::FileLock(const std::string& lock_path, std::chrono::milliseconds wait) {
  // Never a link planted in its place: the lock file is opened as the file itself.
  fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0)
    throw Error(75, "FileLock", "文件不能锁定：" + lock_path + "（" + std::strerror(errno) + "）");
  const auto until = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      ::close(fd_);
      fd_ = -1;
      if (e == EWOULDBLOCK)
        throw Error(kErrFileLocked, "FileLock",
                    "文件 " + lock_path + " 被另一个程序锁定，等了 " +
                        std::to_string((wait.count() + 999) / 1000) + " 秒仍没有轮到。");
      throw Error(75, "FileLock", "文件不能锁定：" + lock_path + "（" + std::strerror(e) + "）");
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace talvex
