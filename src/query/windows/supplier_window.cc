/*
 * Finds suppliers in the v_M_Supplier_Sea view. Build lays out a fixed three-tab window, and
 * Form_Load binds the output-field chooser to the context's connection and rules. Statement joins
 * the four text conditions and the chosen fields into one Select Distinct. Both buttons go through
 * OpenResult, which runs that statement cancellably and stops with a message when no field is
 * chosen or no row comes back. 预览 hands the rows and the chooser's rules to the viewer; Excel
 * writes caption rows built from the rules, then the data, to a workbook named after the window's
 * caption.
 */
#include "query/windows/supplier_window.h"

#include "host/long_work.h"
#include "result/export/excel_export.h"
#include "result/preview/search_view.h"
#include "rules/rule_set.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
// The view is both the table that is queried and the name of the chooser's rule set, so the rules
// describe exactly its columns.
constexpr const char* kView = "v_M_Supplier_Sea";
}

frmSea_Supplier::frmSea_Supplier(WindowContext context)
    : Form("frmSea_Supplier"), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption("供应商查询...");
  SetSize(10095, 5445);
  // The size is fixed, so Build places every control once from this client size and nothing moves
  // them later.
  SetResizable(false);
  // Build must follow SetSize because every position comes from ScaleWidth and ScaleHeight.
  Build();
}

frmSea_Supplier::~frmSea_Supplier() = default;

void frmSea_Supplier::Build() {
  // The strip keeps a 120-twip margin on the left, right and top; the 660 at the bottom leaves
  // room for the button row, whose top is ScaleHeight() - 480.
  const long strip_w = ScaleWidth() - 240, strip_h = ScaleHeight() - 660;
  strip_ = &Add<forms::TabStrip>("SSTab1");
  strip_->Move(120, 120, strip_w, strip_h);
  strip_->SetTabs(3);
  const char* tabs[3] = {"供应商资料", "物料分类号", "输出字段"};
  std::vector<forms::Frame*> pages;
  for (int i = 0; i < 3; ++i) {
    strip_->SetTabCaption(i, tabs[i]);
    auto& f = Add<forms::Frame>("Frame" + std::to_string(i + 1));
    f.SetBorder(false);
    f.SetContainer(strip_, i);
    // Each page starts below the tab row and fills the rest of the strip, so the controls placed
    // on it are positioned relative to the page.
    f.Move(0, forms::TabStrip::kTabHeight, strip_w, strip_h - forms::TabStrip::kTabHeight);
    pages.push_back(&f);
  }
  // Tab 0: the four condition boxes; Enter moves on as Tab does.
  const char* names[4] = {"txtCountry", "txtRegion", "txtMoneyType", "txtPayType"};
  const char* captions[4] = {"国家:", "地区:", "币种:", "付款方式:"};
  for (int i = 0; i < 4; ++i) {
    // Label tops sit 60 twips below their boxes (480 against 420) so each caption lines up with
    // the text; the rows are 600 apart.
    auto& l = Place<forms::Label>(pages[0], "", 600, 480 + i * 600, 1080, 255, "Label1", i);
    l.SetCaption(captions[i]);
    boxes_[i] = &Place<forms::TextBox>(pages[0], "", 1800, 420 + i * 600, 3600, 300, names[i]);
    boxes_[i]->on_keydown = [this](int& key, int) {
      if (key == forms::kKeyReturn) {
        // Zeroing the key swallows the Enter before SendTab moves the focus, so the box never
        // receives it.
        key = 0;
        ui().SendTab(*this);
      }
    };
  }
  // Tab 1: a class-number choice that the window hides at load and never uses.
  auto& type_label = Place<forms::Label>(pages[1], "", 240, 300, 1000, 255, "Label2");
  type_label.SetCaption("物料类型:");
  Place<forms::ComboBox>(pages[1], "", 1260, 240, 2400, 300, "Combo1");
  Place<forms::ListBox>(pages[1], "", 240, 720, 3900, 3300, "lstProd", 0);
  auto& chosen_label = Place<forms::Label>(pages[1], "", 5160, 300, 2000, 255, "Label3");
  chosen_label.SetCaption("已选择物料分类号:");
  Place<forms::ListBox>(pages[1], "", 5160, 720, 3900, 3300, "lstProd", 1);
  const char* moves[4] = {">", ">>", "<", "<<"};
  for (int i = 0; i < 4; ++i)
    Place<forms::Button>(pages[1], "", 4320, 1020 + i * 540, 660, 375, "cmdMove", i)
        .SetCaption(moves[i]);
  // Tab 2: the output-field chooser.
  chooser_ = std::make_unique<ctlRulesOfSea>(*this, "ctlRules", pages[2], -1, 120, 120,
                                             strip_w - 240, strip_h - 660);

  const long top = ScaleHeight() - 480;
  // The buttons are 1095 wide at lefts ScaleWidth() - 3645, - 2430 and - 1215, which are 1215
  // apart: this leaves a 120 gap between buttons and 120 from the right edge for the last one.
  auto button = [&](const char* name, const char* caption, long left) -> forms::Button& {
    auto& b = Add<forms::Button>(name);
    b.SetCaption(caption);
    b.Move(left, top, 1095, 375);
    return b;
  };
  button("cmdOK", "预览(&P)", ScaleWidth() - 3645).on_click = [this] { cmdOK_Click(); };
  button("cmdExcel", "Excel(&E)", ScaleWidth() - 2430).on_click = [this] { cmdExcel_Click(); };
  forms::Button& no = button("cmdNo", "放弃(&C)", ScaleWidth() - 1215);
  // As the cancel button, Escape reaches cmdNo_Click and closes the window.
  no.SetCancel(true);
  no.on_click = [this] { cmdNo_Click(); };
}

void frmSea_Supplier::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 2);
  // The chooser gets its connection, folder and rule name here, before any button reads its
  // Recordset.
  chooser_->ActiveConection(context_.connection);
  chooser_->SavePath(context_.rule_folder);
  chooser_->RuleName(kView);
  strip_->SetTab(0);
  strip_->SetTabVisible(1, false);
}

void frmSea_Supplier::Form_Unload() {
  // This guards against a window whose chooser was never made.
  if (chooser_) chooser_->Destroy();
}

std::string frmSea_Supplier::Statement() {
  // Each filled box adds " And <column> Like '%text%'" after "Where 1=1". For example, 中国 in the
  // country box gives " And Country Like '%中国%'". A box holding only blanks adds nothing.
  std::string conditions;
  const char* columns[4] = {"Country", "Region", "MoneyType", "PayType"};
  for (int i = 0; i < 4; ++i) {
    std::string t(TrimBlanks(boxes_[i]->Text()));
    if (!t.empty())
      conditions += std::string(" And ") + columns[i] + " Like '%" + DoubleQuotes(t) + "%'";
  }
  // The chosen fields in output order, read from a clone: the chooser's own order stays.
  db::Recordset rules = chooser_->Recordset().Clone();
  std::string list;
  if (rules.RecordCount() > 0) {
    // Sorting by ShowIndex puts the fields in the output order set in the chooser.
    rules.SetSort("ShowIndex");
    for (rules.MoveFirst(); !rules.Eof(); rules.MoveNext()) {
      // Unselected rules and rules with a blank name are left out of the list.
      if (!rules["isSelected"].AsBool()) continue;
      std::string c(TrimBlanks(rules["ColumnName"].AsText()));
      if (c.empty()) continue;
      // Names come from a rule file any user of the workstation can write: only names go in.
      if (!IsSqlIdentifier(c))
        throw Error(
            kErrGeneric, "frmSea_Supplier",
            "字段规则文件 " + chooser_->RuleFile() + " 中的字段名不是合法的列名，查询未执行：" + c);
      // For example, selecting CODE and then NAME gives "CODE,NAME".
      list += (list.empty() ? "" : ",") + c;
    }
  }
  if (list.empty()) return "";
  // Distinct folds rows that are equal in every chosen field into one.
  return "Select Distinct " + list + " From " + kView + " Where 1=1" + conditions;
}

std::optional<db::Recordset> frmSea_Supplier::OpenResult() {
  std::string sql = Statement();
  if (sql.empty()) {
    ui().MsgBox("没有选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return std::nullopt;
  }
  // OpenCancellable runs the statement on the context's connection. Bof and Eof being true
  // together means no row came back.
  db::Recordset rs = OpenCancellable(ui(), context_.Connection(), sql);
  if (rs.Bof() && rs.Eof()) {
    ui().MsgBox("没有合适的数据！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return std::nullopt;
  }
  // The chooser's filter is cleared before its rules go to the viewer or the export, so those see
  // every rule.
  chooser_->Recordset().SetFilter("");
  return rs;
}

void frmSea_Supplier::cmdOK_Click() {
  try {
    std::optional<db::Recordset> rs;
    {
      // The hourglass lasts only while the statement runs and is gone before the viewer is shown.
      forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
      rs = OpenResult();
    }
    if (!rs) return;
    // The viewer gets the connection, the rows and the chooser's rules; ShowModal keeps this
    // window waiting until the viewer closes.
    frmSearchView view(context_.Connection());
    view.SetUi(&ui());
    view.Load();
    view.Recordset(*rs);
    view.RecordsetRule(chooser_->Recordset());
    view.SetGridHead(0);
    ui().ShowModal(view, this);
  } catch (const std::exception& e) {
    // Database errors and the rule-name error from Statement end here as a message, and nothing
    // leaves the handler.
    ui().MsgBox(e.what());
  }
}

void frmSea_Supplier::cmdExcel_Click() {
  try {
    std::optional<db::Recordset> rs;
    {
      forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
      rs = OpenResult();
    }
    if (!rs) return;
    // A clone of the rules lets BuildCaptionRows move through them without moving the chooser's
    // own cursor.
    db::Recordset rules = chooser_->Recordset().Clone();
    std::optional<db::Recordset> header = BuildCaptionRows(*rs, &rules);
    if (!header) throw Error(kErrGeneric, "frmSea_Supplier", "不能生成标题行");
    // The export reads a clone from its first row, so the result's own cursor stays where it was.
    db::Recordset data = rs->Clone();
    // The title spans as many columns as the caption rows have fields, data.RecordCount() sets the
    // progress total, and the table starts at row 3 below the title.
    WriteWorkbook(Caption(), header->FieldCount(), data.RecordCount(), ui(),
                  [&](ExcelSheet& sheet) {
                    data.MoveFirst();
                    ExcelWriteTable(sheet, data, *header, 3, false);
                  });
  } catch (const std::exception& e) {
    ui().MsgBox(e.what());
  }
}

}  // namespace talvex
