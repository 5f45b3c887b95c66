#include "query/windows/goods_window.h"

#include "common/temp_tables.h"
#include "result/excel_export.h"
#include "util/text.h"

namespace talvex {

void WriteGoodsTable(db::Connection& conn, const std::string& table, const forms::ListBox& chosen) {
  conn.Execute("CREATE TABLE " + table + " (Goods_No VarChar(20))");
  if (chosen.ListCount() < 2) {
    conn.Execute("INSERT INTO " + table + " SELECT Goods_No FROM Goods");
    return;
  }
  db::Transaction tx(conn);
  for (int i = 1; i < chosen.ListCount(); ++i) {
    const std::string& line = chosen.List(i);
    size_t tab = line.find('\t');
    std::string no = tab == std::string::npos
                         ? std::string(TrimBlanks(FitToByteWidth(line, 20)))
                         : std::string(TrimBlanks(std::string_view(line).substr(0, tab)));
    conn.Execute("INSERT INTO " + table + " (Goods_No) Values('" + DoubleQuotes(no) + "')");
  }
  tx.Commit();
}

frmSea_Goods::frmSea_Goods(WindowContext context)
    : Form("frmSea_Goods"), context_(std::move(context)) {
  if (context_.ui) SetUi(context_.ui);
  SetCaption("选择货号");
  SetSize(8715, 6240);
  SetResizable(false);
  Build();
}

frmSea_Goods::~frmSea_Goods() = default;

void frmSea_Goods::Build() {
  auto& box = Add<forms::Frame>("CtlGoods1");
  box.SetBorder(false);
  box.Move(0, 0, ScaleWidth(), 5220);
  auto& la = Place<forms::Label>(&box, "", 120, 120, 1500, 255, "lblAll");
  la.SetCaption("所有项目:");
  all_ = &Place<forms::ListBox>(&box, "", 120, 420, 3720, 4680, "lstAll");
  const char* moves[4] = {">", ">>", "<", "<<"};
  const char* names[4] = {"cmdRightOne", "cmdRightAll", "cmdLeftOne", "cmdLeftAll"};
  for (int i = 0; i < 4; ++i) {
    auto& b = Place<forms::Button>(&box, "", 3960, 1200 + i * 540, 600, 375, names[i]);
    b.SetCaption(moves[i]);
    b.on_click = [this, i] { cmdMove_Click(i); };
  }
  auto& ls = Place<forms::Label>(&box, "", 4680, 120, 1500, 255, "lblSelected");
  ls.SetCaption("选择的项目:");
  chosen_ = &Place<forms::ListBox>(&box, "", 4680, 420, 3720, 4680, "lstSelected");
  for (forms::ListBox* l : {all_, chosen_}) {
    l->SetMultiSelect(false);
    l->SetHorizontalExtent(300);
  }
  all_->on_dblclick = [this] { cmdMove_Click(0); };
  chosen_->on_dblclick = [this] { cmdMove_Click(2); };

  excel_ = &Add<forms::Button>("cmdEnd", 2);
  excel_->SetCaption("Excel(&E)");
  excel_->Move(ScaleWidth() - 2550, 5280, 1095, 375);
  excel_->on_click = [this] { cmdEnd_Click(2); };
  quit_ = &Add<forms::Button>("cmdEnd", 3);
  quit_->SetCaption("退出(&Q)");
  quit_->SetCancel(true);
  quit_->Move(ScaleWidth() - 1335, 5280, 1095, 375);
  quit_->on_click = [this] { cmdEnd_Click(3); };
}

void frmSea_Goods::Form_Load() {
  forms::ScreenSize screen = ui().Screen();
  SetPosition((screen.width - Width()) / 2, (screen.height - Height()) / 3);
  all_->Clear();
  chosen_->Clear();
  all_->AddItem(kGoodsListCaption);
  chosen_->AddItem(kGoodsListCaption);
  try {
    forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
    db::Recordset rs =
        context_.Connection().Open("SELECT Goods_No,Goods_Name FROM Goods ORDER BY Goods_No");
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      all_->AddItem(rs.Get(0).AsText() + "\t" + (rs.Get(1).IsNull() ? "" : rs.Get(1).AsText()));
  } catch (const std::exception& e) {
    ui().MsgBox(e.what(), forms::MsgButtons::Ok, forms::MsgIcon::Critical, "错误");
  }
  if (all_->ListCount() > 0) all_->SetListIndex(0);
}

void frmSea_Goods::cmdMove_Click(int index) {
  forms::ListBox& from = index < 2 ? *all_ : *chosen_;
  forms::ListBox& to = index < 2 ? *chosen_ : *all_;
  bool all = index == 1 || index == 3;
  int sel = from.ListIndex();
  if (!all && sel < 1) return;  // nothing chosen, or the caption line
  if (all) {
    for (int i = 1; i < from.ListCount(); ++i) to.AddItem(from.List(i));
    for (int i = from.ListCount() - 1; i >= 1; --i) from.RemoveItem(i);
    if (to.ListCount() > 1) to.SetListIndex(index == 1 ? 1 : to.ListCount() - 1);
    return;
  }
  to.AddItem(from.List(sel));
  from.RemoveItem(sel);
  to.SetListIndex(to.ListCount() - 1);
  if (from.ListCount() > 1) from.SetListIndex(sel < from.ListCount() ? sel : sel - 1);
}

void frmSea_Goods::QueryFromGoods() {
  forms::PointerGuard pointer(ui(), forms::kPointerHourglass);
  db::Connection& conn = context_.Connection();
  std::string name = NewTempTableName(conn, context_.server_process_id);
  WriteGoodsTable(conn, name, *chosen_);
  db::Recordset data = conn.Open(
      "Select B.Goods_No,B.Goods_Name,B.Size_Class,B.Unit,B.UnitPrice,B.Brand,B.Category"
      ",B.Range,B.Pattern,B.[Year],B.Season,B.Material,B.Sex,B.Item,B.Authorisation"
      ",B.NewOld,Convert(Char(10),B.Input_Date,120) As Input_Date From " +
      name + " A,Goods B Where A.Goods_No=B.Goods_No");
  if (data.Bof() && data.Eof()) return;
  db::Recordset rules = conn.Open("Select * From ColumnRules Where TableName='Goods'");
  ExportToExcel("货品资料查询", data, &rules, ui());
}

void frmSea_Goods::cmdEnd_Click(int index) {
  if (index == 3) {
    Close();
    return;
  }
  try {
    QueryFromGoods();
  } catch (const std::exception& e) {
    ui().MsgBox(e.what());
  }
}

}  // namespace talvex
