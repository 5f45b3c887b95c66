#pragma once
// Another program holding a file lock: a process of its own that takes the lock and keeps it
// until told to let go, so that a test sees what a change does while the lock is out of reach.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "util/atomic_file.h"

namespace talvex::testing {

class LockHolder {
 public:
  LockHolder() = default;
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() {
    if (pid_ > 0) {  // a test that stopped before Release: the other program is ended
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {to_child_[0], to_child_[1], from_child_[0], from_child_[1]})
      if (fd >= 0) ::close(fd);
  }

  // Starts the other program and returns once it holds the lock at `lock_path` (call it inside
  // ASSERT_NO_FATAL_FAILURE).
  void Start(const std::string& lock_path) {
    ASSERT_EQ(::pipe(to_child_), 0);
    ASSERT_EQ(::pipe(from_child_), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {  // the other program never returns into the test
      try {
        FileLock held(lock_path, std::chrono::milliseconds(0));
        char c = 0;
        if (::write(from_child_[1], "L", 1) != 1) ::_exit(1);
        if (::read(to_child_[0], &c, 1) != 1) ::_exit(1);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(from_child_[0], &c, 1), 1);
  }

  // Tells the other program to let go and waits for it; it must have ended cleanly (call it
  // inside ASSERT_NO_FATAL_FAILURE).
  void Release() {
    ASSERT_GT(pid_, 0);
    ASSERT_EQ(::write(to_child_[1], "U", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
    pid_ = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

 private:
  int to_child_[2] = {-1, -1};
  int from_child_[2] = {-1, -1};
  pid_t pid_ = 0;
};

}  // namespace talvex::testing
