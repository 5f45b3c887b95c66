// The smallest host of Talvex63, built against the installed library: it opens the database it is
// given, sets up clsMain as the factory's suite does and runs the purchase-order window headless
// through a script, exporting its result to a workbook. Exits 0 when everything a host relies on
// held, 1 (naming what failed) if not.
//
//   talvex63-consumer DATABASE
#include <talvex63/talvex63.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::cerr << "FAILED: " << what << "\n";
    ++failures;
  }
}

int CountLines(const std::string& text, const std::string& starting) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, starting.size(), starting) == 0) ++n;
  return n;
}

// The workbooks in `folder`.
int CountWorkbooks(const std::filesystem::path& folder) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".xlsx" && e.file_size() > 0) ++n;
  return n;
}

// The first mapped file of this process whose path holds `part`; empty when none is.
std::string MappedFile(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    size_t slash = line.find('/');
    if (slash != std::string::npos && line.find(part, slash) != std::string::npos)
      return line.substr(slash);
  }
  return "";
}

// Runs `script` against the window of `module`; the error the host gets, or empty text.
std::string Run(talvex::clsMain& host, int module, const std::string& script, std::string* out,
                bool* finished = nullptr, std::vector<std::string>* messages = nullptr) {
  std::ostringstream printed;
  talvex::ScriptedWindows windows(script, printed);
  std::string error;
  try {
    Check(host.ShowQuery(module).empty(), "ShowQuery returns empty text");
  } catch (const talvex::Error& e) {
    error = e.Description();
  }
  if (out) *out = printed.str();
  if (finished) *finished = windows.Finished();
  if (messages) *messages = windows.Messages();
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: talvex63-consumer DATABASE\n";
    return 2;
  }
  // The module table as a host's menu would read it.
  Check(talvex::QueryModules().size() == 24, "24 query modules");
  Check(std::string(talvex::ModuleCaption(talvex::queryPo)) == "采购单查询", "caption of queryPo");
  Check(std::string(talvex::ModuleCaption(3)).empty(), "3 is no module");
  Check(
      talvex::db::MaskPassword("DSN=Factory;UID=sa;PWD=s3cret").find("s3cret") == std::string::npos,
      "MaskPassword hides the password");

  {
    // The library's error type crosses into the host: no connection yet.
    talvex::clsMain host;
    bool raised = false;
    try {
      host.ShowQuery(talvex::queryPo);
    } catch (const talvex::Error& e) {
      raised = e.Number() == 91 && !e.Description().empty();
    }
    Check(raised, "ShowQuery without Connect raises talvex::Error 91");
  }

  talvex::clsMain host;
  host.Connect(talvex::db::OpenSqlite(argv[1]));
  host.UserNo("001");
  host.FirstFieldLength(16);
  host.ProcType(0);

  // No window services in effect: the host hears of it instead of a window that never shows.
  {
    bool raised = false;
    try {
      host.ShowQuery(talvex::queryPo);
    } catch (const talvex::Error&) {
      raised = true;
    }
    Check(raised, "ShowQuery without window services raises talvex::Error");
  }

  // The purchase-order window: every output field, the statement, OK, the result grid, close.
  std::string out;
  bool finished = false;
  std::string error = Run(host, talvex::queryPo,
                          "tab 4\n"
                          "click ctlRules.cmdMove(1)\n"
                          "sql\n"
                          "click cmdOK\n"
                          "dump DBGrid\n"
                          "close\n",
                          &out, &finished);
  Check(error.empty(), "the purchase-order script runs: " + error);
  Check(finished, "the window took every line of the script");
  Check(out.find("v_Po_Sea") != std::string::npos, "the statement reads v_Po_Sea");
  Check(CountLines(out, "Select") == 1, "one statement printed");
  // The grid dump after the statement: a caption row and the sample's purchase-order lines.
  std::string grid = out.substr(std::min(out.size(), out.find('\n', out.find("Select"))));
  Check(CountLines(grid, "") > 2, "the result grid holds rows");
  std::cout << "purchase-order window: " << CountLines(grid, "") << " grid lines\n";

  // The workbook writer is a module of its own beside the installed library, loaded by the first
  // export and not before; the workbook goes to the per-user exports folder.
  Check(MappedFile("libtalvex_xlsx").empty() && MappedFile("libxlsxwriter").empty(),
        "no workbook writer is loaded before the first export");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  std::filesystem::path exports =
      std::filesystem::path(data_home ? data_home : ".") / "talvex63" / "exports";
  int workbooks_before = CountWorkbooks(exports);
  std::vector<std::string> messages;
  // The output fields chosen above are kept in the rule file: the window opens with them. They
  // are taken away again at the end, so that the next host starts as this one did.
  error = Run(host, talvex::queryPo,
              "click cmdOK\n"
              "tab 5\n"
              "click cmdExcel\n"
              "tab 4\n"
              "click ctlRules.cmdMove(3)\n"
              "close\n",
              nullptr, &finished, &messages);
  Check(error.empty() && finished, "the export script runs: " + error);
  for (const std::string& m : messages) Check(false, "message during the export: " + m);
  std::string module = MappedFile("libtalvex_xlsx");
  std::string core = MappedFile("libtalvex63_core");
  Check(!core.empty() && module == std::filesystem::path(core).parent_path().string() +
                                       "/talvex63/libtalvex_xlsx.so",
        "the export loaded the writer module installed beside the library: " + module);
  int workbooks = CountWorkbooks(exports) - workbooks_before;
  Check(workbooks == 1, "the export wrote one workbook in " + exports.string());
  std::cout << "export: " << workbooks << " workbook, writer module " << module << "\n";

  // A report without a window: a set saved in the window, run headless to a CSV file; an
  // unknown set is named in the error.
  error = Run(host, talvex::queryPo, "tab 4\nclick ctlRules.cmdMove(1)\nsets-save 日报\nclose\n",
              nullptr, &finished);
  Check(error.empty() && finished, "the set is saved: " + error);
  talvex::ReportRequest request;
  request.connection = talvex::db::OpenSqlite(argv[1]);
  request.user = "001";
  request.module = talvex::queryPo;
  request.set = "日报";
  request.output = (exports / "日报.csv").string();
  try {
    talvex::ReportOutcome done = talvex::RunReport(request);
    std::ifstream csv(done.path, std::ios::binary);
    std::string head(3, '\0');
    csv.read(&head[0], 3);
    Check(head == "\xEF\xBB\xBF" && done.rows > 0, "the report wrote a CSV with a byte-order mark");
    std::cout << "report: " << done.rows << " rows in " << done.path << "\n";
  } catch (const talvex::Error& e) {
    Check(false, "the report runs: " + e.Description());
  }
  request.set = "周报";
  try {
    talvex::RunReport(request);
    Check(false, "a report of an unknown set raises");
  } catch (const talvex::Error& e) {
    Check(e.Description().find("周报") != std::string::npos, "the unknown set is named");
  }

  // A number that is no module opens nothing: the script is left as it was.
  error = Run(host, 3, "close\n", nullptr, &finished);
  Check(error.empty() && !finished, "ShowQuery(3) shows no window");

  // A script line that fails reaches the host as talvex::Error naming the line.
  error = Run(host, talvex::queryPoAccept, "click cmdNoSuchButton\n", nullptr);
  Check(error.rfind("line 1: ", 0) == 0, "a failing line raises talvex::Error: " + error);

  if (failures) return 1;
  std::cout << "consumer: all checks passed\n";
  return 0;
}
