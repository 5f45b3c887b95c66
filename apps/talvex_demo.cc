// talvex-demo: a stand-in host suite for trying the library.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "util/error.h"
#include "db/odbc/odbc_connection.h"
#include "db_tools.h"
#include "entry/cls_main.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "launcher.h"
#include "qt/qt_ui.h"
#include "sample_db.h"

namespace {
void Usage() {
  std::cerr << "usage:\n"
               "  talvex-demo [run] [FILE | --odbc CONNECTION] [--user NO]\n"
               "  talvex-demo script [--qt] [--user NO] (FILE | --odbc CONNECTION) SCRIPT\n"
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

// The sample database in the user's data folder, made at first start.
std::string DefaultDatabase() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path dir = xdg && *xdg ? std::filesystem::path(xdg)
                                          : std::filesystem::path(home ? home : ".") / ".local/share";
  dir /= "talvex63";
  std::filesystem::create_directories(dir);
  std::string db = (dir / "sample.db").string();
  if (!std::filesystem::exists(db)) {
    std::cerr << "creating the sample database " << db << "\n";
    talvex::sample::CreateSampleDatabase(db, {});
  }
  return db;
}

struct HostOptions {
  std::string target;
  bool odbc = false;
  std::string user = "001";
  bool qt = false;
  std::vector<std::string> rest;
};

HostOptions ParseHost(const std::vector<std::string>& args) {
  HostOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--odbc" && i + 1 < args.size()) o.odbc = true, o.target = args[++i];
    else if (args[i] == "--user" && i + 1 < args.size()) o.user = args[++i];
    else if (args[i] == "--qt") o.qt = true;
    else o.rest.push_back(args[i]);
  }
  return o;
}

// Sets up clsMain as a host program does.
void SetUpHost(talvex::clsMain& m, talvex::db::ConnectionPtr conn, const std::string& user) {
  m.Connect(std::move(conn));
  m.UserNo(user);
  m.FirstFieldLength(16);
  m.ProcType(0);
  m.ParentName("frmMain");
  const char* home = std::getenv("HOME");
  m.IniFileName((std::filesystem::path(home ? home : ".") / ".talvex63-host.ini").string());
}

int RunLauncher(const std::vector<std::string>& args, int argc, char** argv) {
  HostOptions o = ParseHost(args);
  try {
    if (!o.odbc) o.target = o.rest.empty() ? DefaultDatabase() : o.rest[0];
    QApplication app(argc, argv);
    talvex::qt::QtUi ui;
    talvex::forms::SetDefaultUi(&ui);
    talvex::clsMain host;
    SetUpHost(host, talvex::demo::OpenDatabase(o.target, o.odbc), o.user);
    talvex::demo::Launcher launcher(host, o.odbc ? talvex::db::MaskPassword(o.target) : o.target);
    ui.ShowModal(launcher, nullptr);
    talvex::forms::SetDefaultUi(nullptr);
    return 0;
  } catch (const talvex::Error& e) {
    std::cerr << "error: " << e.Description() << "\n";
    return 1;
  }
}

int RunScript(const std::vector<std::string>& args, int argc, char** argv) {
  HostOptions o = ParseHost(args);
  if ((o.odbc && o.rest.size() != 1) || (!o.odbc && o.rest.size() != 2)) {
    Usage();
    return 2;
  }
  if (!o.odbc) o.target = o.rest[0];
  std::ifstream in(o.rest.back());
  if (!in) {
    std::cerr << "script: cannot read " << o.rest.back() << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::unique_ptr<QApplication> app;
  std::unique_ptr<talvex::forms::Ui> ui;
  if (o.qt) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QApplication>(argc, argv);
    ui = std::make_unique<talvex::qt::QtUi>();
  } else {
    ui = std::make_unique<talvex::forms::HeadlessUi>();
  }
  talvex::forms::SetDefaultUi(ui.get());
  try {
    talvex::clsMain host;
    SetUpHost(host, talvex::demo::OpenDatabase(o.target, o.odbc), o.user);
    talvex::forms::ScriptDriver script(text.str(), *ui, std::cout);
    script.host_command = [&](const std::vector<std::string>& w) {
      if (w[0] == "open" && w.size() == 2) {
        host.ShowQuery(std::stoi(w[1]));
        return true;
      }
      if (w[0] == "user" && w.size() == 2) {
        host.UserNo(w[1]);
        return true;
      }
      return false;
    };
    ui->SetDriver(&script);
    script.Run();
    talvex::forms::SetDefaultUi(nullptr);
    return 0;
  } catch (const talvex::Error& e) {
    std::cerr << "script: " << e.Description() << "\n";
    talvex::forms::SetDefaultUi(nullptr);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string cmd = args.empty() ? "run" : args[0];
  if (cmd == "run" || cmd.starts_with("--") || (!args.empty() && std::filesystem::exists(cmd))) {
    if (cmd == "run") args.erase(args.begin());
    return RunLauncher(args, argc, argv);
  }
  args.erase(args.begin());
  if (cmd == "script") return RunScript(args, argc, argv);
  if (cmd == "sql") return talvex::demo::RunSqlCommand(args);
  if (cmd == "translate") return talvex::demo::RunTranslateCommand(args);
  if (cmd == "sampledb") return RunSampleDb(args);
  Usage();
  return 2;
}
