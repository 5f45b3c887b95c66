/*
 * Builds and runs the production-order condition page. Build lays out a frame with hand-number and
 * goods text boxes, client and factory combos, two date ranges and four flag boxes, then the
 * offered/chosen list pair below it. Load fills the two combos from dictionary tables.
 * ListCondition turns the boxes into an SQL condition that ListStatement wraps into the statement
 * listing production orders, and Fragment turns the chosen list into the condition the query
 * window adds. The goods box is locked, so it changes only through the picker (GetDatas) or
 * Delete. Build must run first, because the other methods look controls up by name.
 */
#include "query/pages/prod_page.h"

#include "common/conditions.h"
#include "common/lists.h"
#include "query/goods/frm_sele_goods.h"

namespace talvex {

void ProdPage::Build(forms::Frame& page) {
  SetPageFrame(page);
  forms::Form& f = form();
  auto& fr = f.Place<forms::Frame>(&page, "FIX", 120, 120, 8655, 1815, "FrProdBase");
  struct {
    const char* label;
    const char* name;
    bool combo;
  } fields[] = {{"手工单:", "txtJO", false},
                {"货号:", "txtGoods_No", false},
                {"客户:", "cmbClient", true},
                {"加工厂:", "cmbFactory", true}};
  // Fields stack 360 apart: the hand number at 360, goods at 720, client at 1080 and factory at
  // 1440.
  long top = 360;
  for (const auto& field : fields) {
    LabelBefore(fr, std::string("lbl") + field.name, -1, field.label, 1080, top);
    forms::Control* c;
    if (field.combo) {
      auto& box = f.Place<forms::ComboBox>(&fr, "FIX", 1080, top, 1815, 300, field.name);
      WireField(box);
      c = &box;
    } else {
      auto& box = f.Place<forms::TextBox>(&fr, "FIX", 1080, top, 1815, 300, field.name);
      WireField(box);
      c = &box;
    }
    // EnterAsTab installs this control's key handler. The goods box wraps that handler below, so
    // this call has to come first.
    EnterAsTab(*c);
    top += 360;
  }
  auto& goods_box = f.Get<forms::TextBox>("txtGoods_No");
  goods_box.SetLocked(true);
  // The key handler keeps Enter moving the focus on; Delete empties the box and lists again.
  auto enter = goods_box.on_keydown;
  goods_box.on_keydown = [this, enter, &goods_box](int& key, int shift) {
    if (key == forms::kKeyDelete && Active()) {
      // Setting the key to 0 swallows it, so the control does not act on Delete itself.
      key = 0;
      goods_box.SetText("");
      ListDocuments();
      return;
    }
    if (enter) enter(key, shift);
  };
  // "…" sits at the right end of the goods box, inside it.
  auto& goods = f.Place<forms::Button>(&fr, "FIX", 2490, 735, 375, 255, "cmdSeleGoods");
  goods.SetCaption("…");
  goods.on_click = [this] {
    if (!Active()) return;
    auto get_datas = [this](const std::string& no) { GetDatas(no); };
    // An injected picker takes precedence over the shared one, and both report through GetDatas.
    if (goods_picker_) {
      goods_picker_(form(), get_datas);
      return;
    }
    // Every window that shows this page opens the shared goods picker over itself.
    if (auto goods = PickGoods(context(), form())) get_datas(*goods);
  };
  const DocWindow& w = window();
  const char* dates[2] = {"&A.开单日期", "&B.到货日期"};
  // Two date boxes use consecutive indices from prod_first_date_box and prod_first_picker, at tops
  // 360 and 780. ListCondition reads the first as Add_Date and the second as Deli_Date.
  for (int i = 0; i < 2; ++i) {
    DateBox(fr, w.prod_first_date_box + i, dates[i], 3240, 360 + i * 420, w.prod_first_picker + i,
            4500, 6570);
    WireDateBox(w.prod_first_date_box + i, w.prod_first_picker + i);
  }
  const char* flags[4] = {"&D.已审核", "&E.未审核", "&F.已完工", "&G.未完工"};
  // The flags sit at lefts 3240, 4500, 5760 and 7020. ListCondition treats the first pair as
  // Posted and the pair from +2 as Finished, so this order has to match it.
  for (int i = 0; i < 4; ++i) {
    FlagBox(fr, w.prod_first_flag + i, flags[i], 3240 + i * 1260, 1200);
    WireFlagBox(w.prod_first_flag + i);
  }
  AddDatesNote(fr, 0, 3240, 1530, 5280, 270);  // below the flags
  // Select index 0 makes the query and clear buttons cmdSelect(0) and cmdSelect(1). The list names
  // are unindexed (-1).
  BuildListPair(page, "lstAll", -1, "lstSelected", -1, "cmdMovej", false, 0);
  WireLists("lstAll", -1, "lstSelected", -1, "cmdMovej", 0);
}

void ProdPage::Load() {
  // An inactive page fills nothing.
  if (!Active()) return;
  db::Connection& conn = context().Connection();
  FillComboFromTable(conn, form().Get<forms::ComboBox>("cmbFactory"), "DictFactory", "Factory");
  FillComboFromTable(conn, form().Get<forms::ComboBox>("cmbClient"), "DictProdClient", "Client");
}

// Blank input is ignored. Otherwise the text is quoted at each end that lacks a quote. For
// example, G1 becomes 'G1', while 'G1','G2' is left as it is.
void ProdPage::GetDatas(const std::string& goods_no) {
  std::string t(TrimBlanks(goods_no));
  if (t.empty()) return;
  if (t.front() != '\'') t = "'" + t;
  // The size check catches a lone quote. After the step above, "'" is only 1 long, so it gets a
  // closing quote and becomes ''.
  if (t.size() < 2 || t.back() != '\'') t += "'";
  form().Get<forms::TextBox>("txtGoods_No").SetText(t);
  ListDocuments();
}

// One outer quote is stripped at each end, the text is split on quote–comma–quote, and each
// trimmed, non-empty item is requoted through DoubleQuotes. For example, 'G1' , 'G2' splits into
// G1 and G2 and returns 'G1','G2'.
std::string GoodsInList(const std::string& text) {
  std::string t(TrimBlanks(text));
  if (!t.empty() && t.front() == '\'') t.erase(0, 1);
  if (!t.empty() && t.back() == '\'') t.pop_back();
  // The numbers are separated by a quote, a comma and a quote (blanks allowed around the comma).
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    // A quote that is not followed by a comma and another quote stays inside the current item.
    if (t[i] != '\'') continue;
    size_t j = i + 1;
    while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
    if (j >= t.size() || t[j] != ',') continue;
    ++j;
    while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
    if (j >= t.size() || t[j] != '\'') continue;
    items.push_back(t.substr(start, i - start));
    start = j + 1;
    // The scan resumes after the opening quote of the next item. That item's text starts at start
    // = j + 1.
    i = j;
  }
  // The text after the last separator is the final item. With no separator at all, it is the whole
  // text.
  items.push_back(t.substr(start));
  std::string out;
  for (const auto& raw : items) {
    std::string item(TrimBlanks(raw));
    // Items that are empty after trimming are dropped, so text holding only blanks or quotes gives
    // an empty result and no goods condition.
    if (!item.empty()) out += (out.empty() ? "'" : ",'") + DoubleQuotes(item) + "'";
  }
  return out;
}

std::string ProdPage::ListCondition() {
  forms::Form& f = form();
  // This reads a box's trimmed text whether the name belongs to a text box or a combo. A missing
  // control, or one of another type, reads as empty and adds no condition.
  auto text = [&](const char* name) -> std::string {
    forms::Control* c = f.Find(name);
    if (auto* t = dynamic_cast<forms::TextBox*>(c)) return std::string(TrimBlanks(t->Text()));
    if (auto* b = dynamic_cast<forms::ComboBox*>(c)) return std::string(TrimBlanks(b->Text()));
    return "";
  };
  std::string c;
  // Each non-empty box adds an " And …" piece. The hand number, client and factory match anywhere
  // in the value, through '%…%'.
  if (auto jo = text("txtJO"); !jo.empty()) c += " And JO Like '%" + DoubleQuotes(jo) + "%'";
  if (auto goods = GoodsInList(text("txtGoods_No")); !goods.empty())
    c += " And A.Goods_No In (" + goods + ")";
  if (auto client = text("cmbClient"); !client.empty())
    c += " And Client Like '%" + DoubleQuotes(client) + "%'";
  if (auto factory = text("cmbFactory"); !factory.empty())
    c += " And Factory Like '%" + DoubleQuotes(factory) + "%'";
  // Both date ranges and both flag pairs read one snapshot of the check boxes together with the
  // begin and end pickers.
  auto checks = Checks();
  const DocWindow& w = window();
  c += DateRangeCondition(checks, Begins(), Ends(), "Add_Date", w.prod_first_date_box,
                          w.prod_first_picker);
  c += DateRangeCondition(checks, Begins(), Ends(), "Deli_Date", w.prod_first_date_box + 1,
                          w.prod_first_picker + 1);
  c += FlagCondition(checks, "Posted", w.prod_first_flag);
  c += FlagCondition(checks, "Finished", w.prod_first_flag + 2);
  return c;
}

// "Where 1=1" lets the condition begin with " And". The goods join is appended after the
// condition.
std::string ProdPage::ListStatement(const std::string& condition) const {
  return std::string("Select A.Prod_No,A.JO,A.Goods_No,B.Goods_Name From v_ProdWithGoods") +
         " A,Goods B Where 1=1" + condition + " And A.Goods_No=B.Goods_No" +
         " Order By A.Prod_No,A.JO,A.Goods_No";
}

std::string ProdPage::Header() const {
  return ListHeader({{"生产单", 5}, {"手工单", 5}, {"货号", 9}, {"货品名称", 0}});
}

std::vector<int16_t> ProdPage::Widths() const { return {16, 16, 22}; }

// An empty chosen list adds nothing to the query.
std::string ProdPage::Fragment() {
  std::string p = BuildDocumentInList(*ChosenList(), "Prod_No", context().first_field_length);
  if (TrimBlanks(p).empty()) return "";
  // Machining orders reach production orders through their order lines.
  if (window().prod_through_order_lines)
    return std::string(" And X.") + "MachiningDictateID" + " In(Select Distinct " +
           "MachiningDictateID" + " From MachiningDictateProd Where " + p + ")";
  // On other windows, the production numbers apply directly to the X rows.
  return " And X." + p;
}

}  // namespace talvex
