/*
 * Adds the supplier, material class number and goods windows to the query window table. Each is
 * registered under its module number, with a factory that builds the window from the context it is
 * given.
 */
#include "query/windows/master_windows.h"

#include <memory>

#include "host/modules.h"
#include "query/windows/goods_window.h"
#include "query/windows/material_no_window.h"
#include "query/windows/supplier_window.h"

namespace talvex {

void RegisterMasterDataWindows() {
  // A window the host registered before the built-in ones stays.
  auto add = [](int number, WindowFactory factory) {
    // A number already present keeps its earlier factory.
    if (!FindQueryWindow(number)) RegisterQueryWindow(number, std::move(factory));
  };
  add(querySupplier,
      [](const WindowContext& context) { return std::make_unique<frmSea_Supplier>(context); });
  add(queryMaterialNo,
      [](const WindowContext& context) { return std::make_unique<frmSea_MaterialNO>(context); });
  add(queryGoodsNo,
      [](const WindowContext& context) { return std::make_unique<frmSea_Goods>(context); });
}

}  // namespace talvex
