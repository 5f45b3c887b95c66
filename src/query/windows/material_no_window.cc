/*
 * Material class number query window. The filter boxes build a statement on m_Material_NO, and its
 * rows fill a checkbox list through cListViewEX, with columns from ColumnRules. Load attaches the
 * list and fills the three combo boxes from the database. Each query saves the current column
 * widths to the settings file under the window's section, rebuilds columns and rows, then reloads
 * the widths. Excel exports only the ticked rows, through a temporary table of their numbers.
 * Unload saves the widths once more, and errors from the buttons show in a message box.
 */
#include "query/windows/material_no_window.h"

#include <cstdlib>
#include <filesystem>

#include "common/conditions.h"
#include "common/settings.h"
#include "common/temp_tables.h"
#include "host/long_work.h"
#include "result/export/excel_export.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
constexpr const char* kWindowName = "frmSea_MaterialNO";
constexpr const char* kRules = "Select * From ColumnRules Where TableName = 'm_Material_NO'";

// Every column of every row, trimmed and joined by tabs (a null as empty text).
void FillComboAllColumns(db::Connection& conn, const std::string& statement, forms::ComboBox& box) {
  box.Clear();
  db::Recordset rs = conn.Open(statement);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    std::string line;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      if (i) line += '\t';
      if (!rs.Get(i).IsNull()) line += TrimBlanks(rs.Get(i).AsText());
    }
    box.AddItem(std::move(line));
  }
}

std::string Trimmed(const std::string& s) { return std::string(TrimBlanks(s)); }
}  // namespace

// The settings file talvex63.ini in the user's data folder, used when the context names no file.
std::string UserSettingsFile() {
  return (std::filesystem::path(UserDataFolderPath()) / "talvex63.ini").string();
}

frmSea_MaterialNO::frmSea_MaterialNO(WindowContext context)
    : Form(kWindowName), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption("物料分类号查询");
  SetSize(8730, 5010);
  SetResizable(true);
  // An empty file or parent name in the context falls back to the user file and to this window's
  // name as the section, so each caller can keep its own widths.
  ini_file_ = context_.ini_file_name.empty() ? UserSettingsFile() : context_.ini_file_name;
  section_ = context_.parent_name.empty() ? kWindowName : context_.parent_name;
  Build();
}

frmSea_MaterialNO::~frmSea_MaterialNO() = default;

void frmSea_MaterialNO::Build() {
  // Each label's top is 60 below its control's top, for example 180 against 120.
  auto label = [this](const char* name, const char* caption, long left, long top, long width) {
    auto& l = Add<forms::Label>(name);
    l.SetCaption(caption);
    l.Move(left, top, width, 255);
  };
  auto enter_as_tab = [this](forms::Control& c) {
    // Return is swallowed by setting it to 0, and focus moves on as with Tab.
    c.on_keydown = [this](int& key, int) {
      if (key == forms::kKeyReturn) {
        key = 0;
        ui().SendTab(*this);
      }
    };
  };
  label("Label1", "类型：", 120, 180, 600);
  cmbType_ = &Add<forms::ComboBox>("cmbType");
  cmbType_->Move(720, 120, 1800, 300);
  label("Label2", "分类号：", 2640, 180, 840);
  txtNo_ = &Add<forms::TextBox>("txtNo");
  txtNo_->Move(3480, 120, 1500, 300);
  label("Label3", "分类号品名：", 5100, 180, 1200);
  txtName_ = &Add<forms::TextBox>("txtName");
  txtName_->Move(6300, 120, 2190, 300);
  label("Label4", "单位：", 120, 600, 600);
  cmbUnit_ = &Add<forms::ComboBox>("cmbUnit");
  cmbUnit_->Move(720, 540, 1800, 300);
  label("Label5", "描述码：", 2640, 600, 840);
  cmbRemark_ = &Add<forms::ComboBox>("cmbRemark");
  cmbRemark_->Move(3480, 540, 1500, 300);
  chkInt_ = &Add<forms::CheckBox>("chkInt");
  chkInt_->SetCaption("取整");
  chkInt_->Move(5100, 570, 900, 255);
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{cmbType_, txtNo_, txtName_, cmbUnit_, cmbRemark_})
    enter_as_tab(*c);
  cmbUnit_->on_lost_focus = [this] { cmbUnit_LostFocus(); };

  lvw_ = &Add<forms::ListView>("lvw");
  lvw_->Move(120, 960, 8370, 2865);
  // The ticks mark the rows that ExportTicked sends.
  lvw_->SetCheckBoxes(true);
  lvw_->on_dblclick = [this] { lvw_DblClick(); };

  chkAll_ = &Add<forms::CheckBox>("chkAll");
  chkAll_->SetCaption("全选(&A)");
  chkAll_->Move(120, 3945, 1200, 315);
  chkAll_->on_click = [this] { chkAll_Click(); };
  const char* captions[3] = {"Excel(&E)", "退出(&Q)", "查询(&F)"};
  const long lefts[3] = {5895, 7395, 4395};
  // The index, not the creation order, decides the caption, the position and the action in
  // cmdSelect_Click.
  for (int i : {2, 0, 1}) {
    cmdSelect_[i] = &Add<forms::Button>("cmdSelect", i);
    cmdSelect_[i]->SetCaption(captions[i]);
    cmdSelect_[i]->Move(lefts[i], 3915, 1095, 375);
    cmdSelect_[i]->on_click = [this, i] { cmdSelect_Click(i); };
  }
  // Esc presses 退出.
  cmdSelect_[1]->SetCancel(true);
}

void frmSea_MaterialNO::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  // Centres the window on the screen; for example, a screen 19200 wide and a width of 8730 give
  // left = 5235.
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 2);
  list_ = std::make_unique<cListViewEX>();
  // Attach clears the list's columns and sorts by a header when it is clicked.
  list_->Attach(*lvw_);
  forms::Font font = lvw_->font();
  font.size = 12;
  lvw_->SetFont(font);
  // A failure skips the remaining fills; the window still opens, after a message.
  try {
    db::Connection& conn = context_.Connection();
    rules_ = conn.Open(kRules);
    list_->Rules(*rules_);
    FillComboAllColumns(conn, "Select Distinct [Type] From M_Material_NO", *cmbType_);
    FillComboAllColumns(conn, "Select Unitcode,PurUnit,HLUnit,Formula From m_Unit", *cmbUnit_);
    FillComboAllColumns(conn, "Select Distinct DescField From DictFieldDesc", *cmbRemark_);
  } catch (const std::exception& e) {
    ui().MsgBox(e.what());
  }
}

void frmSea_MaterialNO::cmbUnit_LostFocus() {
  std::string t = Trimmed(cmbUnit_->Text());
  // A blank unit is left as typed.
  if (t.empty()) return;
  try {
    // Any error leaves the text unchanged.
    cmbUnit_->SetText(MatchComboValue(*cmbUnit_, t, "\t"));
  } catch (const std::exception&) {
  }
}

std::string frmSea_MaterialNO::QueryStatement() {
  // A unit picked from the list and not yet left still names its code.
  if (cmbUnit_->Text().find('\t') != std::string::npos) cmbUnit_LostFocus();
  std::string sql =
      "Select Material_No,Name,UnitCode,(Case isInt When 1 Then '是' Else '否' End) As isInt"
      ",Sort,Series,Type,Add_Date,RemarkCode From m_Material_NO Where 1=1";
  // Each filled box adds one clause with its trimmed text passed through DoubleQuotes; for
  // example, type 布料 and number A1 give "Where 1=1 And [Type]='布料' And Material_No Like '%A1%'".
  auto add = [&sql](const std::string& text, const std::string& before, const std::string& after) {
    std::string t = Trimmed(text);
    if (!t.empty()) sql += before + DoubleQuotes(t) + after;
  };
  add(cmbType_->Text(), " And [Type]='", "'");
  add(txtNo_->Text(), " And Material_No Like '%", "%'");
  add(txtName_->Text(), " And [Name] Like '%", "%'");
  add(cmbUnit_->Text(), " And UnitCode='", "'");
  add(cmbRemark_->Text(), " And RemarkCode='", "'");
  // When 取整 is ticked, only rows whose IsInt is 1 are kept, and a null counts as 0.
  if (chkInt_->Value()) sql += " And IsNull(IsInt,0)=1";
  return sql;
}

void frmSea_MaterialNO::RunQuery() {
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  db::Recordset rs = OpenCancellable(ui(), context_.Connection(), QueryStatement());
  // Widths the user set since the last query are kept before the columns are made again.
  if (lvw_->ColumnCount() > 0) SaveColumnWidths(*lvw_, section_, ini_file_);
  list_->Recordset(rs);
  list_->InitColumns();
  list_->Show();
  // Stored widths are applied after the rebuild, because InitColumns sets widths from the rules.
  LoadColumnWidths(*lvw_, section_, ini_file_);
}

void frmSea_MaterialNO::ExportTicked() {
  // Only ticked rows with a non-blank Material_No are collected.
  std::vector<std::string> numbers;
  for (int i = 0; i < lvw_->ItemCount(); ++i) {
    if (!lvw_->ItemAt(i).checked) continue;
    std::string no = Trimmed(GetCellByKey(*lvw_, "Material_No", i));
    if (!no.empty()) numbers.push_back(no);
  }
  if (numbers.empty()) {
    ui().MsgBox("请先勾选要导出的分类号！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return;
  }
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  db::Connection& conn = context_.Connection();
  std::string name = NewTempTableName(conn, context_.server_process_id);
  conn.Execute("Create Table " + name + "(Material_No Varchar(15));");
  for (const std::string& no : numbers) {
    try {
      conn.Execute("Insert Into " + name + "(Material_No) Values('" + DoubleQuotes(no) + "')");
    } catch (const std::exception& e) {
      // A workbook without some of the ticked rows would pass for the whole choice.
      throw Error(kErrGeneric, kWindowName, "分类号 " + no + " 未能导出：" + e.what());
    }
  }
  // The join back to m_Material_NO picks the exported columns; style 120 with Char(10) gives dates
  // as yyyy-mm-dd.
  db::Recordset data = conn.Open(
      "Select A.Material_No,A.Name,A.UnitCode,(Case A.isInt When 1 Then '是' Else '否' End)"
      " As isInt,A.Type,Convert(Char(10),A.Add_Date,120) As 输入日期,A.RemarkCode From "
      "m_Material_NO A," +
      name + " B Where A.Material_No=B.Material_No");
  db::Recordset rules = conn.Open("Select * From ColumnRules Where TableName='m_Material_NO'");
  ExportToExcel("物料分类号查询", data, &rules, ui());
}

void frmSea_MaterialNO::cmdSelect_Click(int index) {
  try {
    switch (index) {
      // Index 2 is 查询, 0 is Excel and 1 is 退出, as the captions in Build show.
      case 2:
        RunQuery();
        break;
      case 0:
        ExportTicked();
        break;
      case 1:
        Close();
        break;
    }
  } catch (const std::exception& e) {
    ui().MsgBox(e.what());
  }
}

void frmSea_MaterialNO::chkAll_Click() {
  // Every row follows the box: ticked when its value is non-zero.
  for (int i = 0; i < lvw_->ItemCount(); ++i) lvw_->SetChecked(i, chkAll_->Value() != 0);
}

void frmSea_MaterialNO::Form_Resize() {
  if (State() == forms::WindowState::Minimized) return;
  // The list keeps its left margin on both sides and leaves 300 plus one button height below it;
  // for example, ScaleWidth 9000 with left 120 gives w = 8760.
  long w = ScaleWidth() - 2 * lvw_->Left();
  long h = ScaleHeight() - lvw_->Top() - (300 + cmdSelect_[1]->Height());
  // A window too small for a positive size leaves the layout as it is.
  if (w <= 0 || h <= 0) return;
  lvw_->Move(lvw_->Left(), lvw_->Top(), w, h);
  long top = lvw_->Top() + h + 90;
  forms::Button& quit = *cmdSelect_[1];
  // 退出 lines up with the list's right edge and Excel sits 1500 to its left. 查询 keeps its left and
  // only moves down, and 全选 sits 30 lower than the buttons.
  quit.Move(lvw_->Left() + w - quit.Width(), top, quit.Width(), quit.Height());
  cmdSelect_[0]->Move(quit.Left() - 1500, top, cmdSelect_[0]->Width(), cmdSelect_[0]->Height());
  cmdSelect_[2]->SetTop(top);
  chkAll_->SetTop(top + 30);
}

void frmSea_MaterialNO::Form_Unload() {
  // Widths are saved once more on close; dropping the helper releases its hold on the list.
  SaveColumnWidths(*lvw_, section_, ini_file_);
  list_.reset();
  rules_.reset();
}

}  // namespace talvex
