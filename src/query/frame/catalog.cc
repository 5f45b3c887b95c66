/*
 * Builds a static table of document query windows with designated initializers, so each DocWindow
 * row names its fields and omitted ones keep their declared defaults. Besides pages, fragments and
 * document page fields, rows carry a doc_list kind and per-window switches such as
 * po_frame_at_top, error_report and prod_through_order_lines. Windows that differ in only a few
 * values are pushed from loops over tuples. DocumentWindows builds the table once,
 * FindDocumentWindow finds a row by number and TabCaption maps a page kind to its caption.
 */
#include "query/frame/catalog.h"

#include <tuple>

namespace talvex {

namespace {
using P = PageKind;
// Seven pages in this order; kPo drops Document and kMatch drops Supplier.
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

// Two dates at boxes 13 and 14 with pickers 5 and 6; rows using them set posted_box to 15, the box
// after the last date.
std::vector<DateBoxSpec> TwoDates(const char* first, const char* first_col, const char* second,
                                  const char* second_col) {
  return {{13, first, first_col, 5}, {14, second, second_col, 6}};
}
// The third date takes box 15 and picker 7, so rows using it set posted_box to 16.
std::vector<DateBoxSpec> ThreeDates(const char* first, const char* first_col, const char* second,
                                    const char* second_col, const char* third,
                                    const char* third_col) {
  return {{13, first, first_col, 5}, {14, second, second_col, 6}, {15, third, third_col, 7}};
}

// The catalogue reads best as a table: one row per window.
std::vector<DocWindow> Build() {
  // Shared specs copied into several rows; send_store differs from store only in its caption.
  const ComboSpec store{"cmbStore", "仓库:", "A.Store_ID", ComboFill::Stores};
  const ComboSpec send_store{"cmbStore", "发料仓:", "A.Store_ID", ComboFill::Stores};
  const ComboSpec mach_type{"cmbStore", "加工类型:", "MachiningTypeID", ComboFill::MachiningTypes};
  const auto open_post = TwoDates("&A.开单日期", "Add_Date", "&B.审核日期", "PostedDate");
  const auto mach_dates = TwoDates("&A.开单日期", "AddDate", "&B.审核日期", "PostDate");
  std::vector<DocWindow> w;
  // Designators must follow DocWindow's declaration order or the row does not compile; a field
  // left out, such as combos here, takes its default.
  w.push_back({.number = 11,
               .name = "frmSea_PriceSet",
               .view = "v_PriceSet_Sea",
               .rule_name = "v_PriceSet_Sea",
               .key = "PriceSet_No",
               .tabs = kSeven,
               .document_tab_caption = "物料报价单条件",
               .hidden_tabs = {2, 4},
               .fragments = {P::Supplier, P::Document, P::Material},
               .supplier = SupplierLayout::ListsOnly,
               .supplier_load = kTrimmedSuppliers,
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .dates = TwoDates("&A.开单日期", "OpenDate", "&B.审核日期", "PostedDate"),
               .posted_box = 15,
               .doc_list = DocList::PriceSet});
  // No document page fields and no dates; this is the only row that sets po_frame_at_top and
  // po_list_by_user_rights.
  w.push_back({.number = 12,
               .name = "frmSea_PO",
               .view = "v_Po_Sea",
               .rule_name = "POSearch",
               .key = "Po_No",
               .tabs = kPo,
               .document_tab_caption = "采购单条件",
               .fragments = {P::Supplier, P::PurchaseOrder, P::Material, P::Prod},
               .supplier = SupplierLayout::WithFilter,
               .supplier_load = kAllSuppliers,
               .po_frame_at_top = true,
               .po_list_by_user_rights = true});
  // The match windows differ only in number, name, view, key, caption and list; the view doubles
  // as rule name, and hidden_tabs {3} in kMatch falls on PurchaseOrder, the kind fragments leaves
  // out.
  for (auto [n, name, view, key, caption, list] :
       {std::tuple{13, "frmSea_MatchOut", "V_MatchOut_SEA", "MatchOut_No", "物料调配出条件",
                   DocList::MatchOut},
        std::tuple{14, "frmSea_MatchIn", "V_MatchIn_SEA", "MatchIn_No", "物料调配入条件",
                   DocList::MatchIn}})
    w.push_back({.number = n,
                 .name = name,
                 .view = view,
                 .rule_name = view,
                 .key = key,
                 .tabs = kMatch,
                 .document_tab_caption = caption,
                 .hidden_tabs = {3},
                 .fragments = {P::Document, P::Material, P::Prod},
                 .text_caption = "手工单:",
                 .text_column = "Self_NO",
                 .dates = open_post,
                 .posted_box = 15,
                 .doc_list = list});
  // The rule name is its own tuple element here because the return window's rule, POBSearch, is
  // not its view.
  for (auto [n, name, view, rule, key, caption, list] :
       {std::tuple{21, "frmSea_PoAccept", "v_POAccept_Sea", "v_POAccept_Sea", "PoAccept_No",
                   "采购收货单条件", DocList::PoAccept},
        std::tuple{22, "frmSea_PoBack", "V_POBACK_SEA", "POBSearch", "PoBack_No", "采购退货单条件",
                   DocList::PoBack}})
    w.push_back({.number = n,
                 .name = name,
                 .view = view,
                 .rule_name = rule,
                 .key = key,
                 .tabs = kSeven,
                 .document_tab_caption = caption,
                 .fragments = {P::Supplier, P::Document, P::PurchaseOrder, P::Material, P::Prod},
                 .supplier = SupplierLayout::WithFilter,
                 .supplier_load = kTrimmedSuppliers,
                 .text_caption = "手工单:",
                 .text_column = "Self_NO",
                 .combos = {store},
                 .dates = open_post,
                 .posted_box = 15,
                 .doc_list = list});
  // hidden_tabs {0, 4} are the positions of Supplier and PurchaseOrder in kSeven, the kinds this
  // row's fragments leave out; three dates move posted_box to 16.
  w.push_back({.number = 23,
               .name = "frmSea_MaUsher",
               .view = "v_Ma_Usher_Sea",
               .rule_name = "v_Ma_Usher_Sea",
               .key = "m_Usher_No",
               .tabs = kSeven,
               .document_tab_caption = "生产领用单条件",
               .hidden_tabs = {0, 4},
               .fragments = {P::Document, P::Material, P::Prod},
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .combos = {store, {"cmbWorkShop", "领料车间:", "A.WorkShop", ComboFill::WorkShops}},
               .dates = ThreeDates("&A.输入日期", "OpenDate", "&B.领用日期", "UsherDate",
                                   "&C.审核日期", "PostedDate"),
               .posted_box = 16,
               .doc_list = DocList::MaUsher});
  w.push_back({.number = 24,
               .name = "frmSea_MaBack",
               .view = "V_Ma_Back_Sea",
               .rule_name = "V_Ma_Back_Sea",
               .key = "m_Back_No",
               .tabs = kSeven,
               .document_tab_caption = "生产退料单条件",
               .hidden_tabs = {0, 4},
               .fragments = {P::Document, P::Material, P::Prod},
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .combos = {store, {"cmbWorkShop", "退料车间:", "A.WorkShop", ComboFill::WorkShops}},
               .dates = ThreeDates("&A.输入日期", "OpenDate", "&B.退料日期", "CreateDate",
                                   "&C.审核日期", "PostedDate"),
               .posted_box = 16,
               .doc_list = DocList::MaBack});
  // Two store combos: cmbStore holds the out store and cmbWorkShop the in store; row 26 swaps
  // columns and captions.
  w.push_back({.number = 25,
               .name = "frmSea_SwapOut",
               .view = "v_Ma_SwapOut_Sea",
               .rule_name = "v_Ma_SwapOut_Sea",
               .key = "Ma_Swap_Out_No",
               .tabs = kSeven,
               .document_tab_caption = "物料调出单条件",
               .hidden_tabs = {0, 4},
               .fragments = {P::Document, P::Material, P::Prod},
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .combos = {{"cmbStore", "调出仓库:", "Out_Store_ID", ComboFill::Stores},
                          {"cmbWorkShop", "调入仓库:", "In_Store_ID", ComboFill::Stores}},
               .dates = open_post,
               .posted_box = 15,
               .doc_list = DocList::SwapOut});
  w.push_back({.number = 26,
               .name = "frmSea_SwapIn",
               .view = "v_Ma_Swap_In_Sea",
               .rule_name = "v_Ma_Swap_In_Sea",
               .key = "Ma_Swap_In_No",
               .tabs = kSeven,
               .document_tab_caption = "物料调入单条件",
               .hidden_tabs = {0, 4},
               .fragments = {P::Document, P::Material, P::Prod},
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .combos = {{"cmbStore", "调入仓库:", "In_Store_ID", ComboFill::Stores},
                          {"cmbWorkShop", "调出仓库:", "Out_Store_ID", ComboFill::Stores}},
               .dates = open_post,
               .posted_box = 15,
               .doc_list = DocList::SwapIn});
  // The only row that sets count_box; three dates put posted_box at 16.
  w.push_back({.number = 27,
               .name = "frmSea_StkChk",
               .view = "v_Ma_Stk_Chk_Sea",
               .rule_name = "v_Ma_Stk_Chk_Sea",
               .key = "ma_Stk_Chk_Data_No",
               .tabs = kSeven,
               .document_tab_caption = "物料盘点单条件",
               .hidden_tabs = {0, 2, 4},
               .fragments = {P::Document, P::Material},
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .combos = {store},
               .dates = ThreeDates("&A.开单日期", "Add_Date", "&B.盘点日期", "Chk_Date",
                                   "&C.审核日期", "PostedDate"),
               .posted_box = 16,
               .count_box = true,
               .doc_list = DocList::StkChk});
  // The only row with error_report set.
  w.push_back({.number = 28,
               .name = "frmSea_StockSet",
               .view = "v_Ma_Stock_Set_Sea",
               .rule_name = "v_Ma_Stock_Set_Sea",
               .key = "Ma_Stock_Set_No",
               .tabs = kSeven,
               .document_tab_caption = "物料损益单条件",
               .hidden_tabs = {0, 4},
               .fragments = {P::Document, P::Material, P::Prod},
               .text_caption = "手工单:",
               .text_column = "HandNO",
               .combos = {store},
               .dates = open_post,
               .posted_box = 15,
               .error_report = true,
               .doc_list = DocList::StockSet});
  // The text field searches the key column itself, under its own caption.
  w.push_back({.number = 51,
               .name = "frmSea_Compose",
               .view = "v_MachComp_Sea",
               .rule_name = "v_MachComp_Sea",
               .key = "MachiningComposingID",
               .tabs = kSeven,
               .document_tab_caption = "加工组成单条件",
               .hidden_tabs = {0, 2, 4},
               .fragments = {P::Document, P::Material},
               .text_caption = "单号:",
               .text_column = "A.MachiningComposingID",
               .combos = {mach_type},
               .dates = mach_dates,
               .posted_box = 15,
               .doc_list = DocList::Compose});
  // finished_box 17 follows the posted pair 15 and 16; this is the only row with
  // prod_through_order_lines, and its combo is written out because its column carries the A.
  // prefix that mach_type lacks.
  w.push_back(
      {.number = 52,
       .name = "frmSea_MachinOrder",
       .view = "V_MachiningDictate",
       .rule_name = "V_MachiningDictate",
       .key = "MachiningDictateID",
       .tabs = kSeven,
       .document_tab_caption = "加工指令单条件",
       .hidden_tabs = {4},
       .fragments = {P::Supplier, P::Document, P::Material, P::Prod},
       .supplier = SupplierLayout::ListsOnly,
       .supplier_load = kTrimmedSuppliers,
       .text_caption = "手工单:",
       .text_column = "Manual_ID",
       .combos = {{"cmbStore", "加工类型:", "A.MachiningTypeID", ComboFill::MachiningTypes}},
       .dates = mach_dates,
       .posted_box = 15,
       .finished_box = 17,
       .prod_through_order_lines = true,
       .doc_list = DocList::MachinOrder});
  // The send and receive windows and their W twins differ only in the view and rule name.
  for (auto [n, name, view, key, caption, list] :
       {std::tuple{53, "frmSea_MachinSend", "V_MachiningSend", "MachiningSendID", "加工发料单条件",
                   DocList::MachinSend},
        std::tuple{54, "frmSea_MachinSendW", "V_MachiningSendW", "MachiningSendID",
                   "加工发料单条件", DocList::MachinSend},
        std::tuple{55, "frmSea_MachinBack", "V_MachiningBack", "MachiningBackID", "加工收料单条件",
                   DocList::MachinBack},
        std::tuple{56, "frmSea_MachinBackW", "V_MachiningBackW", "MachiningBackID",
                   "加工收料单条件", DocList::MachinBack}})
    w.push_back({.number = n,
                 .name = name,
                 .view = view,
                 .rule_name = view,
                 .key = key,
                 .tabs = kSeven,
                 .document_tab_caption = caption,
                 .hidden_tabs = {0, 2, 4},
                 .fragments = {P::Document, P::Material},
                 .text_caption = "手工单:",
                 .text_column = "Manual_ID",
                 .combos = {send_store},
                 .dates = mach_dates,
                 .posted_box = 15,
                 .proc_type = true,
                 .doc_list = list});
  // The W twins share the DocList of their plain window, 53 and 54 MachinSend, 55 and 56
  // MachinBack; proc_type marks all four, and the table ends with eighteen rows.
  return w;
}
}  // namespace

// Built on the first call and kept for the program's life; C++ makes this initialisation
// thread-safe.
const std::vector<DocWindow>& DocumentWindows() {
  static const std::vector<DocWindow> w = Build();
  return w;
}

// Returns a pointer into the static table, valid to program end, or nullptr when no row has the
// number; numbers are unique in Build, so the first match is the only one.
const DocWindow* FindDocumentWindow(int number) {
  for (const auto& w : DocumentWindows())
    if (w.number == number) return &w;
  return nullptr;
}

// Only the Document caption varies by window; the rest are fixed.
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
