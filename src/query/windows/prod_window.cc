/*
 * Runs the production-order query window. BuildFrame creates one tab per entry of ProdWindowRow:
 * condition pages from MakeConditionPage, the column chooser, the result grid and the saved-set
 * buttons. Form_Load reads the size count and builds three things from it: the detail select with
 * one column per size, a per-line size total, and a Quantity total expression. GetSQL puts the
 * filtered detail lines into a temp table and writes each order/colour/length total into it. It
 * then selects the chosen columns from that table, summing quantities and amounts through
 * ProdSumAndGroup. RunQuery fills the result grid from that statement; the temp and export tables
 * are dropped when replaced and on unload.
 */
#include "query/windows/prod_window.h"

#include "common/conditions.h"
#include "common/temp_tables.h"
#include "forms/guarded.h"
#include "host/long_work.h"
#include "host/modules.h"
#include "query/frame/statement.h"
#include "query/windows/window_parts.h"
#include "result/export/excel_export.h"
#include "result/preview/search_view.h"
#include "result/prod_result_grid.h"
#include "result/result_print.h"
#include "result/result_tab.h"
#include "rules/csql.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
constexpr const char* kRootTag =
    "Scale|SSTab1|Frame1|Frame2|Frame3|Frame4|ChildRightMargin_120|ChildBottomMargin_435|"
    "ChildInterval_465|ChildMoveInterval_15|Root";
// Stands where the detail select says where its rows go; always replaced before it runs.
constexpr const char* kPlaceholder = " 目标临时表";

// "Sk" with k above the window's size count: a size that no size class has.
bool IsMissingSize(const std::string& column, int size_count) {
  // Names shorter than two characters, or not starting with S, are never sizes. With 10 sizes, S12
  // gives k = 12 and is missing, S7 is not, and SUPPLIER stops at U.
  if (column.size() < 2 || AsciiUpper(column[0]) != 'S') return false;
  int k = 0;
  for (size_t i = 1; i < column.size(); ++i) {
    // Any non-digit makes the name a non-size; the cap on k ends a long digit run before it can
    // overflow an int.
    if (column[i] < '0' || column[i] > '9' || k > 1000) return false;
    k = k * 10 + (column[i] - '0');
  }
  return k > size_count;
}

// Equal, or both null: a line without colour or length still finds its total.
std::string SameKey(const std::string& table, const std::string& column) {
  // For t1 and ColorID this gives "(t1.ColorID=Z.ColorID Or (t1.ColorID Is Null And Z.ColorID Is
  // Null))".
  std::string a = table + "." + column, b = "Z." + column;
  return "(" + a + "=" + b + " Or (" + a + " Is Null And " + b + " Is Null))";
}
}  // namespace

void ProdSumAndGroup(std::string& list, std::string& group, db::Recordset& rules,
                     const std::string& line_total) {
  std::vector<std::string> items;
  // Splits at every comma, so an empty list gives one empty item.
  for (size_t start = 0;;) {
    size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string groups;
  bool summed = false;
  for (auto& item : items) {
    size_t eq = item.find('=');
    // An item with "=" already names itself: it stays as written and groups on the part before the
    // "=".
    if (eq != std::string::npos) {
      groups += ",X." + item.substr(0, eq);
      continue;
    }
    std::string name(TrimBlanks(item));
    rules.SetFilter("ColumnName='" + DoubleQuotes(name) + "'");
    // A name with no rule stays unchanged and out of Group By, e.g. "Null As S12" from GetSQL, a
    // constant that needs no grouping.
    if (rules.Eof()) continue;
    std::string caption = rules["Caption"].AsText();
    // Amount and any caption containing 数量 are summed; other columns group under alias X. With two
    // sizes, Quantity becomes "Sum(IsNull(X.S1,0)+IsNull(X.S2,0)) As Quantity".
    if (caption == "金额" || caption.find("数量") != std::string::npos) {
      // The order total repeats on every line of its order, colour and length: summing it
      // would count it once per line, so the lines' own quantities are summed instead.
      if (EqualsNoCase(name, "Quantity"))
        item = "Sum(" + line_total + ") As " + item;
      else
        item = "Sum(IsNull(X." + item + ",0)) As " + item;
      summed = true;
    } else {
      groups += ",X." + item;
      item = "X." + item;
    }
  }
  std::string g(TrimBlanks(groups.empty() ? groups : groups.substr(1)));
  // Group By is added only when something is summed and a grouping column exists; a list of sums
  // alone gives one total row.
  if (summed && !g.empty()) group = " Group By " + g;
  list.clear();
  for (size_t i = 0; i < items.size(); ++i) list += (i ? "," : "") + items[i];
  // The filter is cleared so later readers of rules see every rule again.
  rules.SetFilter("");
}

const DocWindow& ProdWindowRow() {
  using P = PageKind;
  // The document tab is hidden and does nothing; the production-order page's boxes are 0 to 5
  // with the pickers 0 and 1.
  static const DocWindow row{
      .number = queryProd,
      .name = "frmSea_Prod",
      .rule_name = "Prod_Sea",
      .key = "Prod_No",
      .tabs = {P::Document, P::Prod, P::Rules, P::Result},
      .document_tab_caption = "其他单据条件",
      .hidden_tabs = {0},
      .fragments = {P::Prod},
      .text_caption = "手工单:",
      .text_column = "Self_NO",
      .combos = {{"cmbStore", "仓库:", "A.Store_ID", ComboFill::Stores}},
      .dates = {{6, "&A.开单日期", "Add_Date", 2}, {7, "&B.审核日期", "PostedDate", 3}},
      .posted_box = 8,
      .prod_first_date_box = 0,
      .prod_first_picker = 0,
      .prod_first_flag = 2};
  return row;
}

frmSea_Prod::frmSea_Prod(WindowContext context)
    : Form("frmSea_Prod"), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption(ModuleCaption(queryProd));
  SetInnerSize(11820, 7500);
  SetKeyPreview(true);
  BuildFrame();
}

frmSea_Prod::~frmSea_Prod() = default;

// Position in the window's tab order, e.g. Rules gives 2 and Result gives 3; -1 when the window
// has no such page.
int frmSea_Prod::TabOf(PageKind page) const {
  const auto& tabs = ProdWindowRow().tabs;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i] == page) return static_cast<int>(i);
  return -1;
}

void frmSea_Prod::BuildFrame() {
  const DocWindow& row = ProdWindowRow();
  strip_ = &Add<forms::TabStrip>("SSTab1");
  strip_->Move(120, 120, 11580, 6855);
  int tabs = static_cast<int>(row.tabs.size());
  strip_->SetTabs(tabs);
  strip_->SetTag(kRootTag);
  std::vector<forms::Frame*> frames;
  for (int i = 0; i < tabs; ++i) {
    strip_->SetTabCaption(i, TabCaption(row, row.tabs[i]));
    auto& f = Add<forms::Frame>("Frame" + std::to_string(i + 1));
    f.SetBorder(false);
    f.SetContainer(strip_, i);
    f.Move(0, forms::TabStrip::kTabHeight, 11580, 6855 - forms::TabStrip::kTabHeight);
    f.SetTag(row.tabs[i] == PageKind::Prod ? "3" : "");
    frames.push_back(&f);
  }
  for (int i = 0; i < tabs; ++i) {
    PageKind kind = row.tabs[i];
    // pages_ gets a slot for every tab, null included, so its index always equals the tab index.
    pages_.push_back(MakeConditionPage(kind, *this, row, context_));
    // A null page means the tab is built here, as the chooser or the result grid.
    if (pages_.back())
      pages_.back()->Build(*frames[i]);
    else if (kind == PageKind::Rules)
      chooser_ =
          std::make_unique<ctlRulesOfSea>(*this, "ctlRules", frames[i], -1, 120, 240, 10935, 5895);
    else if (kind == PageKind::Result)
      BuildResultPage(*frames[i]);
  }
  auto button = [&](const char* name, const char* caption, long left) -> forms::Button& {
    auto& b = Add<forms::Button>(name);
    b.SetCaption(caption);
    b.Move(left, 7080, 915, 375);
    b.SetTag("ALL");
    return b;
  };
  button("cmdOK", "确定(&O)", 6900).on_click = [this] { cmdOK_Click(); };
  auto& no = button("cmdNo", "放弃(&C)", 7950);
  no.SetCancel(true);
  no.on_click = [this] { cmdNo_Click(); };
  button("cmdHelp", "帮助(&H)", 9000).on_click = [this] { ShowWindowKeys(*this); };
  check1_ = &Add<forms::CheckBox>("Check1");
  check1_->SetCaption("按输出字段排序");
  check1_->Move(10080, 7140, 1575, 255);
  check1_->SetTag("ALL");
  check1_->SetVisible(false);
  // Made after the loop, so the chooser it is given already exists.
  sets_ = std::make_unique<SavedSets>(*this, context_, pages_, chooser_.get(), check1_);
  sets_->AddButton(120, 7080);
}

void frmSea_Prod::BuildResultPage(forms::Frame& page) {
  // The print job reads result_ and grid_ when it is invoked, not when the tab is built.
  grid_ = &BuildResultTab(
      *this, page, [this] { cmdExcel_Click(); }, [this] { Toolbar1_ButtonClick(); },
      [this] { return ResultPrintJob(context_.Connection(), result_, *grid_, Caption()); });
}

void frmSea_Prod::Form_Load() {
  strip_->SetTab(0);
  // The document tab is hidden; the loop at the end of this method then selects the first visible
  // tab.
  for (int t : ProdWindowRow().hidden_tabs) strip_->SetTabVisible(t, false);
  resize_ = std::make_unique<clsResize>();
  resize_->oForm(*this);
  chooser_->ActiveConection(context_.connection);
  chooser_->SavePath(context_.rule_folder);
  chooser_->RuleName(ProdWindowRow().rule_name);

  db::Connection& conn = context_.Connection();
  // The size count sets how many S columns the select carries.
  size_count_ = GetMaxSizeCount(conn);
  base_select_ =
      "SELECT B.Goods_no,B.ColorID,B.Long,A.Prod_No,A.Factory,A.Jo,A.Order_No,A.Purchase_ID"
      ",A.Deli_Date,A.Add_Date,A.Modi_Date,A.Increase,A.Modi,Posted=CASE WHEN A.POSTED=1"
      "  Then '已审核' Else '未审核' End,A.PostUser,A.PostedDate,Finished=CASE WHEN"
      " A.FINISHED=1 Then '已完成' Else '未完成' End,A.Other_NO,A.Client,A.PO_Price,A.FAC_Price,"
      "A.Remark";
  // Cleared so that a second load builds the expressions afresh instead of appending.
  quantity_sum_.clear();
  line_total_.clear();
  // With 2 sizes the select gains ",ISNULL(S1,0) AS S1,ISNULL(S2,0) AS S2", quantity_sum_ becomes
  // ",(ISNULL(S1,0)+ISNULL(S2,0)", and line_total_ becomes "IsNull(X.S1,0)+IsNull(X.S2,0)".
  for (int i = 1; i <= size_count_; ++i) {
    std::string s = "S" + std::to_string(i);
    base_select_ += ",ISNULL(" + s + ",0) AS " + s;
    quantity_sum_ += (i == 1 ? ",(" : "+") + std::string("ISNULL(") + s + ",0)";
    line_total_ += (i == 1 ? "" : "+") + std::string("IsNull(X.") + s + ",0)";
  }
  // The placeholder sits right before FROM; GetSQL puts either "Into" plus a table name or the
  // Quantity total in its place.
  base_select_ +=
      std::string(kPlaceholder) + " FROM Prod A INNER JOIN ProdAdd B ON A.Prod_No = B.Prod_No";
  // Without sizes every line totals 0; the totals statement still names its Quantity.
  quantity_sum_ = size_count_ > 0 ? quantity_sum_ + ") As Quantity" : ",0 As Quantity";
  if (size_count_ == 0) line_total_ = "0";

  for (auto& page : pages_)
    if (page) page->Load();
  PresetDatePickers(*this, conn);
  // Tab 0 is hidden, so this lands on the production-order tab.
  for (int i = 0; i < strip_->Tabs(); ++i)
    if (strip_->TabVisible(i)) {
      strip_->SetTab(i);
      break;
    }
}

void frmSea_Prod::Form_Resize() {
  if (resize_) resize_->Resize();
}

void frmSea_Prod::Form_Unload() {
  // Closing the window must not fail on a connection that is already gone.
  try {
    DropTables(true);
  } catch (const std::exception&) {
  }
}

void frmSea_Prod::DropTables(bool export_table) {
  // Without a connection there is nothing to drop.
  if (!context_.connection) return;
  db::Connection& conn = context_.Connection();
  if (!prod_temp_table_.empty()) DropTableIfExists(conn, prod_temp_table_);
  prod_temp_table_.clear();
  // GetSQL passes false because the export table belongs to the result still on display.
  if (export_table && !result_.ExportTable.empty()) {
    DropTableIfExists(conn, result_.ExportTable);
    result_.ExportTable.clear();
  }
}

std::optional<std::string> frmSea_Prod::GetSQL() {
  db::Connection& conn = context_.Connection();
  // The detail table of the last statement has served its query.
  DropTables(false);
  // t1 takes the filtered detail lines under a fresh name for this query.
  std::string t1 = NewTempTableName(conn, context_.server_process_id);
  prod_temp_table_ = t1;
  std::string p = BuildDocumentInList(lstSelected(), "Prod_No", context_.first_field_length);
  std::string detail = ReplaceAll(base_select_, kPlaceholder, " Into " + t1);
  // Orders picked in the list narrow the detail; with none picked, every order goes in.
  if (!p.empty()) detail += " Where A." + p;
  conn.Execute(detail);
  std::string q = p.empty() ? "" : " And " + p;

  std::string t2 = NewTempTableName(conn, context_.server_process_id);
  // t2 totals the sizes per order, colour and length over the same base select, with quantity_sum_
  // where the placeholder stood.
  conn.Execute("Select Prod_No,ColorID,Long,Sum(IsNull(Quantity,0)) As Quantity Into " + t2 +
               " From (" + ReplaceAll(base_select_, kPlaceholder, quantity_sum_) + ") A Where 1=1" +
               q + " Group By Prod_No,ColorID,Long");
  // The detail table has no Quantity until this column is added.
  conn.Execute("Alter Table " + t1 + " Add Quantity " + " Numeric (24,8) " + " Null");
  // Each line takes its group's total, so every line of one order, colour and length carries the
  // same Quantity.
  conn.Execute("Update " + t1 + " Set Quantity=Z.Quantity From " + t2 + " Z Where " + t1 +
               ".Prod_No=Z.Prod_No AND " + SameKey(t1, "ColorID") + " AND " + SameKey(t1, "Long") +
               " ");
  DropTableIfExists(conn, t2);  // the totals are in the detail table now
  std::string w = StripLeadingAnd(q);

  RuleSnapshot = chooser_->Recordset().Clone();
  cSQL chosen = GetSelectedColumns(RuleSnapshot);
  // No chosen column: the detail table is dropped and an empty statement comes back.
  if (chosen.Count() == 0) {
    DropTables(false);
    return std::string();
  }
  std::string l;
  if (RuleSnapshot.RecordCount() > 0)
    for (RuleSnapshot.MoveFirst(); !RuleSnapshot.Eof(); RuleSnapshot.MoveNext()) {
      if (!RuleSnapshot["IsSelected"].AsBool()) continue;
      // Names are upper-cased before IsMissingSize checks them, e.g. s12 becomes S12.
      std::string name = AsciiUpper(TrimBlanks(RuleSnapshot["ColumnName"].AsText()));
      if (name.empty()) continue;
      // A size that no size class has is not in the detail table: the chosen column stays in
      // the result, empty, under its caption.
      if (IsMissingSize(name, size_count_)) name = "Null As " + name;
      l += (l.empty() ? "" : ",") + name;
    }
  std::string g;
  if (!l.empty()) ProdSumAndGroup(l, g, RuleSnapshot, line_total_);
  std::string s = "Select " + l + " FROM " + t1 + " X";
  if (!w.empty()) s += " Where " + StripLeadingAnd(w);
  // An empty column list leaves "Select  FROM …", which compares as SELECTFROM once blanks go, and
  // the statement is cleared.
  if (AsciiUpper(ReplaceAll(s, " ", "")).starts_with("SELECTFROM")) s.clear();
  std::string trimmed(TrimBlanks(s));
  // A trailing Where with nothing after it is cut off.
  if (trimmed.size() >= 6 && EqualsNoCase(trimmed.substr(trimmed.size() - 6), " Where"))
    s = trimmed.substr(0, trimmed.size() - 6);
  // Either empty case drops the detail table before returning.
  if (s.empty()) {
    DropTables(false);
    return std::string();
  }
  // Group By goes after the Where.
  return s + g;
}

void frmSea_Prod::RunQuery() {
  std::string sql = *GetSQL();
  // When the user declines, nothing runs and nothing is remembered.
  if (!ConfirmStatementToRun(sql, ui())) return;
  // The last-used settings are written here; Wait collects any message from that write after the
  // query returns.
  LastUsedWrite remembered = sets_->RememberLastUsed();
  DropEmptyWhere(sql);
  db::Connection& conn = context_.Connection();
  db::Recordset rs = OpenCancellable(ui(), conn, sql);
  if (std::string told = remembered.Wait(); !told.empty())
    ui().MsgBox(told, forms::MsgButtons::Ok, forms::MsgIcon::Exclamation);
  // An empty result keeps the earlier result and its export table.
  if (rs.Bof() && rs.Eof()) {
    ui().MsgBox("没有合适的数据！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return;
  }
  RuleSnapshot = chooser_->Recordset().Clone();
  // Kept so it can be dropped once the grid holds the new result.
  std::string old_export = result_.ExportTable;
  FillProdResultGrid(context_, rs, RuleSnapshot, result_, *grid_, ui());
  EnableResultActions(*this, result_.ResultRecordset.has_value());
  // The export table of the last result is replaced by this one.
  if (!old_export.empty() && old_export != result_.ExportTable) DropTableIfExists(conn, old_export);
  // The result is on the last tab.
  strip_->SetTab(strip_->Tabs() - 1);
  // The keys work on the result at once: Ctrl+F, Ctrl+C, Ctrl+P, the arrows.
  grid_->SetFocus();
}

void frmSea_Prod::cmdOK_Click() {
  // The hourglass spans the whole run, including any message box.
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  forms::Guarded(ui(), [&] { RunQuery(); });
}

void frmSea_Prod::Toolbar1_ButtonClick() {
  // There is nothing to show until a query has filled the result.
  if (!result_.ResultRecordset || !result_.ResultRules) return;
  try {
    frmSearchView view(context_.Connection());
    view.SetUi(&ui());
    view.Load();
    view.SetState(forms::WindowState::Maximized);
    view.Recordset(*result_.ResultRecordset);
    view.RecordsetRule(*result_.ResultRules);
    view.SetGridHead(0);
    ui().ShowModal(view, this);
  } catch (const Error& e) {
    ui().MsgBox(e.Description());
  }
}

void frmSea_Prod::cmdExcel_Click() {
  if (!result_.ResultRecordset || !result_.ResultRules) return;
  // Exported under the title 生产单, not under the window caption.
  ExportToExcel("生产单", *result_.ResultRecordset, &*result_.ResultRules, ui());
}

}  // namespace talvex
