/*
 * The purchase-order page of a query window. Build places its fields frame (taller at the top of
 * the page when the window says so), then the shared offered and chosen lists. Load fills the type
 * combo only while the page's tab is shown. ListCondition turns the fields and the supplier page's
 * choices into a condition that ListStatement puts into a join of PO with m_Supplier. Fragment
 * makes the chosen purchase orders a Po_No condition of the result.
 */
#include "query/pages/po_page.h"

#include "common/conditions.h"
#include "common/lists.h"

namespace talvex {

void PoPage::Build(forms::Frame& page) {
  SetPageFrame(page);
  forms::Form& f = form();
  bool top = window().po_frame_at_top;
  auto& fr =
      f.Place<forms::Frame>(&page, "FIX", 120, top ? 0 : 120, 8895, top ? 1935 : 1815, "FrPoBase");
  LabelBefore(fr, "lblSelfNo", -1, "采购手工单:", 1440, 255);
  auto& t = f.Place<forms::TextBox>(&fr, "FIX", 1440, 255, 1815, 300, "txtSelfNo");
  EnterAsTab(t);
  WireField(t);
  LabelBefore(fr, "lblPoType", -1, "类型:", 1440, 650);
  auto& c = f.Place<forms::ComboBox>(&fr, "FIX", 1440, 650, 1815, 300, "cmbPoType");
  EnterAsTab(c);
  WireField(c);
  const char* dates[3] = {"&A.开单日期", "&B.到货日期", "&C.审核日期"};
  for (int i = 0; i < 3; ++i) {
    // Date box i sits at top 240 + i*420 (240, 660, 1080) and uses picker i; its two pickers start
    // at 4740 and 6810.
    DateBox(fr, i, dates[i], 3480, 240 + i * 420, i, 4740, 6810);
    WireDateBox(i, i);
  }
  const char* flags[4] = {"&D.已审核", "&E.未审核", "&F.已完工", "&G.未完工"};
  for (int i = 0; i < 4; ++i) {
    // Flag boxes take chkSelect indexes 5 to 8, apart from the date boxes' 0 to 2. ListCondition
    // reads them as the pairs 5/6 (审核) and 7/8 (完工).
    FlagBox(fr, 5 + i, flags[i], 3480 + i * 1260, 1440);
    WireFlagBox(5 + i);
  }
  // Index 2 is the page's 查询 button index, the select_index passed to BuildListPair below.
  AddDatesNote(fr, 2, 120, 1080, 3180, 600);  // below 类型
  BuildListPair(page, "List2", 0, "List2", 1, "cmdMoves", false, 2);
  WireLists("List2", 0, "List2", 1, "cmdMoves", 2);
}

void PoPage::Load() {
  if (!Active()) return;
  FillComboFromTable(context().Connection(), form().Get<forms::ComboBox>("cmbPoType"), "DictPoType",
                     "Po_Type");
}

std::string PoPage::ListCondition() {
  forms::Form& f = form();
  std::string c = TextLikeCondition("Self_NO", f.Get<forms::TextBox>("txtSelfNo"));
  c += ComboLikeCondition("Po_Type", f.Get<forms::ComboBox>("cmbPoType"));
  auto checks = Checks();
  const char* columns[3] = {"CreateDate", "ArriveDate", "PostedDate"};
  for (int i = 0; i < 3; ++i) c += DateRangeCondition(checks, Begins(), Ends(), columns[i], i, i);
  c += FlagCondition(checks, "Posted", 5);
  c += FlagCondition(checks, "Finished", 7);
  // The chosen suppliers of the supplier page restrict the list.
  std::string suppliers;
  // When the window has no supplier page, or List1(1) is not a list box, suppliers stays empty and
  // counts as none chosen.
  if (window().supplier != SupplierLayout::None)
    if (auto* chosen = dynamic_cast<forms::ListBox*>(f.Find("List1", 1)))
      suppliers = BuildInList(*chosen, "\t", false, true);
  bool none = TrimBlanks(suppliers).empty();
  // With user rights and no chosen supplier, the list is limited to the suppliers that
  // RightSupplier grants the current user.
  if (window().po_list_by_user_rights) {
    if (none)
      c += " And A.Supplier_ID In(Select Supplier_ID From RightSupplier Where UserNo='" +
           DoubleQuotes(context().user_no) + "')";
    else
      c += " And A.Supplier_ID In" + suppliers;
  } else if (!none) {
    c += " And A.Supplier_ID In " + suppliers;
  }
  return c;
}

std::string PoPage::ListStatement(const std::string& condition) const {
  const std::string head =
      "Select A.PO_NO,A.Self_NO,Convert(Varchar(10),A.CreateDate,120) As CreateDate"
      ",Convert(Varchar(10),A.ArriveDate,120) As ArriveDate";
  // Here the condition follows "Where 1=1", so its leading " And" fits as it is. Otherwise the And
  // is stripped; an empty condition leaves only the join, e.g. " Where
  // A.Supplier_ID=B.Supplier_ID".
  if (window().po_list_by_user_rights)
    return head +
           ",lTrim(rTrim(A.Supplier_ID))+' '+lTrim(rTrim(B.ShortName)) As Supplier From PO A,"
           "m_Supplier B Where 1=1" +
           condition + " And A.Supplier_ID=B.Supplier_ID Order By A.Po_No";
  std::string stripped = StripLeadingAnd(condition);
  return head +
         ",lTrim(rTrim(A.Supplier_ID))+' '+lTrim(rTrim(B.ShortName)) As Supplier From PO A,"
         "m_Supplier B" +
         (TrimBlanks(stripped).empty()
              ? std::string(" Where A.Supplier_ID=B.Supplier_ID")
              : " Where " + stripped + " And A.Supplier_ID=B.Supplier_ID") +
         " Order By A.Po_No";
}

std::string PoPage::Header() const {
  return ListHeader(
      {{"采购单", 5}, {"手工单", 5}, {"开单日期", 2}, {"交货日期", 2}, {"供应商", 0}});
}

// Widths of 采购单, 手工单 and the two dates; the supplier column, last, is not padded.
std::vector<int16_t> PoPage::Widths() const { return {16, 16, 12, 12}; }

std::string PoPage::Fragment() {
  return DocumentListFragment(ChosenList(), "Po_No", context().first_field_length);
}

}  // namespace talvex
