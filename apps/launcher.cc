/*
 * Builds the launcher form. The constructor lays out two labels, the user combo box, the module
 * list and two buttons, and points the open button and a double-click on the list at OpenSelected.
 * Form_Load fills the list from QueryModules and the user box from m_User, then selects the
 * starting user. OpenSelected reads the chosen row and the user box, passes the user number to the
 * host and opens the module through host_.ShowQuery; every problem becomes a message box rather
 * than an exception.
 */
#include "launcher.h"

#include "demo_host.h"
#include "entry/host_context.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::demo {

Launcher::Launcher(clsMain& host, db::Connection& connection, const std::string& database,
                   const std::string& user)
    : Form("frmLauncher"), host_(host), connection_(connection), first_user_(user) {
  SetCaption("Talvex63 查询模块");
  SetInnerSize(7800, 6600);
  auto& db_label = Add<forms::Label>("lblDatabase");
  db_label.SetCaption("数据库：" + database);
  db_label.Move(120, 120, 7560, 300);
  auto& user_label = Add<forms::Label>("lblUser");
  user_label.SetCaption("用户编号：");
  user_label.Move(120, 525, 1000, 300);
  user_ = &Add<forms::ComboBox>("cmbUser");
  user_->Move(1140, 480, 3000, 300);
  list_ = &Add<forms::ListView>("lvwModules");
  list_->Move(120, 900, 7560, 5040);
  list_->AddColumn("Number", "编号", 750);
  list_->AddColumn("Member", "成员", 2250);
  list_->AddColumn("Caption", "窗口标题", 2400);
  list_->AddColumn("Ready", "状态", 1200);
  auto& open = Add<forms::Button>("cmdOpen");
  open.SetCaption("打开(&O)");
  open.SetDefault(true);
  open.Move(5160, 6090, 1155, 375);
  auto& quit = Add<forms::Button>("cmdQuit");
  quit.SetCaption("退出(&X)");
  quit.SetCancel(true);
  quit.Move(6480, 6090, 1155, 375);
  open.on_click = [this] { OpenSelected(); };
  quit.on_click = [this] { Close(); };
  list_->on_dblclick = [this] { OpenSelected(); };
}

void Launcher::Form_Load() {
  for (const auto& m : QueryModules())
    list_->AddItem(std::to_string(m.number),
                   {m.member, m.caption, HasQueryWindow(m.number) ? "可用" : "（尚未提供）"});
  // Row 4 starts selected; its trailing comment gives that module's caption.
  list_->SetSelected(4, true);  // 采购单查询
  db::Recordset users = connection_.Open("Select UserNo, UserName From m_User Order By UserNo");
  // Users are added only when the query returned rows; each entry is the number and the name
  // joined by a tab.
  if (users.RecordCount() > 0)
    for (users.MoveFirst(); !users.Eof(); users.MoveNext())
      user_->AddItem(users.Get(0).AsText() + "\t" + users.Get(1).AsText());
  // Only the part before the tab, with blanks trimmed, is compared with the starting user, and the
  // first match is selected.
  for (int i = 0; i < user_->ListCount(); ++i)
    if (TrimBlanks(user_->List(i).substr(0, user_->List(i).find('\t'))) == first_user_) {
      user_->SetListIndex(i);
      return;
    }
  // When no listed user has that number, the number is shown exactly as given.
  user_->SetText(first_user_);
}

void Launcher::OpenSelected() {
  int row = list_->SelectedItem();
  if (row < 0) {
    ui().MsgBox("请选择一个查询模块。", forms::MsgButtons::Ok, forms::MsgIcon::Information, "提示");
    return;
  }
  std::string user = user_->Text();
  // The box holds either a whole "number<TAB>name" entry or a typed number; cutting at the tab
  // (find gives npos when there is none, so substr keeps everything) and trimming leaves only the
  // number.
  host_.UserNo(std::string(TrimBlanks(user.substr(0, user.find('\t')))));
  // The list may be sorted by a column: the row's own number names the module.
  const QueryModule& module = *FindQueryModule(std::stoi(list_->ItemAt(row).text));
  // A module without a window gets an information message instead of a ShowQuery call.
  if (!HasQueryWindow(module.number)) {
    ui().MsgBox(std::string(module.caption) + "（模块 " + std::to_string(module.number) +
                    "）尚未提供，暂时无法打开。",
                forms::MsgButtons::Ok, forms::MsgIcon::Information, "提示");
    return;
  }
  try {
    host_.ShowQuery(module.number);
  } catch (const Error& e) {
    // An Error from opening the module is shown as a critical message, and the launcher stays
    // open.
    ui().MsgBox(e.Description(), forms::MsgButtons::Ok, forms::MsgIcon::Critical);
  }
}

}  // namespace talvex::demo
