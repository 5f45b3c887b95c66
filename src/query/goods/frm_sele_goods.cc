#include "query/goods/frm_sele_goods.h"

#include "common/temp_tables.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

frmSele_Goods::frmSele_Goods(WindowContext context)
    : Form("frmSele_Goods"), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption("选择货号");
  SetSize(8715, 6240);
  SetResizable(false);
  CtlGoods1_ = std::make_unique<CtlGoods>(*this, "CtlGoods1", nullptr, 60, 60, ScaleWidth() - 120,
                                          ScaleHeight() - 690);
  const char* captions[2] = {"确认(&S)", "退出(&Q)"};
  for (int i = 2; i <= 3; ++i) {
    auto& b = Add<forms::Button>("cmdEnd", i);
    b.SetCaption(captions[i - 2]);
    b.Move(ScaleWidth() - 2460 + (i - 2) * 1200, ScaleHeight() - 525, 1095, 375);
    b.on_click = [this, i] { cmdEnd_Click(i); };
  }
  Get<forms::Button>("cmdEnd", 3).SetCancel(true);
}

frmSele_Goods::~frmSele_Goods() = default;

void frmSele_Goods::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 3);
  CtlGoods1_->Connect(context_.connection);
  CtlGoods1_->InitControls();
}

std::string frmSele_Goods::QueryFromGoods() {
  db::Connection& conn = context_.Connection();
  std::string name = NewTempTableName(conn, context_.server_process_id);
  CtlGoods1_->GetGoods(name);
  db::Recordset rs = conn.Open("Select * From " + name);
  goods_text_.clear();
  if (rs.RecordCount() == 0) return goods_text_;
  rs.MoveFirst();
  auto number = [&] { return DoubleQuotes(TrimBlanks(rs["Goods_No"].AsText())); };
  if (rs.RecordCount() < 2) return goods_text_ = number();
  for (; !rs.Eof(); rs.MoveNext())
    goods_text_ += (goods_text_.empty() ? "'" : ",'") + number() + "'";
  return goods_text_;
}

void frmSele_Goods::cmdEnd_Click(int index) {
  if (index == 3) {
    Close();
    return;
  }
  // Nothing chosen besides the caption line: the user is asked to choose.
  if (CtlGoods1_->ctlListMove1().ListSelected().ListCount() < 2) {
    ui().MsgBox("请选择货号！");
    return;
  }
  try {
    QueryFromGoods();
  } catch (const std::exception& e) {
    const auto* own = dynamic_cast<const Error*>(&e);
    ui().MsgBox(own ? own->Description() : e.what());
    return;
  }
  if (goods_text_.empty()) {
    ui().MsgBox("请选择货号！");
    return;
  }
  if (GetDatas) GetDatas(goods_text_);
  Close();
}

std::optional<std::string> PickGoods(const WindowContext& context, forms::Form& owner) {
  WindowContext c = context;
  c.ui = &owner.ui();
  frmSele_Goods dialog(c);
  std::optional<std::string> chosen;
  dialog.GetDatas = [&chosen](const std::string& goods) { chosen = goods; };
  dialog.Load();
  dialog.MultiRecord(true);
  owner.ui().ShowModal(dialog, &owner);
  return chosen;
}

}  // namespace talvex
