// Every test of every test program starts with folders of its own: the user's home ($HOME and
// $XDG_DATA_HOME, where the per-user data folder and the host's settings file live) and the
// library's folder (rule files, the preview layout, shared sets). So no test reads what another
// test or a real user left in the build's lib/data or the user's folders, and none writes there.
// A test that wants other folders sets them itself; programs it starts inherit $HOME.
//
// Compiled into each test program (an interface source of the test support), so that it is there
// whether or not the program uses anything else of the support.
#include "support/own_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "support/sample_fixture.h"

namespace talvex::testing {

namespace {

std::string& Current() {
  static std::string folder;
  return folder;
}

class OwnFolders : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    std::string folder = NewTempFolder("test");
    std::string data_home = folder + "/home/.local/share";
    std::filesystem::create_directories(data_home);
    std::filesystem::create_directories(folder + "/lib");
    ::setenv("HOME", (folder + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    SetLibraryFolderPath(folder + "/lib");
    Current() = folder;
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new OwnFolders);
  return true;
}();

}  // namespace

std::string TestFolder() {
  (void)kRegistered;
  return Current();
}

std::string TestLibraryFolder() { return TestFolder() + "/lib"; }

}  // namespace talvex::testing
