#pragma once
// The catalogue of the eighteen document query windows: one row per window with its view, rule
// name, key column, tabs, hidden tabs, condition fragments in order and document page fields.
// The window frame (QueryForm) is built from a row; a window has code of its own only where it
// behaves differently.
#include <string>
#include <vector>

namespace talvex {

enum class PageKind { Supplier, Document, Prod, Material, PurchaseOrder, Rules, Result };

enum class SupplierPage { None, WithFilter, ListsOnly };

struct DateBoxSpec {
  int box;              // index in chkSelect
  const char* caption;  // "&A.开单日期"
  const char* column;
  int picker;  // index in dpkBegin / dpkEnd
};

enum class ComboFill { Stores, MachiningTypes, WorkShops };

struct ComboSpec {
  const char* name;     // cmbStore, cmbWorkShop
  const char* caption;  // "仓库:"
  const char* column;
  ComboFill fill;
};

struct DocWindow {
  int number;
  const char* name;  // frmSea_PO
  const char* view;  // after " FROM "
  const char* rule_name;
  const char* key;  // key column of the document page
  std::vector<PageKind> tabs;
  const char* document_tab_caption;
  std::vector<int> hidden_tabs;
  std::vector<PageKind> fragments;  // condition sources, in order
  SupplierPage supplier;
  const char* supplier_load;  // statement that fills List1(0)
  // Document page fields.
  const char* text_caption;
  const char* text_column;
  std::vector<ComboSpec> combos;
  std::vector<DateBoxSpec> dates;
  int posted_box = -1;     // first box of the posted pair
  int finished_box = -1;   // first box of the finished pair
  bool count_box = false;  // txtChkNo "盘次:"
  bool proc_type = false;  // the list is restricted to the host's process type
};

const std::vector<DocWindow>& DocumentWindows();
const DocWindow* FindDocumentWindow(int number);
// The tab caption of a page kind (the document page's caption comes from the row).
std::string TabCaption(const DocWindow& window, PageKind kind);

}  // namespace talvex
