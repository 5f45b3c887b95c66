#pragma once
// frmSea_Goods ("选择货号"): the goods master data in a workbook titled "货品资料查询". The window
// offers every goods (number and name) on the left and the chosen ones on the right, with a
// caption line at the top of both lists that never moves; "Excel(&E)" exports the chosen goods,
// or every goods when none is chosen. Statements run on the context's connection; the buttons
// report failures in a message box and raise nothing.
#include <optional>
#include <string>

#include "forms/form.h"
#include "host/window_context.h"

namespace talvex {

// The caption line of both goods lists: 货号, eight blanks, a tab, 货品名称.
inline constexpr const char* kGoodsListCaption = "货号        \t货品名称";

// Creates `table` (Goods_No VarChar(20)) and fills it with the goods numbers of the chosen lines
// (line 0, the caption line, left out), or with every goods when none is chosen. The number of a
// line is the trimmed text before its first tab; a line without a tab is cut to 20 code-page
// bytes. Raises what the database raises.
void WriteGoodsTable(db::Connection& connection, const std::string& table,
                     const forms::ListBox& chosen);

class frmSea_Goods : public forms::Form {
 public:
  explicit frmSea_Goods(WindowContext context);
  ~frmSea_Goods() override;

  forms::ListBox& lstAll() const { return *all_; }
  forms::ListBox& lstSelected() const { return *chosen_; }
  forms::Button& cmdEnd(int i) const { return *(i == 2 ? excel_ : quit_); }

  // --- handlers
  void cmdEnd_Click(int index);
  // ">", ">>", "<", "<<"
  void cmdMove_Click(int index);
  // Builds the goods table, reads the chosen goods' master data and exports it; nothing when
  // there is none.
  void QueryFromGoods();

 protected:
  void Form_Load() override;

 private:
  void Build();

  WindowContext context_;
  forms::ListBox *all_ = nullptr, *chosen_ = nullptr;
  forms::Button *excel_ = nullptr, *quit_ = nullptr;
};

}  // namespace talvex
