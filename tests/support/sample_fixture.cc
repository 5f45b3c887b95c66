/*
 * Gives each test program one scratch folder under the system temporary folder, named by process
 * id and removed when the program exits, and hands out numbered subfolders of it. The sample
 * database is built once into that folder on first use; every fresh database is a file copy of
 * that master, so each test pays only for a copy.
 */
#include "support/sample_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "sample_db.h"
#include "util/atomic_file.h"

namespace fs = std::filesystem;

namespace talvex::testing {

namespace {
// The folder of this test program's files, removed when the program ends.
struct Base {
  std::string path;
  Base() {
    auto d = fs::temp_directory_path() / ("talvex_tests_" + std::to_string(::getpid()));
    fs::create_directories(d);
    path = d.string();
  }
  ~Base() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
std::string BaseFolder() {
  // A function-local static: made on the first call, removed by Base's destructor at exit, where
  // the error_code keeps a failed removal from throwing.
  static const Base base;
  return base.path;
}
const std::string& MasterCopy() {
  static const std::string path = [] {
    std::string p = BaseFolder() + "/sample_master.db";
    sample::Options o;
    o.scale = 1;
    o.seed = 1;
    o.today = "2026-12-01";
    sample::CreateSampleDatabase(p, o);
    return p;
  }();
  return path;
}
}  // namespace

std::string ListPads(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xEE\x80\x89";
  return s;
}

std::string NewTempFolder(const std::string& hint) {
  // One counter for all hints, so names never repeat: "db" then "lib" give db1 then lib2.
  static std::atomic<int> n{0};
  auto d = fs::path(BaseFolder()) / (hint + std::to_string(++n));
  fs::create_directories(d);
  return d.string();
}

std::string FreshSampleDbPath() {
  std::string p = NewTempFolder("db") + "/sample.db";
  fs::copy_file(MasterCopy(), p);
  return p;
}

db::ConnectionPtr OpenFreshSampleDb() { return db::OpenSqlite(FreshSampleDbPath()); }

const std::vector<PlantedFile>& PlantedFiles() {
  static const std::vector<PlantedFile> files = {
      {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"a file beyond the read limit",
       [](const std::string& p) {
         std::ofstream(p) << "{";
         // Growing the file leaves a hole, so it is one byte over the limit without using disk.
         fs::resize_file(p, kMaxReadBytes + 1);
       }},
  };
  return files;
}

}  // namespace talvex::testing
