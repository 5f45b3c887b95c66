#pragma once
// Reading what a script printed: its lines, and the tab-separated cells of one line.
#include <sstream>
#include <string>
#include <vector>

namespace talvex::testing {

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t at = 0;;) {
    size_t tab = line.find('\t', at);
    cells.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
    if (tab == std::string::npos) return cells;
    at = tab + 1;
  }
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace talvex::testing
