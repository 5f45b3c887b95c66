/*
 * Builds, on first use, a static table of the document query windows, one DocWindow per window
 * number, and finds rows by number. Each row is aggregate-initialised by position in DocWindow's
 * field order, so a value's place decides the field it fills, and fields after posted_box keep
 * their defaults unless set afterwards on a named copy. TabCaption gives a page kind's caption,
 * taking the document page's caption from the row.
 */
#include "query/catalog.h"

#include <tuple>

namespace talvex {

namespace {
using P = PageKind;
// Page order of most windows; kPo leaves out the Document page and kMatch the Supplier page, six
// pages each.
const std::vector<P> kSeven = {P::Supplier,      P::Document, P::Prod,  P::Material,
                               P::PurchaseOrder, P::Rules,    P::Result};
const std::vector<P> kPo = {P::Supplier,      P::Prod,  P::Material,
                            P::PurchaseOrder, P::Rules, P::Result};
const std::vector<P> kMatch = {P::Document,      P::Prod,  P::Material,
                               P::PurchaseOrder, P::Rules, P::Result};
// kAllSuppliers orders by ID; kTrimmedSuppliers trims spaces from both ends of the ID and sets no
// order.
const char* kAllSuppliers = "Select Supplier_ID,ShortName From m_Supplier Order By Supplier_ID";
const char* kTrimmedSuppliers =
    "Select rTrim(lTrim(Supplier_ID)) As Supplier_ID,ShortName From m_Supplier";

// Dates always take boxes 13 and 14 with pickers 5 and 6, so windows with two dates start their
// posted pair at box 15.
std::vector<DateBoxSpec> TwoDates(const char* first, const char* first_col, const char* second,
                                  const char* second_col) {
  return {{13, first, first_col, 5}, {14, second, second_col, 6}};
}
// The third date adds box 15 with picker 7; rows with three dates start the posted pair at 16.
std::vector<DateBoxSpec> ThreeDates(const char* first, const char* first_col, const char* second,
                                    const char* second_col, const char* third,
                                    const char* third_col) {
  return {{13, first, first_col, 5}, {14, second, second_col, 6}, {15, third, third_col, 7}};
}

// The catalogue reads best as a table: one row per window.
// clang-format off
std::vector<DocWindow> Build() {
  const ComboSpec store{"cmbStore", "仓库:", "A.Store_ID", ComboFill::Stores};
  const ComboSpec send_store{"cmbStore", "发料仓:", "A.Store_ID", ComboFill::Stores};
  const ComboSpec mach_type{"cmbStore", "加工类型:", "MachiningTypeID", ComboFill::MachiningTypes};
  const auto open_post = TwoDates("&A.开单日期", "Add_Date", "&B.审核日期", "PostedDate");
  const auto mach_dates = TwoDates("&A.开单日期", "AddDate", "&B.审核日期", "PostDate");
  std::vector<DocWindow> w;
  // number, name, view, rule name, key, tabs, document tab caption, hidden, fragments,
  // supplier page, supplier load, text caption, text column, combos, dates, posted, finished
  w.push_back({11, "frmSea_PriceSet", "v_PriceSet_Sea", "v_PriceSet_Sea", "PriceSet_No", kSeven,
               "物料报价单条件", {2, 4}, {P::Supplier, P::Document, P::Material},
               SupplierPage::ListsOnly, kTrimmedSuppliers, "手工单:", "HandNO", {},
               TwoDates("&A.开单日期", "OpenDate", "&B.审核日期", "PostedDate"), 15});
  // No document page: text caption and column are null, combos and dates empty, and posted_box is
  // -1.
  w.push_back({12, "frmSea_PO", "v_Po_Sea", "POSearch", "Po_No", kPo, "采购单条件", {},
               {P::Supplier, P::PurchaseOrder, P::Material, P::Prod}, SupplierPage::WithFilter,
               kAllSuppliers, nullptr, nullptr, {}, {}, -1});
  // In kMatch, hidden_tabs {3} falls on PurchaseOrder, the one page kind left out of fragments.
  w.push_back({13, "frmSea_MatchOut", "V_MatchOut_SEA", "V_MatchOut_SEA", "MatchOut_No", kMatch,
               "物料调配出条件", {3}, {P::Document, P::Material, P::Prod}, SupplierPage::None,
               nullptr, "手工单:", "Self_NO", {}, open_post, 15});
  w.push_back({14, "frmSea_MatchIn", "V_MatchIn_SEA", "V_MatchIn_SEA", "MatchIn_No", kMatch,
               "物料调配入条件", {3}, {P::Document, P::Material, P::Prod}, SupplierPage::None,
               nullptr, "手工单:", "Self_NO", {}, open_post, 15});
  w.push_back({21, "frmSea_PoAccept", "v_POAccept_Sea", "v_POAccept_Sea", "PoAccept_No", kSeven,
               "采购收货单条件", {},
               {P::Supplier, P::Document, P::PurchaseOrder, P::Material, P::Prod},
               SupplierPage::WithFilter, kTrimmedSuppliers, "手工单:", "Self_NO", {store},
               open_post, 15});
  w.push_back({22, "frmSea_PoBack", "V_POBACK_SEA", "POBSearch", "PoBack_No", kSeven,
               "采购退货单条件", {},
               {P::Supplier, P::Document, P::PurchaseOrder, P::Material, P::Prod},
               SupplierPage::WithFilter, kTrimmedSuppliers, "手工单:", "Self_NO", {store},
               open_post, 15});
  // {0, 4} as positions in kSeven are Supplier and PurchaseOrder, the two kinds absent from
  // fragments; three dates move posted_box to 16.
  w.push_back({23, "frmSea_MaUsher", "v_Ma_Usher_Sea", "v_Ma_Usher_Sea", "m_Usher_No", kSeven,
               "生产领用单条件", {0, 4}, {P::Document, P::Material, P::Prod}, SupplierPage::None,
               nullptr, "手工单:", "HandNO",
               {store, {"cmbWorkShop", "领料车间:", "A.WorkShop", ComboFill::WorkShops}},
               ThreeDates("&A.输入日期", "OpenDate", "&B.领用日期", "UsherDate", "&C.审核日期",
                          "PostedDate"),
               16});
  w.push_back({24, "frmSea_MaBack", "V_Ma_Back_Sea", "V_Ma_Back_Sea", "m_Back_No", kSeven,
               "生产退料单条件", {0, 4}, {P::Document, P::Material, P::Prod}, SupplierPage::None,
               nullptr, "手工单:", "HandNO",
               {store, {"cmbWorkShop", "退料车间:", "A.WorkShop", ComboFill::WorkShops}},
               ThreeDates("&A.输入日期", "OpenDate", "&B.退料日期", "CreateDate", "&C.审核日期",
                          "PostedDate"),
               16});
  // Both combos fill from stores; the second one uses the cmbWorkShop control with a store
  // caption, and row 26 swaps the two columns.
  w.push_back({25, "frmSea_SwapOut", "v_Ma_SwapOut_Sea", "v_Ma_SwapOut_Sea", "Ma_Swap_Out_No",
               kSeven, "物料调出单条件", {0, 4}, {P::Document, P::Material, P::Prod},
               SupplierPage::None, nullptr, "手工单:", "HandNO",
               {{"cmbStore", "调出仓库:", "Out_Store_ID", ComboFill::Stores},
                {"cmbWorkShop", "调入仓库:", "In_Store_ID", ComboFill::Stores}},
               open_post, 15});
  w.push_back({26, "frmSea_SwapIn", "v_Ma_Swap_In_Sea", "v_Ma_Swap_In_Sea", "Ma_Swap_In_No",
               kSeven, "物料调入单条件", {0, 4}, {P::Document, P::Material, P::Prod},
               SupplierPage::None, nullptr, "手工单:", "HandNO",
               {{"cmbStore", "调入仓库:", "In_Store_ID", ComboFill::Stores},
                {"cmbWorkShop", "调出仓库:", "Out_Store_ID", ComboFill::Stores}},
               open_post, 15});
  // count_box comes after finished_box in DocWindow, so positional initialisation cannot reach it
  // without also giving finished_box; the row is built as a named copy, the flag set, then pushed.
  DocWindow stk{27, "frmSea_StkChk", "v_Ma_Stk_Chk_Sea", "v_Ma_Stk_Chk_Sea",
                    "ma_Stk_Chk_Data_No", kSeven, "物料盘点单条件", {0, 2, 4},
                    {P::Document, P::Material}, SupplierPage::None, nullptr, "手工单:", "HandNO",
                    {store},
                    ThreeDates("&A.开单日期", "Add_Date", "&B.盘点日期", "Chk_Date", "&C.审核日期",
                               "PostedDate"),
                    16};
  stk.count_box = true;
  w.push_back(stk);
  w.push_back({28, "frmSea_StockSet", "v_Ma_Stock_Set_Sea", "v_Ma_Stock_Set_Sea",
               "Ma_Stock_Set_No", kSeven, "物料损益单条件", {0, 4},
               {P::Document, P::Material, P::Prod}, SupplierPage::None, nullptr, "手工单:",
               "HandNO", {store}, open_post, 15});
  w.push_back({51, "frmSea_Compose", "v_MachComp_Sea", "v_MachComp_Sea", "MachiningComposingID",
               kSeven, "加工组成单条件", {0, 2, 4}, {P::Document, P::Material}, SupplierPage::None,
               nullptr, "单号:", "A.MachiningComposingID", {mach_type}, mach_dates, 15});
  // finished_box 17 is the box after the posted pair 15 and 16.
  DocWindow order{52, "frmSea_MachinOrder", "V_MachiningDictate", "V_MachiningDictate",
                      "MachiningDictateID", kSeven, "加工指令单条件", {4},
                      {P::Supplier, P::Document, P::Material, P::Prod}, SupplierPage::ListsOnly,
                      kTrimmedSuppliers, "手工单:", "Manual_ID",
                      {{"cmbStore", "加工类型:", "A.MachiningTypeID", ComboFill::MachiningTypes}},
                      mach_dates, 15};
  order.finished_box = 17;
  w.push_back(order);
  // The send and receive windows and their W twins differ only in the view and rule name.
  for (auto [n, name, view, key, caption] :
       {std::tuple{53, "frmSea_MachinSend", "V_MachiningSend", "MachiningSendID", "加工发料单条件"},
        std::tuple{54, "frmSea_MachinSendW", "V_MachiningSendW", "MachiningSendID", "加工发料单条件"},
        std::tuple{55, "frmSea_MachinBack", "V_MachiningBack", "MachiningBackID", "加工收料单条件"},
        std::tuple{56, "frmSea_MachinBackW", "V_MachiningBackW", "MachiningBackID",
                   "加工收料单条件"}}) {
    // The view is both view and rule name; proc_type is set after the positional initialiser for
    // the same reason as count_box.
    DocWindow s{n, name, view, view, key, kSeven, caption, {0, 2, 4},
                    {P::Document, P::Material}, SupplierPage::None, nullptr, "手工单:",
                    "Manual_ID", {send_store}, mach_dates, 15};
    s.proc_type = true;
    w.push_back(s);
  }
  return w;
}
// clang-format on
}  // namespace

const std::vector<DocWindow>& DocumentWindows() {
  // A function-local static is initialised once even if first called from several threads and
  // lives to program end, so references and pointers into it stay valid.
  static const std::vector<DocWindow> w = Build();
  return w;
}

// Linear scan of the eighteen rows; numbers are unique, and an unknown one gives nullptr.
const DocWindow* FindDocumentWindow(int number) {
  for (const auto& w : DocumentWindows())
    if (w.number == number) return &w;
  return nullptr;
}

std::string TabCaption(const DocWindow& window, PageKind kind) {
  switch (kind) {
    case PageKind::Supplier:
      return "供应商条件";
    case PageKind::Document:
      return window.document_tab_caption;
    case PageKind::Prod:
      return "生产单条件";
    case PageKind::Material:
      return "物料条件";
    case PageKind::PurchaseOrder:
      return "采购单条件";
    case PageKind::Rules:
      return "输出字段";
    case PageKind::Result:
      return "输出结果";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

}  // namespace talvex
