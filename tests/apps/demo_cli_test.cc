// talvex-demo as a user meets it: the program itself, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/own_folders.h"
#include "support/sample_fixture.h"
#include "util/atomic_file.h"

namespace fs = std::filesystem;

namespace {

using talvex::ReadWholeFile;

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs talvex-demo with `args` under `env` (words for env(1): "-u", "DISPLAY", "NAME=value").
// The windows of `run` and `script` keep their files in the test's own library folder, and the
// program inherits the test's own home.
Result Demo(std::vector<std::string> args,
            const std::vector<std::string>& env = {"QT_QPA_PLATFORM=offscreen"}) {
  static const fs::path dir = talvex::testing::NewTempFolder("demo_cli");
  if (!args.empty() && (args[0] == "script" || args[0] == "run"))
    args.insert(args.begin() + 1, {"--data-folder", talvex::testing::TestLibraryFolder()});
  std::string cmd = "env";
  for (const auto& e : env) cmd += " " + Quote(e);
  cmd += " " + Quote(TALVEX_DEMO_PATH);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " </dev/null >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
  int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadWholeFile(dir / "out");
  r.err = ReadWholeFile(dir / "err");
  return r;
}

// The environment of a run whose home is `folder` (its data folder folder/data), offscreen.
std::vector<std::string> OwnHome(const std::string& folder) {
  return {"QT_QPA_PLATFORM=offscreen", "HOME=" + folder, "XDG_DATA_HOME=" + folder + "/data"};
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every failure is one line "talvex-demo: error: ..." that names the file it concerns once.
void ExpectErrorLine(const std::string& err, const std::string& file = "") {
  EXPECT_EQ(err.rfind("talvex-demo: error: ", 0), 0u) << err;
  EXPECT_EQ(Count(err, "\n"), 1u) << err;
  EXPECT_EQ(Count(err, "error"), 1u) << err;
  if (!file.empty()) {
    EXPECT_EQ(Count(err, file), 1u) << err;
  }
}

}  // namespace

TEST(DemoCommandLine, HelpGoesToStandardOutputAndSucceeds) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--help"}, "sampledb"},       {{"-h"}, "translate"},
      {{"help"}, "script"},           {{"help", "sql"}, "--types"},
      {{"sql", "--help"}, "--types"}, {{"sampledb", "-h"}, "--scale"},
      {{"script", "--help"}, "--qt"}, {{"run", "--help"}, "--user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    Result r = Demo(c.args);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(Has(r.out, c.says)) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(DemoCommandLine, BadArgumentsAreRefusedWithoutSideEffects) {
  const std::string folder = talvex::testing::NewTempFolder("demo_cli_bad");
  const std::string db = talvex::testing::FreshSampleDbPath();
  const std::string missing = folder + "/missing.db";
  struct Case {
    std::vector<std::string> args;
    std::string says;
    std::string file;  // the file the error line names once
  };
  const std::string not_found = ": database file not found";
  const Case cases[] = {
      {{"--bogus"}, "--bogus", ""},
      {{"run", "--user"}, "--user", ""},
      {{"sql", "--bogus", db, "Select 1"}, "--bogus", ""},
      {{missing}, missing + not_found, missing},
      {{"run", missing}, missing + not_found, missing},
      {{"sql", missing, "Select 1"}, missing + not_found, missing},
      {{"script", missing, folder + "/s.txt"}, missing + not_found, missing},
      {{"script", db, folder + "/none.txt"},
       folder + "/none.txt: cannot read the script",
       folder + "/none.txt"},
      {{"script", db}, "give the database file and the script", ""},
      {{"sqll", "Select 1"}, "unknown command sqll", ""},
      {{"sql", db}, "no statement", ""},
      {{"translate"}, "STATEMENT", ""},
      {{"sampledb", "--scale", "abc", folder + "/a.db"}, "--scale", ""},
      {{"sampledb", "--scale", "0", folder + "/a.db"}, "--scale", ""},
      {{"sampledb", "--seed", "x", folder + "/a.db"}, "--seed", ""},
      {{"sampledb", "--today", "2024-02-31", folder + "/a.db"},
       "not a date YYYY-MM-DD: 2024-02-31",
       ""},
      {{"sampledb", folder + "/no/such/a.db"}, "folder not found: " + folder + "/no/such", ""},
      {{"help", "nothing"}, "no command nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Result r = Demo(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    ExpectErrorLine(r.err, c.file);
    EXPECT_FALSE(Has(r.err, "stoi")) << r.err;
    EXPECT_FALSE(Has(r.err, ".new")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Nothing was created on the way.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(DemoCommandLine, WithoutADisplayTheLauncherSaysHowToRun) {
  const std::string db = talvex::testing::FreshSampleDbPath();
  for (const auto& platform : {std::string(), std::string("QT_QPA_PLATFORM=xcb")}) {
    std::vector<std::string> env = {"-u", "DISPLAY",        "-u", "WAYLAND_DISPLAY",
                                    "-u", "QT_QPA_PLATFORM"};
    if (!platform.empty()) env.push_back(platform);
    Result r = Demo({db}, env);
    EXPECT_EQ(r.code, 2) << platform;
    EXPECT_TRUE(Has(r.err, "xvfb-run")) << r.err;
    EXPECT_TRUE(Has(r.err, "talvex-demo script")) << r.err;
  }
}

TEST(DemoCommandLine, ToolsRunAndScriptsFailOnTheirLine) {
  const std::string db = talvex::testing::FreshSampleDbPath();
  Result sql = Demo({"sql", db, "Select UserNo From m_User Where UserNo = '002'"});
  EXPECT_EQ(sql.code, 0) << sql.err;
  EXPECT_EQ(sql.out, "UserNo\n002\n");

  const std::string folder = talvex::testing::NewTempFolder("demo_cli_script");
  struct Case {
    std::string script;
    int code;
    std::string out, err;
  };
  const Case cases[] = {
      {"print 开始\nopen 12\ncaption\nclose\n", 0, "开始\n采购单查询\n", ""},
      {"print 开始\nopen abc\n", 1, "开始\n", "line 2: open: abc is not a whole number\n"},
      {"open 99\nprint no\n", 1, "", "line 1: open: 99 is not a query module\n"},
      {"open 12\ntab 42\n", 1, "", "line 2: tab: SSTab1 has no 42"},
  };
  const std::string script = folder + "/s.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream(script) << c.script;
    Result r = Demo({"script", db, script});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.rfind(c.err.empty() ? "" : "talvex-demo: error: " + script + ": " + c.err, 0),
              0u)
        << r.err;
    if (c.code) ExpectErrorLine(r.err, script);
  }
}

// A line that acts on a disabled or hidden control fails, and so does a failing line in a window
// opened from another (the result's preview, whose opener shows errors as messages): the script
// stops there with exit code 1 and the line, headless and with the Qt view alike.
TEST(DemoCommandLine, ScriptsFailOnLinesAPersonCouldNotDo) {
  const std::string db = talvex::testing::FreshSampleDbPath();
  const std::string folder = talvex::testing::NewTempFolder("demo_cli_reach");
  const std::string query = "open 12\ntab 4\nclick ctlRules.cmdMove(1)\nclick cmdOK\n";
  struct Case {
    std::string script;
    std::string out, err;
  };
  const Case cases[] = {
      {"open 12\nclick cmdExcel\nprint no\n", "",
       "line 2: click: cmdExcel is disabled and hidden (on tab 5 of SSTab1, tab 0 is shown)\n"},
      {"open 12\ntab 5\nclick cmdExcel\nprint no\n", "", "line 3: click: cmdExcel is disabled\n"},
      {"open 12\ntab 5\nbutton Toolbar1 0\nprint no\n", "",
       "line 3: button: Toolbar1 is disabled\n"},
      {query + "tab 5\nbutton Toolbar1 0\ncaption\nclick noSuch\nclose\nprint no\n", "查询结果\n",
       "line 8: no control noSuch on frmSearchPreView\n"},
      {query + "tab 5\nbutton Toolbar1 0\nexpect 没有\nclose\nclose\nprint no\n", "",
       "line 7: expected a message with \"没有\", saw none\n"},
  };
  const std::string script = folder + "/s.txt";
  for (const auto& c : cases) {
    for (const std::string& view : {"", "--qt"}) {
      SCOPED_TRACE(view + " " + c.script);
      std::ofstream(script) << c.script;
      fs::remove_all(talvex::testing::TestLibraryFolder() + "/data");  // no fields chosen yet
      std::vector<std::string> args = {"script", db, script};
      if (!view.empty()) args.insert(args.begin() + 1, view);
      Result r = Demo(args);
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, c.out);
      // The error line ends the output (Qt may say something of its own before it).
      const std::string line = "talvex-demo: error: " + script + ": " + c.err;
      EXPECT_TRUE(r.err.ends_with("\n" + line) || r.err == line) << r.err;
    }
  }
}

// A failure of the work (a statement the database refuses) is the same one line, naming the
// database file once.
TEST(DemoCommandLine, FailuresOfTheWorkNameTheDatabaseOnce) {
  const std::string db = talvex::testing::FreshSampleDbPath();
  Result sql = Demo({"sql", db, "Select * From NoSuchTable"});
  EXPECT_EQ(sql.code, 1);
  EXPECT_EQ(sql.out, "");
  EXPECT_TRUE(Has(sql.err, "NoSuchTable")) << sql.err;
  ExpectErrorLine(sql.err, db);
}

TEST(DemoCommandLine, VersionGoesToStandardOutput) {
  Result r = Demo({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "talvex-demo " TALVEX_VERSION " (Talvex63 " TALVEX_VERSION ")\n");
  EXPECT_EQ(r.err, "");
}

// --controls lists each window's controls when it opens, before the script drives it.
TEST(DemoCommandLine, ControlsListTheOpenWindowsControls) {
  const std::string db = talvex::testing::FreshSampleDbPath();
  const std::string folder = talvex::testing::NewTempFolder("demo_cli_controls");
  std::ofstream(folder + "/s.txt") << "open 12\nprint driven\n";
  Result r = Demo({"script", "--controls", db, folder + "/s.txt"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("# frmSea_PO\t采购单查询\n# name\tkind\tcaption\tstate\n", 0), 0u)
      << r.out.substr(0, 300);
  EXPECT_TRUE(Has(r.out, "\nSSTab1\tsstab\t")) << r.out;
  EXPECT_TRUE(Has(r.out, "\ncmdOK\tcommandbutton\t")) << r.out;
  // The list comes before the script's own lines.
  EXPECT_LT(r.out.find("cmdOK"), r.out.find("driven\n"));
  // The command gives the same list at any point of the script.
  std::ofstream(folder + "/c.txt") << "open 12\ncontrols\n";
  Result same = Demo({"script", db, folder + "/c.txt"});
  ASSERT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, r.out.substr(0, r.out.find("driven\n")));
}

// A saved condition set is the user's own file: a set saved by one run of the program is there
// for the next, in the per-user data folder.
TEST(DemoCommandLine, ASavedSetSurvivesTheProgram) {
  const std::string folder = talvex::testing::NewTempFolder("demo_cli_sets");
  const std::string db = talvex::testing::FreshSampleDbPath();
  const std::vector<std::string> env = OwnHome(folder);
  std::ofstream(folder + "/save.txt")
      << "open 12\ntab 4\nselect ctlRules.lstSrc 0 1\n"
         "click ctlRules.cmdMove(0)\ntab 3\nclick cmdSelect(2)\nselect List2(0) 1 3\n"
         "click cmdMoves(0)\nsets-save 每日 this-month\nprint ==\ndump List2(1)\nsql\n"
         "tab 4\nclick ctlRules.cmdMove(3)\nclose\n";
  Result saved = Demo({"script", db, folder + "/save.txt"}, env);
  ASSERT_EQ(saved.code, 0) << saved.err;
  EXPECT_TRUE(fs::exists(folder + "/data/talvex63/condition_sets/001/frmSea_PO.json"));
  // The output fields chosen went to the rule files of the data folder given, nowhere else.
  EXPECT_FALSE(fs::is_empty(talvex::testing::TestLibraryFolder() + "/data"));
  EXPECT_TRUE(Has(saved.out, "X.Po_No In")) << saved.out;
  std::ofstream(folder + "/load.txt")
      << "open 12\nsets\nsets-load 每日\nprint ==\ndump List2(1)\nsql\nclose\n";
  Result loaded = Demo({"script", db, folder + "/load.txt"}, env);
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  EXPECT_EQ(loaded.out.substr(0, loaded.out.find("==")), "每日\tthis-month\n");
  // The same documents and the same statement; which lines are selected is no condition.
  auto shown = [](std::string out) {
    out = out.substr(out.find("=="));
    for (size_t p; (p = out.find("\n*")) != std::string::npos;) out.erase(p + 1, 1);
    return out;
  };
  EXPECT_EQ(shown(loaded.out), shown(saved.out));
}

// The README's table of script commands is the one the program prints.
TEST(DemoCommandLine, ReadmeHoldsTheScriptCommandTable) {
  Result r = Demo({"script", "--commands"});
  ASSERT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "| `open N` |"));
  EXPECT_TRUE(Has(r.out, "| `tab [NAME] INDEX` |"));
  EXPECT_TRUE(Has(ReadWholeFile(TALVEX_README_PATH), r.out))
      << "refresh the README's table with: talvex-demo script --commands\n"
      << r.out;
}

// The database tools start without Qt; only a window loads it (from the windows module, over the
// same shared core).
TEST(DemoCommandLine, OnlyWindowsLoadQt) {
  const std::string db = talvex::testing::FreshSampleDbPath();
  const std::string folder = talvex::testing::NewTempFolder("demo_cli_qt");
  std::ofstream(folder + "/s.txt") << "open 12\ncaption\nclose\n";
  std::ofstream(folder + "/shot.txt") << "open 12\nscreenshot " << folder << "/po.png\nclose\n";
  struct Case {
    std::vector<std::string> args;
    bool loads_qt;
  };
  const Case cases[] = {
      {{"sql", db, "Select 1"}, false},
      {{"translate", "Select Top 1 IsNull(a,1) From t"}, false},
      {{"script", db, folder + "/s.txt"}, false},
      {{"script", "--qt", db, folder + "/shot.txt"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // The dynamic loader lists every library it loads.
    Result r = Demo(c.args, {"QT_QPA_PLATFORM=offscreen", "LD_DEBUG=files"});
    EXPECT_EQ(r.code, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    EXPECT_EQ(Has(r.err, "libQt6Widgets"), c.loads_qt);
    EXPECT_EQ(Has(r.err, "libtalvex_demo_windows"), c.loads_qt);
    EXPECT_TRUE(Has(r.err, "libtalvex63_core"));  // the core is the shared one
  }
  EXPECT_TRUE(fs::exists(folder + "/po.png"));
}

// scripts/demo on a machine without a display says so at once: it neither sets up nor builds
// (stand-ins for the tools it would run record any call).
TEST(DemoScript, WithoutADisplayItSaysSoBeforeBuilding) {
  const fs::path tools = talvex::testing::NewTempFolder("demo_script_tools");
  const fs::path called = tools / "called";
  for (const char* tool : {"cmake", "apt-get", "sudo", "dpkg-query", "make", "c++"}) {
    std::ofstream(tools / tool) << "#!/bin/sh\necho " << tool << " >>" << called.string() << "\n";
    fs::permissions(tools / tool, fs::perms::owner_all);
  }
  for (const std::string& platform : {std::string(), std::string("QT_QPA_PLATFORM=xcb")}) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + platform +
                      " PATH=" + tools.string() + ":/usr/bin:/bin " + TALVEX_SCRIPTS_DIR +
                      "/demo >/dev/null 2>" + (tools / "err").string();
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << platform;
    std::string err = ReadWholeFile(tools / "err");
    EXPECT_EQ(err.rfind("scripts/demo: error: no display", 0), 0u) << err;
    EXPECT_TRUE(Has(err, "xvfb-run -a scripts/demo")) << err;
    EXPECT_FALSE(fs::exists(called)) << ReadWholeFile(called);
  }
}

// ------------------------------------------------------------------ report
namespace {
// A folder of its own for the user's sets and the library's files, with the set 日报 of 采购单查询
// saved in it (output fields and documents chosen).
struct ReportHome {
  std::string folder = talvex::testing::NewTempFolder("demo_cli_report");
  std::string db = talvex::testing::FreshSampleDbPath();
  std::vector<std::string> env = OwnHome(folder);
  ReportHome() {
    fs::create_directories(folder + "/out");
    std::ofstream(folder + "/save.txt")
        << "open 12\ntab 4\nselect ctlRules.lstSrc 0 1 2 3 4 5\n"
           "click ctlRules.cmdMove(0)\ntab 3\nclick cmdSelect(2)\n"
           "select List2(0) 0 1 2 3 4 5 6 7 8 9 10 11\nclick cmdMoves(0)\n"
           "sets-save 日报 this-month\ndump List2(1)\nclose\n";
    Result saved = Demo({"script", db, folder + "/save.txt"}, env);
    EXPECT_EQ(saved.code, 0) << saved.err;
    chosen = saved.out;
  }
  std::vector<std::string> Args(std::vector<std::string> more) const {
    more.insert(more.begin(), "report");
    more.push_back(db);
    return more;
  }
  std::string chosen;  // the documents of the set, a line each
};

int PdfPages(const std::string& pdf) {
  std::string out = pdf + ".info";
  std::string cmd = "pdfinfo '" + pdf + "' > '" + out + "'";
  if (std::system(cmd.c_str()) != 0) return -1;
  std::string info = ReadWholeFile(out);
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}
}  // namespace

// Each failure of a report is one line naming what is wrong; no file is left behind.
TEST(DemoReport, FailuresAreOneLineThatNamesTheCause) {
  ReportHome home;
  const std::string out = home.folder + "/out/日报.xlsx";
  // The list's first line is its header; the documents follow, their number first.
  std::string gone = home.chosen.substr(home.chosen.find('\n') + 1);
  gone = gone.substr(gone.find_first_not_of('*'));
  gone = gone.substr(0, gone.find_first_of(" \t\n"));
  ASSERT_FALSE(gone.empty());
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  const std::vector<Case> cases = {
      {home.Args({"--module", "99", "--set", "日报", "--out", out}), 1, "没有模块 99"},
      {home.Args({"--module", "91", "--set", "日报", "--out", out}), 1, "物料分类号查询”没有方案"},
      {home.Args({"--module", "12", "--user", "999", "--set", "日报", "--out", out}), 1,
       "没有用户 999"},
      {home.Args({"--module", "12", "--set", "周报", "--out", out}), 1,
       "用户 001 在“采购单查询”中没有方案“周报”"},
      {home.Args({"--module", "12", "--set", "日报", "--out", home.folder + "/no/x.xlsx"}), 1,
       "输出文件夹不存在：" + home.folder + "/no"},
      {home.Args({"--module", "12", "--set", "日报", "--out", home.folder + "/out/x.txt"}), 2,
       "the output must be .xlsx, .pdf or .csv"},
      {home.Args({"--module", "x", "--set", "日报", "--out", out}), 2, "--module"},
      {home.Args({"--module", "12", "--out", out}), 2, "--set"},
      {{"report", "--module", "12", "--set", "日报", "--out", out},
       2,
       "give the database file (or --odbc)"},
      {{"report", "--module", "12", "--set", "日报", "--out", out, home.folder + "/none.db"},
       2,
       "database file not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Result r = Demo(c.args, home.env);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    ExpectErrorLine(r.err);
    EXPECT_EQ(r.out, "");
  }
  // A set whose documents are gone is named with what is gone, and not run.
  Result sql = Demo({"sql", home.db, "Delete From POList Where PO_NO='" + gone + "'",
                     "Delete From PO Where PO_NO='" + gone + "'"});
  ASSERT_EQ(sql.code, 0) << sql.err;
  Result r = Demo(home.Args({"--module", "12", "--set", "日报", "--out", out}), home.env);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.err, "方案“日报”中以下内容已不存在")) << r.err;
  EXPECT_TRUE(Has(r.err, gone)) << r.err;
  ExpectErrorLine(r.err);
  EXPECT_TRUE(fs::is_empty(home.folder + "/out"));
}

// The report's PDF is what 打印 prints in the window for the same set: as many pages. It loads
// the Qt library for the painting, and needs no display.
TEST(DemoReport, ThePdfHasThePagesThatPrintingTheWindowGives) {
  if (std::system("command -v pdfinfo >/dev/null") != 0) GTEST_SKIP() << "pdfinfo is missing";
  ReportHome home;
  const std::string report = home.folder + "/out/日报.pdf";
  const std::string printed = home.folder + "/printed.pdf";
  std::ofstream(home.folder + "/print.txt")
      << "open 12\nsets-load 日报\nclick cmdOK\nprint-pdf DBGrid " << printed << "\nclose\n";
  Result window = Demo({"script", "--qt", home.db, home.folder + "/print.txt"}, home.env);
  ASSERT_EQ(window.code, 0) << window.err;
  std::vector<std::string> env = home.env;
  env.insert(env.begin(), {"-u", "DISPLAY", "-u", "QT_QPA_PLATFORM"});
  env.erase(std::find(env.begin(), env.end(), "QT_QPA_PLATFORM=offscreen"));
  Result r = Demo(home.Args({"--module", "12", "--set", "日报", "--out", report, "--totals"}), env);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "wrote " + report + " (")) << r.out;
  EXPECT_FALSE(Has(r.err, "error")) << r.err;
  int pages = PdfPages(report);
  EXPECT_GT(pages, 1);
  EXPECT_EQ(pages, PdfPages(printed));
}
