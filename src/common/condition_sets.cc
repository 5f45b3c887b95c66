/*
 * Keeps a user's named condition sets for one query window in a JSON file, and resolves the date
 * ranges those sets hold. The constructor builds the file's path and reads it; Parse accepts a
 * file only when its format, version, window and user all match, and otherwise Reload records the
 * reason in problem_ and leaves the file alone. Every change goes through Locked, which re-reads
 * the file, refuses while problem_ is set, takes the lock file and re-reads again. It then hands
 * off to Change, which applies the edit to the in-memory sets and writes the whole file, restoring
 * the previous sets if anything raises.
 */
#include "common/condition_sets.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>
#include <type_traits>

#include "util/atomic_file.h"
#include "util/error.h"
#include "util/file_error.h"
#include "util/text.h"

namespace talvex {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
// Parse requires exactly this text under "format"; any other value makes the file foreign. Every
// error this file raises carries kErrSets, except the lock timeout, which carries kErrFileLocked.
constexpr const char* kFormat = "talvex63 condition sets";
constexpr int kErrSets = 3002;

// `month` must be 1..12. February gains a day in leap years: 2024 and 2000 give 29, while 1900
// gives 28.
int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days[month - 1] + (month == 2 && leap);
}

// Steps back one day at a time across month and year ends, and sets the time to midnight. For
// example, 2024-03-02 moved back 6 days gives 2024-02-25, because February 2024 has 29 days.
DateTime DaysBefore(DateTime d, int n) {
  d.hour = d.minute = d.second = 0;
  for (; n > 0; --n) {
    if (--d.day == 0) {
      if (--d.month == 0) d.month = 12, --d.year;
      d.day = DaysIn(d.year, d.month);
    }
  }
  return d;
}

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }

// A text of the user's or the file's for a message: its beginning when it is long.
std::string Shown(std::string_view s) { return OneLineExcerpt(s, 24); }

// The longest name a folder or file may have on the file systems the store lives on.
constexpr size_t kMaxFileNameBytes = 255;

// Set names are matched ignoring surrounding blanks and letter case, so " Weekly " and "weekly"
// name the same set.
bool SameName(std::string_view a, std::string_view b) {
  return EqualsNoCase(TrimBlanks(a), TrimBlanks(b));
}

// ------------------------------------------------------------------ JSON
template <class V>
Json Pairs(const std::vector<std::pair<std::string, V>>& pairs) {
  // Each pair is written as a two-element array. Order and duplicate names are kept exactly as
  // they are in the vector.
  Json a = Json::array();
  for (const auto& [k, v] : pairs) a.push_back(Json::array({k, v}));
  return a;
}

Json ToJson(const PageState& p) {
  Json dates = Json::array();
  for (const auto& d : p.dates)
    dates.push_back({{"picker", d.picker},
                     {"begin", d.begin},
                     {"end", d.end},
                     {"range", DateRangeName(d.range)}});
  Json chosen = Json::array();
  for (const auto& c : p.chosen) chosen.push_back(Json::array({c.key, c.label}));
  Json page = {{"page", p.page},          {"version", p.version},    {"texts", Pairs(p.texts)},
               {"picks", Pairs(p.picks)}, {"boxes", Pairs(p.boxes)}, {"dates", dates},
               {"chosen", chosen}};
  // Written only when true; PageOf treats a missing key as false.
  if (p.chosen_all_listed) page["chosen_all_listed"] = true;
  return page;
}

Json ToJson(const ConditionSet& s) {
  Json fields = Json::array();
  for (const auto& f : s.fields) fields.push_back({{"column", f.column}, {"caption", f.caption}});
  Json pages = Json::array();
  for (const auto& p : s.pages) pages.push_back(ToJson(p));
  return {{"name", s.name},
          {"saved_at", s.saved_at},
          {"sort_by_fields", s.sort_by_fields},
          {"fields", fields},
          {"pages", pages}};
}

// Reading is strict: a value of the wrong kind makes the whole file unusable (nlohmann raises
// type_error), so a foreign file is never half read.
const Json& Member(const Json& o, const char* key) {
  // Throws for an entry that is not an object or that lacks the key, and the message names the
  // missing key.
  if (!o.is_object()) throw Error(kErrSets, "condition sets", "一个条目不是对象");
  auto it = o.find(key);
  if (it == o.end()) throw Error(kErrSets, "condition sets", std::string("缺少 ") + key);
  return *it;
}

// A whole number of int's range; anything else makes the file unusable rather than wrapping
// into another number.
int IntOf(const Json& j) {
  // Rejects floats and integers outside 32-bit range, so 2.5 or 3000000000 make the file unusable
  // instead of being truncated.
  if (!j.is_number_integer() || j < INT32_MIN || j > INT32_MAX)
    throw Error(kErrSets, "condition sets", "数值 " + Shown(j.dump()) + " 不是有效的整数");
  return j.get<int>();
}

template <class V>
V ValueOf(const Json& j) {
  // Integers go through IntOf for the range check. Other types use nlohmann's get, which raises
  // type_error on a mismatched kind.
  if constexpr (std::is_same_v<V, int>)
    return IntOf(j);
  else
    return j.get<V>();
}

template <class V>
std::vector<std::pair<std::string, V>> PairsOf(const Json& a) {
  std::vector<std::pair<std::string, V>> out;
  // Every element must itself be an array of exactly two items; an element that is not an array
  // raises from get_ref.
  for (const auto& e : a.get_ref<const Json::array_t&>()) {
    const auto& pair = e.get_ref<const Json::array_t&>();
    if (pair.size() != 2) throw Error(kErrSets, "condition sets", "一个名称-值对不成对");
    out.emplace_back(pair[0].get<std::string>(), ValueOf<V>(pair[1]));
  }
  return out;
}

// Every member is required, except chosen_all_listed.
PageState PageOf(const Json& o) {
  PageState p;
  p.page = Member(o, "page").get<std::string>();
  p.version = IntOf(Member(o, "version"));
  p.texts = PairsOf<std::string>(Member(o, "texts"));
  p.picks = PairsOf<std::string>(Member(o, "picks"));
  p.boxes = PairsOf<int>(Member(o, "boxes"));
  for (const auto& d : Member(o, "dates").get_ref<const Json::array_t&>()) {
    SavedDates s;
    s.picker = IntOf(Member(d, "picker"));
    s.begin = Member(d, "begin").get<std::string>();
    s.end = Member(d, "end").get<std::string>();
    // Range names are matched without regard to case; an unknown name makes the whole file
    // unusable.
    auto range = DateRangeFromName(Member(d, "range").get<std::string>());
    if (!range) throw Error(kErrSets, "condition sets", "未知的日期范围");
    s.range = *range;
    p.dates.push_back(std::move(s));
  }
  for (const auto& [key, label] : PairsOf<std::string>(Member(o, "chosen")))
    p.chosen.push_back({key, label});
  // Added later: older files do not have it.
  if (auto it = o.find("chosen_all_listed"); it != o.end()) p.chosen_all_listed = it->get<bool>();
  return p;
}

ConditionSet SetOf(const Json& o) {
  ConditionSet s;
  s.name = Member(o, "name").get<std::string>();
  s.saved_at = Member(o, "saved_at").get<std::string>();
  s.sort_by_fields = Member(o, "sort_by_fields").get<bool>();
  for (const auto& f : Member(o, "fields").get_ref<const Json::array_t&>())
    s.fields.push_back(
        {Member(f, "column").get<std::string>(), Member(f, "caption").get<std::string>()});
  for (const auto& p : Member(o, "pages").get_ref<const Json::array_t&>())
    s.pages.push_back(PageOf(p));
  return s;
}
}  // namespace

// ------------------------------------------------------------------ dates
const char* DateRangeName(DateRangeKind kind) {
  // The default branch covers Fixed.
  switch (kind) {
    case DateRangeKind::ThisMonth:
      return "this-month";
    case DateRangeKind::LastMonth:
      return "last-month";
    case DateRangeKind::Last7Days:
      return "last-7-days";
    default:
      return "fixed";
  }
}

// The lookup ignores case, so "This-Month" is accepted; an unknown name gives nullopt.
std::optional<DateRangeKind> DateRangeFromName(std::string_view name) {
  for (DateRangeKind k : kDateRangeKinds)
    if (EqualsNoCase(name, DateRangeName(k))) return k;
  return std::nullopt;
}

const char* DateRangeCaption(DateRangeKind kind) {
  switch (kind) {
    case DateRangeKind::ThisMonth:
      return "本月";
    case DateRangeKind::LastMonth:
      return "上月";
    case DateRangeKind::Last7Days:
      return "最近 7 天";
    default:
      return "固定日期";
  }
}

// With today 2024-03-15: ThisMonth gives 03-01..03-31, LastMonth gives 02-01..02-29, and Last7Days
// gives 03-09..03-15, which is six days back plus today. In January, LastMonth gives December of
// the previous year.
std::pair<DateTime, DateTime> ResolveDateRange(DateRangeKind kind, DateTime today) {
  today.hour = today.minute = today.second = 0;
  DateTime first = today, last = today;
  switch (kind) {
    case DateRangeKind::ThisMonth:
      first.day = 1;
      last.day = DaysIn(today.year, today.month);
      break;
    case DateRangeKind::LastMonth:
      if (--first.month == 0) first.month = 12, --first.year;
      first.day = 1;
      last = first;
      last.day = DaysIn(first.year, first.month);
      break;
    case DateRangeKind::Last7Days:
      first = DaysBefore(today, 6);
      break;
    case DateRangeKind::Fixed:
      break;
  }
  return {first, last};
}

std::pair<DateTime, DateTime> SavedDates::Resolve(const DateTime& today) const {
  if (range != DateRangeKind::Fixed) return ResolveDateRange(range, today);
  // A saved date that does not parse falls back to today, and begin and end are checked
  // separately.
  auto b = DateTime::Parse(begin), e = DateTime::Parse(end);
  return {b ? *b : today, e ? *e : today};
}

// ------------------------------------------------------------------ values
const std::string* PageState::Text(std::string_view name) const {
  // Searches linearly, ignoring case, and returns the first match. The pointer refers into the
  // vector, so it is only valid while the state is left unchanged.
  for (const auto& [k, v] : texts)
    if (EqualsNoCase(k, name)) return &v;
  return nullptr;
}
const std::string* PageState::Pick(std::string_view name) const {
  for (const auto& [k, v] : picks)
    if (EqualsNoCase(k, name)) return &v;
  return nullptr;
}
const int* PageState::Box(std::string_view name) const {
  for (const auto& [k, v] : boxes)
    if (EqualsNoCase(k, name)) return &v;
  return nullptr;
}
// Pickers are matched by exact number.
const SavedDates* PageState::Dates(int picker) const {
  for (const auto& d : dates)
    if (d.picker == picker) return &d;
  return nullptr;
}

DateRangeKind ConditionSet::Dates() const {
  // The first page that has any dates decides the result; pages without dates are skipped.
  for (const auto& p : pages)
    if (!p.dates.empty()) return p.dates.front().range;
  return DateRangeKind::Fixed;
}

// Each byte outside [0-9A-Za-z_-] becomes a % followed by two uppercase hex digits. "a b" becomes
// "a%20b", and "." becomes "%2E", so a name can never be "." or "..". A three-byte UTF-8 character
// grows to nine bytes.
std::string SafeFileName(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
        c == '_')
      out += static_cast<char>(c);
    else
      out += std::string("%") + hex[c >> 4] + hex[c & 15];
  }
  return out.empty() ? "_" : out;
}

// ------------------------------------------------------------------ the store
ConditionSetStore::ConditionSetStore(std::string folder, std::string user, std::string window)
    : user_(Trimmed(user)), window_(std::move(window)) {
  // user_ is trimmed before use, but the window name is taken as given. Both are escaped, so each
  // one is a single path component.
  path_ = (fs::path(folder) / "condition_sets" / SafeFileName(user_) /
           (SafeFileName(window_) + ".json"))
              .string();
  // Reading the file here means Problem() and Sets() are meaningful as soon as the store is
  // constructed.
  Reload();
}

void ConditionSetStore::Reload() {
  // Everything is reset first, so a failed read leaves an empty store rather than the sets from a
  // previous read.
  problem_.clear();
  sets_.clear();
  last_used_.reset();
  // A user number too long to name a folder: there is no file to speak of.
  std::string folder = SafeFileName(user_);
  // Escaping triples every byte that is not a letter, digit, '-' or '_'. For example, 86 such
  // bytes give 258 bytes, which is over the limit.
  if (folder.size() > kMaxFileNameBytes) {
    problem_ = "用户编号“" + Shown(user_) + "”太长（写成文件夹名称有 " +
               std::to_string(folder.size()) + " 个字节，最多 " +
               std::to_string(kMaxFileNameBytes) + " 个），不能用作方案文件夹的名称，" +
               "所以不能保存或载入方案。";
    return;
  }
  std::error_code ec;
  // Uses the error_code overload, so a path that cannot be examined becomes problem_ instead of an
  // exception.
  bool exists = fs::exists(path_, ec);
  if (ec) {
    problem_ = "无法读取方案文件 " + path_ + "：" + DescribeFileError(ec.value()) + "。";
    return;
  }
  // A missing file is an empty store with no problem recorded.
  if (!exists) return;
  try {
    Parse(ReadWholeFile(path_));
  } catch (const std::exception& e) {
    // talvex errors supply their own description, while nlohmann parse and type errors supply
    // what().
    const auto* own = dynamic_cast<const Error*>(&e);
    problem_ = "方案文件 " + path_ + " 无法使用（" +
               (own ? own->Description() : std::string(e.what())) +
               "），已原样保留，没有改动。要重新保存方案，请先把它移走或改名。";
    sets_.clear();
    last_used_.reset();
  }
}

std::string ConditionSetStore::Serialize() const {
  Json sets = Json::array();
  for (const auto& s : sets_) sets.push_back(ToJson(s));
  Json doc = {{"format", kFormat},
              {"version", kVersion},
              {"user", user_},
              {"window", window_},
              {"sets", sets}};
  if (last_used_) doc["last_used"] = ToJson(*last_used_);
  // The file is written with an indent of one space and ends with a newline.
  return doc.dump(1) + "\n";
}

void ConditionSetStore::Parse(const std::string& text) {
  // Identity checks come before the sets are read. Sets are built into locals and assigned only
  // after all of them parse, so a throw leaves the members untouched.
  Json doc = Json::parse(text);  // raises parse_error on a damaged file
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat)
    throw Error(kErrSets, "condition sets", "不是本程序的方案文件");
  const Json& version = Member(doc, "version");
  // A version is a whole number; 1e30 or 2.5 names none (it must not wrap into a small one).
  std::string known = "本程序只认识到版本 " + std::to_string(kVersion);
  // An unsigned value above INT64_MAX is rejected before get<int64_t> could wrap it. Of the
  // remaining values, 2 raises as written by a newer program, and 0 raises as invalid.
  if (!version.is_number_integer() ||
      (version.is_number_unsigned() && version.get<uint64_t>() > uint64_t{INT64_MAX}))
    throw Error(kErrSets, "condition sets",
                "文件版本 " + Shown(version.dump()) + " 不是有效的版本号，" + known);
  int64_t v = version.get<int64_t>();
  if (v > kVersion)
    throw Error(kErrSets, "condition sets",
                "文件版本 " + std::to_string(v) + "，由较新的程序写成，" + known);
  if (v < 1)
    throw Error(kErrSets, "condition sets",
                "文件版本 " + std::to_string(v) + " 不是有效的版本号，" + known);
  // The window name is compared loosely with SameName, but the user must match exactly, because
  // user_ is already trimmed.
  if (!SameName(Member(doc, "window").get<std::string>(), window_))
    throw Error(kErrSets, "condition sets", "是另一个窗口的方案文件");
  if (Member(doc, "user").get<std::string>() != user_)
    throw Error(kErrSets, "condition sets", "是另一个用户的方案文件");
  std::vector<ConditionSet> sets;
  for (const auto& s : Member(doc, "sets").get_ref<const Json::array_t&>())
    sets.push_back(SetOf(s));
  std::optional<ConditionSet> last;
  // last_used is optional; when it is absent, last_used_ ends up empty.
  if (doc.contains("last_used")) last = SetOf(doc["last_used"]);
  sets_ = std::move(sets);
  last_used_ = std::move(last);
}

const ConditionSet* ConditionSetStore::Find(std::string_view name) const {
  for (const auto& s : sets_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

void ConditionSetStore::NeedUsableFile() const {
  // problem_ is raised as the error text itself, so the caller sees the same Chinese message that
  // Problem() returns.
  if (!problem_.empty()) throw Error(kErrSets, "condition sets", problem_);
}

// The whole file is rewritten through WriteFileAtomically on every change.
void ConditionSetStore::Write() { WriteFileAtomically(path_, Serialize()); }

namespace {
// Shared by every store in the process. It is atomic because SetLockWait may change it while other
// threads read it in Locked.
std::atomic<std::chrono::milliseconds::rep> lock_wait_ms{ConditionSetStore::kLockWait.count()};

// Makes the store's folder; raises, in Chinese, saying which part of the way is in the way (a file
// where a folder must be).
void MakeStoreFolder(const fs::path& folder) {
  std::error_code ec;
  // If creation fails, the loop walks up through the parents until it reaches an empty path or the
  // root (where parent_path equals itself). It looks for an existing non-directory to name as the
  // cause; if none is found, the system's reason is kept.
  fs::create_directories(folder, ec);
  if (!ec) return;
  std::string reason = DescribeFileError(ec.value());
  for (fs::path p = folder; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    std::error_code e;
    auto st = fs::status(p, e);
    if (!e && fs::exists(st) && !fs::is_directory(st)) {
      reason = p.string() + " 是一个文件，不是文件夹";
      break;
    }
  }
  throw Error(kErrSets, "condition sets",
              "无法建立方案文件夹 " + folder.string() + "：" + reason + "。方案没有保存。");
}
}  // namespace

void ConditionSetStore::SetLockWait(std::chrono::milliseconds wait) { lock_wait_ms = wait.count(); }

std::string ConditionSetStore::LockPath() const {
  return fs::path(path_).replace_extension(".lock").string();
}

template <class F>
void ConditionSetStore::Locked(F&& change) {
  // A file with a problem raises before anything is made beside it.
  Reload();
  // Checking before the folder or lock file is made means nothing is created beside an unusable
  // file.
  NeedUsableFile();
  MakeStoreFolder(fs::path(path_).parent_path());
  std::optional<FileLock> lock;
  std::chrono::milliseconds wait(lock_wait_ms.load());
  try {
    lock.emplace(LockPath(), wait);
  } catch (const Error& e) {
    // Lock errors other than a timeout propagate unchanged. The wait is shown rounded up to whole
    // seconds: 10000 ms shows as 10, and 1500 ms as 2.
    if (e.Number() != kErrFileLocked) throw;
    throw Error(kErrFileLocked, "condition sets",
                "方案文件 " + path_ + " 正被另一个程序改动，等了 " +
                    std::to_string((wait.count() + 999) / 1000) +
                    " 秒仍没有轮到，这次的改动没有保存。请稍后再试。");
  }
  // Re-reading under the lock picks up any writes made while this store waited, so the change
  // applies to the newest file.
  Reload();
  NeedUsableFile();
  // The lock is held while `change` runs and is released when `lock` is destroyed, whether
  // `change` returns or throws.
  change();
}

namespace {
// Runs a change on a copy of the store's values: when writing fails, they stay as they were.
template <class Sets, class Last, class F>
void Change(Sets& sets, Last& last, F&& change, const std::function<void()>& write) {
  // Copies both values whole. If the edit or the write raises, both are restored before
  // rethrowing, so memory matches the file on disk.
  Sets old_sets = sets;
  Last old_last = last;
  try {
    change();
    write();
  } catch (...) {
    sets = std::move(old_sets);
    last = std::move(old_last);
    throw;
  }
}
}  // namespace

void ConditionSetStore::Put(ConditionSet set) {
  // The name is trimmed before locking. The empty check happens inside Locked, so a file problem
  // is reported ahead of a missing name.
  set.name = Trimmed(set.name);
  Locked([&] {
    if (set.name.empty()) throw Error(kErrSets, "condition sets", "方案没有名称。");
    Change(
        sets_, last_used_,
        [&] {
          // A set with the same name is replaced in place and takes the new set's spelling;
          // otherwise the new set is appended at the end.
          for (auto& s : sets_)
            if (SameName(s.name, set.name)) {
              s = std::move(set);
              return;
            }
          sets_.push_back(std::move(set));
        },
        [this] { Write(); });
  });
}

void ConditionSetStore::Rename(std::string_view from, std::string to) {
  to = Trimmed(to);
  Locked([&] {
    if (to.empty()) throw Error(kErrSets, "condition sets", "方案没有名称。");
    ConditionSet* found = nullptr;
    // The loop does not break, so among equal names the last match is the one renamed.
    for (auto& s : sets_)
      if (SameName(s.name, from)) found = &s;
    if (!found) throw Error(kErrSets, "condition sets", "没有名为“" + Trimmed(from) + "”的方案。");
    const ConditionSet* other = Find(to);
    // A rename that only changes case, such as "abc" to "ABC", passes, because Find returns the
    // same set.
    if (other && other != found)
      throw Error(kErrSets, "condition sets", "已经有名为“" + to + "”的方案。");
    Change(
        sets_, last_used_, [&] { found->name = to; }, [this] { Write(); });
  });
}

void ConditionSetStore::Remove(std::string_view name) {
  Locked([&] {
    auto it = std::find_if(sets_.begin(), sets_.end(),
                           [&](const ConditionSet& s) { return SameName(s.name, name); });
    if (it == sets_.end())
      throw Error(kErrSets, "condition sets", "没有名为“" + Trimmed(name) + "”的方案。");
    // The position is recorded, and the erase itself runs inside Change so that a failed write
    // restores the set.
    size_t at = static_cast<size_t>(it - sets_.begin());
    Change(
        sets_, last_used_, [&] { sets_.erase(sets_.begin() + at); }, [this] { Write(); });
  });
}

void ConditionSetStore::PutLastUsed(ConditionSet set) {
  Locked([&] {
    // Replaces any earlier last-used set, with no check on its name.
    Change(
        sets_, last_used_, [&] { last_used_ = std::move(set); }, [this] { Write(); });
  });
}

}  // namespace talvex
