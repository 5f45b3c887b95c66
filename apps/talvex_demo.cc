// talvex-demo: a stand-in host suite for trying the library.
#include <iostream>
#include <string>
#include <vector>

#include "common/error.h"
#include "db_tools.h"
#include "sample_db.h"

namespace {
void Usage() {
  std::cerr << "usage:\n"
               "  talvex-demo sql [--types] (FILE | --odbc CONNECTION) STATEMENT [STATEMENT...]\n"
               "  talvex-demo translate STATEMENT\n"
               "  talvex-demo sampledb [--scale N] [--seed S] [--today YYYY-MM-DD] FILE\n";
}
int RunSampleDb(const std::vector<std::string>& args) {
  talvex::sample::Options o;
  std::string file;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      bool has_value = i + 1 < args.size();
      if (a == "--scale" && has_value) o.scale = std::stoi(args[++i]);
      else if (a == "--seed" && has_value) o.seed = std::stoull(args[++i]);
      else if (a == "--today" && has_value) o.today = args[++i];
      else if (!a.starts_with("--") && file.empty()) file = a;
      else throw std::invalid_argument(a);
    }
  } catch (const std::exception& e) {
    std::cerr << "sampledb: bad argument: " << e.what() << "\n";
    return 2;
  }
  if (file.empty() || o.scale < 1) {
    Usage();
    return 2;
  }
  try {
    talvex::sample::CreateSampleDatabase(file, o);
    std::cout << "created " << file << " (scale " << o.scale << ", seed " << o.seed << ")\n";
    return 0;
  } catch (const talvex::Error& e) {
    std::cerr << "sampledb: " << e.Description() << "\n";
    return 1;
  }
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
  if (cmd == "sampledb") return RunSampleDb(args);
  Usage();
  return 2;
}
