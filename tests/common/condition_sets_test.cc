// The store of saved condition sets: its file, date ranges that follow today, and files it must
// leave alone.
#include "common/condition_sets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

db::DateTime Day(const char* text) { return *db::DateTime::Parse(text); }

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

// The last used conditions in two steps (the text made, then written elsewhere) give the file
// that PutLastUsed gives, folders made on the way; the store is left as it was meanwhile.
TEST(ConditionSetStore, TheLastUsedTextWrittenLaterIsWhatPutLastUsedWrites) {
  ConditionSetStore direct(talvex::testing::NewTempFolder("sets"), "001", "frmSea_PO");
  ConditionSetStore later(talvex::testing::NewTempFolder("sets"), "001", "frmSea_PO");
  const ConditionSet last = SampleSet("");
  direct.PutLastUsed(last);
  std::string text = later.LastUsedText(last);
  EXPECT_FALSE(later.LastUsed().has_value());
  EXPECT_FALSE(fs::exists(later.Path()));
  ConditionSetStore::WriteText(later.Path(), text);
  EXPECT_EQ(ReadFile(later.Path()), ReadFile(direct.Path()));
  later.Reload();
  ASSERT_TRUE(later.LastUsed().has_value());
  EXPECT_EQ(*later.LastUsed(), last);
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
  std::string before = ReadFile(store.Path());
  EXPECT_THROW(store.Rename("甲", "乙"), Error);  // the name is taken
  EXPECT_THROW(store.Rename("丙", "丁"), Error);  // no such set
  EXPECT_THROW(store.Remove("丙"), Error);
  EXPECT_THROW(store.Put(SampleSet("  ")), Error);  // no name
  EXPECT_EQ(ReadFile(store.Path()), before);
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
    good = ReadFile(s.Path());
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
    EXPECT_THROW(store.LastUsedText(SampleSet("")), Error);
    EXPECT_THROW(store.Remove("甲"), Error);
    EXPECT_EQ(ReadFile(store.Path()), c.text);
    // Nothing else appeared beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(store.Path()).parent_path())) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1);
  }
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
