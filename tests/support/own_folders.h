#pragma once
// The folders each test runs with (see own_folders.cc): a home of its own ($HOME, $XDG_DATA_HOME
// under it) and a library folder of its own, set before the test starts.
#include <string>

namespace talvex::testing {
// The running test's own folder: home/ is $HOME, lib/ the library folder it started with.
std::string TestFolder();
// The library folder the running test started with (TestFolder() + "/lib").
std::string TestLibraryFolder();
}  // namespace talvex::testing
