/*
 * Builds a document query window from a DocWindow catalogue row. There is one tab per PageKind in
 * the row: condition pages from MakeConditionPage, the rule chooser on the Rules tab and the
 * result grid on the Result tab, plus OK, Cancel and Help buttons and a sort check box. Form_Load
 * connects the chooser to the connection and rule folder, then loads the pages. OK joins the
 * fragments of the row's fragment pages in order and builds the statement with the chosen rules.
 * It runs the statement as cancellable work, then shows the result on the last tab. result_ and
 * RuleSnapshot are replaced only by a run that returned rows; export, print and preview read them.
 */
#include "query/frame/query_form.h"

#include "common/conditions.h"
#include "common/settings.h"
#include "host/long_work.h"
#include "host/modules.h"
#include "query/frame/statement.h"
#include "query/pages/material_page.h"
#include "query/windows/window_parts.h"
#include "result/export/excel_export.h"
#include "result/export/result_export.h"
#include "result/preview/search_preview.h"
#include "result/result_print.h"
#include "result/result_tab.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
// The frame names in these tags match the frames BuildFrame creates ("Frame" + i + 1). The
// seven-tab tag names one more frame.
constexpr const char* kRootTag6 =
    "Scale|SSTab1|Frame1|Frame2|Frame3|Frame4|Frame5|Frame6|ChildRightMargin_120|"
    "ChildBottomMargin_435|ChildInterval_465|ChildMoveInterval_15|Root";
constexpr const char* kRootTag7 =
    "Scale|SSTab1|Frame1|Frame2|Frame3|Frame4|Frame5|Frame6|Frame7|ChildRightMargin_120|"
    "ChildBottomMargin_435|ChildInterval_465|ChildMoveInterval_15|Root";

}  // namespace

QueryForm::QueryForm(const DocWindow& window, WindowContext context)
    : Form(window.name), window_(window), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption(ModuleCaption(window.number));
  // 11820 x 7500 is the designed client area: the tab strip has 120 on either side and the
  // buttons end 45 above the bottom.
  SetInnerSize(11820, 7500);
  SetKeyPreview(true);
  BuildFrame();
}

QueryForm::~QueryForm() = default;

// Gives the first tab holding `page`, or -1 when the row lacks it. pages_ is indexed like the
// tabs, so Page can use the tab index directly.
int QueryForm::TabOf(PageKind page) const {
  for (size_t i = 0; i < window_.tabs.size(); ++i)
    if (window_.tabs[i] == page) return static_cast<int>(i);
  return -1;
}

ConditionPage* QueryForm::Page(PageKind page) const {
  int t = TabOf(page);
  return t < 0 ? nullptr : pages_[t].get();
}

forms::ListBox* QueryForm::ChosenList(PageKind page) const {
  ConditionPage* p = Page(page);
  return p ? p->ChosenList() : nullptr;
}

forms::ListView* QueryForm::MaterialList() const {
  // The Material tab's page is taken to be a MaterialPage.
  auto* p = static_cast<MaterialPage*>(Page(PageKind::Material));
  return p ? &p->List() : nullptr;
}

// ------------------------------------------------------------------ layout
void QueryForm::BuildFrame() {
  strip_ = &Add<forms::TabStrip>("SSTab1");
  strip_->Move(120, 120, 11580, 6855);
  int tabs = static_cast<int>(window_.tabs.size());
  strip_->SetTabs(tabs);
  // Any tab count other than 7 gets the six-frame tag.
  strip_->SetTag(tabs == 7 ? kRootTag7 : kRootTag6);
  for (int i = 0; i < tabs; ++i) strip_->SetTabCaption(i, TabCaption(window_, window_.tabs[i]));
  // One borderless frame per page, below the row of tab captions.
  for (int i = 0; i < tabs; ++i) {
    auto& f = Add<forms::Frame>("Frame" + std::to_string(i + 1));
    f.SetBorder(false);
    f.SetContainer(strip_, i);
    // Each frame starts below the caption row and fills the rest: 6855 - kTabHeight high.
    f.Move(0, forms::TabStrip::kTabHeight, 11580, 6855 - forms::TabStrip::kTabHeight);
    PageKind k = window_.tabs[i];
    f.SetTag(k == PageKind::Prod || k == PageKind::PurchaseOrder ? "3"
             : k == PageKind::Material                           ? "4"
                                                                 : "");
    frames_.push_back(&f);
  }
  for (int i = 0; i < tabs; ++i) {
    forms::Frame& frame = *frames_[i];
    PageKind kind = window_.tabs[i];
    // An entry is pushed even when null, so pages_[i] stays aligned with tab i.
    pages_.push_back(MakeConditionPage(kind, *this, window_, context_));
    if (pages_.back()) {
      pages_.back()->Build(frame);
    } else if (kind == PageKind::Rules) {
      // Form_Load, GetSQLChecked and RunQuery use chooser_ without a null check, so a row needs a
      // Rules tab.
      chooser_ =
          std::make_unique<ctlRulesOfSea>(*this, "ctlRules", &frame, -1, 120, 240, 10935, 6015);
    } else if (kind == PageKind::Result) {
      BuildResultPage(frame);
    }
  }
  cmdOK_ = &Add<forms::Button>("cmdOK");
  cmdOK_->SetCaption("确定(&O)");
  cmdOK_->Move(6900, 7080, 915, 375);
  cmdNo_ = &Add<forms::Button>("cmdNo");
  cmdNo_->SetCaption("放弃(&C)");
  cmdNo_->SetCancel(true);
  cmdNo_->Move(7950, 7080, 915, 375);
  cmdHelp_ = &Add<forms::Button>("cmdHelp");
  cmdHelp_->SetCaption("帮助(&H)");
  cmdHelp_->Move(9000, 7080, 915, 375);
  check1_ = &Add<forms::CheckBox>("Check1");
  check1_->SetCaption("按输出字段排序");
  check1_->Move(10080, 7140, 1575, 255);
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{cmdOK_, cmdNo_, cmdHelp_, check1_})
    c->SetTag("ALL");
  cmdOK_->on_click = [this] { cmdOK_Click(); };
  cmdNo_->on_click = [this] { cmdNo_Click(); };
  // Made after the pages, the chooser and Check1, since it works on all of them.
  sets_ = std::make_unique<SavedSets>(*this, context_, pages_, chooser_.get(), check1_);
  sets_->AddButton(120, 7080);
  cmdHelp_->on_click = [this] { ShowWindowKeys(*this); };
}

void QueryForm::BuildResultPage(forms::Frame& page) {
  grid_ = &BuildResultTab(
      *this, page, [this] { cmdExcel_Click(); }, [this] { Toolbar1_ButtonClick(); },
      [this]() -> std::optional<forms::PrintJob> {
        // The paper shows the export's rows and caption rows: the table is written first.
        try {
          // The table is written first so the print job has rows. A failure is shown, and nothing
          // is printed.
          ExportTableName();
        } catch (const Error& e) {
          ui().MsgBox(e.Description());
          return std::nullopt;
        }
        return ResultPrintJob(context_.Connection(), result_, *grid_, Caption());
      });
  grid_->on_row_col_change = [this] { DBGrid_RowColChange(); };
}

// ------------------------------------------------------------------ behaviour
void QueryForm::Form_Load() {
  strip_->SetTab(0);
  // Tab 0 is shown before the row's hidden tabs are hidden. The loop below then moves to the first
  // visible tab.
  for (int t : window_.hidden_tabs) strip_->SetTabVisible(t, false);
  resize_ = std::make_unique<clsResize>();
  resize_->oForm(*this);
  // The chooser gets its connection, folder and rule name before any page loads.
  chooser_->ActiveConection(context_.connection);
  chooser_->SavePath(context_.rule_folder);
  chooser_->RuleName(window_.rule_name);
  for (auto& page : pages_)
    if (page) page->Load();
  // Runs after the pages have loaded and so created their pickers. If the server date does not
  // parse, the pickers keep their values. Otherwise each dpkBegin gets the date a month before,
  // and each dpkEnd the date itself.
  PresetPickers();
  // The window opens on its first visible tab.
  for (int i = 0; i < strip_->Tabs(); ++i)
    if (strip_->TabVisible(i)) {
      strip_->SetTab(i);
      break;
    }
}

void QueryForm::PresetPickers() {
  auto d = DateTime::Parse(GetServerDate(context_.Connection()));
  if (!d) return;
  for (auto* p : Array<forms::DatePicker>("dpkBegin"))
    if (p) p->SetValue(MonthBefore(*d));
  for (auto* p : Array<forms::DatePicker>("dpkEnd"))
    if (p) p->SetValue(*d);
}

void QueryForm::Form_Resize() {
  if (resize_) resize_->Resize();
}

std::string QueryForm::BuildConditions() {
  std::string where;
  // Fragments are joined in the row's fragment order. Kinds without a tab are skipped. The leading
  // connector of the joined text is stripped.
  for (PageKind kind : window_.fragments)
    if (ConditionPage* page = Page(kind)) where += page->Fragment();
  where += kRemarkJoin;
  return StripLeadingAnd(where);
}

std::optional<std::string> QueryForm::GetSQL() {
  // Without the detailed report, errors pass up unchanged. With it, they are raised again with
  // "GetSQL" as source, and a non-Error exception is first wrapped under kErrGeneric.
  if (!window_.error_report) return GetSQLChecked();
  // Windows with the detailed error report give errors their source chain.
  try {
    return GetSQLChecked();
  } catch (const Error& e) {
    RaiseWithSource(e, "GetSQL", 10);
  } catch (const std::exception& e) {
    RaiseWithSource(Error(kErrGeneric, "Talvex63", e.what()), "GetSQL", 10);
  }
}

std::string QueryForm::GetSQLChecked() {
  std::string conditions = BuildConditions();
  return AssembleDocumentStatement(conditions, window_.view, chooser_->Recordset(), RuleSnapshot,
                                   material_no_added_, chooser_->RuleFile());
}

void QueryForm::RunQuery() {
  std::string sql = window_.error_report ? *GetSQL() : GetSQLChecked();
  // If the user declines, nothing changes.
  if (!ConfirmStatementToRun(sql, ui())) return;
  // Remembering the last-used conditions starts before the run. Its outcome is awaited after the
  // run, whether or not rows came back.
  LastUsedWrite remembered = sets_->RememberLastUsed();
  sql = FinishStatement(sql, check1_->Value() != 0);
  // The statement and the result's tables run as long work that the user can cancel; it touches
  // only the database. A cancelled or failed run leaves the grid and the result state as they
  // were; the grid is filled here, after it.
  db::Recordset rules = chooser_->Recordset().Clone();
  std::optional<PreparedResult> prepared;
  db::Connection& conn = context_.Connection();
  ui().RunCancellable(
      kQueryProgressText,
      [&] {
        db::Recordset rs = conn.Open(sql);
        // A recordset with no rows (Bof and Eof together) leaves `prepared` empty, which leads to
        // the "没有合适的数据" message.
        if (!(rs.Bof() && rs.Eof()))
          prepared = PrepareResult(context_, rs, rules, material_no_added_);
      },
      [&] { conn.Cancel(); });
  if (std::string told = remembered.Wait(); !told.empty())
    ui().MsgBox(told, forms::MsgButtons::Ok, forms::MsgIcon::Exclamation);
  if (!prepared) {
    ui().MsgBox("没有合适的数据！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return;
  }
  RuleSnapshot = rules;
  ShowPreparedResult(context_, *prepared, result_, *grid_, ui());
  EnableResultActions(*this, result_.ResultRecordset.has_value());
  for (auto& page : pages_)
    if (page) page->ResultShown();
  // The last tab is taken to be the result tab.
  strip_->SetTab(strip_->Tabs() - 1);
  // The keys work on the result at once: Ctrl+F, Ctrl+C, Ctrl+P, the arrows.
  grid_->SetFocus();
}

void QueryForm::cmdOK_Click() {
  // The hourglass pointer stays for the whole run, including the error report.
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  try {
    RunQuery();
  } catch (const std::exception& e) {
    // An Error keeps its code and source. Any other exception is wrapped under kErrGeneric.
    const auto* own = dynamic_cast<const Error*>(&e);
    Error err = own ? *own : Error(kErrGeneric, "Talvex63", e.what());
    if (window_.error_report)
      ShowErrorReport(ui(), &err, "统计失败,请重试!", "错误");
    else
      ui().MsgBox(err.Description());
  }
}

void QueryForm::DBGrid_RowColChange() {
  try {
    RefreshRemarkCaptions(context_.Connection(), *grid_, result_, grid_->Row());
  } catch (const Error& e) {
    ui().MsgBox(e.Description());
  }
}

const std::string& QueryForm::ExportTableName() { return ExportTableOf(context_, result_, &ui()); }

// The result tab's export and zoom work on the last result; without one they do nothing.
void QueryForm::cmdExcel_Click() {
  // Export needs both a result recordset and its rules. An empty table name exports nothing.
  if (!result_.ResultRecordset || !result_.ResultRules) return;
  try {
    if (ExportTableName().empty()) return;
    ExportResultWorkbook(context_.Connection(), result_, Caption(), ui());
  } catch (const Error& e) {
    ui().MsgBox(e.Description());
  }
}

void QueryForm::Toolbar1_ButtonClick() {
  if (!result_.ResultRecordset) return;
  try {
    // The preview gets a clone with the sort cleared, so the grid's own recordset keeps its order.
    db::Recordset rs = result_.ResultRecordset->Clone();
    rs.SetSort("");
    frmSearchPreView preview(context_.Connection(), name());
    preview.SetUi(&ui());
    preview.Load();
    preview.PrintTitle(Caption());
    preview.OpenOver(*this);
    preview.MaxRemarkFieldCount(result_.RemarkFieldCount);
    if (result_.ResultRules) preview.RecordsetRule(*result_.ResultRules);
    preview.Recordset(rs);
    ui().ShowModal(preview, this);
  } catch (const Error& e) {
    ui().MsgBox(e.Description());
  }
}

}  // namespace talvex
