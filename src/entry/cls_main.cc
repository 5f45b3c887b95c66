/*
 * Entry points of the host. clsMain's setters write into the one HostContext that Host() keeps for
 * the whole library, and ShowQuery reads it back. ShowQuery registers the built-in windows,
 * refreshes the host name and server process id over the host's connection, and finds the module's
 * window factory. It then shows the window the factory makes modally, with a WindowContext built
 * from the shared values.
 */
#include "entry/cls_main.h"

#include "common/settings.h"
#include "entry/host_context.h"
#include "forms/form.h"
#include "query/windows/windows.h"

namespace talvex {

namespace {
// The built-in windows register on first use; a host's own registration may replace them.
void RegisterWindowsOnce() {
  // A function-local static runs its initializer once, on the first call, so later calls only read
  // the flag.
  static const bool done = [] {
    RegisterBuiltInWindows();
    return true;
  }();
  (void)done;
}
}  // namespace

bool HasQueryWindow(int number) {
  RegisterWindowsOnce();
  return FindQueryWindow(number) != nullptr;
}

HostContext& Host() {
  static HostContext context;
  return context;
}

WindowContext MakeWindowContext(const std::string& parent_name, const std::string& ini_file_name) {
  const HostContext& h = Host();
  WindowContext c;
  c.connection = h.Connection;
  c.user_no = h.UserNo;
  // Zero and empty mean never set, and leave the WindowContext's own defaults in place.
  if (h.FirstFieldLength > 0) c.first_field_length = h.FirstFieldLength;
  if (!h.ProcType.empty()) c.proc_type = h.ProcType;
  c.parent_name = parent_name;
  c.ini_file_name = ini_file_name;
  c.rule_folder = DataFolderPath();
  c.user_folder = UserDataFolderPath();
  c.server_process_id = h.ServerProcessId;
  c.host_name = h.HostName;
  c.ui = forms::DefaultUi();
  return c;
}

// Every instance shares the context, so destroying any clsMain drops the connection for all of
// them.
clsMain::~clsMain() { Host().Connection.reset(); }

void clsMain::Connect(db::ConnectionPtr connection) { Host().Connection = std::move(connection); }
void clsMain::FirstFieldLength(int16_t value) { Host().FirstFieldLength = value; }
void clsMain::ProcType(int16_t value) { Host().ProcType = std::to_string(value); }
void clsMain::UserNo(const std::string& value) { Host().UserNo = value; }
void clsMain::ParentName(const std::string& value) { parent_name_ = value; }
void clsMain::IniFileName(const std::string& value) { ini_file_name_ = value; }

std::string clsMain::ShowQuery(int QueryModule) {
  RegisterWindowsOnce();
  // The host name and process id are read on every call, before the window is made.
  if (!Host().Connection) throw Error(91, "Talvex63", "没有数据库连接：宿主程序尚未设置 Connect。");
  db::Recordset rs = Host().Connection->Open("Select Host_Name(),@@SPID");
  if (!rs.Eof()) {
    Host().HostName = rs.Get(0).AsText();
    Host().ServerProcessId = static_cast<int32_t>(rs.Get(1).AsInt());
  }
  const WindowFactory* factory = FindQueryWindow(QueryModule);
  // A module without a registered window returns empty text, as do the paths that show a window.
  if (!factory) return "";
  forms::Ui* ui = forms::DefaultUi();
  if (!ui) throw Error(kErrGeneric, "Talvex63", "没有可用的窗口服务。");
  // A fresh window every call; nothing carries over from an earlier one.
  std::unique_ptr<forms::Form> window = (*factory)(MakeWindowContext(parent_name_, ini_file_name_));
  if (!window) return "";
  ui->ShowModal(*window, nullptr);
  return "";
}

}  // namespace talvex
