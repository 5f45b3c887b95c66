// Opening a workbook with the desktop's program: xdg-open, else a spreadsheet program on the
// PATH. The programs here are small scripts in a PATH of their own that write down how they were
// called, so that nothing real is started.
#include "forms/open_document.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "support/sample_fixture.h"

namespace fs = std::filesystem;
using talvex::forms::OpenWithDesktopProgram;

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FakeProgram {
  std::string name;
  std::string body;  // shell lines after the call is written down
};

struct OpenCase {
  std::vector<FakeProgram> programs;
  std::string taken_by;             // "" when none takes the file
  std::vector<std::string> called;  // "name args" of every program called, in order
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits until the detached programs have written down their calls (they run on after the
// call returns only when one is still running).
std::string CallsIn(const std::string& log, size_t lines) {
  for (int i = 0; i < 500; ++i) {
    std::string s = Slurp(log);
    if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= lines) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Slurp(log);
}

class DesktopOpen : public ::testing::TestWithParam<OpenCase> {};

}  // namespace

TEST_P(DesktopOpen, TriesXdgOpenThenSpreadsheetPrograms) {
  const OpenCase& tc = GetParam();
  std::string bin = talvex::testing::NewTempFolder("bin");
  std::string log = bin + "/calls.log";
  for (const auto& p : tc.programs) {
    std::string file = bin + "/" + p.name;
    std::ofstream(file) << "#!/bin/sh\necho \"" << p.name << " $*\" >> " << log << "\n"
                        << p.body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  // Only the fakes are on the PATH: the real programs of these names are never started.
  EnvVar path("PATH", bin.c_str());
  EnvVar display("DISPLAY", ":7");
  EXPECT_EQ(OpenWithDesktopProgram("/tmp/book.xlsx"), tc.taken_by);
  std::string calls;
  for (const auto& c : tc.called) calls += c + "\n";
  EXPECT_EQ(CallsIn(log, tc.called.size()), calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopOpen,
    ::testing::Values(
        // The desktop's opener takes it.
        OpenCase{{{"xdg-open", "exit 0"}, {"localc", "exit 0"}},
                 "xdg-open",
                 {"xdg-open /tmp/book.xlsx"}},
        // xdg-open knows no program for a workbook: the spreadsheet program found next.
        OpenCase{{{"xdg-open", "exit 3"}, {"soffice", "exit 0"}},
                 "soffice",
                 {"xdg-open /tmp/book.xlsx", "soffice --calc /tmp/book.xlsx"}},
        // No xdg-open: LibreOffice's spreadsheet under its own name.
        OpenCase{{{"localc", "exit 0"}}, "localc", {"localc /tmp/book.xlsx"}},
        // Every program fails: none has taken it.
        OpenCase{{{"xdg-open", "exit 4"}, {"gnumeric", "exit 1"}, {"et", "exit 1"}},
                 "",
                 {"xdg-open /tmp/book.xlsx", "gnumeric /tmp/book.xlsx", "et /tmp/book.xlsx"}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) {
      std::string name = info.param.taken_by.empty() ? "none" : info.param.taken_by;
      for (char& c : name)
        if (c == '-') c = '_';
      return "taken_by_" + name;
    });

TEST(DesktopOpenAlone, AProgramStillRunningHasTakenTheFile) {
  std::string bin = talvex::testing::NewTempFolder("bin");
  std::string pid_file = bin + "/pid";
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho $$ > " << pid_file << ".new\n/bin/mv "
                                   << pid_file << ".new " << pid_file << "\nexec /bin/sleep 600\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  EnvVar path("PATH", bin.c_str());
  EnvVar display("DISPLAY", ":7");
  EXPECT_EQ(OpenWithDesktopProgram("/tmp/book.xlsx", 100), "xdg-open");
  // The program runs on, detached; end it (it is ours: its id is the one it wrote).
  std::string pid;
  for (int i = 0; i < 500 && pid.empty(); ++i) {
    pid = Slurp(pid_file);
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM), 0);
}

TEST(DesktopOpenAlone, WithoutADisplayNothingIsStarted) {
  std::string bin = talvex::testing::NewTempFolder("bin");
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n: > " << bin << "/called\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  EnvVar path("PATH", bin.c_str());
  EnvVar display("DISPLAY", nullptr);
  EnvVar wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_EQ(OpenWithDesktopProgram("/tmp/book.xlsx"), "");
  EXPECT_FALSE(fs::exists(bin + "/called"));
}
