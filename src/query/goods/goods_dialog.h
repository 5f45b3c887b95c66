#pragma once
// GoodsDialog: the fixed dialog around the goods picker that the goods windows share. A CtlGoods
// fills it above two buttons: cmdEnd(2), the window's own action (its caption given by the
// window), and cmdEnd(3) "退出(&Q)", the cancel button (also Esc), which closes the dialog and
// raises nothing. Load places it centred horizontally at one third of the free height, gives
// CtlGoods1 the context's connection and fills it (InitControls). The statements run on the
// context's connection; failures of the fill are shown by CtlGoods.
#include <memory>
#include <string>

#include "forms/form.h"
#include "host/window_context.h"
#include "query/goods/ctl_goods.h"

namespace talvex {

class GoodsDialog : public forms::Form {
 public:
  ~GoodsDialog() override;

  void MultiRecord(bool multi) { CtlGoods1_->MultiRecord(multi); }
  CtlGoods& CtlGoods1() const { return *CtlGoods1_; }
  // 2: the window's action, 3: 退出(&Q).
  forms::Button& cmdEnd(int index) const { return *(index == 2 ? action_ : quit_); }

  // --- handlers
  void cmdEnd_Click(int index);

 protected:
  GoodsDialog(std::string name, WindowContext context, const std::string& action_caption);
  void Form_Load() override;
  // What cmdEnd(2) does; the window decides whether the dialog closes.
  virtual void Action() = 0;
  const WindowContext& context() const { return context_; }

 private:
  WindowContext context_;
  std::unique_ptr<CtlGoods> CtlGoods1_;
  forms::Button *action_ = nullptr, *quit_ = nullptr;
};

}  // namespace talvex
