#include "query/goods/frm_sele_goods.h"

#include "common/temp_tables.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

frmSele_Goods::frmSele_Goods(WindowContext context)
    : GoodsDialog("frmSele_Goods", std::move(context), "确认(&S)") {}

frmSele_Goods::~frmSele_Goods() = default;

std::string frmSele_Goods::QueryFromGoods() {
  db::Connection& conn = context().Connection();
  std::string name = NewTempTableName(conn, context().server_process_id);
  CtlGoods1().GetGoods(name);
  db::Recordset rs = conn.Open("Select * From " + name);
  goods_text_.clear();
  if (rs.RecordCount() == 0) return goods_text_;
  rs.MoveFirst();
  // The numbers go out as they are: the page that puts them into a statement doubles quotes.
  auto number = [&] { return std::string(TrimBlanks(rs["Goods_No"].AsText())); };
  if (rs.RecordCount() < 2) return goods_text_ = number();
  for (; !rs.Eof(); rs.MoveNext())
    goods_text_ += (goods_text_.empty() ? "'" : ",'") + number() + "'";
  return goods_text_;
}

void frmSele_Goods::Action() {
  // Nothing chosen means every goods (GetGoods); only an empty goods text asks for a choice.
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
