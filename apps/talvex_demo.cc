// talvex-demo: a stand-in host suite for trying the library.
#include <iostream>
#include <string>
#include <vector>

#include "db_tools.h"

namespace {
void Usage() {
  std::cerr << "usage:\n"
               "  talvex-demo sql [--types] FILE STATEMENT [STATEMENT...]\n"
               "  talvex-demo translate STATEMENT\n";
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    Usage();
    return 2;
  }
  std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "sql") return talvex::demo::RunSqlCommand(args);
  if (cmd == "translate") return talvex::demo::RunTranslateCommand(args);
  Usage();
  return 2;
}
