#pragma once
// frmSea_Goods ("选择货号"): the goods master data in a workbook titled "货品资料查询". The goods
// picker's dialog (CtlGoods with its filters, search box and list pair, any number of goods may
// be chosen) with "Excel(&E)" in place of 确认: it exports the chosen goods, or every goods when
// none is chosen; with no goods at all it exports nothing and says nothing. Statements run on the
// context's connection; a failed export is shown in a message box and the window stays open.
#include <string>

#include "query/goods/goods_dialog.h"

namespace talvex {

class frmSea_Goods : public GoodsDialog {
 public:
  explicit frmSea_Goods(WindowContext context);
  ~frmSea_Goods() override;

  // Writes the chosen goods into a new temporary table, reads their master data and exports it;
  // nothing when there is none. Raises what the database or the export raises.
  void QueryFromGoods();

 protected:
  void Form_Load() override;
  // Excel(&E)
  void Action() override;
};

}  // namespace talvex
