/*
 * Builds the goods picker out of controls added to the host form and drives it with SQL statements
 * run on the stored connection. FillFrom reads every statement: it empties both lists of the
 * ctlListMove, puts the caption line back, and hands each result row, with its fields joined by
 * tabs, to an adder the caller supplies. The filter boxes and the offered list are both filled
 * this way. A filter change builds a WHERE condition from the ten boxes and offers the matching
 * goods; typing a goods number only moves the selection. GetGoods turns the chosen lines back into
 * goods numbers in a table.
 */
#include "query/goods/ctl_goods.h"

#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
// One filter row: the label shown, the statement that fills its box, and the column its text is
// compared with.
struct Filter {
  const char* label;
  const char* fill;
  const char* column;
};
const Filter kFilters[10] = {
    {"系列:", "SELECT * From DictRange", "[Range]"},
    {"类别:", "SELECT * From DictCategory", "[Category]"},
    {"年份:", "SELECT * From DictYear", "[Year]"},
    {"季节:", "SELECT * From DictSeason", "[Season]"},
    {"品牌:", "SELECT * From DictBrand", "[Brand]"},
    {"款型:", "SELECT * From DictPattern", "[Pattern]"},
    {"面料:", "SELECT * From DictMaterial", "[Material]"},
    {"授权:", "SELECT * From DictAuthorisation", "[Authorisation]"},
    {"新旧:", "SELECT * From DictNewold", "[Newold]"},
    {"性别:", "SELECT * From DictSex", "[Sex]"},
};
}  // namespace

CtlGoods::CtlGoods(forms::Form& host, const std::string& name, forms::Control* container, long left,
                   long top, long width, long height)
    : host_(host) {
  surface_ = &host.Add<forms::Frame>(name);
  surface_->SetBorder(false);
  surface_->SetContainer(container);
  surface_->Move(left, top, 7410, 4185);
  frame_ = &host.Add<forms::Frame>(name + ".fraGoodsFilter");
  frame_->SetCaption("货号范围限定：");
  frame_->SetContainer(surface_);
  frame_->Move(0, 0, 2565, 4125);
  // Eleven rows, 345 twips apart from 270. Rows 0 to 9 get a label and a filter box. Row 10 gets
  // only the 货号 label; its text box is placed below at 270 + 10 * 345 = 3720.
  for (int i = 0; i <= 10; ++i) {
    long row_top = 270 + i * 345;
    labels_[i] = &host.Add<forms::Label>(name + ".LblFilter", i);
    labels_[i]->SetCaption(i < 10 ? kFilters[i].label : "货号:");
    labels_[i]->SetContainer(frame_);
    labels_[i]->Move(90, row_top + 45, 600, 240);
    if (i < 10) {
      filters_[i] = &host.Add<forms::ComboBox>(name + ".CmbGoodsFilter", i);
      filters_[i]->SetContainer(frame_);
      filters_[i]->Move(720, row_top, 1755, 300);
      // Both typing and picking refilter; repeated events are absorbed by the unchanged-condition
      // check in CmbGoodsFilter_Change.
      filters_[i]->on_change = [this, i] { CmbGoodsFilter_Change(i); };
      filters_[i]->on_click = [this, i] { CmbGoodsFilter_Change(i); };
    }
  }
  txt_goods_no_ = &host.Add<forms::TextBox>(name + ".TxtGoods_No");
  txt_goods_no_->SetContainer(frame_);
  txt_goods_no_->Move(720, 270 + 10 * 345, 1755, 300);
  txt_goods_no_->on_change = [this] { TxtGoods_No_Change(); };
  list_ =
      std::make_unique<ctlListMove>(host, name + ".ctlListMove1", surface_, 2640, 0, 4770, 4125);
  list_->on_change = [this] {
    if (on_change) on_change();
  };
  // The design size is recorded before the resize handler is attached, so the move to the
  // requested size is measured against 7410 by 4185, and the frame and the list pair stretch by
  // the difference.
  last_width_ = surface_->Width();
  last_height_ = surface_->Height();
  surface_->on_resize = [this] { UserControl_Resize(); };
  surface_->Move(left, top, width, height);
}

void CtlGoods::UserControl_Resize() {
  // Only the change since the last call is applied. Growing the surface from 7410 by 4185 to 8010
  // by 4385 gives dw 600 and dh 200: the frame height goes from 4125 to 4325, and the pair from
  // 4770 by 4125 to 5370 by 4325. No size goes below 0.
  long dw = surface_->Width() - last_width_, dh = surface_->Height() - last_height_;
  frame_->SetHeight(std::max(0L, frame_->Height() + dh));
  forms::Frame& pair = list_->surface();
  pair.Move(pair.Left(), pair.Top(), std::max(0L, pair.Width() + dw),
            std::max(0L, pair.Height() + dh));
  last_width_ = surface_->Width();
  last_height_ = surface_->Height();
}

// The failed step: 1 opening the statement, 2 reading a row, 3 adding its line.
void CtlGoods::FillFrom(const Adder& add, const std::string& statement) {
  forms::Ui& ui = host_.ui();
  forms::PointerGuard pointer(ui, forms::kPointerHourglass);
  // Every fill, including each filter box's, leaves both lists holding only the caption line.
  // After InitControls the offered goods therefore come from its final OfferGoods.
  list_->ListAll().Clear();
  list_->ListSelected().Clear();
  list_->ListCaption(kGoodsListCaption);
  int step = 1;
  try {
    if (!conn_) throw Error(kErrGeneric, "CtlGoods", "没有数据库连接");
    db::Recordset rs = conn_->Open(statement);
    // An empty result is not an error: the lists keep just the caption.
    if (rs.RecordCount() == 0) return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      step = 2;
      std::string line;
      for (int c = 0; c < rs.FieldCount(); ++c) {
        const db::Value& v = rs.Get(c);
        // Fields are joined by tabs and a null counts as empty text, so a row ("A01", null) gives
        // "A01\t".
        line += (c ? "\t" : "") + (v.IsNull() ? std::string() : v.AsText());
      }
      step = 3;
      add(line);
    }
  } catch (const std::exception& e) {
    // Errors of the project's own type keep their number and source; any other exception is
    // reported under kErrGeneric with its what() text.
    const auto* own = dynamic_cast<const Error*>(&e);
    Error err = own ? *own : Error(kErrGeneric, "CtlGoods", e.what());
    ui.MsgBox("发生错误!\n\n错误行号:" + std::to_string(step) + "\n错误源  :" + err.Source() +
                  "\n错误编号:" + std::to_string(err.Number()) + "\n错误描述:" + err.Description(),
              forms::MsgButtons::Ok, forms::MsgIcon::Critical, "错误");
  }
}

void CtlGoods::OfferGoods(const std::string& condition) {
  ++offer_fills_;
  forms::ListBox& all = list_->ListAll();
  FillFrom([&all](const std::string& s) { all.AddItem(s); },
           "SELECT Goods_No,Goods_Name FROM Goods " + condition + " ORDER BY Goods_No");
  // Recorded even when the fill failed, since FillFrom catches its errors, so
  // CmbGoodsFilter_Change will not retry the same condition.
  offered_condition_ = condition;
  offered_ = true;
}

void CtlGoods::InitControls() {
  for (int i = 0; i < 10; ++i) {
    forms::ComboBox& box = *filters_[i];
    box.Clear();
    FillFrom([&box](const std::string& s) { box.AddItem(s); }, kFilters[i].fill);
  }
  list_->HScrollWidth(300);
  OfferGoods("");
}

void CtlGoods::CmbGoodsFilter_Change(int) {
  std::string condition;
  // Box 0 compares its text as typed; the others compare it trimmed.
  if (!TrimBlanks(filters_[0]->Text()).empty())
    condition = "[Range]='" + DoubleQuotes(filters_[0]->Text()) + "' AND ";
  for (int i = 1; i < 10; ++i) {
    std::string t(TrimBlanks(filters_[i]->Text()));
    if (!t.empty())
      condition += std::string(kFilters[i].column) + "='" + DoubleQuotes(t) + "' AND ";
  }
  // Drops the trailing " AND ": with only 年份 set to 2020 the condition becomes " WHERE
  // [Year]='2020'".
  if (!condition.empty()) condition = " WHERE " + condition.substr(0, condition.size() - 5);
  // The same statement would offer the same goods: the choice so far stays.
  if (offered_ && condition == offered_condition_) return;
  OfferGoods(condition);
  // Index 0 is the caption line.
  if (list_->ListAll().ListCount() > 0) list_->ListAll().SetListIndex(0);
}

void CtlGoods::TxtGoods_No_Change() {
  forms::ListBox& all = list_->ListAll();
  std::string typed = AsciiLower(txt_goods_no_->Text());
  // Matching ignores case for ASCII letters only; an empty text matches every line.
  auto begins = [&](int i) { return AsciiLower(all.List(i)).rfind(typed, 0) == 0; };
  for (int i = 1; i < all.ListCount(); ++i)
    if (begins(i)) return all.SetListIndex(i);
  if (all.ListCount() > 0 && begins(0)) return all.SetListIndex(0);
  all.SetListIndex(-1);
}

void CtlGoods::GetGoods(const std::string& sGoodsTable) {
  if (!conn_) throw Error(kErrGeneric, "CtlGoods", "没有数据库连接");
  conn_->Execute("CREATE TABLE " + sGoodsTable + " (Goods_No VarChar(20))");
  forms::ListBox& chosen = list_->ListSelected();
  // Fewer than two lines means only the caption is there, and the table receives every goods
  // number.
  if (chosen.ListCount() < 2) {
    conn_->Execute("INSERT INTO " + sGoodsTable + " SELECT Goods_No FROM Goods");
    return;
  }
  // Commit is reached only after every insert; an insert that throws leaves before it.
  db::Transaction transaction(*conn_);
  for (int i = 1; i < chosen.ListCount(); ++i) {
    const std::string& line = chosen.List(i);
    size_t tab = line.find('\t');
    std::string no(
        TrimBlanks(tab == std::string::npos ? FitToByteWidth(line, 20) : line.substr(0, tab)));
    conn_->Execute("INSERT INTO " + sGoodsTable + " (Goods_No) VALUES ('" + DoubleQuotes(no) +
                   "')");
  }
  transaction.Commit();
}

}  // namespace talvex
