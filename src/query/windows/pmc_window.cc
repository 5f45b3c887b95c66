/*
 * Builds the fee and payment query dialogs from one PmcWindow parameter set. The parameter sets
 * are function-local statics, so they outlive every form and page that keeps a reference to them.
 * The constructor lays out three tabs. The first holds PmcConditionPage, which supplies the date,
 * approval and item conditions. The second moves suppliers between an offered list and a chosen
 * list, and the third hosts the column chooser. Form_Load wires the chooser to the context and
 * fills the item box and the offered suppliers. GetSQL joins the supplier IN list and the page's
 * fragment into one Distinct select over the window's view, which OpenResult runs for both the
 * preview and the Excel button.
 */
#include "query/windows/pmc_window.h"

#include "common/conditions.h"
#include "common/lists.h"
#include "forms/guarded.h"
#include "host/long_work.h"
#include "host/modules.h"
#include "query/windows/window_parts.h"
#include "result/export/excel_export.h"
#include "result/preview/search_view.h"
#include "rules/csql.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
// The catalogue row the chooser and the shared routines see for a fee or payment window.
DocWindow PmcRow(const PmcWindow& window) {
  DocWindow row;
  row.number = window.number;
  row.name = window.name;
  row.view = window.view;
  // rule_name is the view as well, the same name Form_Load gives the chooser.
  row.rule_name = window.view;
  return row;
}

// The conditions tab: three date ranges, approved / not approved, and the item box.
class PmcConditionPage : public ConditionPage {
 public:
  PmcConditionPage(forms::Form& form, const DocWindow& row, const WindowContext& context,
                   const PmcWindow& window)
      : ConditionPage(form, row, context), pmc_(window) {}

  void Build(forms::Frame& page) override {
    forms::Form& f = form();
    const char* dates[3] = {"开单日期", "付款日期", "审核日期"};
    // Fragment reads back ticks and pickers 0 to 2 in this order, so this order of dates must
    // match its columns array. The boxes stand 450 apart, at 240, 690 and 1140.
    for (int i = 0; i < 3; ++i) DateBox(page, i, dates[i], 240, 240 + i * 450, i, 1560, 3705);
    // The flags take indexes 3 and 4, after the date ticks; Fragment reads them as approved and
    // not approved.
    FlagBox(page, 3, "已审核", 240, 1620);
    FlagBox(page, 4, "未审核", 1560, 1620);
    auto& label = f.Place<forms::Label>(&page, "FIX", 240, 2145, 960, 240, "Label2", 1);
    label.SetCaption(pmc_.item_label);
    item_ = &f.Place<forms::ComboBox>(&page, "FIX", 1260, 2100, 2400, 300, "cmbPayType");
    EnterAsTab(*item_);
  }

  // The item box lists the dictionary's items, the drop-down as wide as the widest; a
  // dictionary that cannot be read is reported and the window opens all the same.
  void Load() override {
    FillComboAutoWidth(context().Connection(), *item_, pmc_.item_dictionary, pmc_.item_column);
  }

  std::string Fragment() override {
    // Controls are found by name and index: ticks 0 to 2 pair with the three date columns, and
    // ticks 3 and 4 with the approval flags.
    auto checks = form().Array<forms::CheckBox>("chkSelect");
    auto begins = form().Array<forms::DatePicker>("dpkBegin");
    auto ends = form().Array<forms::DatePicker>("dpkEnd");
    std::string where;
    // Same order as the captions in Build: 开单日期, 付款日期, 审核日期.
    const char* columns[3] = {pmc_.add_date, pmc_.pay_date, pmc_.post_date};
    for (int i = 0; i < 3; ++i)
      if (checks[i]->Value())
        where += DayRangeCondition(columns[i], begins[i]->Value(), ends[i]->Value());
    // Every clause starts with And, which GetSQL strips from the front of the whole condition.
    if (checks[3]->Value()) where += " AND ([posted] ='审核' )";
    // A null flag counts as not approved.
    if (checks[4]->Value()) where += " AND ([Posted] Is Null Or [posted] ='未审核' )";
    // The item text goes through DoubleQuotes before it enters the literal; an empty box adds no
    // condition.
    if (!item_->Text().empty())
      where += std::string(" And ") + pmc_.item_column + " = '" + DoubleQuotes(item_->Text()) + "'";
    return where;
  }

 private:
  const PmcWindow& pmc_;
  forms::ComboBox* item_ = nullptr;
};
}  // namespace

const PmcWindow& PmcPayWindow() {
  // PmcQueryForm and its condition page hold references to this object, which lives for the whole
  // run.
  static const PmcWindow w{queryPmcPay, "frmSea_PMC_Pay", "付款单查询", "Add_Date",
                           "Pay_Date",  "PostedDate",     "PayType",    "DictPmc_PayType",
                           "付款方式:", "v_PMC_PAYS"};
  return w;
}

const PmcWindow& PmcFeeWindow() {
  static const PmcWindow w{queryPmcFee, "frmSea_PMC_Fee", "费用单查询", "AddDate",
                           "PaysDate",  "PostDate",       "PayItem",    "DictPayItem",
                           "费用项目:", "v_MachiningPays"};
  return w;
}

PmcQueryForm::PmcQueryForm(const PmcWindow& window, WindowContext context)
    : Form(window.name), window_(window), context_(std::move(context)), row_(PmcRow(window)) {
  if (context_.ui) SetUi(context_.ui);
  SetSize(8130, 4830);
  SetResizable(false);
  SetKeyPreview(true);
  strip_ = &Add<forms::TabStrip>("SSTab1");
  strip_->Move(120, 120, 7770, 3600);
  strip_->SetTabs(3);
  const char* captions[3] = {"1.条件", "2.供应商", "3.输出字段"};
  std::vector<forms::Frame*> frames;
  for (int i = 0; i < 3; ++i) {
    strip_->SetTabCaption(i, captions[i]);
    auto& f = Add<forms::Frame>("Frame" + std::to_string(i + 1));
    f.SetBorder(false);
    f.SetContainer(strip_, i);
    // Each frame starts below the tab headers and fills the rest of the strip.
    f.Move(0, forms::TabStrip::kTabHeight, 7770, 3600 - forms::TabStrip::kTabHeight);
    frames.push_back(&f);
  }
  conditions_ = std::make_unique<PmcConditionPage>(*this, row_, context_, window_);
  conditions_->Build(*frames[0]);
  BuildSupplierTab(*frames[1]);
  chooser_ =
      std::make_unique<ctlRulesOfSea>(*this, "ctlRules", frames[2], -1, 120, 120, 7530, 2940);
  struct {
    const char* name;
    const char* caption;
    long left;
  } buttons[] = {{"cmdPreview", "预览(&P)", 3360},
                 {"cmdExcel", "Excel(&E)", 4530},
                 {"cmdNo", "放弃(&C)", 5700},
                 {"cmdHelp", "帮助(&H)", 6870}};
  for (const auto& b : buttons) {
    auto& button = Add<forms::Button>(b.name);
    button.SetCaption(b.caption);
    button.Move(b.left, 3840, 1035, 375);
  }
  Get<forms::Button>("cmdPreview").on_click = [this] { cmdPreview_Click(); };
  Get<forms::Button>("cmdHelp").on_click = [this] { ShowWindowKeys(*this); };
  Get<forms::Button>("cmdExcel").on_click = [this] { cmdExcel_Click(); };
  auto& no = Get<forms::Button>("cmdNo");
  no.SetCancel(true);
  no.on_click = [this] { cmdNo_Click(); };
}

PmcQueryForm::~PmcQueryForm() = default;

void PmcQueryForm::BuildSupplierTab(forms::Frame& page) {
  const char* titles[2] = {"未选供应商", "已选供应商"};
  const long lefts[2] = {120, 4095};
  for (int i = 0; i < 2; ++i) {
    auto& label = Place<forms::Label>(&page, "FIX", lefts[i], 90, 1500, 240, "Label1", i);
    label.SetCaption(titles[i]);
    // List 0 offers the suppliers and list 1 holds the chosen ones; multi-select lets one move
    // carry several rows.
    auto& list = Place<forms::ListBox>(&page, "FIX", lefts[i], 360, 3300, 2700, "lstProd", i);
    list.SetMultiSelect(true);
  }
  const char* arrows[4] = {">", ">>", "<", "<<"};
  for (int i = 0; i < 4; ++i) {
    // Stacked 480 apart from 900: > at 900, >> at 1380, < at 1860, << at 2340.
    auto& b = Place<forms::Button>(&page, "FIX", 3540, 900 + i * 480, 435, 336, "cmdMove", i);
    b.SetCaption(arrows[i]);
    b.on_click = [this, i] { cmdMove_Click(i); };
  }
  // A double-click moves the selected rows across, as > or < would.
  lstProd(0).on_dblclick = [this] { cmdMove_Click(0); };
  lstProd(1).on_dblclick = [this] { cmdMove_Click(2); };
}

void PmcQueryForm::cmdMove_Click(int index) {
  // Buttons 0 and 1 move from offered to chosen, 2 and 3 move back; the third argument is true
  // only for >> and <<.
  if (index < 2)
    MoveListItems(lstProd(0), lstProd(1), index == 1);
  else
    MoveListItems(lstProd(1), lstProd(0), index == 3);
  EnableMoves();
}

void PmcQueryForm::EnableMoves() {
  // A direction is enabled only while its source list has rows, e.g. once << empties list 1, both
  // < and << turn off.
  bool offered = lstProd(0).ListCount() > 0, chosen = lstProd(1).ListCount() > 0;
  cmdMove(0).SetEnabled(offered);
  cmdMove(1).SetEnabled(offered);
  cmdMove(2).SetEnabled(chosen);
  cmdMove(3).SetEnabled(chosen);
}

void PmcQueryForm::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  // Centred across and a third of the way down, e.g. a screen 9000 high gives a top of (9000 -
  // 4830) / 3 = 1390.
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 3);
  SetCaption(window_.caption);
  chooser_->ActiveConection(context_.connection);
  chooser_->SavePath(context_.rule_folder);
  chooser_->RuleName(window_.view);
  strip_->SetTab(0);
  conditions_->Load();
  db::Connection& conn = context_.Connection();
  PresetDatePickers(*this, conn);
  lstProd(0).Clear();
  lstProd(1).Clear();
  // Each row is Supplier_ID, a tab, then ShortName; the tab is the separator GetSQL passes to
  // BuildInList.
  db::Recordset rs = conn.Open("Select * From m_Supplier ");
  // The count check keeps MoveFirst off an empty table.
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      lstProd(0).AddItem(rs["Supplier_ID"].AsText() + "\t" + rs["ShortName"].AsText());
  // With nothing chosen yet, < and << start disabled.
  EnableMoves();
}

void PmcQueryForm::Form_Unload() { chooser_->Destroy(); }

std::optional<std::string> PmcQueryForm::GetSQL() {
  std::string where;
  std::string in = BuildInList(lstProd(1), "\t", false, true);
  // Only a chosen supplier narrows the query; with none, every supplier counts.
  if (!in.empty()) where += " And Supplier_ID In " + in;
  where += conditions_->Fragment();
  // The chosen columns in output order; the chooser's own rule set keeps its order and filter.
  db::Recordset rules = chooser_->Recordset().Clone();
  rules.SetFilter("");
  rules.SetSort("ShowIndex");
  std::string columns;
  // Only ticked rules become columns, in ShowIndex order, e.g. ticked rules with ShowIndex 2 and 1
  // give "B,A" for columns A (1) and B (2).
  if (rules.RecordCount() > 0)
    for (rules.MoveFirst(); !rules.Eof(); rules.MoveNext())
      if (rules["IsSelected"].AsBool())
        columns += (columns.empty() ? "" : ",") + rules["ColumnName"].AsText();
  std::string sql = "Select Distinct " + columns + " From " + window_.view;
  std::string t(TrimBlanks(where));
  // After trimming, the first three characters are the leading And or AND, e.g. "And Supplier_ID
  // In (…)" becomes " Supplier_ID In (…)".
  if (!t.empty()) sql += " Where " + t.substr(3);
  return sql;
}

std::optional<db::Recordset> PmcQueryForm::OpenResult() {
  // Without an output field the statement could not run: say so, as the document windows do.
  db::Recordset chosen = chooser_->Recordset().Clone();
  if (GetSelectedColumns(chosen).Count() == 0) {
    ui().MsgBox("没有选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return std::nullopt;
  }
  std::optional<db::Recordset> rs;
  {
    // The guard's block ends before any message box, so the pointer is back to normal while the
    // user reads it.
    forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
    std::string sql = *GetSQL();
    rs = OpenCancellable(ui(), context_.Connection(), sql);
  }
  if (rs->Bof() && rs->Eof()) {
    // A date range that ends before it begins is why nothing was found: say that instead.
    std::string empty = EmptyDateRangeMessage(
        Array<forms::CheckBox>("chkSelect"), Array<forms::DatePicker>("dpkBegin"),
        Array<forms::DatePicker>("dpkEnd"), {{0, 0}, {1, 1}, {2, 2}});
    ui().MsgBox(empty.empty() ? "没有合适的数据！" : empty, forms::MsgButtons::Ok,
                forms::MsgIcon::Information);
    return std::nullopt;
  }
  // Kept for LastResult before the caller shows or exports it.
  last_ = rs;
  return rs;
}

void PmcQueryForm::cmdPreview_Click() {
  // Guarded catches a failure and shows it, and the window stays open.
  forms::Guarded(ui(), [&] {
    std::optional<db::Recordset> rs = OpenResult();
    if (!rs) return;
    db::Recordset rules = chooser_->Recordset().Clone();
    // The viewer gets the whole rule set, not the chooser's filtered view.
    rules.SetFilter("");
    frmSearchView view(context_.Connection());
    view.SetUi(&ui());
    view.Load();
    view.Recordset(*rs);
    view.RecordsetRule(rules);
    view.SetGridHead(0);
    ui().ShowModal(view, this);
  });
}

void PmcQueryForm::cmdExcel_Click() {
  forms::Guarded(ui(), [&] {
    std::optional<db::Recordset> rs = OpenResult();
    if (!rs) return;
    db::Recordset rules = chooser_->Recordset().Clone();
    rules.SetFilter("");
    // The window's caption becomes the export title.
    ExportToExcel(window_.caption, *rs, &rules, ui());
  });
}

}  // namespace talvex
