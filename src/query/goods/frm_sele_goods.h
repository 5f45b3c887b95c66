#pragma once
// frmSele_Goods ("选择货号"): the modal goods picker of the query windows, a CtlGoods above the
// buttons 确认(&S) and 退出(&Q). Confirming raises GetDatas with the goods text and closes the
// dialog; with nothing chosen the text holds every goods number. An empty goods text (no goods
// at all, or a single empty number) says "请选择货号！" and keeps the dialog open; an error while
// the chosen goods are written is shown in a message box and keeps it open.
//
// The goods text: one goods number bare, several quoted and separated by commas ('A','B'). The
// numbers are as they are (a quote inside one is not doubled): whoever puts the text into a
// statement doubles quotes there.
#include <functional>
#include <optional>
#include <string>

#include "query/goods/goods_dialog.h"

namespace talvex {

class frmSele_Goods : public GoodsDialog {
 public:
  explicit frmSele_Goods(WindowContext context);
  ~frmSele_Goods() override;

  // Writes the chosen goods into a new temporary table and returns the goods text built from it
  // (empty text when the table holds no goods number).
  std::string QueryFromGoods();
  const std::string& GoodsText() const { return goods_text_; }

  // Raised by 确认(&S) with the goods text.
  std::function<void(const std::string& Goods_No)> GetDatas;

 protected:
  // 确认(&S)
  void Action() override;

 private:
  std::string goods_text_;
};

// Opens the goods picker modally over `owner` (every number may be chosen) and returns the goods
// text of the confirmed choice, or nullopt when the user left with 退出(&Q), Esc or the close box.
std::optional<std::string> PickGoods(const WindowContext& context, forms::Form& owner);

}  // namespace talvex
