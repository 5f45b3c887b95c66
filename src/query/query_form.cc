/*
 * Implements QueryForm, a query window whose pages come from a DocWindow description. The
 * constructor builds a tab strip with one borderless frame per entry in window_.tabs, fills each
 * frame for its page kind, and adds the OK, Cancel and Help buttons. Form_Load hides tabs, sets up
 * resizing and the rule chooser, fills lists and combos, and presets the date pickers. cmdOK_Click
 * builds the conditions (BuildConditions over window_.fragments), assembles the statement with the
 * chooser's rules, runs it and fills the result grid, keeping the result in result_ for export,
 * zoom and row changes. chooser_ exists only when the window has a Rules tab, yet Form_Load and
 * GetSQLChecked dereference it.
 */
#include "query/query_form.h"

#include <filesystem>

#include "common/conditions.h"
#include "common/error.h"
#include "common/lists.h"
#include "common/settings.h"
#include "common/text.h"
#include "entry/cls_main.h"
#include "entry/host_context.h"
#include "query/statement.h"
#include "result/excel_export.h"
#include "result/search_preview.h"

namespace talvex {

namespace {
// Each resize tag lists the page frames by name. The seven-tab version adds Frame7, and BuildFrame
// picks one by the tab count.
constexpr const char* kRootTag6 =
    "Scale|SSTab1|Frame1|Frame2|Frame3|Frame4|Frame5|Frame6|ChildRightMargin_120|"
    "ChildBottomMargin_435|ChildInterval_465|ChildMoveInterval_15|Root";
constexpr const char* kRootTag7 =
    "Scale|SSTab1|Frame1|Frame2|Frame3|Frame4|Frame5|Frame6|Frame7|ChildRightMargin_120|"
    "ChildBottomMargin_435|ChildInterval_465|ChildMoveInterval_15|Root";

// This steps back one month and clamps the day to that month's last day. For example, 31 Mar 2024
// gives 29 Feb 2024, and 15 Jan 2023 gives 15 Dec 2022.
db::DateTime MonthBefore(db::DateTime d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (--d.month == 0) d.month = 12, --d.year;
  // The leap-year test is a bool that adds 1 to February's 28 days.
  int last = days[d.month - 1] +
             (d.month == 2 && ((d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0));
  if (d.day > last) d.day = last;
  return d;
}

// A window number missing from QueryModules gives an empty caption.
const char* ModuleCaption(int number) {
  for (const auto& m : QueryModules())
    if (m.number == number) return m.caption;
  return "";
}
}  // namespace

QueryForm::QueryForm(const DocWindow& window) : Form(window.name), window_(window) {
  SetCaption(ModuleCaption(window.number));
  // 11820 x 7500 is the designed client area: the tab strip has 120 on either side and the
  // buttons end 45 above the bottom.
  SetInnerSize(11820, 7500);
  SetKeyPreview(true);
  BuildFrame();
}

QueryForm::~QueryForm() = default;

// This returns the tab's position in window_.tabs, or -1 when the window lacks that page. Several
// callers use that to skip pages.
int QueryForm::TabOf(PageKind page) const {
  for (size_t i = 0; i < window_.tabs.size(); ++i)
    if (window_.tabs[i] == page) return static_cast<int>(i);
  return -1;
}

// This replaces any earlier on_keydown on the control. Code that needs both behaviours must wrap
// the handler after this call.
void QueryForm::EnterAsTab(forms::Control& c) {
  c.on_keydown = [this](int& key, int) {
    if (key == forms::kKeyReturn) {
      // Setting the key to 0 swallows Enter before focus moves on.
      key = 0;
      ui().SendTab(*this);
    }
  };
}

// ------------------------------------------------------------------ layout
void QueryForm::BuildFrame() {
  strip_ = &Add<forms::TabStrip>("SSTab1");
  strip_->Move(120, 120, 11580, 6855);
  int tabs = static_cast<int>(window_.tabs.size());
  strip_->SetTabs(tabs);
  // The tag has to list every page frame, so a seven-tab window needs the seven-frame tag.
  strip_->SetTag(tabs == 7 ? kRootTag7 : kRootTag6);
  for (int i = 0; i < tabs; ++i) strip_->SetTabCaption(i, TabCaption(window_, window_.tabs[i]));
  // One borderless frame per page, below the row of tab captions.
  for (int i = 0; i < tabs; ++i) {
    // The frames are named Frame1 to FrameN in tab order. The supplier filter frame's name is
    // chosen to avoid these names.
    auto& f = Add<forms::Frame>("Frame" + std::to_string(i + 1));
    f.SetBorder(false);
    f.SetContainer(strip_, i);
    // Each frame starts below the caption row and fills the rest of the 6855-high strip.
    f.Move(0, forms::TabStrip::kTabHeight, 11580, 6855 - forms::TabStrip::kTabHeight);
    PageKind k = window_.tabs[i];
    f.SetTag(k == PageKind::Prod || k == PageKind::PurchaseOrder ? "3"
             : k == PageKind::Material                           ? "4"
                                                                 : "");
    pages_.push_back(&f);
  }
  // Every frame already exists before any page is built, so builders can refer to frames other
  // than their own.
  for (int i = 0; i < tabs; ++i) {
    forms::Frame& page = *pages_[i];
    switch (window_.tabs[i]) {
      case PageKind::Supplier:
        BuildSupplierPage(page);
        break;
      case PageKind::Document:
        BuildDocumentPage(page);
        break;
      case PageKind::Prod:
        BuildProdPage(page);
        break;
      case PageKind::PurchaseOrder:
        BuildPoPage(page);
        break;
      case PageKind::Material:
        BuildMaterialPage(page);
        break;
      case PageKind::Rules:
        // Only a Rules tab creates chooser_.
        chooser_ =
            std::make_unique<ctlRulesOfSea>(*this, "ctlRules", &page, -1, 120, 240, 10935, 6015);
        break;
      case PageKind::Result:
        BuildResultPage(page);
        break;
    }
  }
  // The buttons sit at top 7080 and are 375 high, so they end at 7455.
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
  // The "ALL" tag marks the four bottom controls, which live outside the tab strip.
  for (forms::Control* c :
       std::initializer_list<forms::Control*>{cmdOK_, cmdNo_, cmdHelp_, check1_})
    c->SetTag("ALL");
  cmdOK_->on_click = [this] { cmdOK_Click(); };
  cmdNo_->on_click = [this] { cmdNo_Click(); };
}

// This places the query and clear buttons as cmdSelect(select_index) and cmdSelect(select_index +
// 1), the offered list, four move buttons and the chosen list. Nothing here wires clicks.
void QueryForm::BuildListPair(forms::Frame& page, const std::string& offered_name,
                              int offered_index, const std::string& chosen_name, int chosen_index,
                              const std::string& move_name, bool document_page, int select_index) {
  auto& query = Place<forms::Button>(&page, "FIX", 9840, 270, 1095, 555, "cmdSelect", select_index);
  query.SetCaption("查询");
  auto& clear =
      Place<forms::Button>(&page, "FIX", 9840, 1110, 1095, 540, "cmdSelect", select_index + 1);
  clear.SetCaption("清除");
  auto& offered = Place<forms::ListBox>(&page, "Scale|SSTab1|LeftFIX|Size", 120, 2040, 5415, 4380,
                                        offered_name, offered_index);
  offered.SetHorizontalExtent(500);
  EnterAsTab(offered);
  // Document pages place the move buttons and the chosen list 30 higher than list pages do.
  const long tops_list[4] = {2070, 2490, 3165, 3585};
  const long tops_doc[4] = {2040, 2460, 3135, 3555};
  const char* arrows[4] = {">", ">>", "<", "<<"};
  forms::Font bold{"宋体", 9.75, true};
  std::vector<forms::Button*> moves;
  for (int i = 0; i < 4; ++i) {
    auto& b =
        Place<forms::Button>(&page, "Scale|SSTab1|Left|SizeFIX", 5550,
                             document_page ? tops_doc[i] : tops_list[i], 435, 336, move_name, i);
    b.SetCaption(arrows[i]);
    b.SetFont(bold);
    moves.push_back(&b);
  }
  // The chosen list is added and placed step by step rather than through Place. Its tag matches
  // the offered list's tag apart from FIX.
  auto* chosen = &Add<forms::ListBox>(chosen_name, chosen_index);
  chosen->SetContainer(&page);
  chosen->Move(6000, document_page ? 2010 : 2040, 5415, 4380);
  chosen->SetTag("Scale|SSTab1|Left|Size");
  chosen->SetHorizontalExtent(500);
  EnterAsTab(*chosen);
}

// The check box is chkSelect(box) and the pickers and "-至-" label share the index picker. Each
// window gives these indices its own numbers, so pages on one form do not collide.
forms::CheckBox& QueryForm::DateBox(forms::Frame& frame, int box, const std::string& caption,
                                    long left, long top, int picker, long begin_left,
                                    long end_left) {
  auto& chk = Place<forms::CheckBox>(&frame, "FIX", left, top, 1215, 315, "chkSelect", box);
  chk.SetCaption(caption);
  auto& b = Place<forms::DatePicker>(&frame, "FIX", begin_left, top, 1695, 315, "dpkBegin", picker);
  // Both pickers start disabled and follow the tick of the check box.
  b.SetEnabled(false);
  EnterAsTab(b);
  auto& to =
      Place<forms::Label>(&frame, "FIX", begin_left + 1740, top + 45, 360, 240, "lblTo", picker);
  to.SetCaption("-至-");
  auto& e = Place<forms::DatePicker>(&frame, "FIX", end_left, top, 1695, 315, "dpkEnd", picker);
  e.SetEnabled(false);
  EnterAsTab(e);
  // A date box enables its pickers when ticked.
  chk.on_click = [&chk, &b, &e] {
    b.SetEnabled(chk.Value() != 0);
    e.SetEnabled(chk.Value() != 0);
  };
  return chk;
}

void QueryForm::FlagBox(forms::Frame& frame, int box, const std::string& caption, long left,
                        long top) {
  auto& chk = Place<forms::CheckBox>(&frame, "FIX", left, top, 1275, 315, "chkSelect", box);
  chk.SetCaption(caption);
}

void QueryForm::BuildSupplierPage(forms::Frame& page) {
  auto list = [&](int i, long left, long width, const char* tag) -> forms::ListBox& {
    auto& l = Place<forms::ListBox>(&page, tag, left, 120, width, 6000, "List1", i);
    EnterAsTab(l);
    return l;
  };
  const char* arrows[4] = {">", ">>", "<", "<<"};
  // This duplicates SupplierPage's layout, with the same control names and indices.
  if (window_.supplier == SupplierPage::WithFilter) {
    // The filter frame is Frame7 on the six-tab window; Frame8 where Frame7 is a page.
    auto& filter = Place<forms::Frame>(&page, "FIX", 120, 120, 2655, 2400,
                                       window_.tabs.size() == 7 ? "Frame8" : "Frame7");
    filter.SetCaption("条件");
    struct {
      int label;
      const char* caption;
      const char* name;
    } boxes[] = {{2, "类别:", "comType"}, {3, "国家:", "comCountry"}, {7, "地区:", "comRegion"}};
    long top = 360;
    for (const auto& b : boxes) {
      auto& l = Place<forms::Label>(&filter, "FIX", 120, top + 45, 600, 240, "lblPo", b.label);
      l.SetCaption(b.caption);
      Place<forms::ComboBox>(&filter, "FIX", 780, top, 1755, 300, b.name);
      top += 480;
    }
    auto& clear = Place<forms::Button>(&filter, "FIX", 240, 1800, 1005, 375, "cmdSupClear");
    clear.SetCaption("清 除");
    auto& flash = Place<forms::Button>(&filter, "FIX", 1410, 1800, 1005, 375, "cmdSupFlash");
    flash.SetCaption("刷 新");
    list(0, 2895, 3960, "Height");
    for (int i = 0; i < 4; ++i) {
      auto& b = Place<forms::Button>(&page, "FIX", 6975, 1200 + i * 480, 435, 336, "cmdMove", i);
      b.SetCaption(arrows[i]);
    }
    list(1, 7530, 3885, "Height");
  } else {
    list(0, 120, 5415, "Scale|SSTab1|LeftFIX|Size");
    for (int i = 0; i < 4; ++i) {
      auto& b = Place<forms::Button>(&page, "Scale|SSTab1|Left|SizeFIX", 5550, 1200 + i * 480, 435,
                                     336, "cmdMove", i);
      b.SetCaption(arrows[i]);
    }
    list(1, 6000, 5415, "Scale|SSTab1|Left|Size");
  }
  // Moving suppliers between the two lists.
  auto offered = &Get<forms::ListBox>("List1", 0);
  auto chosen = &Get<forms::ListBox>("List1", 1);
  for (int i = 0; i < 4; ++i)
    Get<forms::Button>("cmdMove", i).on_click = [offered, chosen, i] {
      if (i < 2)
        MoveListItems(*offered, *chosen, i == 1);
      else
        MoveListItems(*chosen, *offered, i == 3);
    };
  offered->on_dblclick = [offered, chosen] { MoveListItems(*offered, *chosen, false); };
  chosen->on_dblclick = [offered, chosen] { MoveListItems(*chosen, *offered, false); };
}

void QueryForm::BuildDocumentPage(forms::Frame& page) {
  auto& fr = Place<forms::Frame>(&page, "FIX", 120, 120, 8895, 1845, "FrOther");
  // Each label is 900 wide and ends 60 short of `right`, which is where its box starts.
  auto label = [&](const std::string& name, const std::string& caption, long right, long top) {
    auto& l = Place<forms::Label>(&fr, "FIX", right - 960, top + 45, 900, 240, name);
    l.SetCaption(caption);
  };
  label("lblSelf_No", window_.text_caption, 1080, 247);
  auto& txt = Place<forms::TextBox>(&fr, "FIX", 1080, 247, 2145, 300, "txtSelf_No");
  EnterAsTab(txt);
  long combo_top[2] = {720, 1200};
  // At most two combos are placed, at tops 720 and 1200, even if window_.combos holds more.
  for (size_t i = 0; i < window_.combos.size() && i < 2; ++i) {
    label(std::string("lbl") + window_.combos[i].name, window_.combos[i].caption, 1080,
          combo_top[i]);
    auto& c =
        Place<forms::ComboBox>(&fr, "FIX", 1080, combo_top[i], 2145, 300, window_.combos[i].name);
    EnterAsTab(c);
  }
  if (window_.count_box) {
    label("lblChkNo", "盘次:", 1080, 1200);
    auto& n = Place<forms::TextBox>(&fr, "FIX", 1080, 1200, 2145, 300, "txtChkNo");
    EnterAsTab(n);
  }
  const long date_top[3] = {240, 713, 1193};
  for (size_t i = 0; i < window_.dates.size(); ++i) {
    const auto& d = window_.dates[i];
    DateBox(fr, d.box, d.caption, 3480, date_top[i], d.picker, 4740, 6810);
  }
  // With a third date box, the flags drop to 1545. Otherwise they share the 1193 row with the
  // third date slot.
  long flag_top = window_.dates.size() > 2 ? 1545 : 1193;
  // A negative index means the window has no such pair. Each pair uses two consecutive check-box
  // indices.
  if (window_.posted_box >= 0) {
    FlagBox(fr, window_.posted_box, "&D.已审核", 3480, flag_top);
    FlagBox(fr, window_.posted_box + 1, "&E.未审核", 4740, flag_top);
  }
  if (window_.finished_box >= 0) {
    FlagBox(fr, window_.finished_box, "&D.已完成", 6000, flag_top);
    FlagBox(fr, window_.finished_box + 1, "&E.未完成", 7260, flag_top);
  }
  // When Document is the first tab, its lists are List1 with cmdMove. Otherwise they are List3
  // with cmdMoveA. ChosenList uses the same test to find the chosen list.
  bool match = window_.tabs.front() == PageKind::Document;
  const char* list = match ? "List1" : "List3";
  BuildListPair(page, list, 0, list, 1, match ? "cmdMove" : "cmdMoveA", true, 4);
}

void QueryForm::BuildProdPage(forms::Frame& page) {
  auto& fr = Place<forms::Frame>(&page, "FIX", 120, 120, 8655, 1815, "FrProdBase");
  struct {
    const char* label;
    const char* name;
    bool combo;
  } fields[] = {{"手工单:", "txtJO", false},
                {"货号:", "txtGoods_No", false},
                {"客户:", "cmbClient", true},
                {"加工厂:", "cmbFactory", true}};
  long top = 360;
  for (const auto& f : fields) {
    auto& l = Place<forms::Label>(&fr, "FIX", 240, top + 45, 780, 240, std::string("lbl") + f.name);
    l.SetCaption(f.label);
    forms::Control* c;
    if (f.combo)
      c = &Add<forms::ComboBox>(f.name);
    else
      c = &Add<forms::TextBox>(f.name);
    c->SetContainer(&fr);
    c->Move(1080, top, 1815, 300);
    c->SetTag("FIX");
    EnterAsTab(*c);
    top += 360;
  }
  Get<forms::TextBox>("txtGoods_No").SetLocked(true);
  auto& goods = Place<forms::Button>(&fr, "FIX", 2490, 735, 375, 255, "cmdSeleGoods");
  goods.SetCaption("…");
  // The production page uses fixed indices: dates 3 and 4 and flags 9 to 12. Those stay clear of
  // the purchase-order page's 0 to 2 and 5 to 8.
  DateBox(fr, 3, "&A.开单日期", 3240, 360, 3, 4500, 6570);
  DateBox(fr, 4, "&B.到货日期", 3240, 780, 4, 4500, 6570);
  const char* flags[4] = {"&D.已审核", "&E.未审核", "&F.已完工", "&G.未完工"};
  for (int i = 0; i < 4; ++i) FlagBox(fr, 9 + i, flags[i], 3240 + i * 1260, 1200);
  BuildListPair(page, "lstAll", -1, "lstSelected", -1, "cmdMovej", false, 0);
}

void QueryForm::BuildPoPage(forms::Frame& page) {
  auto& fr = Add<forms::Frame>("FrPoBase");
  fr.SetContainer(&page);
  // On the purchase-order window itself, the frame starts at the top and is 120 taller.
  bool po = window_.number == queryPo;
  fr.Move(120, po ? 0 : 120, 8895, po ? 1935 : 1815);
  fr.SetTag("FIX");
  auto label = [&](const char* name, const char* caption, long top) {
    auto& l = Place<forms::Label>(&fr, "FIX", 240, top + 45, 1140, 240, name);
    l.SetCaption(caption);
  };
  label("lblSelfNo", "采购手工单:", 255);
  auto& t = Place<forms::TextBox>(&fr, "FIX", 1440, 255, 1815, 300, "txtSelfNo");
  EnterAsTab(t);
  label("lblPoType", "类型:", 650);
  auto& c = Place<forms::ComboBox>(&fr, "FIX", 1440, 650, 1815, 300, "cmbPoType");
  EnterAsTab(c);
  const char* dates[3] = {"&A.开单日期", "&B.到货日期", "&C.审核日期"};
  // Dates 0 to 2 use the same number for the check box and the picker. Their tops are 240, 660 and
  // 1080.
  for (int i = 0; i < 3; ++i) DateBox(fr, i, dates[i], 3480, 240 + i * 420, i, 4740, 6810);
  const char* flags[4] = {"&D.已审核", "&E.未审核", "&F.已完工", "&G.未完工"};
  for (int i = 0; i < 4; ++i) FlagBox(fr, 5 + i, flags[i], 3480 + i * 1260, 1440);
  BuildListPair(page, "List2", 0, "List2", 1, "cmdMoves", false, 2);
}

void QueryForm::BuildMaterialPage(forms::Frame& page) {
  auto label = [&](const std::string& name, int index, const std::string& caption, long left,
                   long top, long width) -> forms::Label& {
    auto& l = Place<forms::Label>(&page, "FIX", left, top + 45, width, 240, name, index);
    l.SetCaption(caption);
    return l;
  };
  // The generic lambda works for both combos and text boxes. Each control is put in the page,
  // given height 300 and the FIX tag, and made Enter-as-Tab.
  auto box = [&](auto* c, long left, long top, long width) {
    c->SetContainer(&page);
    c->Move(left, top, width, 300);
    c->SetTag("FIX");
    EnterAsTab(*c);
  };
  label("lblType", -1, "物料类别:", 120, 120, 900);
  auto& type = Add<forms::ComboBox>("cmbType");
  box(&type, 1080, 120, 1500);
  label("lblMaterialNo", -1, "分类号:", 2700, 120, 700);
  auto& no = Add<forms::ComboBox>("cmbMaterialNo");
  box(&no, 3420, 120, 1800);
  label("lblName", -1, "名称:", 5340, 120, 540);
  auto& name = Add<forms::TextBox>("txtName");
  box(&name, 5880, 120, 1800);
  name.SetLocked(true);
  label("lblMatNoShow", -1, "物料编号:", 7800, 120, 900);
  auto& code = Add<forms::TextBox>("txtMatNoShow");
  box(&code, 8760, 120, 1500);
  // This places ten hidden category label/combo pairs in two rows of five. For example, i = 7
  // gives left 120 + 2×2220 = 4560 and top 540 + 400 = 940.
  for (int i = 0; i < 10; ++i) {
    long left = 120 + (i % 5) * 2220, top = 540 + (i / 5) * 400;
    auto& l = label("lblF", i, "类别:", left, top, 720);
    l.SetVisible(false);
    auto& f = Add<forms::ComboBox>("cmbF", i);
    box(&f, left + 780, top, 1380);
    f.SetDropDownWidth(150);
    f.SetVisible(false);
  }
  // lvw_ is what BuildConditions reads for the material condition.
  lvw_ = &Add<forms::ListView>("lvw");
  lvw_->SetContainer(&page);
  lvw_->Move(120, 1380, 11220, 4560);
  lvw_->SetCheckBoxes(true);
  auto& all = Place<forms::CheckBox>(&page, "ALL", 7200, 6000, 1200, 300, "chkAll");
  all.SetCaption("全选(&A)");
  auto& show = Place<forms::Button>(&page, "ALL", 8520, 5985, 1320, 375, "cmdShow");
  show.SetCaption("过滤纪录(&S)");
  auto& clear = Place<forms::Button>(&page, "ALL", 9960, 5985, 1320, 375, "cmdClear");
  clear.SetCaption("清除条件(&C)");
  type.SetDropDownWidth(200);
  no.SetDropDownWidth(300);
}

void QueryForm::BuildResultPage(forms::Frame& page) {
  auto& excel = Place<forms::Button>(&page, "FIX", 120, 240, 1095, 375, "cmdExcel");
  excel.SetCaption("To Excel..");
  // Export and zoom work on result_, so they act only after a query has filled it.
  excel.on_click = [this] { cmdExcel_Click(); };
  auto& bar = Place<forms::ToolBar>(&page, "LEFT", 10740, 240, 495, 450, "Toolbar1");
  bar.SetImages({"zoom-in"});
  bar.AddButton({"Zoom", "", "放大显示", 0});
  bar.on_button_click = [this](const forms::ToolBar::ToolButton&) { Toolbar1_ButtonClick(); };
  grid_ = &Add<forms::Grid>("DBGrid");
  grid_->SetContainer(&page);
  grid_->Move(120, 705, 11115, 5595);
  grid_->on_row_col_change = [this] { DBGrid_RowColChange(); };
}

// ------------------------------------------------------------------ behaviour
void QueryForm::Form_Load() {
  // The strip first shows tab 0. After the listed tabs are hidden, the loop at the end moves to
  // the first visible one.
  strip_->SetTab(0);
  for (int t : window_.hidden_tabs) strip_->SetTabVisible(t, false);
  // resize_ is created only here, so Form_Resize before Form_Load does nothing.
  resize_ = std::make_unique<clsResize>();
  resize_->oForm(*this);
  chooser_->ActiveConection(Host().Connection);
  chooser_->SavePath((std::filesystem::path(LibraryFolderPath()) / "data").string());
  chooser_->RuleName(window_.rule_name);
  // Each remark choice is reset to a fresh cSQL every time the form loads.
  for (auto& c : RemarkChoices) c = cSQL();
  if (window_.supplier != SupplierPage::None) {
    FillListFromStatement(window_.supplier_load, Get<forms::ListBox>("List1", 0));
    if (window_.supplier == SupplierPage::WithFilter) {
      FillComboFromTable(Get<forms::ComboBox>("comType"), "Dictma_Type", "Type");
      FillComboFromTable(Get<forms::ComboBox>("comCountry"), "DictCountry", "Country");
      FillComboFromTable(Get<forms::ComboBox>("comRegion"), "DictRegion", "Region");
    }
  }
  // The production and purchase-order combos are filled only when their tabs exist.
  if (TabOf(PageKind::Prod) >= 0) {
    FillComboFromTable(Get<forms::ComboBox>("cmbFactory"), "DictFactory", "Factory");
    FillComboFromTable(Get<forms::ComboBox>("cmbClient"), "DictProdClient", "Client");
  }
  if (TabOf(PageKind::PurchaseOrder) >= 0)
    FillComboFromTable(Get<forms::ComboBox>("cmbPoType"), "DictPoType", "Po_Type");
  for (const auto& c : window_.combos) {
    auto& box = Get<forms::ComboBox>(c.name);
    // The fill kind decides the statement, and any other kind leaves the box empty.
    switch (c.fill) {
      case ComboFill::Stores:
        FillComboFromStatement("Select Store_ID,Name From m_Store Order By Store_ID", box);
        break;
      case ComboFill::MachiningTypes:
        FillComboFromStatement("Select MachiningTypeID From MachiningType", box);
        break;
      case ComboFill::WorkShops:
        FillComboFromStatement("Select WorkShop From DictWorkShop Order By WorkShop", box);
        break;
    }
  }
  FillComboNoAndName(Get<forms::ComboBox>("cmbMaterialNo"), "M_Material_NO", "Material_NO,Name");
  FillComboFromTable(Get<forms::ComboBox>("cmbType"), "DictMa_Type", "Type");
  // The pickers are preset after the combos are filled. A failing server date leaves them as they
  // were.
  PresetPickers();
  // The window opens on its first visible tab.
  for (int i = 0; i < strip_->Tabs(); ++i)
    if (strip_->TabVisible(i)) {
      strip_->SetTab(i);
      break;
    }
}

void QueryForm::PresetPickers() {
  // For example, server date 2024-03-31 sets every begin picker to 2024-02-29 and every end picker
  // to 2024-03-31.
  auto d = db::DateTime::Parse(GetServerDate());
  if (!d) return;
  // Null entries in the array are skipped.
  for (auto* p : Array<forms::DatePicker>("dpkBegin"))
    if (p) p->SetValue(MonthBefore(*d));
  for (auto* p : Array<forms::DatePicker>("dpkEnd"))
    if (p) p->SetValue(*d);
}

void QueryForm::Form_Resize() {
  if (resize_) resize_->Resize();
}

// This mirrors the names the page builders use. Pages without a chosen list, or missing from the
// tabs, give nullptr.
forms::ListBox* QueryForm::ChosenList(PageKind page) const {
  if (TabOf(page) < 0) return nullptr;
  bool match = window_.tabs.front() == PageKind::Document;
  switch (page) {
    case PageKind::Supplier:
      return dynamic_cast<forms::ListBox*>(Find("List1", 1));
    case PageKind::Document:
      return dynamic_cast<forms::ListBox*>(Find(match ? "List1" : "List3", 1));
    case PageKind::PurchaseOrder:
      return dynamic_cast<forms::ListBox*>(Find("List2", 1));
    case PageKind::Prod:
      return dynamic_cast<forms::ListBox*>(Find("lstSelected"));
    default:
      return nullptr;
  }
}

std::string QueryForm::BuildConditions() {
  std::string where;
  // The pieces follow the order of window_.fragments. Each page listed there must also be a tab,
  // because ChosenList is dereferenced without a check.
  for (PageKind page : window_.fragments) {
    switch (page) {
      case PageKind::Supplier: {
        std::string in = BuildInList(*ChosenList(page), "\t", false, true);
        if (!TrimBlanks(in).empty()) where += " And X.Supplier_ID In " + in;
        break;
      }
      case PageKind::Document: {
        std::string in = BuildDocumentInList(*ChosenList(page), window_.key);
        // The document piece adds the "X." prefix to the In list built on the window's key.
        if (!TrimBlanks(in).empty()) where += " And X." + in;
        break;
      }
      case PageKind::PurchaseOrder: {
        std::string in = BuildDocumentInList(*ChosenList(page), "Po_No");
        if (!TrimBlanks(in).empty()) where += " And X." + in;
        break;
      }
      case PageKind::Material: {
        std::string in = BuildMaterialIdSubquery(*lvw_);
        if (!TrimBlanks(in).empty()) where += " And X.Material_ID In " + in;
        break;
      }
      case PageKind::Prod: {
        std::string p = BuildDocumentInList(*ChosenList(page), "Prod_No");
        if (TrimBlanks(p).empty()) break;
        if (window_.number == queryMachinOrder)
          // Machining orders reach production orders through their order lines.
          where += std::string(" And X.") + "MachiningDictateID" + " In(Select Distinct " +
                   "MachiningDictateID" + " From MachiningDictateProd Where " + p + ")";
        else
          where += " And X." + p;
        break;
      }
      default:
        break;
    }
  }
  where += kRemarkJoin;
  // Every piece starts with " And". StripLeadingAnd removes the first one so the text can follow
  // Where.
  return StripLeadingAnd(where);
}

std::optional<std::string> QueryForm::GetSQL() {
  // Only the stock-set window wraps errors. Every other window lets them pass to the caller.
  if (window_.number != queryStockSet) return GetSQLChecked();
  // The stock adjustment window reports errors with their source chain.
  try {
    return GetSQLChecked();
  } catch (const Error& e) {
    // The error is passed on through RaiseWithSource under the name "GetSQL".
    RaiseWithSource(e, "GetSQL", 10);
  } catch (const std::exception& e) {
    RaiseWithSource(Error(kErrGeneric, "Talvex63", e.what()), "GetSQL", 10);
  }
}

std::string QueryForm::GetSQLChecked() {
  std::string conditions = BuildConditions();
  // RuleSnapshot is the rule set saved by the last successful query.
  return AssembleDocumentStatement(conditions, window_.view, chooser_->Recordset(), RuleSnapshot,
                                   material_no_added_);
}

void QueryForm::cmdOK_Click() {
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  try {
    std::string sql = window_.number == queryStockSet ? *GetSQL() : GetSQLChecked();
    // An empty statement means no output field was chosen.
    if (sql.empty()) {
      ui().MsgBox("没有选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
      return;
    }
    std::string t(TrimBlanks(sql));
    // A statement ending in "Where" has no conditions. After the user confirms, the word is cut
    // off, so "Select … Where" runs as "Select …".
    if (t.size() >= 5 && EqualsNoCase(t.substr(t.size() - 5), "Where")) {
      if (ui().MsgBox("没有选择条件,是否继续查询操作？", forms::MsgButtons::YesNo,
                      forms::MsgIcon::Question) != forms::MsgResult::Yes)
        return;
      sql = t.substr(0, t.size() - 5);
    }
    // Check1 decides whether the finished statement sorts by the output fields.
    sql = FinishStatement(sql, check1_->Value() != 0);
    db::Recordset rs = HostConnection().Open(sql);
    // A recordset at both BOF and EOF has no rows, so the grid and snapshot keep the previous
    // result.
    if (rs.Bof() && rs.Eof()) {
      ui().MsgBox("没有合适的数据！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
      return;
    }
    // The rule snapshot is taken only after the query returns rows.
    RuleSnapshot = chooser_->Recordset().Clone();
    FillResultGrid(rs, RuleSnapshot, Caption(), result_, *grid_, material_no_added_, ui());
    // The last tab is assumed to be the result page.
    strip_->SetTab(strip_->Tabs() - 1);
  } catch (const Error& e) {
    // The stock-set window shows a full error report. Other windows show only the description.
    if (window_.number == queryStockSet)
      ShowErrorReport(ui(), &e, "统计失败,请重试!", "错误");
    else
      ui().MsgBox(e.Description());
  } catch (const std::exception& e) {
    Error err(kErrGeneric, "Talvex63", e.what());
    if (window_.number == queryStockSet)
      ShowErrorReport(ui(), &err, "统计失败,请重试!", "错误");
    else
      ui().MsgBox(err.Description());
  }
}

void QueryForm::DBGrid_RowColChange() {
  try {
    // The remark captions follow the grid's current row, using the remark columns and material
    // numbers saved with the result.
    RefreshRemarkCaptions(*grid_, result_.RemarkFieldCount, grid_->Row(), result_.FirstRemarkColumn,
                          result_.RowMaterialNos);
  } catch (const Error& e) {
    ui().MsgBox(e.Description());
  }
}

// The result tab's export and zoom work on the last result; without one they do nothing.
void QueryForm::cmdExcel_Click() {
  // Export needs all three parts of a result.
  if (!result_.ResultRecordset || !result_.GridRecordset || !result_.ResultRules) return;
  ExportResultToExcel(*result_.ResultRecordset, *result_.GridRecordset, *result_.ResultRules,
                      Caption(), ui(), &result_.CaptionRows);
}

void QueryForm::Toolbar1_ButtonClick() {
  if (!result_.ResultRecordset) return;
  try {
    db::Recordset rs = result_.ResultRecordset->Clone();
    // The sort is cleared on a copy, so the grid's own recordset keeps its order.
    rs.SetSort("");
    frmSearchPreView preview(HostConnection(), name());
    preview.SetUi(&ui());
    preview.Load();
    preview.MaxRemarkFieldCount(result_.RemarkFieldCount);
    if (result_.ResultRules) preview.RecordsetRule(*result_.ResultRules);
    preview.Recordset(rs);
    // The preview is modal over this form and is destroyed when the method returns.
    ui().ShowModal(preview, this);
  } catch (const Error& e) {
    ui().MsgBox(e.Description());
  }
}

void RegisterDocumentWindows() {
  for (const auto& window : DocumentWindows()) {
    const DocWindow* s = &window;
    // The factory keeps a pointer to the DocumentWindows entry, so that entry must outlive every
    // window opened through this registration.
    RegisterQueryWindow(window.number,
                        [s](const WindowRequest&) { return std::make_unique<QueryForm>(*s); });
  }
}

}  // namespace talvex
