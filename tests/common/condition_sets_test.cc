// The store of saved condition sets: its file, date ranges that follow today, and files it must
// leave alone.
#include "common/condition_sets.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "support/lock_holder.h"
#include "support/sample_fixture.h"
#include "util/atomic_file.h"
#include "util/error.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {
void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

DateTime Day(const char* text) { return *DateTime::Parse(text); }

ConditionSet SampleSet(const std::string& name) {
  ConditionSet s;
  s.name = name;
  s.saved_at = "2026-12-01 08:30:00";
  s.sort_by_fields = true;
  PageState p;
  p.page = "po";
  p.version = 1;
  p.texts = {{"txtSelfNo", "H'01"}, {"cmbPoType", ""}};
  p.picks = {{"cmbStore", "01\t主仓库"}};
  p.boxes = {{"chkSelect(0)", 1}, {"chkSelect(5)", 0}};
  p.dates = {{0, "2026-11-01", "2026-11-30", DateRangeKind::LastMonth}};
  p.chosen = {{"PO001", "PO001"}, {"PO002", "PO002"}};
  s.pages = {p};
  s.fields = {{"PO_NO", "采购单号"}, {"Quantity", "数量"}};
  return s;
}
}  // namespace

// Two programs change one store at the same time, each many times: every change of both is in
// the file afterwards.
TEST(ConditionSetStore, ChangesOfTwoProgramsAtOnceAreAllKept) {
  enum Role { kSave, kLastUsed, kSaveRenameDelete };
  struct Case {
    const char* what;
    Role second;
  };
  const int n = 50;
  const Case cases[] = {
      {"two save sets", kSave},
      {"one saves sets, one keeps the last used conditions", kLastUsed},
      {"one saves sets, one saves, renames and deletes", kSaveRenameDelete},
  };
  // The work of one program; its exit status is the number of changes that raised.
  auto work = [&](const std::string& folder, const std::string& who, Role role) {
    int failed = 0;
    ConditionSetStore store(folder, "001", "frmSea_PO");
    for (int i = 0; i < n; ++i) {
      try {
        const std::string name = who + std::to_string(i);
        if (role == kLastUsed) {
          store.PutLastUsed(SampleSet(name));
          continue;
        }
        store.Put(SampleSet(name));
        if (role == kSaveRenameDelete) {
          store.Rename(name, name + "改");
          if (i % 2 == 0) store.Remove(name + "改");
        }
      } catch (const std::exception&) {
        ++failed;
      }
    }
    return failed;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = talvex::testing::NewTempFolder("sets");
    std::vector<pid_t> children;
    for (auto [who, role] : {std::pair{"甲", kSave}, std::pair{"乙", c.second}}) {
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) ::_exit(std::min(work(folder, who, role), 100));
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "changes that raised";
    }
    ConditionSetStore store(folder, "001", "frmSea_PO");
    ASSERT_EQ(store.Problem(), "");
    std::set<std::string> names;
    for (const auto& s : store.Sets()) names.insert(s.name);
    std::set<std::string> expected;
    for (int i = 0; i < n; ++i) {
      expected.insert("甲" + std::to_string(i));
      if (c.second == kSave) expected.insert("乙" + std::to_string(i));
      if (c.second == kSaveRenameDelete && i % 2 == 1)
        expected.insert("乙" + std::to_string(i) + "改");
    }
    EXPECT_EQ(names, expected);
    if (c.second == kLastUsed) {
      ASSERT_TRUE(store.LastUsed().has_value());
      EXPECT_EQ(store.LastUsed()->name, "乙" + std::to_string(n - 1));
    }
  }
}

// While another program holds the store's lock past the wait, every change raises, telling the
// user that it was not saved, and the file stays as it was; once the lock is free, changes go in.
TEST(ConditionSetStore, AChangeThatDoesNotGetTheLockInTimeRaisesAndChangesNothing) {
  const std::string folder = talvex::testing::NewTempFolder("sets");
  ConditionSetStore store(folder, "001", "frmSea_PO");
  store.Put(SampleSet("甲"));
  const std::string before = ReadWholeFile(store.Path());
  ConditionSetStore::SetLockWait(std::chrono::milliseconds(50));
  struct Restore {
    ~Restore() { ConditionSetStore::SetLockWait(ConditionSetStore::kLockWait); }
  } restore;
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"save", [&] { store.Put(SampleSet("乙")); }},
      {"rename", [&] { store.Rename("乙", "丙"); }},
      {"delete", [&] { store.Remove("丙"); }},
      {"last used", [&] { store.PutLastUsed(SampleSet("")); }},
  };
  {
    // The other program: a process of its own that holds the lock until told to let go.
    talvex::testing::LockHolder other;
    ASSERT_NO_FATAL_FAILURE(other.Start(store.LockPath()));
    for (const auto& [what, change] : changes) {
      SCOPED_TRACE(what);
      try {
        change();
        ADD_FAILURE() << "made while the store was locked";
      } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrFileLocked);
        EXPECT_NE(e.Description().find("正被另一个程序改动"), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("这次的改动没有保存"), std::string::npos) << e.Description();
      }
      EXPECT_EQ(ReadWholeFile(store.Path()), before);
      ASSERT_EQ(store.Sets().size(), 1u);
      EXPECT_EQ(store.Sets()[0].name, "甲");
      EXPECT_FALSE(store.LastUsed().has_value());
    }
    ASSERT_NO_FATAL_FAILURE(other.Release());
  }
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    EXPECT_NO_THROW(change());
  }
  ConditionSetStore again(folder, "001", "frmSea_PO");
  ASSERT_EQ(again.Sets().size(), 1u);
  EXPECT_EQ(again.Sets()[0].name, "甲");
  EXPECT_TRUE(again.LastUsed().has_value());
}

TEST(ConditionSetStore, SetsLastUsedRenamesAndDeletionsReachTheFileAndComeBack) {
  std::string folder = talvex::testing::NewTempFolder("sets");
  {
    ConditionSetStore store(folder, "001", "frmSea_PO");
    EXPECT_TRUE(store.Problem().empty());
    EXPECT_TRUE(store.Sets().empty());
    EXPECT_FALSE(fs::exists(store.Path()));  // nothing written before the first change
    store.Put(SampleSet("每日采购"));
    store.Put(SampleSet("周报"));
    ConditionSet last = SampleSet("");
    last.sort_by_fields = false;
    store.PutLastUsed(last);
    store.Rename("周报", "每周 采购");
  }
  // Another store object (a window opened later) reads what the first wrote.
  ConditionSetStore again(folder, "001", "frmSea_PO");
  ASSERT_TRUE(again.Problem().empty()) << again.Problem();
  ASSERT_EQ(again.Sets().size(), 2u);
  EXPECT_EQ(again.Sets()[0], SampleSet("每日采购"));
  EXPECT_EQ(again.Sets()[1].name, "每周 采购");
  ASSERT_TRUE(again.LastUsed());
  EXPECT_FALSE(again.LastUsed()->sort_by_fields);
  ASSERT_NE(again.Find(" 每日采购 "), nullptr);
  EXPECT_EQ(again.Find("每日采购")->Dates(), DateRangeKind::LastMonth);
  // Replacing keeps one set of the name; removing takes it away.
  ConditionSet replaced = SampleSet("每日采购");
  replaced.fields.clear();
  again.Put(replaced);
  EXPECT_EQ(again.Sets().size(), 2u);
  EXPECT_TRUE(again.Find("每日采购")->fields.empty());
  again.Remove("每周 采购");
  EXPECT_EQ(ConditionSetStore(folder, "001", "frmSea_PO").Sets().size(), 1u);
  // Other users and other windows have files of their own.
  EXPECT_TRUE(ConditionSetStore(folder, "002", "frmSea_PO").Sets().empty());
  EXPECT_TRUE(ConditionSetStore(folder, "001", "frmSea_PoAccept").Sets().empty());
}

TEST(ConditionSetStore, ChangesThatCannotBeMadeRaiseAndChangeNothing) {
  std::string folder = talvex::testing::NewTempFolder("sets");
  ConditionSetStore store(folder, "001", "frmSea_PO");
  store.Put(SampleSet("甲"));
  store.Put(SampleSet("乙"));
  std::string before = ReadWholeFile(store.Path());
  EXPECT_THROW(store.Rename("甲", "乙"), Error);  // the name is taken
  EXPECT_THROW(store.Rename("丙", "丁"), Error);  // no such set
  EXPECT_THROW(store.Remove("丙"), Error);
  EXPECT_THROW(store.Put(SampleSet("  ")), Error);  // no name
  EXPECT_EQ(ReadWholeFile(store.Path()), before);
  EXPECT_EQ(store.Sets().size(), 2u);
}

TEST(ConditionSetStore, TheUserNumberNamesOnlyAFolderBelowTheDataFolder) {
  struct Case {
    std::string text, name;
  } cases[] = {{"001", "001"},   {"", "_"},           {"../x", "%2E%2E%2Fx"},
               {"a b", "a%20b"}, {"张", "%E5%BC%A0"}, {"a%2F", "a%252F"}};
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.text), c.name) << c.text;
  std::string folder = talvex::testing::NewTempFolder("sets");
  ConditionSetStore store(folder, "../../evil", "frmSea_PO");
  store.Put(SampleSet("x"));
  EXPECT_EQ(fs::path(store.Path()).parent_path(),
            fs::path(folder) / "condition_sets" / "%2E%2E%2F%2E%2E%2Fevil");
  EXPECT_TRUE(fs::exists(store.Path()));
}

TEST(ConditionSetDates, RangesFollowToday) {
  struct Case {
    DateRangeKind kind;
    const char* today;
    const char* first;
    const char* last;
  } cases[] = {
      {DateRangeKind::ThisMonth, "2026-12-13", "2026-12-01", "2026-12-31"},
      {DateRangeKind::ThisMonth, "2028-02-10", "2028-02-01", "2028-02-29"},
      {DateRangeKind::ThisMonth, "2026-02-28", "2026-02-01", "2026-02-28"},
      {DateRangeKind::LastMonth, "2026-12-13", "2026-11-01", "2026-11-30"},
      {DateRangeKind::LastMonth, "2027-01-05", "2026-12-01", "2026-12-31"},
      {DateRangeKind::LastMonth, "2024-03-31", "2024-02-01", "2024-02-29"},
      {DateRangeKind::Last7Days, "2026-12-13", "2026-12-07", "2026-12-13"},
      {DateRangeKind::Last7Days, "2027-01-03", "2026-12-28", "2027-01-03"},
      {DateRangeKind::Last7Days, "2024-03-02", "2024-02-25", "2024-03-02"},
  };
  for (const auto& c : cases) {
    auto [first, last] = ResolveDateRange(c.kind, Day(c.today));
    EXPECT_EQ(first.FormatDate(), c.first) << DateRangeName(c.kind) << " " << c.today;
    EXPECT_EQ(last.FormatDate(), c.last) << DateRangeName(c.kind) << " " << c.today;
  }
  // A fixed range gives back its own dates whatever today is.
  SavedDates fixed{3, "2025-01-02", "2025-02-03", DateRangeKind::Fixed};
  EXPECT_EQ(fixed.Resolve(Day("2026-12-13")).first.FormatDate(), "2025-01-02");
  EXPECT_EQ(fixed.Resolve(Day("2026-12-13")).second.FormatDate(), "2025-02-03");
  for (DateRangeKind k : kDateRangeKinds) EXPECT_EQ(DateRangeFromName(DateRangeName(k)), k);
  EXPECT_FALSE(DateRangeFromName("next-month"));
}

// A file that is not a usable set file is reported with its path and left byte for byte as it
// was, whatever the window tries to write.
TEST(ConditionSetStore, DamagedOrForeignFilesAreReportedAndLeftAlone) {
  std::string good;
  {
    ConditionSetStore s(talvex::testing::NewTempFolder("sets"), "001", "frmSea_PO");
    s.Put(SampleSet("甲"));
    good = ReadWholeFile(s.Path());
  }
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    size_t p = t.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    return p == std::string::npos ? t : t.replace(p, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "parse"},
      {"not JSON", "\x89PNG\r\n", "parse"},
      {"another program's JSON", R"({"rows": []})", "不是本程序的方案文件"},
      {"a newer version", replace("\"version\": 1", "\"version\": 7"), "版本 7"},
      {"another window", replace("frmSea_PO", "frmSea_PoBack"), "另一个窗口"},
      {"a value of the wrong kind", replace("\"sort_by_fields\": true", "\"sort_by_fields\": 3"),
       "type"},
      {"an unknown date range", replace("last-month", "next-year"), "日期范围"},
      {"an empty file", "", "parse"},
      // Numbers that name no version or int are told as they are, never wrapped into others.
      {"a version beyond any number",
       replace("\"version\": 1", "\"version\": 1000000000000000000000000000000"),
       "文件版本 1e+30 不是有效的版本号"},
      {"a fractional version", replace("\"version\": 1", "\"version\": 2.5"),
       "文件版本 2.5 不是有效的版本号"},
      {"a version of text", replace("\"version\": 1", "\"version\": \"1\""),
       "文件版本 \"1\" 不是有效的版本号"},
      {"version 0", replace("\"version\": 1", "\"version\": 0"), "文件版本 0 不是有效的版本号"},
      {"a page version beyond any number",
       replace("\"page\": \"po\",\n     \"version\": 1",
               "\"page\": \"po\",\n     \"version\": 99999999999"),
       "数值 99999999999 不是有效的整数"},
      {"a picker beyond any number", replace("\"picker\": 0", "\"picker\": -1e40"),
       "数值 -1e+40 不是有效的整数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = talvex::testing::NewTempFolder("sets");
    ConditionSetStore probe(folder, "001", "frmSea_PO");
    WriteFile(probe.Path(), c.text);
    ConditionSetStore store(folder, "001", "frmSea_PO");
    EXPECT_NE(store.Problem().find(store.Path()), std::string::npos) << store.Problem();
    EXPECT_NE(store.Problem().find(c.reason), std::string::npos) << store.Problem();
    EXPECT_EQ(store.Problem().find("2147483648"), std::string::npos) << store.Problem();
    EXPECT_TRUE(store.Sets().empty());
    EXPECT_THROW(store.Put(SampleSet("乙")), Error);
    EXPECT_THROW(store.PutLastUsed(SampleSet("")), Error);
    EXPECT_THROW(store.Remove("甲"), Error);
    EXPECT_EQ(ReadWholeFile(store.Path()), c.text);
    // Nothing else appeared beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(store.Path()).parent_path())) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1);
  }
}

// Whether a page chose every document it listed is kept in the file only where it did, so a
// file written before it was kept still loads (as choosing particular documents), and a page
// without it stays as such files held it.
TEST(ConditionSetStore, ChoosingEveryListedDocumentIsKeptAndOlderFilesStillLoad) {
  const std::string older = R"json({
 "format": "talvex63 condition sets",
 "version": 1,
 "user": "001",
 "window": "frmSea_PO",
 "sets": [
  {
   "name": "上月采购",
   "saved_at": "2026-11-02 09:00:00",
   "sort_by_fields": false,
   "fields": [{"column": "PO_NO", "caption": "采购单号"}],
   "pages": [
    {"page": "po", "version": 1, "texts": [], "picks": [], "boxes": [["chkSelect(0)", 1]],
     "dates": [{"picker": 0, "begin": "2026-10-01", "end": "2026-10-31", "range": "last-month"}],
     "chosen": [["PO001", "PO001"]]}
   ]
}
 ]
 }
)json";
  std::string folder = talvex::testing::NewTempFolder("sets");
  std::string path = ConditionSetStore(folder, "001", "frmSea_PO").Path();
  WriteFile(path, older);
  ConditionSetStore store(folder, "001", "frmSea_PO");
  ASSERT_EQ(store.Problem(), "");
  ASSERT_EQ(store.Sets().size(), 1u);
  const PageState& page = store.Sets()[0].pages.at(0);
  EXPECT_FALSE(page.chosen_all_listed);
  EXPECT_EQ(page.chosen, (std::vector<ChosenItem>{{"PO001", "PO001"}}));
  EXPECT_EQ(store.Sets()[0].Dates(), DateRangeKind::LastMonth);

  ConditionSet all = SampleSet("本月全部");
  all.pages[0].version = 2;
  all.pages[0].chosen_all_listed = true;
  store.Put(all);
  std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.find("chosen_all_listed"), text.rfind("chosen_all_listed")) << text;
  EXPECT_NE(text.find("\"chosen_all_listed\": true"), std::string::npos) << text;
  ConditionSetStore again(folder, "001", "frmSea_PO");
  ASSERT_EQ(again.Sets().size(), 2u);
  EXPECT_EQ(again.Sets()[0], store.Sets()[0]);  // the older set as it was
  EXPECT_EQ(again.Sets()[1], all);

  // Of the wrong kind, it makes the file unusable as any other value does.
  size_t at = text.find("\"chosen_all_listed\": true");
  WriteFile(path, text.replace(at, 25, "\"chosen_all_listed\": \"ja\""));
  ConditionSetStore wrong(folder, "001", "frmSea_PO");
  EXPECT_NE(wrong.Problem().find("type"), std::string::npos) << wrong.Problem();
}

// What the user is told when the store cannot be used for a reason other than its file's
// content: the reason itself, in Chinese and at a message's length, never a file to move away
// that does not exist, nor the library's English.
TEST(ConditionSetStore, AStoreThatCannotBeReachedSaysWhy) {
  struct Case {
    const char* what;
    std::string user;
    // Puts something in the way below the data folder.
    void (*block)(const std::string& folder);
    const char* told;
  } cases[] = {
      {"a user number too long for a folder name", std::string(300, '9'), nullptr,
       "用户编号“9999999999999999999999…”太长（写成文件夹名称有 300 个字节，最多 255 个）"},
      {"a long user number of Chinese characters", Repeat("张", 90), nullptr,
       "太长（写成文件夹名称有 810 个字节"},
      {"the user's folder is a file", "001",
       [](const std::string& folder) { WriteFile(folder + "/condition_sets/001", "x"); },
       "/condition_sets/001 是一个文件，不是文件夹。方案没有保存。"},
      {"the sets folder is a file", "001",
       [](const std::string& folder) { WriteFile(folder + "/condition_sets", "x"); },
       "/condition_sets 是一个文件，不是文件夹。方案没有保存。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = talvex::testing::NewTempFolder("sets");
    if (c.block) c.block(folder);
    ConditionSetStore store(folder, c.user, "frmSea_PO");
    std::string told;
    try {
      store.Put(SampleSet("甲"));
    } catch (const Error& e) {
      told = e.Description();
    }
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(told.find("移走"), std::string::npos) << told;
    EXPECT_EQ(told.find("filesystem"), std::string::npos) << told;
    EXPECT_LT(told.size(), 400u) << told;
    // The last used conditions are not kept either, and nothing was written.
    EXPECT_THROW(store.PutLastUsed(SampleSet("")), Error);
    EXPECT_FALSE(fs::exists(store.Path()));
  }
}
