#pragma once
// The catalogue of the eighteen document query windows: one row per window with its view, rule
// name, key column, tabs, hidden tabs, condition fragments in order and document page fields.
// The window frame (QueryForm) is built from a row; a window has code of its own only where it
// behaves differently.
#include <string>
#include <vector>

namespace talvex {

enum class PageKind { Supplier, Document, Prod, Material, PurchaseOrder, Rules, Result };

enum class SupplierLayout { None, WithFilter, ListsOnly };

struct DateBoxSpec {
  int box;              // index in chkSelect
  const char* caption;  // "&A.开单日期"
  const char* column;
  int picker;  // index in dpkBegin / dpkEnd
};

enum class ComboFill { Stores, MachiningTypes, WorkShops };

// The kind of documents that the document page lists (statement, header line, column widths).
enum class DocList {
  None,
  PriceSet,
  MatchOut,
  MatchIn,
  PoAccept,
  PoBack,
  MaUsher,
  MaBack,
  SwapOut,
  SwapIn,
  StkChk,
  StockSet,
  Compose,
  MachinOrder,
  MachinSend,
  MachinBack
};

struct ComboSpec {
  const char* name;     // cmbStore, cmbWorkShop
  const char* caption;  // "仓库:"
  const char* column;
  ComboFill fill;
};

// One row per window; rows are written with designated initializers, so a member left out has the
// default given here.
struct DocWindow {
  int number = 0;
  const char* name = nullptr;  // frmSea_PO
  const char* view = nullptr;  // after " FROM "
  const char* rule_name = nullptr;
  const char* key = nullptr;  // key column of the document page
  std::vector<PageKind> tabs;
  const char* document_tab_caption = nullptr;
  std::vector<int> hidden_tabs;
  std::vector<PageKind> fragments;  // condition sources, in order
  SupplierLayout supplier = SupplierLayout::None;
  const char* supplier_load = nullptr;  // statement that fills List1(0)
  // Document page fields.
  const char* text_caption = nullptr;
  const char* text_column = nullptr;
  std::vector<ComboSpec> combos;
  std::vector<DateBoxSpec> dates;
  int posted_box = -1;     // first box of the posted pair
  int finished_box = -1;   // first box of the finished pair
  bool count_box = false;  // txtChkNo "盘次:"
  bool proc_type = false;  // the list is restricted to the host's process type
  // The production-order condition goes through the machining order lines
  // (MachiningDictateProd) instead of the view's own Prod_No.
  bool prod_through_order_lines = false;
  // The purchase-order page's frame starts at the top of the page (the purchase-order window).
  bool po_frame_at_top = false;
  // The production-order page's control indexes: its two date boxes (with the picker pairs of
  // the same offset from prod_first_picker) and, from prod_first_flag, the posted and the
  // finished pair.
  int prod_first_date_box = 3;
  int prod_first_picker = 3;
  int prod_first_flag = 9;
  // Failures of OK are shown as a detailed error report with the source chain.
  bool error_report = false;
  DocList doc_list = DocList::None;  // what the document page lists
  // The purchase-order list shows, while no supplier is chosen, only the user's suppliers.
  bool po_list_by_user_rights = false;
};

const std::vector<DocWindow>& DocumentWindows();
const DocWindow* FindDocumentWindow(int number);
// The tab caption of a page kind (the document page's caption comes from the row).
std::string TabCaption(const DocWindow& window, PageKind kind);

}  // namespace talvex
