// talvex-demo: a stand-in host suite for trying the library, with its database tools.
#include <dlfcn.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "db_tools.h"
#include "demo_host.h"
#include "forms/headless_ui.h"
#include "sample_db.h"
#include "util/error.h"
#include "window_host.h"

namespace {

namespace fs = std::filesystem;
using talvex::demo::HostSettings;

// The command words. A first argument outside this list (other than -h, --help or --version) is
// treated as an argument of run; help also checks its topic against this list.
constexpr const char* kSubcommands[] = {"run", "script", "sql", "translate", "sampledb", "help"};

// A wrong command line: the exit code 2, and the file it concerns (if any) for the error line.
struct UsageError : std::runtime_error {
  // file names the file for the error line; the one-argument form leaves it empty, so ErrorLine
  // names no file.
  UsageError(std::string file, const std::string& what)
      : std::runtime_error(what), file(std::move(file)) {}
  explicit UsageError(const std::string& what) : UsageError("", what) {}
  std::string file;
};

// A database file must exist: opening a missing one would create an empty database.
void RequireDatabase(const std::string& path) {
  std::error_code ec;
  // A regular file passes. Passing ec makes a path that cannot be examined count as not found
  // instead of throwing.
  if (fs::is_regular_file(path, ec)) return;
  // The path exists but is a folder or another non-regular entry.
  if (fs::exists(path, ec)) throw UsageError(path, "not a database file");
  throw UsageError(path,
                   "database file not found (talvex-demo sampledb FILE makes a sample database)");
}

// The sample database in the user's data folder, made on purpose at first start.
std::string DefaultDatabase() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // XDG_DATA_HOME counts only when it is set and non-empty. Otherwise the base is
  // HOME/.local/share, or ./.local/share when HOME is unset.
  fs::path dir = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local/share";
  dir /= "talvex63";
  // Without an error code this throws std::filesystem_error on failure, which is no talvex::Error
  // and so reaches main's catch.
  fs::create_directories(dir);
  std::string db = (dir / "sample.db").string();
  // Only a file that does not exist is created, so an existing sample database is reused as it is.
  if (!fs::exists(db)) {
    std::cerr << "creating the sample database " << db << "\n";
    talvex::sample::CreateSampleDatabase(db, {});
  }
  return db;
}

// Qt's default platforms need a display; without one Qt aborts the program.
bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::string p = platform ? platform : "";
  // An unset or empty QT_QPA_PLATFORM accepts either display variable. "xcb…" needs DISPLAY and
  // "wayland…" needs WAYLAND_DISPLAY, while offscreen returns true at once.
  bool wants_x = p.empty() || p.starts_with("xcb");
  bool wants_wayland = p.empty() || p.starts_with("wayland");
  if (!wants_x && !wants_wayland) return true;  // offscreen, vnc, eglfs...: Qt needs no display
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // Counts as set only when the variable is present and non-empty.
    return v && *v;
  };
  return (wants_x && set("DISPLAY")) || (wants_wayland && set("WAYLAND_DISPLAY"));
}

constexpr const char* kNoDisplay =
    "talvex-demo: error: no display to show the launcher on (DISPLAY is not set)\n"
    "Run it under a virtual display:   xvfb-run -a talvex-demo [FILE]\n"
    "or drive the windows by script:   talvex-demo script FILE SCRIPT\n"
    "(talvex-demo script --commands lists the script commands)\n";

// The database options that `run` and `script` share.
void AddDatabaseOptions(CLI::App& cmd, HostSettings& s) {
  // --odbc fills target directly; run and script later treat a non-empty target as ODBC mode
  // before a file path could be put there.
  cmd.add_option("--odbc", s.target, "an ODBC connection string or DSN instead of a file")
      ->type_name("CONNECTION");
  cmd.add_option("--user", s.user, "the user number the windows see")
      ->type_name("NO")
      ->capture_default_str();
  cmd.add_option("--data-folder", s.data_folder,
                 "the folder of the files the library writes (its data/ rule files, the "
                 "preview layout; default: beside the library)")
      ->type_name("DIR");
}

// ok tells whether the file could be opened; callers check it before using the text.
std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path);
  ok = static_cast<bool>(in);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The windows module, loaded on first use; raises talvex::Error when it cannot be loaded.
template <class Fn>
Fn* WindowsEntry(const char* name) {
  // The handle is found once for each instantiation of this template, on its first call.
  static void* module = [] {
    const char* file = "libtalvex_demo_windows.so";
    std::error_code ec;
    // First tries ../lib beside the running program, found through /proc/self/exe; for example,
    // /opt/x/bin/talvex-demo looks for /opt/x/lib/libtalvex_demo_windows.so.
    fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / "../lib" / file;
    void* m = ec ? nullptr : dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    return m ? m : dlopen(file, RTLD_NOW | RTLD_LOCAL);  // else by the program's library path
  }();
  // A failed load leaves module null and dlsym is skipped; in either case dlerror gives the
  // reason, or the entry name is used when there is no reason.
  void* entry = module ? dlsym(module, name) : nullptr;
  if (!entry) {
    const char* why = dlerror();
    throw talvex::Error(talvex::kErrGeneric, "talvex-demo",
                        std::string("cannot load the windows module: ") + (why ? why : name));
  }
  // Fn must match the exported signature; callers supply it with decltype of the declarations in
  // window_host.h.
  return reinterpret_cast<Fn*>(entry);
}

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A first word that is no command (a database file, or an option of the launcher) means `run`;
  // a bare word that is no file is taken for a mistyped command.
  if (!args.empty() && args[0] != "-h" && args[0] != "--help" && args[0] != "--version" &&
      std::find(std::begin(kSubcommands), std::end(kSubcommands), args[0]) ==
          std::end(kSubcommands)) {
    std::error_code ec;
    // A word that does not start with "-", has no dot or slash, and names nothing on disk is
    // reported as an unknown command with exit 2. "scirpt" fails this way, while "demo.db" or
    // "./x" becomes an argument of run.
    if (!args[0].starts_with("-") && args[0].find_first_of("./") == std::string::npos &&
        !fs::exists(args[0], ec)) {
      std::cerr << talvex::demo::ErrorLine(
          "", "unknown command " + args[0] +
                  " (commands: run, script, sql, translate, sampledb, help)");
      return 2;
    }
    // So "talvex-demo my.db --user 002" is parsed as "run my.db --user 002".
    args.insert(args.begin(), "run");
  }

  CLI::App app{"talvex-demo: a stand-in host suite for the Talvex63 query library.", "talvex-demo"};
  // Zero or one subcommand. With none, no branch below matches and control reaches the run path at
  // the end.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "talvex-demo " TALVEX_VERSION " (Talvex63 " TALVEX_VERSION ")",
                       "print the version and exit");

  HostSettings settings;
  std::string file;
  auto* run = app.add_subcommand("run", "open the launcher window (the default command)");
  AddDatabaseOptions(*run, settings);
  run->add_option("FILE", file,
                  "a database file (default: the sample database, made at first start)")
      ->excludes(run->get_option("--odbc"));

  bool qt = false, list_commands = false;
  auto* script = app.add_subcommand("script", "run a script against the windows, headless");
  AddDatabaseOptions(*script, settings);
  script->add_flag("--qt", qt, "show the windows as Qt dialogs (offscreen), so screenshot works");
  script->add_flag("--commands", list_commands, "print the table of script commands and exit");
  script->add_flag("--controls", settings.list_controls,
                   "list each window's controls (name, kind, caption, state) when it opens");
  std::string script_file, script_path;
  // FILE and SCRIPT are positional in this order; with --odbc the single word given lands in FILE
  // and is moved after parsing.
  script->add_option("FILE", script_file, "the database file (left out with --odbc)");
  script->add_option("SCRIPT", script_path, "the script file");

  bool types = false;
  std::string odbc;
  std::vector<std::string> sql_args;
  auto* sql = app.add_subcommand("sql", "run statements and print their rows as TSV");
  sql->add_flag("--types", types, "head each column with name:type:size (ADO type numbers)");
  sql->add_option("--odbc", odbc, "an ODBC connection string or DSN instead of a file")
      ->type_name("CONNECTION");
  // One vector takes both the file and the statements; whether the first word is the file is
  // decided after parsing, from --odbc.
  sql->add_option("FILE STATEMENT", sql_args,
                  "the database file (left out with --odbc) and the statements, in order")
      ->required();

  std::string statement;
  auto* translate =
      app.add_subcommand("translate", "print what the embedded database runs for a statement");
  translate->add_option("STATEMENT", statement, "a T-SQL statement")->required();

  talvex::sample::Options sample;
  std::string sample_file;
  auto* sampledb = app.add_subcommand("sampledb", "create the sample factory database");
  sampledb
      ->add_option("--scale", sample.scale,
                   "1: about 3,000 purchase-order lines; 100: about 300,000")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole text must parse as an int: "3x" and an empty value fail here, and "0"
            // fails the check below.
            if (ec != std::errc() || end != v.data() + v.size()) return "not a whole number: " + v;
            return n < 1 ? "1 or more, not " + v : "";
          },
          "N"))
      ->capture_default_str();
  sampledb->add_option("--seed", sample.seed, "the same scale, seed and day give the same rows")
      ->capture_default_str();
  sampledb->add_option("--today", sample.today, "the day the documents lead up to (default: today)")
      ->type_name("YYYY-MM-DD")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            int y = 0;
            unsigned m = 0, d = 0;
            char tail = 0;
            // The value must be exactly 10 characters with exactly three fields read, since any
            // trailing character fills tail and makes the count 4. The calendar check then rejects
            // a date such as 2025-02-30.
            bool shaped =
                v.size() == 10 && std::sscanf(v.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) == 3;
            if (!shaped || !std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(m),
                                                        std::chrono::day(d))
                                .ok())
              return "not a date YYYY-MM-DD: " + v;
            return "";
          },
          "DATE"));
  sampledb->add_option("FILE", sample_file, "the database file to create (replaced if it exists)")
      ->required()
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            fs::path parent = fs::path(v).parent_path();
            std::error_code ec;
            // Only the parent folder has to exist, because the file itself is created or replaced.
            if (!parent.empty() && !fs::is_directory(parent, ec))
              return "folder not found: " + parent.string();
            if (fs::is_directory(v, ec)) return "a folder, not a file: " + v;
            return "";
          },
          "FILE"));

  app.footer(
      "Without a command (or with `run`) it opens the launcher on the sample database.\n"
      "`talvex-demo COMMAND --help` tells more about a command.");

  std::string help_topic;
  auto* help = app.add_subcommand("help", "print this help, or a command's");
  help->add_option("COMMAND", help_topic, "a command");

  try {
    // A vector handed to CLI::App::parse is read from its back, so the arguments are passed
    // reversed to keep their order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // Exit code 0 marks a --help or --version request, which CLI11 prints itself.
    if (e.get_exit_code() == 0) return app.exit(e, std::cout, std::cerr);  // --help, --version
    std::cerr << talvex::demo::ErrorLine("", std::string(e.what()) + " (--help tells more)");
    return 2;
  }

  // Set only by sampledb and by run with a file; other talvex::Error failures are reported without
  // a file.
  std::string concerned;  // the file that a failure of the work concerns
  try {
    if (!settings.data_folder.empty()) {
      std::error_code ec;
      if (!fs::is_directory(settings.data_folder, ec))
        throw UsageError(settings.data_folder, "data folder not found");
      // Applied before any command runs, so the library uses the folder for whatever it writes.
      talvex::SetLibraryFolderPath(fs::absolute(settings.data_folder, ec).string());
    }
    if (*help) {
      // app.help() would describe the selected command, which is `help` itself.
      if (help_topic.empty()) {
        std::cout << app.get_formatter()->make_help(&app, app.get_name(),
                                                    CLI::AppFormatMode::Normal);
        return 0;
      }
      if (std::find(std::begin(kSubcommands), std::end(kSubcommands), help_topic) ==
          std::end(kSubcommands))
        throw UsageError("no command " + help_topic);
      std::cout << app.get_subcommand(help_topic)->help(app.get_name());
      return 0;
    }

    if (*sql) {
      std::vector<std::string> words = sql_args;
      std::string target = odbc;
      if (odbc.empty()) {
        // Without --odbc the first word is the database file, so "sql a.db 'select 1'" gives
        // target a.db and one statement. The option is required, so front() has an element.
        target = words.front();
        words.erase(words.begin());
        RequireDatabase(target);
      }
      if (words.empty()) throw UsageError("sql: no statement to run");
      return talvex::demo::RunSql(target, !odbc.empty(), types, words, std::cout, std::cerr);
    }
    if (*translate) return talvex::demo::RunTranslate(statement, std::cout, std::cerr);
    if (*sampledb) {
      concerned = sample_file;
      talvex::sample::CreateSampleDatabase(sample_file, sample);
      std::cout << "created " << sample_file << " (scale " << sample.scale << ", seed "
                << sample.seed << ")\n";
      return 0;
    }
    if (*script) {
      if (list_commands) {
        std::cout << talvex::demo::ScriptCommandTable();
        return 0;
      }
      // --odbc was parsed into target, so a non-empty target here means ODBC mode.
      settings.odbc = !settings.target.empty();
      // With --odbc the one word given lands in FILE: it is the script.
      if (settings.odbc && script_path.empty()) std::swap(script_file, script_path);
      // Without ODBC both the file and the script are needed; with ODBC only the script, and no
      // file.
      if (settings.odbc ? !script_file.empty() || script_path.empty() : script_path.empty())
        throw UsageError(settings.odbc ? "script: give the script (and no file) with --odbc"
                                       : "script: give the database file and the script");
      if (!settings.odbc) {
        settings.target = script_file;
        RequireDatabase(settings.target);
      }
      bool ok = false;
      std::string text = ReadFile(script_path, ok);
      if (!ok) throw UsageError(script_path, "cannot read the script");
      settings.script_file = script_path;
      // The Qt view runs inside the loaded module, which is given argc and argv for its
      // QApplication; otherwise the script runs on a HeadlessUi.
      if (qt)
        return WindowsEntry<decltype(talvex_demo_run_script_qt)>("talvex_demo_run_script_qt")(
            &settings, &text, argc, argv);
      talvex::forms::HeadlessUi ui;
      return talvex::demo::RunScript(settings, text, ui);
    }

    // run
    if (!HasDisplay()) {
      // Exits with code 2 and the hints instead of letting Qt abort the program.
      std::cerr << kNoDisplay;
      return 2;
    }
    settings.odbc = !settings.target.empty();
    if (!settings.odbc) {
      // With no FILE the default sample database is used (created if absent); a FILE that was
      // given must already exist.
      if (file.empty())
        file = DefaultDatabase();
      else
        RequireDatabase(file);
      settings.target = file;
      concerned = file;
    }
    // A module that cannot be loaded raises talvex::Error, which is reported below with exit 1.
    return WindowsEntry<decltype(talvex_demo_run_launcher)>("talvex_demo_run_launcher")(&settings,
                                                                                        argc, argv);
  } catch (const UsageError& e) {
    // Command-line mistakes exit with 2, failures of the work itself with 1.
    std::cerr << talvex::demo::ErrorLine(e.file, e.what());
    return 2;
  } catch (const talvex::Error& e) {
    std::cerr << talvex::demo::ErrorLine(concerned, e.Description());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    // Any other std::exception, such as a filesystem error, ends with exit 1 and an error line
    // that names no file.
    std::cerr << talvex::demo::ErrorLine("", e.what());
    return 1;
  }
}
