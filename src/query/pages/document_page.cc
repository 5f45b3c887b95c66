/*
 * Builds and runs the document-list page of the query windows from two descriptions. The window's
 * DocWindow says which text field, combos, count box, date rows and flag pairs the page has. The
 * ListKind chosen by its doc_list holds the list statement, the header and the column widths.
 * Build lays out the fields and the list pair, and Load fills the combos. ListCondition collects a
 * condition from the fields, and ListStatement places it between the kind's head and tail.
 * NumberColumn and DocumentNoun are read back out of the same ListKind.
 */
#include "query/pages/document_page.h"

#include <cmath>

#include "common/conditions.h"
#include "common/lists.h"

namespace talvex {

namespace {
// What each kind of document list reads and shows. The condition goes between head and tail.
struct ListKind {
  // The key KindOf searches for, one entry per kind.
  DocList kind;
  // Ends in "Where 1=1", so the condition, the ProcType term and the tail can be appended one
  // after another.
  const char* head;
  // Where two tables are read, the tail starts with their join term, ahead of Order By.
  const char* tail;
  // Column captions, each paired with the number ListHeader takes for it.
  std::vector<std::pair<std::string, int>> header;
  std::vector<int16_t> widths;  // every field but the last
};

const std::vector<ListKind>& Kinds() {
  // Built once on the first call and kept from then on.
  static const std::vector<ListKind> kinds = {
      {DocList::PriceSet,
       "Select A.PriceSet_No,IsNull(A.HandNO,'') As HandNO,Convert(Varchar(10),A.OpenDate,120) As "
       "OpenDate,lTrim(rTrim(IsNull(A.Supplier_ID,'')))+lTrim(IsNull(B.ShortName,'')) As "
       "Supplier_ID From PriceSet A,m_Supplier B Where 1=1",
       " And A.Supplier_ID=B.Supplier_ID Order By PriceSet_No",
       {{"报价单", 5}, {"报价手工单", 6}, {"开单日期", 2}, {"供应商", 0}},
       {16, 22, 12}},
      // The hand number column is 16 units in the lines; the header is aligned with them.
      {DocList::MatchOut,
       "Select MatchOut_NO,Self_NO,Convert(Varchar(10),Add_Date,120) As Add_Date From MatchOut "
       "Where 1=1",
       " Order By MatchOut_No",
       {{"物料调配出单号", 1}, {"手工单", 5}, {"开单日期", 0}},
       {16, 16}},
      {DocList::MatchIn,
       "Select MatchIn_NO,Self_NO,Convert(Varchar(10),Add_Date,120) As Add_Date From MatchIn "
       "Where 1=1",
       " Order By MatchIn_No",
       {{"物料调配入单号", 1}, {"手工单", 5}, {"开单日期", 0}},
       {16, 16}},
      {DocList::PoAccept,
       "Select A.PoAccept_No,A.Self_NO,Convert(Varchar(10),A.Add_Date,120) As Add_Date,"
       "lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As Store_ID From PoAccept A,m_Store B "
       "Where 1=1",
       " And A.Store_ID=B.Store_ID Order By PoAccept_No",
       {{"采购收货单", 3}, {"手工单", 5}, {"开单日期", 2}, {"仓库", 0}},
       {16, 16, 12}},
      {DocList::PoBack,
       "Select A.PoBack_No,A.Self_NO,Convert(Varchar(10),A.Add_Date,120) As Add_Date,"
       "lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As Store_ID From PoBack A,m_Store B "
       "Where 1=1",
       " And A.Store_ID=B.Store_ID Order By PoBack_No",
       {{"采购退货单", 3}, {"手工单", 5}, {"开单日期", 2}, {"仓库", 0}},
       {16, 16, 12}},
      {DocList::MaUsher,
       "Select A.m_Usher_No,A.HandNo,Convert(Varchar(10),A.UsherDate,120) As UsherDate,"
       "A.WorkShop,lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As Store_ID From m_Usher A,"
       "m_Store B Where 1=1",
       " And A.Store_ID=B.Store_ID Order By m_Usher_No",
       {{"生产领用单", 3}, {"手工单", 5}, {"领料日期", 2}, {"领料车间", 7}, {"仓库", 0}},
       {16, 16, 12, 22}},
      {DocList::MaBack,
       "Select A.m_Back_No,A.HandNo,Convert(Varchar(10),A.CreateDate,120) As CreateDate,"
       "A.WorkShop,lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As Store_ID From m_Back A,"
       "m_Store B Where 1=1",
       " And A.Store_ID=B.Store_ID Order By m_Back_No",
       {{"生产退料单", 3}, {"手工单", 5}, {"退料日期", 2}, {"退料车间", 7}, {"仓库", 0}},
       {16, 16, 12, 22}},
      {DocList::SwapOut,
       "Select Ma_Swap_Out_No,HandNo,Out_Store_ID,In_Store_ID From Ma_Swap_Out Where 1=1",
       " Order By Ma_Swap_Out_No",
       {{"物料调出单", 3}, {"手工单", 5}, {"调出仓", 2}, {"调入仓", 0}},
       {16, 16, 10}},
      {DocList::SwapIn,
       "Select Ma_Swap_In_No,HandNo,In_Store_ID,Out_Store_ID From Ma_Swap_In Where 1=1",
       " Order By Ma_Swap_In_No",
       {{"物料调入单", 3}, {"手工单", 5}, {"调入仓", 2}, {"调出仓", 0}},
       {16, 16, 10}},
      {DocList::StkChk,
       "Select A.ma_Stk_Chk_Data_No,A.HandNo,Convert(Varchar(10),A.Chk_Date,120) As Chk_Date,"
       "Cast(A.Chk_No As varchar) As Chk_No,lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As "
       "Store_ID From Ma_Stk_Chk A,m_Store B Where 1=1",
       " And A.Store_ID=B.Store_ID Order By ma_Stk_Chk_Data_No",
       {{"物料盘点单", 3}, {"手工单", 5}, {"盘点日期", 2}, {"盘次", 3}, {"仓库", 0}},
       {16, 16, 12, 10}},
      {DocList::StockSet,
       "Select A.Ma_Stock_Set_No,A.HandNo,Convert(Varchar(10),A.Add_Date,120) As Add_Date,"
       "lTrim(rTrim(A.Store_ID))+' '+lTrim(rTrim(B.Name)) As Store_ID From Ma_Stock_Set A,"
       "m_Store B Where 1=1",
       " And A.Store_ID=B.Store_ID Order By Ma_Stock_Set_No",
       {{"物料损益单", 3}, {"手工单", 5}, {"开单日期", 2}, {"仓库", 0}},
       {16, 16, 12}},
      {DocList::Compose,
       "Select A.MachiningComposingID,A.MachiningTypeID,Convert(Varchar(10),A.AddDate,120) As "
       "AddDate,Cast(A.MachiningCycle As varchar) As MachiningCycle From MachiningComposing A "
       "Inner Join MachiningComposingSub B On A.MachiningComposingID=B.MachiningComposingID Where "
       "1=1",
       " Order By A.MachiningComposingID",
       {{"加工组成单", 3}, {"加工类型", 2}, {"开单日期", 2}, {"加工周期", 0}},
       {16, 12, 12}},
      {DocList::MachinOrder,
       "Select A.MachiningDictateID,IsNull(A.Manual_ID,'') As Manual_ID,Convert(Varchar(10),"
       "A.AddDate,120) As AddDate,lTrim(rTrim(IsNull(A.Supplier_ID,'')))+lTrim(IsNull(B.ShortName,"
       "'')) As Supplier_ID From MachiningDictate A,m_Supplier B Where 1=1",
       " And A.Supplier_ID=B.Supplier_ID Order By A.MachiningDictateID",
       {{"加工指令单", 3}, {"手工单", 8}, {"开单日期", 2}, {"供应商", 0}},
       {16, 22, 12}},
      {DocList::MachinSend,
       "Select A.MachiningSendID,IsNull(A.Manual_ID,'') As Manual_ID,Convert(Varchar(10),"
       "A.MachiningSendDate,120) As MachiningSendDate,lTrim(rTrim(A.Store_ID))+' '+"
       "lTrim(rTrim(B.Name)) As Store_ID From MachiningSend A,m_Store B Where 1=1",
       " And A.Store_ID=B.Store_ID Order By A.MachiningSendID",
       {{"加工发料单", 3}, {"手工单", 8}, {"发料日期", 2}, {"发料仓", 0}},
       {16, 22, 12}},
      {DocList::MachinBack,
       "Select A.MachiningBackID,IsNull(A.Manual_ID,'') As Manual_ID,Convert(Varchar(10),"
       "A.MachiningBackDate,120) As MachiningBackDate,lTrim(rTrim(A.Store_ID))+' '+"
       "lTrim(rTrim(B.Name)) As Store_ID From MachiningBack A,m_Store B Where 1=1",
       " And A.Store_ID=B.Store_ID Order By A.MachiningBackID",
       {{"加工收料单", 3}, {"手工单", 8}, {"收料日期", 2}, {"收料仓", 0}},
       {16, 22, 12}},
  };
  return kinds;
}

const ListKind& KindOf(DocList kind) {
  for (const auto& k : Kinds())
    if (k.kind == kind) return k;
  // A kind absent from the table throws std::logic_error.
  throw std::logic_error("no document list of this kind");
}
}  // namespace

std::string ProcTypeNumber(const std::string& proc_type) {
  // The text is trimmed first. An empty or non-finite value gives "0"; anything else gives its
  // leading number cut toward zero, so 3.9 gives "3" and -3.9 gives "-3".
  std::string t(TrimBlanks(proc_type));
  if (t.empty()) return "0";
  double v = db::LeadingNumber(t);
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<long long>(std::trunc(v)));
}

void DocumentPage::Build(forms::Frame& page) {
  SetPageFrame(page);
  forms::Form& f = form();
  const DocWindow& w = window();
  // Every field sits in the frame FrOther, at 120,120 on the page.
  auto& fr = f.Place<forms::Frame>(&page, "FIX", 120, 120, 8895, 1845, "FrOther");
  LabelBefore(fr, "lblSelf_No", -1, w.text_caption, 1080, 247);
  auto& txt = f.Place<forms::TextBox>(&fr, "FIX", 1080, 247, 2145, 300, "txtSelf_No");
  EnterAsTab(txt);
  WireField(txt);
  // At most two combos are laid out, at tops 720 and 1200.
  long combo_top[2] = {720, 1200};
  for (size_t i = 0; i < w.combos.size() && i < 2; ++i) {
    LabelBefore(fr, std::string("lbl") + w.combos[i].name, -1, w.combos[i].caption, 1080,
                combo_top[i]);
    auto& c = f.Place<forms::ComboBox>(&fr, "FIX", 1080, combo_top[i], 2145, 300, w.combos[i].name);
    EnterAsTab(c);
    WireField(c);
  }
  if (w.count_box) {
    LabelBefore(fr, "lblChkNo", -1, "盘次:", 1080, 1200);
    auto& n = f.Place<forms::TextBox>(&fr, "FIX", 1080, 1200, 2145, 300, "txtChkNo");
    EnterAsTab(n);
    WireField(n);  // 清除 empties it with the other fields
    n.on_lost_focus = [this] { NormaliseCountNumber(); };
  }
  // Two date rows leave the third row to the flags; with three the rows close up so that the
  // flags stay inside the frame.
  const bool three = w.dates.size() > 2;
  // With two dates the rows are 240 and 713 and the flags take 1193; with three they are 180, 555
  // and 930 and the flags take 1350.
  const long two_rows[3] = {240, 713, 1193};
  const long three_rows[4] = {180, 555, 930, 1350};
  for (size_t i = 0; i < w.dates.size() && i < 3; ++i) {
    const auto& d = w.dates[i];
    DateBox(fr, d.box, d.caption, 3480, three ? three_rows[i] : two_rows[i], d.picker, 4740, 6810);
    WireDateBox(d.box, d.picker);
  }
  long flag_top = three ? three_rows[3] : two_rows[2];
  // A negative index means the window has no such pair; the second box of each pair uses the next
  // index.
  if (w.posted_box >= 0) {
    FlagBox(fr, w.posted_box, "&D.已审核", 3480, flag_top);
    FlagBox(fr, w.posted_box + 1, "&E.未审核", 4740, flag_top);
    WireFlagBox(w.posted_box);
    WireFlagBox(w.posted_box + 1);
  }
  if (w.finished_box >= 0) {
    FlagBox(fr, w.finished_box, "&D.已完成", 6000, flag_top);
    FlagBox(fr, w.finished_box + 1, "&E.未完成", 7260, flag_top);
    WireFlagBox(w.finished_box);
    WireFlagBox(w.finished_box + 1);
  }
  // Below the fields: the whole width under two date rows, the text column under three.
  AddDatesNote(fr, 4, 120, 1545, three ? 3180 : 8640, 270);
  // The list is List1 where the document page is the first tab, List3 where suppliers come first.
  bool first = w.tabs.front() == PageKind::Document;
  const char* list = first ? "List1" : "List3";
  const char* move = first ? "cmdMove" : "cmdMoveA";
  BuildListPair(page, list, 0, list, 1, move, true, 4);
  WireLists(list, 0, list, 1, move, 4);
}

void DocumentPage::Load() {
  if (!Active()) return;
  db::Connection& conn = context().Connection();
  for (const auto& c : window().combos) {
    auto& box = form().Get<forms::ComboBox>(c.name);
    // Stores are listed with ID and name and machining types by ID; workshops are filled from the
    // dictionary table DictWorkShop.
    switch (c.fill) {
      case ComboFill::Stores:
        FillComboFromStatement(conn, "Select Store_ID,Name From m_Store Order By Store_ID", box);
        break;
      case ComboFill::MachiningTypes:
        FillComboFromStatement(conn, "Select MachiningTypeID From MachiningType", box);
        break;
      case ComboFill::WorkShops:
        FillComboAutoWidth(conn, box, "DictWorkShop", "WorkShop");
        break;
    }
  }
}

void DocumentPage::NormaliseCountNumber() {
  if (!Active()) return;
  auto& box = form().Get<forms::TextBox>("txtChkNo");
  double v = db::LeadingNumber(std::string(TrimBlanks(box.Text())));
  // Fractions are rounded to the nearest whole number; below 1 becomes 1.
  double whole = std::isfinite(v) ? std::round(v) : 1;
  if (whole < 1) whole = 1;
  // The top is held at the largest 32-bit signed value.
  if (whole > 2147483647.0) whole = 2147483647.0;
  box.SetText(std::to_string(static_cast<long long>(whole)));  // a change marks the page
  // The list is refreshed with the normalised number.
  ListDocuments();
}

std::string DocumentPage::ListCondition() {
  forms::Form& f = form();
  const DocWindow& w = window();
  // Fragments are appended in a fixed order: text, combos, count number, dates, then the flag
  // pairs.
  std::string c = TextLikeCondition(w.text_column, f.Get<forms::TextBox>("txtSelf_No"));
  for (const auto& combo : w.combos)
    c += ComboLikeCondition(combo.column, f.Get<forms::ComboBox>(combo.name));
  if (w.count_box) c += TextNumberCondition("Chk_No", f.Get<forms::TextBox>("txtChkNo"));
  // Checks is read once and handed to every date and flag condition.
  auto checks = Checks();
  for (const auto& d : w.dates)
    c += DateRangeCondition(checks, Begins(), Ends(), d.column, d.box, d.picker);
  if (w.posted_box >= 0) c += FlagCondition(checks, "Posted", w.posted_box);
  if (w.finished_box >= 0) c += FlagCondition(checks, "Finished", w.finished_box);
  return c;
}

std::string DocumentPage::ListStatement(const std::string& condition) const {
  const ListKind& k = KindOf(window().doc_list);
  std::string proc;
  // Only windows marked proc_type add this term: with a proc type " 2 " the statement is the head,
  // the condition, " And IsNull(ProcType,0)=2", then the tail.
  if (window().proc_type) proc = " And IsNull(ProcType,0)=" + ProcTypeNumber(context().proc_type);
  return k.head + condition + proc + k.tail;
}

std::string DocumentPage::Header() const { return ListHeader(KindOf(window().doc_list).header); }

std::vector<int16_t> DocumentPage::Widths() const { return KindOf(window().doc_list).widths; }

std::string DocumentPage::NumberColumn() const {
  // The first column of the list statement: "Select A.PoAccept_No,..."
  std::string head = KindOf(window().doc_list).head;
  // The column is the text between the first blank and the first comma: "A.PoAccept_No" for
  // PoAccept, "MatchOut_NO" for MatchOut.
  size_t start = head.find(' ') + 1;
  return head.substr(start, head.find(',') - start);
}

std::string DocumentPage::DocumentNoun() const {
  // The first header caption, for PoAccept "采购收货单".
  return KindOf(window().doc_list).header.front().first;
}

std::string DocumentPage::Fragment() {
  // The chosen list is turned into the fragment using the window's key and the context's
  // first_field_length.
  return DocumentListFragment(ChosenList(), window().key, context().first_field_length);
}

}  // namespace talvex
