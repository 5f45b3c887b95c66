#pragma once
// A sample database for tests: built once per test program from the sample schema at scale 1,
// copied to a fresh file for every test that asks, so tests never see each other's changes.
#include <string>
#include <vector>

#include "db/connection.h"

namespace talvex::testing {
// Path of a fresh copy of the scale-1 sample database (seed 1, fixed day 2026-12-01).
std::string FreshSampleDbPath();
db::ConnectionPtr OpenFreshSampleDb();
// n pad characters of document list lines.
std::string ListPads(int n);
// A new empty folder under the system's temporary folder.
std::string NewTempFolder(const std::string& hint);

// What a hostile user of a shared folder may plant where the library reads a file: a pipe, a
// link to /dev/zero, a file beyond the read limit (sparse: it takes no disk).
struct PlantedFile {
  const char* name;
  void (*plant)(const std::string& path);
};
const std::vector<PlantedFile>& PlantedFiles();
}  // namespace talvex::testing
