// RunReport: a saved set run in a window that is never shown, its result written by the window's
// own export or print.
#include "talvex63/report.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "common/settings.h"
#include "entry/host_context.h"
#include "forms/form.h"
#include "forms/headless_ui.h"
#include "forms/pdf_printer.h"
#include "host/modules.h"
#include "query/frame/saved_sets.h"
#include "util/file_error.h"
#include "util/text.h"

namespace talvex {

namespace {

namespace fs = std::filesystem;

enum class Format { Xlsx, Pdf, Csv };

[[noreturn]] void Fail(const std::string& text) { throw Error(kErrGeneric, "RunReport", text); }

// The extension is matched in any letter case, so "Out.PDF" prints a PDF; any other extension
// fails before anything runs.
Format FormatOf(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  if (EqualsNoCase(ext, ".xlsx")) return Format::Xlsx;
  if (EqualsNoCase(ext, ".pdf")) return Format::Pdf;
  if (EqualsNoCase(ext, ".csv")) return Format::Csv;
  Fail("不支持的输出文件：" + path + "（只能是 .xlsx、.pdf 或 .csv）");
}

// The window services of a report: no one to ask (questions take their default button), and the
// pages printed by the painter the Qt library installed.
class ReportUi : public forms::HeadlessUi {
 public:
  // Prints only when a file name is waiting for the next print; taking the name here marks it
  // consumed for RunReport. A missing printer or a failed write leaves its reason in problem.
  bool Print(const forms::PrintJob& job) override {
    std::string file = TakePrintFile();
    if (file.empty()) return false;
    forms::PdfPrinter printer = forms::InstalledPdfPrinter();
    if (!printer) {
      problem = "不能输出 PDF：本程序没有载入 Qt 打印支持（libtalvex63）。";
      return false;
    }
    if (!printer(job, file)) {
      problem = "不能写入文件：" + file;
      return false;
    }
    return true;
  }
  // Why the last step failed, from what the window said: "" when it said nothing.
  std::string Said(size_t since) const {
    // Scans back from the newest message to the count given, skipping questions, so only what the
    // window said after that point counts.
    const auto& all = Messages();
    for (size_t i = all.size(); i > since; --i)
      if (all[i - 1].icon != forms::MsgIcon::Question) return all[i - 1].text;
    return "";
  }
  std::string problem;
};

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// A button that is missing or of another type fails the report, naming the window by its caption.
forms::Button& ButtonOf(forms::Form& window, const char* name, const std::string& caption) {
  auto* b = dynamic_cast<forms::Button*>(window.Find(name));
  if (!b) Fail("窗口“" + caption + "”没有按钮 " + name + "。");
  return *b;
}

// A blank number fails without a query; otherwise the number must match a row of m_User.
void RequireUser(db::Connection& conn, const std::string& user) {
  if (TrimBlanks(user).empty()) Fail("没有给出用户编号。");
  db::Recordset rs =
      conn.Open("Select UserNo From m_User Where UserNo='" + DoubleQuotes(user) + "'");
  if (rs.Eof()) Fail("没有用户 " + user + "。");
}

// The rows the window's grid shows (caption and totals rows not counted).
long ResultRows(forms::Form& window) {
  // Fixed rows are subtracted, and a grid that is missing or of another type counts as 0.
  auto* grid = dynamic_cast<forms::Grid*>(window.Find("DBGrid"));
  return grid ? std::max(0, grid->Rows() - grid->FixedRows()) : 0;
}

}  // namespace

ReportOutcome RunReport(const ReportRequest& request) {
  if (!request.connection) Fail("没有数据库连接。");
  db::Connection& conn = *request.connection;
  const Format format = FormatOf(request.output);
  fs::path out(request.output);
  std::error_code ec;
  // A bare file name writes into the current folder.
  fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  if (!fs::is_directory(folder, ec)) Fail("输出文件夹不存在：" + folder.string());
  if (fs::is_directory(out, ec)) Fail("输出文件是一个文件夹：" + request.output);

  // The two messages tell a module number that names nothing apart from a module that has no
  // window.
  if (!HasQueryWindow(request.module)) {
    std::string caption = ModuleCaption(request.module);
    Fail(caption.empty()
             ? "没有模块 " + std::to_string(request.module) + "。"
             : "模块 " + std::to_string(request.module) + "（" + caption + "）没有窗口。");
  }
  const std::string caption = ModuleCaption(request.module);
  RequireUser(conn, request.user);

  ReportUi ui;
  WindowContext context;
  context.connection = request.connection;
  context.user_no = request.user;
  context.rule_folder = DataFolderPath();
  context.user_folder = UserDataFolderPath();
  context.ui = &ui;
  db::Recordset who = conn.Open("Select Host_Name(),@@SPID");
  if (!who.Eof()) {
    context.host_name = who.Get(0).AsText();
    context.server_process_id = static_cast<int32_t>(who.Get(1).AsInt());
  }
  // The factory exists here, as HasQueryWindow confirmed above.
  std::unique_ptr<forms::Form> window = (*FindQueryWindow(request.module))(context);
  if (!window) Fail("模块 " + std::to_string(request.module) + " 没有窗口。");
  window->SetUi(&ui);
  window->Load();
  // Unloads the window on every way out, including each Fail below.
  struct Unloader {
    forms::Form& w;
    ~Unloader() { w.Unload(); }
  } unload{*window};

  auto* keeper = dynamic_cast<HasSavedSets*>(window.get());
  if (!keeper) Fail("窗口“" + caption + "”没有方案。");
  SavedSets& sets = keeper->ConditionSets();
  ConditionSetStore store = sets.OpenStore();
  if (!store.Problem().empty()) Fail(OneLine(store.Problem()));
  const ConditionSet* set = store.Find(request.set);
  if (!set)
    Fail("用户 " + request.user + " 在“" + caption + "”中没有方案“" +
         std::string(TrimBlanks(request.set)) + "”。");
  // Any part of the set that no longer exists stops the run, and the message lists all of them.
  std::vector<std::string> dropped = sets.Restore(*set);
  if (!dropped.empty()) {
    std::string gone;
    for (const auto& d : dropped) gone += (gone.empty() ? "" : "；") + d;
    Fail("方案“" + set->name + "”中以下内容已不存在，没有运行：" + gone);
  }

  // Counting messages first lets Said report only what pressing OK brought.
  size_t said = ui.Messages().size();
  ButtonOf(*window, "cmdOK", caption).UserPress();
  forms::Button& excel = ButtonOf(*window, "cmdExcel", caption);
  // A disabled export button is read as the query having found nothing.
  if (!excel.Enabled()) {
    std::string why = ui.Said(said);
    Fail(why.empty() ? "方案“" + set->name + "”没有查询到结果。" : OneLine(why));
  }

  // Written beside the output under a name of its own, then renamed over it: a failed report
  // leaves yesterday's file as it was.
  fs::path temp = folder / ("." + out.filename().string() + "." + std::to_string(::getpid()) +
                            ".report" + out.extension().string());
  // Example: out/sales.xlsx from process 1234 is written first as
  // out/.sales.xlsx.1234.report.xlsx; a leftover of that name is removed.
  fs::remove(temp, ec);
  said = ui.Messages().size();
  bool unused = false;
  if (format == Format::Pdf) {
    ui.PrintNextToFile(temp.string());
    ButtonOf(*window, "cmdPrint", caption).UserPress();
    // A name still pending after the press means nothing asked for it, so no file was written.
    unused = !ui.TakePrintFile().empty();
  } else {
    // Totals are asked for only when the window has that check box.
    if (request.totals)
      if (auto* box = dynamic_cast<forms::CheckBox*>(window->Find("chkExcelTotals")))
        box->SetValue(1);
    ui.ExportNextToFile(temp.string());
    excel.UserPress();
    unused = !ui.TakeExportFile().empty();
  }
  // The printer's own problem text takes precedence over the window's messages.
  if (unused || !fs::is_regular_file(temp, ec)) {
    fs::remove(temp, ec);
    std::string why = !ui.problem.empty() ? ui.problem : ui.Said(said);
    Fail(why.empty() ? "没有写出文件：" + request.output : OneLine(why));
  }
  // std::filesystem::rename replaces an existing file of that name.
  fs::rename(temp, out, ec);
  if (ec) {
    fs::remove(temp, ec);
    Fail("不能写入文件 " + request.output + "：" + DescribeFileError(ec.value()));
  }
  // The row count is read from the grid after the export, while the window is still loaded.
  return {request.output, ResultRows(*window)};
}

}  // namespace talvex
