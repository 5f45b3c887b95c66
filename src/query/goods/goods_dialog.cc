/*
 * Builds the shared goods dialog: a CtlGoods with a 60-twip margin above two cmdEnd buttons.
 * Button 2 runs the subclass's Action and button 3 calls Close.
 */
#include "query/goods/goods_dialog.h"

namespace talvex {

GoodsDialog::GoodsDialog(std::string name, WindowContext context, const std::string& action_caption)
    : Form(std::move(name)), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption("选择货号");
  SetSize(8715, 6240);
  SetResizable(false);
  // The control is 120 narrower and 690 shorter than the client area, leaving a strip for the
  // buttons.
  CtlGoods1_ = std::make_unique<CtlGoods>(*this, "CtlGoods1", nullptr, 60, 60, ScaleWidth() - 120,
                                          ScaleHeight() - 690);
  action_ = &Add<forms::Button>("cmdEnd", 2);
  action_->SetCaption(action_caption);
  quit_ = &Add<forms::Button>("cmdEnd", 3);
  quit_->SetCaption("退出(&Q)");
  quit_->SetCancel(true);
  for (int i = 2; i <= 3; ++i) {
    forms::Button& b = cmdEnd(i);
    // Both buttons sit 525 above the bottom; the first is 2460 from the right edge and the second
    // 1200 further right.
    b.Move(ScaleWidth() - 2460 + (i - 2) * 1200, ScaleHeight() - 525, 1095, 375);
    b.on_click = [this, i] { cmdEnd_Click(i); };
  }
}

GoodsDialog::~GoodsDialog() = default;

void GoodsDialog::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 3);
  // The connection is set before InitControls because every fill there needs it.
  CtlGoods1_->Connect(context_.connection);
  CtlGoods1_->InitControls();
}

void GoodsDialog::cmdEnd_Click(int index) {
  if (index == 3) {
    Close();
    return;
  }
  Action();
}

}  // namespace talvex
