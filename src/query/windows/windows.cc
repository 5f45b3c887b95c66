/*
 * Builds, once on first use, the list of module numbers with their window factories, and registers
 * each factory whose number has no window yet. Catalogue rows feed the generic document and
 * fee/payment forms, while the four dedicated windows are made from the context alone.
 */
#include "query/windows/windows.h"

#include <memory>

#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/windows/goods_window.h"
#include "query/windows/material_no_window.h"
#include "query/windows/pmc_window.h"
#include "query/windows/prod_window.h"
#include "query/windows/supplier_window.h"

namespace talvex {

namespace {
// The factory of a window made from the context alone, or from a row of its catalogue too.
template <class W>
WindowFactory Make() {
  return [](const WindowContext& context) { return std::make_unique<W>(context); };
}
template <class W, class Row>
WindowFactory Make(const Row& row) {
  // The row is captured by reference, so it must outlive every call of the factory.
  return [&row](const WindowContext& context) { return std::make_unique<W>(row, context); };
}
}  // namespace

const std::vector<BuiltInWindow>& BuiltInWindows() {
  // The list is a static local: it is built on the first call, and the same vector is returned
  // after that.
  static const std::vector<BuiltInWindow> windows = [] {
    std::vector<BuiltInWindow> w;
    for (const DocWindow& row : DocumentWindows()) w.push_back({row.number, Make<QueryForm>(row)});
    for (const PmcWindow* row : {&PmcPayWindow(), &PmcFeeWindow()})
      w.push_back({row->number, Make<PmcQueryForm>(*row)});
    w.push_back({queryProd, Make<frmSea_Prod>()});
    w.push_back({querySupplier, Make<frmSea_Supplier>()});
    w.push_back({queryMaterialNo, Make<frmSea_MaterialNO>()});
    w.push_back({queryGoodsNo, Make<frmSea_Goods>()});
    return w;
  }();
  return windows;
}

void RegisterBuiltInWindows() {
  for (const BuiltInWindow& w : BuiltInWindows())
    if (!FindQueryWindow(w.number)) RegisterQueryWindow(w.number, w.make);
}

}  // namespace talvex
