#pragma once
// Saved condition sets (方案): what a query window's condition pages and output-field chooser
// held, under a name the user gives, kept per user and per window in a small JSON file in the
// per-user data folder.
//
// A page's saved state (PageState) is a plain value tagged with the page's kind and the version
// of the page's own layout of it; which controls it names is the page's business. The store
// reads and writes the file; it never interprets a page's state.
//
// The store never loses a file: a file that cannot be read, is damaged, belongs to another
// program or window, or was written by a newer version is reported (Problem()) and left exactly
// as it is; while it is there, every change raises and nothing is written. Changes are written
// through a temporary file that is renamed over the old one.
//
// Each change reads the file, changes it and writes it under an advisory lock on the file
// "<window>.lock" beside it, so that changes made at the same time by other programs, other
// windows or other threads are never lost; a change that does not get the lock within a few
// seconds raises and is not made.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/value.h"

namespace talvex {

// How a date box's range is kept: the dates themselves, or a range that follows today.
enum class DateRangeKind { Fixed, ThisMonth, LastMonth, Last7Days };
inline constexpr DateRangeKind kDateRangeKinds[] = {DateRangeKind::Fixed, DateRangeKind::ThisMonth,
                                                    DateRangeKind::LastMonth,
                                                    DateRangeKind::Last7Days};
// "fixed", "this-month", "last-month", "last-7-days": the names in the file and in scripts.
const char* DateRangeName(DateRangeKind kind);
std::optional<DateRangeKind> DateRangeFromName(std::string_view name);
// "固定日期", "本月", "上月", "最近 7 天": what the user sees.
const char* DateRangeCaption(DateRangeKind kind);
// The first and last day of a range that follows `today`: this month and last month are whole
// calendar months, the last 7 days end with today. Fixed gives today for both.
std::pair<DateTime, DateTime> ResolveDateRange(DateRangeKind kind, DateTime today);

// One date box's pickers (dpkBegin(picker), dpkEnd(picker)).
struct SavedDates {
  int picker = 0;
  std::string begin, end;  // "YYYY-MM-DD" as they were when saved
  DateRangeKind range = DateRangeKind::Fixed;
  // The dates to show: the saved ones, or the range for `today`.
  std::pair<DateTime, DateTime> Resolve(const DateTime& today) const;
  bool operator==(const SavedDates&) const = default;
};

// A chosen document, supplier or material: the key the statement uses and the text the user
// knows it by.
struct ChosenItem {
  std::string key, label;
  bool operator==(const ChosenItem&) const = default;
};

struct PageState {
  std::string page;  // "supplier", "document", "prod", "po", "material"
  int version = 1;
  std::vector<std::pair<std::string, std::string>> texts;  // box name -> typed text
  std::vector<std::pair<std::string, std::string>> picks;  // combo name -> picked item
  std::vector<std::pair<std::string, int>> boxes;          // check box name -> value
  std::vector<SavedDates> dates;
  std::vector<ChosenItem> chosen;
  // The chosen items were every item the page's fields listed (the user listed, then chose them
  // all): loading lists by the fields again and chooses whatever they list then, so that a set
  // of 本月 gives this month's documents. Written only when true; files without it read false.
  bool chosen_all_listed = false;

  // The saved value of a name; nullptr when the state holds none.
  const std::string* Text(std::string_view name) const;
  const std::string* Pick(std::string_view name) const;
  const int* Box(std::string_view name) const;
  const SavedDates* Dates(int picker) const;
  bool operator==(const PageState&) const = default;
};

struct SavedField {
  std::string column, caption;
  bool operator==(const SavedField&) const = default;
};

struct ConditionSet {
  std::string name;
  std::string saved_at;  // "YYYY-MM-DD HH:MM:SS", local time
  std::vector<PageState> pages;
  std::vector<SavedField> fields;  // the chosen output fields, in output order
  bool sort_by_fields = false;     // 按输出字段排序
  // The date choice of the set: the range of its first date box, Fixed when it has none.
  DateRangeKind Dates() const;
  bool operator==(const ConditionSet&) const = default;
};

class ConditionSetStore {
 public:
  static constexpr int kVersion = 1;

  // The store of `user` in `window`: <folder>/condition_sets/<user>/<window>.json, the user's
  // number written so that it can only name a folder below `folder`. Reads the file.
  ConditionSetStore(std::string folder, std::string user, std::string window);

  const std::string& Path() const { return path_; }
  // Reads the file again. A missing file is an empty store.
  void Reload();
  // Why the file cannot be used ("" when it can), in Chinese: a file that is damaged or foreign
  // is named and said to be left as it is; a user number too long to name a folder, or a path
  // that cannot be looked at, is said to be so.
  const std::string& Problem() const { return problem_; }

  const std::vector<ConditionSet>& Sets() const { return sets_; }
  // The set of that name (blanks around it and letter case ignored), nullptr when none.
  const ConditionSet* Find(std::string_view name) const;
  // The conditions of the last query the window ran, when one was kept.
  const std::optional<ConditionSet>& LastUsed() const { return last_used_; }

  // Each change takes the lock, reads the file again (another window or program of the same
  // user may have written it), then writes the whole file. Raises talvex::Error when the file
  // has a problem or cannot be written, and (number kErrFileLocked) when the lock was not had in
  // time; the store and the file are then as they were.
  // Adds the set, or replaces the one of its name.
  void Put(ConditionSet set);
  // Raises when `from` does not exist or another set is called `to`.
  void Rename(std::string_view from, std::string to);
  // Raises when there is no such set.
  void Remove(std::string_view name);
  void PutLastUsed(ConditionSet set);

  // How long a change waits for the lock (kLockWait unless set; for every store of the
  // process).
  static constexpr std::chrono::milliseconds kLockWait{10000};
  static void SetLockWait(std::chrono::milliseconds wait);
  // The lock file of the store's file.
  std::string LockPath() const;

  // The file's text for these sets, and the sets of a file's text (raises talvex::Error with
  // the reason when the text is not a condition-set file of this window).
  std::string Serialize() const;
  void Parse(const std::string& text);

 private:
  void Write();
  void NeedUsableFile() const;
  // Runs `change` under the lock, on the store read again; raises as the changes do.
  template <class F>
  void Locked(F&& change);

  std::string user_, window_, path_;
  std::string problem_;
  std::vector<ConditionSet> sets_;
  std::optional<ConditionSet> last_used_;
};

// A text made safe as one file name: letters, digits, '-' and '_' stay, every other byte
// becomes %XX; an empty text becomes "_".
std::string SafeFileName(std::string_view text);

}  // namespace talvex
