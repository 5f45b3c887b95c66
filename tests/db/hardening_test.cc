// Hostile statements and files: every failure is the library's error (as the server would
// report it), never a wrong number, an escaped exception or a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/settings.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/value.h"
#include "support/sample_fixture.h"
#include "util/atomic_file.h"
#include "util/error.h"
#include "util/text.h"

using namespace talvex;
namespace fs = std::filesystem;

namespace {

// Opens an embedded database at t.db in a folder that NewTempFolder gives for the prefix "harden".
// No table is created, so the statements below touch only the system objects and literals.
db::ConnectionPtr EmptyDb() {
  return db::OpenSqlite(talvex::testing::NewTempFolder("harden") + "/t.db");
}

// The description of the error that `f` raises; "" when it raises none.
std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    // An Error with an empty description becomes "(empty)", so a caller comparing with "" can
    // still tell a raised error from none.
    return e.Description().empty() ? "(empty)" : e.Description();
  }
  // Reached only when f returned normally.
  return "";
}

// Wraps the literal 1 in depth pairs of parentheses, so Nested(3) gives "Select (((1)))". The
// cases below expect depth 50 to give 1 and depths 300 and 20000 to be refused, which puts the
// nesting limit at or above 50 and below 300.
std::string Nested(int depth) {
  return "Select " + std::string(static_cast<size_t>(depth), '(') + "1" +
         std::string(static_cast<size_t>(depth), ')');
}

}  // namespace

// Each case pairs a statement with a fragment that must appear in the error's description. The
// check uses find rather than equality, so only that fragment is fixed.
TEST(HostileStatements, AreRefusedWithTheServersError) {
  struct Case {
    std::string sql, error;
  } cases[] = {
      {"Select Convert(Varchar(99999999999999999999), 'x')", "exceeds the maximum"},
      {"Select Convert(varchar(.5), 'x')", "Incorrect syntax"},
      {"Select Convert(Char(-5), 'x')", "Incorrect syntax"},
      {"Select Convert(Char(9000), 'x')", "exceeds the maximum allowed for any data type (8000)"},
      {"Select Convert(NChar(4001), 'x')", "exceeds the maximum allowed for any data type (4000)"},
      {"Select Convert(Char(0), 'x')", "exceeds the maximum"},
      {"Select t_convert('CHAR', 100000000000, 'x', 0)", "exceeds the maximum"},
      {"Select 9223372036854775807 + 1", "Arithmetic overflow"},
      {"Select -9223372036854775807 + -2", "Arithmetic overflow"},
      {"Select Convert(Int, '1e400')",
       "Conversion failed when converting the varchar value '1e400'"},
      {"Select Convert(Int, 1e30)",
       "Arithmetic overflow error converting expression to data type int"},
      {"Select Convert(SmallInt, 40000)", "data type smallint"},
      {"Select Convert(TinyInt, -1)", "data type tinyint"},
      {"Select Convert(Float, 'inf')", "Conversion failed"},
      {"Select Convert(Int, '0x10')", "Conversion failed"},
      {"Select 'abc' + 1",
       "Conversion failed when converting the varchar value 'abc' to data type int"},
      {"Select 1.5 + 'x'", "to data type float"},
      {"Select Convert(DateTime, '2024-02-31')", "Conversion failed when converting date"},
      {"Select Convert(DateTime, '2023-02-29')", "Conversion failed when converting date"},
      {"Select Convert(DateTime, '2024-04-31 10:00:00')", "Conversion failed when converting date"},
      {"Select Top -1 Name From sysObjects", "Incorrect syntax: near '-"},
      {"Select Top (-1) Name From sysObjects", "may not be negative"},
      {"Select Top x Name From sysObjects", "Incorrect syntax"},
      {Nested(300), "nested too deeply"},
      {Nested(20000), "nested too deeply"},
  };
  // One connection serves every case, so a refusal that spoiled the connection would show up in
  // later cases and in the final Select 1 + 1.
  auto db = EmptyDb();
  for (const auto& c : cases) {
    // The trace is cut to 80 characters because Nested(20000) is a statement of 40008 characters.
    SCOPED_TRACE(c.sql.substr(0, 80));
    std::string e = ErrorText([&] { db->Open(c.sql); });
    // A statement that wrongly succeeds makes e "", and find of a non-empty fragment in "" gives
    // npos, so the expectation fails.
    EXPECT_NE(e.find(c.error), std::string::npos) << e;
  }
  // The connection stays usable after each refusal.
  EXPECT_EQ(db->Open("Select 1 + 1").Get(0).AsInt(), 2);
}

// Each statement sits just inside a limit that the previous test crosses. For example,
// 9223372036854775806 + 1 is exactly INT64_MAX, while the refused case adds 1 to INT64_MAX itself.
TEST(HostileStatements, ValidNeighboursStillGiveTheServersResult) {
  struct Case {
    std::string sql, text;
  } cases[] = {
      {"Select 9223372036854775806 + 1", "9223372036854775807"},
      {"Select '1' + 2", "3"},
      {"Select ' 2.5 ' + 1.5", "4"},
      {"Select 'a' + 'b'", "ab"},
      {"Select Convert(Int, 2147483647.9)", "2147483647"},
      {"Select Convert(Int, '-2147483648')", "-2147483648"},
      {"Select Convert(BigInt, 9223372036854775807)", "9223372036854775807"},
      {"Select Convert(TinyInt, 255)", "255"},
      {"Select Convert(Char(3), 'x') + '|'", "x  |"},
      {"Select Convert(Varchar(8000), 'x')", "x"},
      {"Select Convert(Varchar(max), 'x')", "x"},
      {"Select Convert(Varchar(10), Convert(DateTime, '2024-02-29'), 120)", "2024-02-29"},
      {"Select Top 1 Name From sysObjects Where Name = 'sysobjects' Or 1 = 1", ""},
      {Nested(50), "1"},
  };
  auto db = EmptyDb();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.substr(0, 80));
    std::string text;
    std::string e = ErrorText([&] {
      auto rs = db->Open(c.sql);
      // text stays empty when the result has no rows. Only the first column of the first row is
      // read.
      if (rs.RecordCount() > 0) text = rs.Get(0).AsText();
    });
    EXPECT_EQ(e, "");
    // An empty expected text skips the comparison. The Top 1 case uses it to check only that no
    // error is raised, without fixing which name comes back.
    if (!c.text.empty()) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// FormatPlainNumber writes doubles without an exponent. 1e100 gives 1 and 100 zeros,
// 123456789012345678.0 keeps 15 significant digits and pads with zeros, and 0.1 + 0.2 shows as
// "0.3".
TEST(HostileStatements, LargeDoublesKeepTheirDigits) {
  EXPECT_EQ(db::FormatPlainNumber(1e100), "1" + std::string(100, '0'));
  EXPECT_EQ(db::FormatPlainNumber(-1.5e20), "-15" + std::string(19, '0'));
  EXPECT_EQ(db::FormatPlainNumber(123456789012345678.0), "123456789012346000");
  EXPECT_EQ(db::FormatPlainNumber(999999999999999.0), "999999999999999");
  EXPECT_EQ(db::FormatPlainNumber(0.1 + 0.2), "0.3");
  auto db = EmptyDb();
  EXPECT_EQ(db->Open("Select 1e100").Get(0).AsText(), "1" + std::string(100, '0'));
  // Out-of-range doubles saturate instead of being undefined.
  EXPECT_EQ(db::Value(1e300).AsInt(), INT64_MAX);
  EXPECT_EQ(db::Value(-1e300).AsInt(), INT64_MIN);
}

// A one-row recordset whose A is 'x'. Filters of 101 nested levels are refused while 100 levels
// are accepted further down, which fixes the filter's nesting limit at exactly 100.
TEST(HostileCriteria, NestingAndLengthAreBounded) {
  db::Recordset rs({{"A", db::adVarChar, 10}});
  rs.AddNew();
  rs.Set("A", db::Value(std::string("x")));
  rs.Update();
  struct Case {
    std::string criteria, error;
  } cases[] = {
      {std::string(100000, '(') + "A='x'" + std::string(100000, ')'), "nested too deeply"},
      {std::string(101, '(') + "A='x'" + std::string(101, ')'), "nested too deeply"},
  };
  for (const auto& c : cases)
    EXPECT_NE(ErrorText([&] { rs.SetFilter(c.criteria); }).find(c.error), std::string::npos);
  std::string chain = "A='x'";
  // The chain grows to 5 + 100000 × 10 = 1000005 characters of 100001 comparisons, and it must be
  // refused as too long rather than as too deep.
  for (int i = 0; i < 100000; ++i) chain += " AND A='x'";
  EXPECT_NE(ErrorText([&] { rs.SetFilter(chain); }).find("too long"), std::string::npos);
  // Within the bounds the criteria still work.
  rs.SetFilter(std::string(100, '(') + "A='x'" + std::string(100, ')'));
  // The accepted 100-level filter matches the single row, so the count is 1.
  EXPECT_EQ(rs.RecordCount(), 1);
  // The criteria for Find open 100000 parentheses and close none. Only the raising of some Error
  // is checked, not which one.
  EXPECT_EQ(ErrorText([&] { rs.Find(std::string(100000, '(') + "A='x'"); }).empty(), false);
}

// Each malformed document must make OpenFile raise an Error whose description contains the file's
// path. The documents are empty text, an array, a numeric format, fields as an object, a bare
// number as a field, a huge or quoted type, a numeric name, a negative or huge size, a row that is
// no array, an object cell, and trailing bytes after a valid object.
TEST(HostileFiles, MalformedRecordsetFilesGiveTheLibrarysErrorNamingTheFile) {
  std::string dir = talvex::testing::NewTempFolder("rsfiles");
  const char* docs[] = {
      "",
      "[]",
      "{\"format\":1,\"fields\":[],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":{},\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[1],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":1.7e44}],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":\"200\"}],\"rows\":[]"
      "}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":7,\"type\":200}],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":200,\"size\":-1}],"
      "\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":200,\"size\":1e99}],"
      "\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":200}],\"rows\":[1]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":200}],"
      "\"rows\":[[{\"x\":1}]]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[],\"rows\":[],\"source\":5}x",
  };
  int n = 0;
  for (const char* doc : docs) {
    std::string path = dir + "/f" + std::to_string(n++) + ".Dat";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // OpenFile reads them.
    std::ofstream(path) << doc;
    SCOPED_TRACE(doc);
    std::string e = ErrorText([&] { db::Recordset::OpenFile(path); });
    // If OpenFile returns normally, e is "" and the path is not found, so the case fails.
    EXPECT_NE(e.find(path), std::string::npos) << e;
  }
  // A huge number in an integer field is kept in range.
  std::string path = dir + "/big.Dat";
  std::ofstream(path) << "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":3,"
                         "\"size\":4}],\"rows\":[[1e300]],\"source\":5}";
  auto rs = db::Recordset::OpenFile(path);
  EXPECT_EQ(rs.Get(0).AsInt(), INT64_MAX);
}

// Saving one file must also clear leftovers of another file in the same folder. Only a temporary
// named for a process that no longer runs is removed; one named for a running process, and a name
// not of the .tmp<pid> form, are left.
TEST(HostileFiles, StaleTemporariesOfDeadProcessesAreRemovedAtTheNextSave) {
  std::string dir = talvex::testing::NewTempFolder("stale");
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Reaping the child matters: without waitpid it would stay a zombie whose process id still names
  // a process.
  waitpid(child, nullptr, 0);  // a process that no longer runs
  std::string dead = dir + "/POSearch.Dat.tmp" + std::to_string(child);
  // getppid names the process that started this test, which is still running while the test runs.
  std::string alive = dir + "/POSearch.Dat.tmp" + std::to_string(getppid());
  std::string other = dir + "/notes.tmpfile";
  for (const auto& p : {dead, alive, other}) std::ofstream(p) << "half";
  WriteFileAtomically(dir + "/Prod_Sea.Dat", "whole");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(ReadWholeFile(dir + "/Prod_Sea.Dat"), "whole");
}

namespace {

// Reads the whole file as raw bytes through the standard library, outside the library's own
// reader, so the victim's content is checked independently of the code under test.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// A save creates its temporary file anew under a name nobody can plant ahead: a link planted
// under the old predictable name leaves its target alone, and a planted file or link named like
// the saved file is replaced, never written through. The saved file keeps the permission bits of
// the one it replaces.
TEST(HostileFiles, SavesNeverWriteThroughAPlantedLinkAndKeepTheFilesMode) {
  std::string dir = talvex::testing::NewTempFolder("plant");
  std::string victim = dir + "/victim.txt";
  std::ofstream(victim) << "precious";
  db::Recordset rs({{"A", db::adVarChar, 5}});
  rs.AddNew();
  rs.Set("A", "x");
  rs.Update();
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> save;
  };
  const Case writers[] = {
      {"recordset file", [&](const std::string& p) { rs.Save(p); }},
      {"settings file", [](const std::string& p) { WriteIniValue("S", "K", "v", p); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    std::string path = dir + "/" + w.name + ".Dat";
    // The link sits at the name path.tmp<pid> and points at the victim, so a save that wrote to
    // that fixed name would overwrite "precious".
    fs::create_symlink(victim, path + ".tmp" + std::to_string(::getpid()));
    w.save(path);
    EXPECT_EQ(Slurp(victim), "precious");
    // symlink_status does not follow links, so this checks that the saved path itself is now a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    // Three modes that differ in the group and other bits are tried, so a save that always set one
    // fixed mode would fail at least two of them.
    for (mode_t mode : {0600, 0640, 0604}) {
      ASSERT_EQ(chmod(path.c_str(), mode), 0);
      w.save(path);
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0);
      // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the
      // file-type bits that st_mode also holds.
      EXPECT_EQ(st.st_mode & 07777, mode);
    }
  }
  // A rule or layout file that is a link in a folder others may write is replaced by the file.
  std::string linked = dir + "/linked.Dat";
  fs::create_symlink(victim, linked);
  // The save replaces the link itself. The victim keeps its bytes, and the new file reads back the
  // row.
  rs.Save(linked);
  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(db::Recordset::OpenFile(linked).Get(0).AsText(), "x");
  // No name left in the folder may contain .tmp, this process's id and a dash, the form the test
  // expects of the temporaries its saves create.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp" + std::to_string(::getpid()) + "-"),
              std::string::npos)
        << e.path();
}

// Only regular files are read, up to a size far above any real one: a pipe neither hangs the
// reader nor is a link to /dev/zero read until memory runs out. The error names the file.
TEST(HostileFiles, OnlyRegularFilesOfSensibleSizeAreRead) {
  std::string dir = talvex::testing::NewTempFolder("special");
  int n = 0;
  // Each planted entry from PlantedFiles is put at its own path. Both readers must refuse it with
  // kErrFileRefused and a description that names the path.
  for (const auto& planted : talvex::testing::PlantedFiles()) {
    SCOPED_TRACE(planted.name);
    std::string path = dir + "/f" + std::to_string(n++) + ".Dat";
    planted.plant(path);
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { ReadWholeFile(path); }, [&] { db::Recordset::OpenFile(path); }}) {
      try {
        read();
        // ADD_FAILURE does not stop the loop, so the second reader is still tried after the first
        // wrongly returns.
        ADD_FAILURE() << "read";
      } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kErrFileRefused);
        EXPECT_NE(e.Description().find(path), std::string::npos) << e.Description();
      }
    }
    // A settings file of that kind reads as a missing one and is not written over.
    EXPECT_EQ(ReadIniValue("S", "K", "default", path), "default");
    WriteIniValue("S", "K", "v", path);
    // file_size is evaluated only when symlink_status reports a regular file. The write must not
    // have turned the path into a small regular file holding the setting.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path)) && fs::file_size(path) < 100);
  }
  // A missing file also raises an Error whose description names the path.
  EXPECT_EQ(
      ErrorText([&] { ReadWholeFile(dir + "/none"); }).find(dir + "/none") != std::string::npos,
      true);
}

// A settings file that its user keeps elsewhere through a link stays a link: the file it points
// to gets the value.
TEST(HostileFiles, ALinkedSettingsFileIsWrittenThroughItsLink) {
  std::string dir = talvex::testing::NewTempFolder("inilink");
  fs::create_directories(dir + "/real");
  std::string real = dir + "/real/host.ini";
  std::ofstream(real) << "[Keep]\r\nA=1\r\n";
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  std::string link = dir + "/host.ini";
  // The link target is relative, so it must be resolved against the link's folder, dir, for the
  // write to reach real/host.ini.
  fs::create_symlink("real/host.ini", link);
  WriteIniValue("frmSea_MaterialNO", "ColWidth1", "1500", link);
  EXPECT_TRUE(fs::is_symlink(link));
  // The value is read through the real path to show that it landed in the link's target. The next
  // line reads through the link to show that the existing Keep section with A=1 survived.
  EXPECT_EQ(ReadIniValue("frmSea_MaterialNO", "ColWidth1", "", real), "1500");
  EXPECT_EQ(ReadIniValue("Keep", "A", "", link), "1");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The target keeps its 0600 mode after being rewritten.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}
