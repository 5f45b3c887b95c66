// Replays every committed fuzz case through the entry point of its harness: each must come back
// normally (the library's own errors are caught there; anything else fails the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/targets.h"

namespace fs = std::filesystem;

namespace {

using Entry = int (*)(const uint8_t*, size_t);

std::vector<fs::path> Cases(const std::string& harness) {
  std::vector<fs::path> out;
  fs::path dir = fs::path(TALVEX_FUZZ_CORPUS) / harness;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

void Replay(const std::string& harness, Entry entry) {
  auto cases = Cases(harness);
  ASSERT_FALSE(cases.empty()) << "no committed cases for " << harness;
  for (const auto& p : cases) {
    SCOPED_TRACE(p.string());
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NO_THROW(entry(bytes.data(), bytes.size()));
  }
}

}  // namespace

TEST(FuzzRegressions, Tsql) { Replay("tsql", talvex::fuzz::RunTsql); }
TEST(FuzzRegressions, Criteria) { Replay("criteria", talvex::fuzz::RunCriteria); }
TEST(FuzzRegressions, Files) { Replay("files", talvex::fuzz::RunFiles); }
