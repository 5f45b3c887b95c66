#pragma once
// When a Cancel() reaches what runs on a connection: the bookkeeping both backends share. A
// Cancel() counts while a call of the connection's user runs (Execute, Open, a send of a prepared
// insert) or while a prepared insert is under way, so that one arriving between two sends stops
// the next; it is forgotten when they have ended, so that a late Cancel() never reaches the next
// statement. The mutex guards the state; a backend guards its own cancel target with it too.
#include <atomic>
#include <mutex>

namespace talvex::db {

class CancelState {
 public:
  std::mutex& Mutex() { return mutex_; }
  // The start and the end of a call; the caller holds the mutex.
  void BeginCallLocked() {
    running_ = true;
    if (inserting_ == 0) cancel_ = false;
  }
  void EndCallLocked() {
    running_ = false;
    if (inserting_ == 0) cancel_ = false;
  }
  // A prepared insert from its preparation to its end; a Cancel() before it does not count.
  void BeginInsert() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inserting_++ == 0 && !running_) cancel_ = false;
  }
  void EndInsert() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--inserting_ == 0 && !running_) cancel_ = false;
  }
  // Marks the cancel when a call or an insert is under way and says whether it did; the caller
  // holds the mutex.
  bool RequestLocked() {
    if (!running_ && inserting_ == 0) return false;
    cancel_ = true;
    return true;
  }
  // Read without the mutex too (SQLite's progress handler).
  bool Cancelled() const { return cancel_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  bool running_ = false;
  int inserting_ = 0;
  std::atomic<bool> cancel_{false};
};

}  // namespace talvex::db
