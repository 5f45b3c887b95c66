// The document, production-order, purchase-order and supplier pages on the sample database,
// driven headless through user actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "common/conditions.h"
#include "common/lists.h"
#include "common/settings.h"
#include "entry/host_context.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "host/modules.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/pages/document_page.h"
#include "query/pages/po_page.h"
#include "query/pages/prod_page.h"
#include "query/pages/supplier_page.h"
#include "result/export/excel_export.h"
#include "support/sample_fixture.h"
#include "support/window_fixture.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {
// Shorthand for the support library's run of n list pads, so that expected lines can be built as
// text plus pads.
std::string Pad(int n) { return talvex::testing::ListPads(n); }

// The widths of the padded columns of a line: the units up to the end of each run of pads.
std::vector<int> ColumnWidths(const std::string& line) {
  // Measures the header in the same units the pages pad in. It walks UTF-8 characters and adds
  // each one's GBK byte width. A column closes when a character that is neither a pad nor a blank
  // follows a pad run. So the text, its blank and its pads all count toward that column. The last
  // column is never closed, so a line of k columns gives k-1 widths.
  std::vector<int> widths;
  int units = 0, start = 0;
  bool in_pads = false;
  for (size_t i = 0; i < line.size();) {
    size_t n = Utf8CharLength(std::string_view(line).substr(i));
    std::string ch = line.substr(i, n);
    bool pad = ch == kListPadChar;
    // The check runs before this character's width is added, so the character that opens the next
    // column is not counted in the previous width.
    if (in_pads && !pad && ch != " ") {
      widths.push_back(units - start);
      start = units;
    }
    // A blank directly followed by the pad character already opens the run. With "12345 " plus
    // pads, the separating blank belongs to the column and does not end the text early. Blanks
    // inside a run keep it open.
    in_pads = pad || (in_pads && ch == " ") ||
              (ch == " " && i + 1 < line.size() && line.compare(i + 1, 3, kListPadChar) == 0);
    units += static_cast<int>(GbkByteWidth(ch));
    i += n;
  }
  return widths;
}

// Reads the first column of the first row as a number. Every caller passes a Select Count(*)
// statement.
int64_t Count(db::Connection& c, const std::string& sql) {
  db::Recordset rs = c.Open(sql);
  return rs.Get(0).AsInt();
}

// The ctx, ui and conn() used throughout come from WindowTest. ctx is read when a window is
// opened, so tests set user_no, proc_type, rule_folder or first_field_length before calling Open.
class Pages : public talvex::testing::WindowTest {
 protected:
  // The window's definition comes from FindDocumentWindow and is dereferenced, so the number must
  // be a known document window. Load runs before the form is handed back, so every list, combo and
  // message of loading is already in place.
  std::unique_ptr<QueryForm> Open(int number) {
    auto f = std::make_unique<QueryForm>(*FindDocumentWindow(number), ctx);
    f->Load();
    return f;
  }
  // The dynamic_cast turns a missing page, or one of another type, into a logic_error instead of a
  // null reference.
  template <class P>
  P& PageOf(QueryForm& f, PageKind kind) {
    auto* p = dynamic_cast<P*>(f.Page(kind));
    if (!p) throw std::logic_error("no such page");
    return *p;
  }
  // Leaves a control as the user does: the focus moves to the window's OK button.
  void Leave(QueryForm& f, Control& c) {
    // Giving the control focus first makes the move to cmdOK a real focus change, which is what
    // triggers the page's leave handling.
    c.SetFocus();
    f.Get<Button>("cmdOK").SetFocus();
  }
  // Starts at 1 to skip the header line. Numbers are read back with the context's first field
  // length, the same length the page itself uses.
  std::vector<std::string> Numbers(const ListBox& l) {
    std::vector<std::string> out;
    for (int i = 1; i < l.ListCount(); ++i)
      out.push_back(DocumentNumberOfLine(l.List(i), ctx.first_field_length));
    return out;
  }
};
}  // namespace

// ------------------------------------------------------------------ line routines
TEST(DocumentLines, PadToByteWidth) {
  // Read together, the expectations fit pads two units wide, with one blank first when the
  // remaining width is odd. For example, "12345" in 16 leaves 11 units, so a blank and five pads
  // follow. "  AB  " is trimmed to "AB", which leaves 4 units, so two pads follow. A null value in
  // 12 gives six pads, and the number 42 is padded like text.
  struct Case {
    db::Value value;
    int width;
    std::string expected;
  } cases[] = {
      {db::Value(std::string("12345")), 16, "12345 " + Pad(5)},
      {db::Value(std::string("  AB  ")), 6, "AB" + Pad(2)},
      {db::Value(), 12, Pad(6)},
      {db::Value(std::string("仓库一")), 12, "仓库一" + Pad(3)},
      {db::Value(std::string("中文A")), 10, "中文A " + Pad(2)},
      // as wide as the column: no padding, the next column starts right after it
      {db::Value(std::string("PA20261201000001")), 16, "PA20261201000001"},
      {db::Value(std::string("中文单号八个字符")), 16, "中文单号八个字符"},
      // wider: whole, and one blank keeps the next column apart

      {db::Value(std::string("PA2026120100000123")), 16, "PA2026120100000123 "},
      {db::Value(int64_t{42}), 10, "42" + Pad(4)},
  };
  // The expected text is the trace, so a failing case names itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(PadToByteWidth(c.value, c.width), c.expected);
  }
}

// The cases show that the length matters only where the next column is glued to a number that
// fills the column, as with "PA20261201000001H1". Elsewhere the number ends at its pads or at a
// lone blank, inner blanks stay, and a short length such as 4 or 0 does not cut it.
TEST(DocumentLines, TheDocumentNumberIsReadBackWhole) {
  struct Case {
    std::string line;
    int16_t first_field_length;
    std::string number;
  } cases[] = {
      {"PA001 " + Pad(5) + "H1", 16, "PA001"},
      {"PA001 " + Pad(5) + "H1", 20, "PA001"},  // wider than the column: stops at pads
      {"PA0001234567" + Pad(2) + "H1", 12, "PA0001234567"},
      {"PA20261201000001H1" + Pad(7), 16, "PA20261201000001"},  // exactly 16 units
      {"PA20261201000001H12 " + Pad(7), 16, "PA20261201000001"},
      {"SH 777" + Pad(5) + "H1", 16, "SH 777"},  // a number may hold blanks
      {"SH 77 " + Pad(5) + "H1", 16, "SH 77"},
      {"SH 777" + Pad(5) + "H1", 4, "SH 777"},  // the host's length is shorter than the number
      {"SH 777" + Pad(5) + "H1", 0, "SH 777"},
      {"PA2026120100000123 H1", 16, "PA2026120100000123"},  // wider: taken whole
      {"PA2026120100000123 H1", 12, "PA2026120100000123"},
      {"po-1" + Pad(6), 16, "po-1"},
      {"中文单号" + Pad(4) + "X", 16, "中文单号"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(DocumentNumberOfLine(c.line, c.first_field_length), c.number);
  }
  // BuildDocumentInList skips the header line and gives an empty string when nothing else is
  // listed. The lines "o'k-1" and "O'K-1" collapse to one upper-cased entry with its quote
  // doubled. Entries keep the order they first appear in.
  Form f("page");
  auto& l = f.Add<ListBox>("lst");
  l.AddItem("header");
  EXPECT_EQ(BuildDocumentInList(l, "K", 16), "");  // only the header line
  l.AddItem("o'k-1 " + Pad(5) + "x");
  l.AddItem("O'K-1 " + Pad(5) + "y");
  l.AddItem("B-2 " + Pad(6) + "z");
  EXPECT_EQ(BuildDocumentInList(l, "K", 16), "K In ('O''K-1','B-2')");
}

// GoodsInList drops blanks around each quoted entry and doubles an inner quote. An empty text, or
// only an empty pair of quotes, gives an empty list.
TEST(DocumentLines, GoodsBoxAndProcessType) {
  struct {
    const char* text;
    const char* list;
  } goods[] = {{"'G1'", "'G1'"},
               {"'G1','G2'", "'G1','G2'"},
               {"  'G1' , 'G2' ", "'G1','G2'"},
               {"'O'K'", "'O''K'"},
               {"''", ""},
               {"", ""}};
  for (const auto& g : goods) {
    SCOPED_TRACE(g.text);
    EXPECT_EQ(GoodsInList(g.text), g.list);
  }
  // ProcTypeNumber keeps only a leading run of digits. "3.7" becomes "3", truncated rather than
  // rounded. Text with no leading digit, blank text and empty text all give "0".
  struct {
    const char* proc;
    const char* number;
  } procs[] = {{"2", "2"}, {"", "0"},   {"  ", "0"}, {"1;Drop Table PO", "1"},
               {"x", "0"}, {"3.7", "3"}};
  for (const auto& p : procs) {
    SCOPED_TRACE(p.proc);
    EXPECT_EQ(ProcTypeNumber(p.proc), p.number);
  }
}

// ------------------------------------------------------------------ every window
// On each of the eighteen windows, every list page that is shown lists its documents under its
// header line with the widths of its kind; one moved document is the only one of the result.
TEST_F(Pages, EveryWindowListsMovesAndQueriesItsDocuments) {
  // Each window gets a new rule folder, so nothing one window writes there is seen by the next.
  for (const auto& w : DocumentWindows()) {
    SCOPED_TRACE(w.name);
    ctx.rule_folder = talvex::testing::NewTempFolder("pages") + "/data";
    auto f = Open(w.number);
    // The three kinds that are document lists. A window without the page, or with its tab hidden,
    // is skipped for that kind.
    for (PageKind kind : {PageKind::Document, PageKind::PurchaseOrder, PageKind::Prod}) {
      auto* page = dynamic_cast<DocumentListPage*>(f->Page(kind));
      int tab = f->TabOf(kind);
      if (!page || !f->SSTab1().TabVisible(tab)) continue;
      SCOPED_TRACE(TabCaption(w, kind));
      ListBox& offered = *page->OfferedList();
      ListBox& chosen = *page->ChosenList();
      EXPECT_EQ(offered.ListCount(), 0);  // empty until first listed
      f->SSTab1().UserSelectTab(tab);
      // The cmdSelect index that lists each kind: 0 for production orders, 2 for purchase orders
      // and 4 for documents. Later tests use the same mapping.
      int select = kind == PageKind::Prod ? 0 : kind == PageKind::PurchaseOrder ? 2 : 4;
      f->Get<Button>("cmdSelect", select).UserPress();
      // Listing must succeed silently. Any message is printed as the failure.
      ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
      ASSERT_GT(offered.ListCount(), 1);
      EXPECT_EQ(offered.List(0), page->Header());
      ASSERT_EQ(chosen.ListCount(), 1);
      EXPECT_EQ(chosen.List(0), page->Header());
      // The header's columns are as wide as the lines' columns.
      std::vector<int16_t> declared = page->Widths();
      std::vector<int> widths(declared.begin(), declared.end());
      EXPECT_EQ(ColumnWidths(page->Header()), widths);
      // The lines come from the list statement, in its order.
      db::Recordset rs = conn().Open(page->ListStatement(""));
      ASSERT_EQ(offered.ListCount() - 1, rs.RecordCount());
      rs.MoveFirst();
      // The number is read back with a length of 16 here, whatever ctx.first_field_length holds.
      EXPECT_EQ(DocumentNumberOfLine(offered.List(1), 16), TrimBlanks(rs.Get(0).AsText()));
      std::string number = DocumentNumberOfLine(offered.List(1), 16);
      offered.UserSelect({1});
      // Each kind has its own move button. For the document page the name depends on whether the
      // window's first tab is the document page. Index 0 moves the selected line, while index 1
      // moves every line, as the receipt test shows.
      f->Get<Button>(kind == PageKind::Prod                 ? "cmdMovej"
                     : kind == PageKind::PurchaseOrder      ? "cmdMoves"
                     : w.tabs.front() == PageKind::Document ? "cmdMove"
                                                            : "cmdMoveA",
                     0)
          .UserPress();
      ASSERT_EQ(chosen.ListCount(), 2);
      // GetSQL must still give a statement, which is dereferenced, even though no output field is
      // chosen yet.
      std::string sql = *f->GetSQL();  // no output field yet: empty, but assembles
      (void)sql;
      std::string fragment = page->Fragment();
      // The fragment holds the number upper-cased, so the expectation upper-cases it too.
      EXPECT_NE(fragment.find("In ('" + AsciiUpper(number) + "')"), std::string::npos) << fragment;
    }
  }
}

// The result of OK holds only the rows of the chosen documents.
TEST_F(Pages, OkGivesOnlyTheRowsOfTheChosenDocuments) {
  // Each row pairs a window and page with the result field that carries that page's document
  // number.
  struct {
    int number;
    PageKind kind;
    const char* field;
  } rows[] = {{queryPoAccept, PageKind::Document, "PoAccept_No"},
              {queryPoAccept, PageKind::PurchaseOrder, "PO_NO"},
              {queryMaUsher, PageKind::Prod, "Prod_No"},
              {queryStkChk, PageKind::Document, "ma_Stk_Chk_Data_No"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    ctx.rule_folder = talvex::testing::NewTempFolder("pages") + "/data";
    auto f = Open(r.number);
    auto& page = *dynamic_cast<DocumentListPage*>(f->Page(r.kind));
    f->SSTab1().UserSelectTab(f->TabOf(r.kind));
    int select = r.kind == PageKind::Prod ? 0 : r.kind == PageKind::PurchaseOrder ? 2 : 4;
    f->Get<Button>("cmdSelect", select).UserPress();
    ASSERT_GT(page.OfferedList()->ListCount(), 3);
    page.OfferedList()->UserSelect({1, 3});
    // A double-click moves the selected lines. The chosen list must then hold exactly two distinct
    // numbers.
    page.OfferedList()->UserDblClick();
    std::set<std::string> chosen;
    // Numbers are compared upper-cased because the page's fragment upper-cases them.
    for (auto& n : Numbers(*page.ChosenList())) chosen.insert(AsciiUpper(n));
    ASSERT_EQ(chosen.size(), 2u);
    f->SSTab1().UserSelectTab(f->TabOf(PageKind::Rules));
    f->ctlRules().cmdMove(1).UserPress();  // every output field
    f->Get<Button>("cmdOK").UserPress();
    // Every message counts as a failure. Messages are then cleared so the next row starts without
    // them.
    for (const auto& m : ui.Messages()) ADD_FAILURE() << m.text;
    ui.ClearMessages();
    ASSERT_TRUE(f->Result().ResultRecordset);
    // The rows are walked on a clone rather than on the form's own result recordset.
    db::Recordset rs = f->Result().ResultRecordset->Clone();
    ASSERT_GT(rs.RecordCount(), 0);
    ASSERT_TRUE(rs.HasField(r.field));
    std::set<std::string> seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      seen.insert(AsciiUpper(TrimBlanks(rs.Get(std::string_view(r.field)).AsText())));
    // Only chosen documents; a production order without lines of this kind adds no rows.
    EXPECT_FALSE(seen.empty());
    for (const auto& n : seen) EXPECT_TRUE(chosen.count(n)) << n;
    // Only the document page must give rows for every chosen number. Purchase-order and
    // production-order pages may leave some out.
    if (r.kind == PageKind::Document) {
      EXPECT_EQ(seen, chosen);
    }
    EXPECT_GT(f->DBGrid().Rows(), 1);
  }
}

// ------------------------------------------------------------------ document page
TEST_F(Pages, ListingAllReceiptsAndChoosingThem) {
  // On the receipt window, tab 1 is the document page and List3(0) and List3(1) are its offered
  // and chosen lists.
  auto f = Open(queryPoAccept);
  auto& page = PageOf<DocumentPage>(*f, PageKind::Document);
  f->SSTab1().UserSelectTab(1);
  f->Get<Button>("cmdSelect", 4).UserPress();
  ListBox& offered = f->Get<ListBox>("List3", 0);
  ListBox& chosen = f->Get<ListBox>("List3", 1);
  EXPECT_EQ(offered.List(0),
            "采购收货单" + Pad(3) + "手工单" + Pad(5) + "开单日期" + Pad(2) + "仓库");
  EXPECT_EQ(offered.ListCount() - 1,
            Count(conn(), "Select Count(*) From PoAccept A,m_Store B Where A.Store_ID=B.Store_ID"));
  std::vector<std::string> numbers = Numbers(offered);
  // Listing follows the list statement's order, which here is sorted by document number.
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  // ">>" moves every document and leaves the header line.
  f->Get<Button>("cmdMoveA", 1).UserPress();
  EXPECT_EQ(offered.ListCount(), 1);
  EXPECT_EQ(chosen.ListCount(), static_cast<int>(numbers.size()) + 1);
  // A new listing empties the chosen list.
  f->Get<Button>("cmdSelect", 4).UserPress();
  // Relisting starts the choice over and leaves the page unchanged.
  EXPECT_EQ(chosen.ListCount(), 1);
  EXPECT_FALSE(page.Changed());
}

// A text the page trims and writes back is not an edit: leaving the box again keeps the choice.
TEST_F(Pages, TrimmedTextWrittenBackIsNotAnEdit) {
  // Typing marks the page changed. Leaving the box trims the text, writes it back, lists with Like
  // '%SH%', and clears the changed mark.
  auto f = Open(queryPoAccept);
  auto& page = PageOf<DocumentPage>(*f, PageKind::Document);
  f->SSTab1().UserSelectTab(1);
  auto& txt = f->Get<TextBox>("txtSelf_No");
  txt.SetFocus();
  txt.UserType("  SH  ");
  EXPECT_TRUE(page.Changed());
  f->Get<Button>("cmdOK").SetFocus();  // leaving lists
  EXPECT_EQ(txt.Text(), "SH");
  EXPECT_FALSE(page.Changed());
  ListBox& offered = f->Get<ListBox>("List3", 0);
  ListBox& chosen = f->Get<ListBox>("List3", 1);
  ASSERT_GT(offered.ListCount(), 1);
  EXPECT_EQ(offered.ListCount() - 1,
            Count(conn(),
                  "Select Count(*) From PoAccept A,m_Store B Where A.Store_ID=B.Store_ID "
                  "And Self_NO Like '%SH%'"));
  offered.UserSelect({1});
  f->Get<Button>("cmdMoveA", 0).UserPress();
  ASSERT_EQ(chosen.ListCount(), 2);
  // Because the page is not marked changed, leaving the box runs no statement. If it did, the
  // relisting would empty the chosen list.
  Leave(*f, txt);  // unchanged: no statement, the choice stays
  EXPECT_EQ(chosen.ListCount(), 2);
  // A quote typed into a field gives a sound statement that matches nothing.
  txt.SetFocus();
  txt.UserType("O'K");
  f->Get<Button>("cmdOK").SetFocus();
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(offered.ListCount(), 1);
  EXPECT_EQ(chosen.ListCount(), 1);
}

TEST_F(Pages, DateAndFlagBoxes) {
  auto f = Open(queryPoAccept);
  f->SSTab1().UserSelectTab(1);
  ListBox& offered = f->Get<ListBox>("List3", 0);
  // chkSelect(13) governs the fifth date-picker pair. The pickers stay disabled until the box is
  // ticked.
  auto& chk = f->Get<CheckBox>("chkSelect", 13);
  auto& begin = f->Get<DatePicker>("dpkBegin", 5);
  auto& end = f->Get<DatePicker>("dpkEnd", 5);
  EXPECT_FALSE(begin.Enabled());
  chk.UserToggle();
  EXPECT_TRUE(begin.Enabled() && end.Enabled());
  EXPECT_EQ(offered.ListCount(), 0);  // ticking the box alone lists nothing
  begin.SetFocus();
  begin.UserSetDate(*DateTime::Parse("2026-01-01"));
  end.SetFocus();  // leaving the picker lists with the range
  end.UserSetDate(*DateTime::Parse("2026-03-31"));
  f->Get<Button>("cmdOK").SetFocus();
  // A null Add_Date counts as inside any range, which matches what the page lists.
  int64_t in_range = Count(conn(),
                           "Select Count(*) From PoAccept A,m_Store B Where A.Store_ID=B.Store_ID "
                           "And ((Convert(Varchar(10),Add_Date,120) Between '2026-01-01' And "
                           "'2026-03-31') Or Add_Date Is Null)");
  EXPECT_EQ(offered.ListCount() - 1, in_range);
  // Unticked: leaving a changed picker does not list.
  chk.UserToggle();
  EXPECT_FALSE(end.Enabled());
  int before = offered.ListCount();
  f->Get<Button>("cmdSelect", 4).UserPress();  // 查询 lists without the range
  int all = offered.ListCount();
  EXPECT_GT(all, before);
  // A flag box lists at once; both boxes give everything again.
  f->Get<CheckBox>("chkSelect", 15).UserToggle();
  EXPECT_EQ(offered.ListCount() - 1,
            Count(conn(),
                  "Select Count(*) From PoAccept A,m_Store B Where A.Store_ID=B.Store_ID "
                  "And IsNull(Posted,0)=1"));
  f->Get<CheckBox>("chkSelect", 16).UserToggle();
  EXPECT_EQ(offered.ListCount(), all);
  // 清除: back to the state after load, with header lines.
  f->Get<TextBox>("txtSelf_No").UserType("X");
  f->Get<Button>("cmdSelect", 5).UserPress();
  auto& page = PageOf<DocumentPage>(*f, PageKind::Document);
  EXPECT_FALSE(page.Changed());
  EXPECT_EQ(f->Get<TextBox>("txtSelf_No").Text(), "");
  EXPECT_EQ(f->Get<CheckBox>("chkSelect", 15).Value(), 0);
  EXPECT_EQ(f->Get<CheckBox>("chkSelect", 16).Value(), 0);
  EXPECT_EQ(offered.ListCount(), 1);
  EXPECT_EQ(f->Get<ListBox>("List3", 1).ListCount(), 1);
  EXPECT_EQ(offered.List(0), page.Header());
}

TEST_F(Pages, StoreComboPickLists) {
  auto f = Open(queryPoAccept);
  f->SSTab1().UserSelectTab(1);
  auto& store = f->Get<ComboBox>("cmbStore");
  ASSERT_GT(store.ListCount(), 0);
  store.UserPick(0);
  // Each store entry starts with its id, followed by a tab. Picking an entry lists by that id at
  // once.
  std::string id(TrimBlanks(store.List(0).substr(0, store.List(0).find('\t'))));
  EXPECT_EQ(f->Get<ListBox>("List3", 0).ListCount() - 1,
            Count(conn(),
                  "Select Count(*) From PoAccept A,m_Store B Where A.Store_ID=B.Store_ID "
                  "And A.Store_ID='" +
                      id + "'"));
}

// The 盘次 box is normalised when it is left, and the list follows the normalised value. "2.6"
// becomes 3, rounded, unlike ProcTypeNumber's truncation. Empty, non-numeric and negative text
// become 1, and "2kg" keeps its leading 2.
TEST_F(Pages, CountNumberBox) {
  auto f = Open(queryStkChk);
  f->SSTab1().UserSelectTab(1);
  auto& box = f->Get<TextBox>("txtChkNo");
  ListBox& offered = f->Get<ListBox>("List3", 0);
  struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"", "1"}, {"2.6", "3"}, {"abc", "1"}, {"-4", "1"}, {"2kg", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    box.SetFocus();
    box.UserType(c.typed);
    f->Get<Button>("cmdOK").SetFocus();
    EXPECT_EQ(box.Text(), c.shown);
    EXPECT_EQ(offered.ListCount() - 1, Count(conn(),
                                             "Select Count(*) From Ma_Stk_Chk A,m_Store B Where "
                                             "A.Store_ID=B.Store_ID And Chk_No=" +
                                                 std::string(c.shown)));
  }
  // The third date row leaves the flag boxes inside the field frame, above the lists.
  auto& frame = f->Get<Frame>("FrOther");
  for (int b : {13, 14, 15, 16, 17}) {
    auto& chk = f->Get<CheckBox>("chkSelect", b);
    EXPECT_LE(chk.Top() + chk.Height(), frame.Height()) << b;
  }
}

TEST_F(Pages, MachiningSendsFollowTheProcessType) {
  struct {
    const char* proc;
    const char* where;
  } cases[] = {
      {"2", "IsNull(ProcType,0)=2"}, {"0", "IsNull(ProcType,0)=0"}, {"", "IsNull(ProcType,0)=0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proc);
    // proc_type is read when the window opens, so it is set first. An empty value lists like "0".
    ctx.proc_type = c.proc;
    auto f = Open(queryMachinSendW);
    f->SSTab1().UserSelectTab(1);
    f->Get<Button>("cmdSelect", 4).UserPress();
    ASSERT_TRUE(ui.Messages().empty());
    EXPECT_EQ(f->Get<ListBox>("List3", 0).ListCount() - 1,
              Count(conn(), std::string("Select Count(*) From MachiningSend A,m_Store B Where "
                                        "A.Store_ID=B.Store_ID And ") +
                                c.where));
  }
}

TEST_F(Pages, FailingListStatementIsShownAndThePageStaysUsable) {
  auto f = Open(queryPoAccept);
  f->SSTab1().UserSelectTab(1);
  f->Get<Button>("cmdSelect", 4).UserPress();
  ListBox& offered = f->Get<ListBox>("List3", 0);
  int listed = offered.ListCount();
  // The table is dropped after a successful listing, so the next listing fails.
  conn().Execute("Drop Table PoAccept");
  f->Get<Button>("cmdSelect", 4).UserPress();
  // There is exactly one message. The old lines stay, and the mouse pointer is back at its default
  // after the failure.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(offered.ListCount(), listed);
  EXPECT_EQ(ui.MousePointer(), kPointerDefault);
  f->Get<Button>("cmdSelect", 5).UserPress();  // 清除 still works
  EXPECT_EQ(offered.ListCount(), 1);
}

// The workshop combo holds one entry per DictWorkShop row. Its drop-down is exactly as wide, in
// pixels of the combo's own font, as its widest entry.
TEST_F(Pages, WorkshopComboIsAsWideAsItsWidestEntry) {
  auto f = Open(queryMaUsher);
  auto& ws = f->Get<ComboBox>("cmbWorkShop");
  db::Recordset rs = conn().Open("Select WorkShop From DictWorkShop Order By WorkShop");
  ASSERT_EQ(ws.ListCount(), rs.RecordCount());
  int widest = 0;
  for (int i = 0; i < ws.ListCount(); ++i)
    widest = std::max(widest, TextPixelWidth(ws.List(i), ws.font()));
  EXPECT_EQ(ws.DropDownWidth(), widest);
  EXPECT_GT(widest, 0);
  EXPECT_TRUE(ui.Messages().empty());
}

// A missing DictWorkShop gives one 提示 information message. Loading still continues to the store
// combo and completes.
TEST_F(Pages, WorkshopFailureIsShownAndTheWindowOpens) {
  conn().Execute("Drop Table DictWorkShop");
  auto f = Open(queryMaBack);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "提示");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
  EXPECT_TRUE(f->Loaded());
  EXPECT_GT(f->Get<ComboBox>("cmbStore").ListCount(), 0);  // the rest of the load ran
}

TEST_F(Pages, HiddenPagesDoNothing) {
  auto f = Open(queryMaUsher);  // its purchase-order page is hidden
  // The hidden purchase-order page does not list at all. Its offered list stays at 0 lines,
  // without even a header.
  f->Get<Button>("cmdSelect", 2).UserClick();
  EXPECT_EQ(f->Get<ListBox>("List2", 0).ListCount(), 0);
}

// ------------------------------------------------------------------ first field length
TEST_F(Pages, ChosenNumbersWithOtherFirstFieldLengths) {
  // With lengths 12, 16 and 20 the fragment comes out the same, using the number as read with 16.
  // The prefix " And X.PoAccept_No In (" is fixed.
  for (int16_t ffl : {int16_t{12}, int16_t{16}, int16_t{20}}) {
    SCOPED_TRACE(ffl);
    ctx.first_field_length = ffl;
    ctx.rule_folder = talvex::testing::NewTempFolder("pages") + "/data";
    auto f = Open(queryPoAccept);
    f->SSTab1().UserSelectTab(1);
    f->Get<Button>("cmdSelect", 4).UserPress();
    ListBox& offered = f->Get<ListBox>("List3", 0);
    ASSERT_GT(offered.ListCount(), 2);
    std::string first = DocumentNumberOfLine(offered.List(1), 16);
    offered.UserSelect({1});
    f->Get<Button>("cmdMoveA", 0).UserPress();
    EXPECT_EQ(f->Page(PageKind::Document)->Fragment(),
              " And X.PoAccept_No In ('" + AsciiUpper(first) + "')");
  }
  // Numbers as wide as the column and wider come back whole.
  auto f = Open(queryPoAccept);
  // This window opens with ctx.first_field_length still at 20 from the loop's last pass. The lines
  // are added straight to the chosen list, bypassing listing.
  ListBox& chosen = f->Get<ListBox>("List3", 1);
  auto& page = PageOf<DocumentPage>(*f, PageKind::Document);
  chosen.AddItem(page.Header());
  // A number exactly 16 wide gets no padding, so "H1" is glued to it. A number 18 wide keeps one
  // blank after it. Both must come back whole.
  chosen.AddItem(PadToByteWidth(db::Value(std::string("PA20261201000001")), 16) + "H1");
  chosen.AddItem(PadToByteWidth(db::Value(std::string("PA2026120100000199")), 16) + "H2");
  EXPECT_EQ(page.Fragment(), " And X.PoAccept_No In ('PA20261201000001','PA2026120100000199')");
}

// ------------------------------------------------------------------ production-order page
TEST_F(Pages, GoodsPickerHookAndDeleteKey) {
  auto f = Open(queryPoAccept);
  auto& page = PageOf<ProdPage>(*f, PageKind::Prod);
  f->SSTab1().UserSelectTab(2);
  auto& goods = f->Get<TextBox>("txtGoods_No");
  // With no hook set, the picker the page shares is shown. Closing it without a choice leaves the
  // box empty and shows no message.
  f->Get<Button>("cmdSeleGoods").UserPress();  // the shared picker, left without a choice
  EXPECT_EQ(goods.Text(), "");
  EXPECT_TRUE(ui.Messages().empty());
  // The first two goods numbers in Goods_No order serve as picker answers.
  db::Recordset g = conn().Open("Select Goods_No From Goods Order By Goods_No");
  g.MoveFirst();
  std::string g1(TrimBlanks(g.Get(0).AsText()));
  g.MoveNext();
  std::string g2(TrimBlanks(g.Get(0).AsText()));
  std::string answer = g1;
  int shown = 0;
  // The hook must receive the window itself as owner. It answers through the callback, which fills
  // the box and lists at once.
  page.SetGoodsPicker([&](Form& owner, const std::function<void(const std::string&)>& get) {
    EXPECT_EQ(&owner, f.get());
    ++shown;
    get(answer);
  });
  // Counts production orders whose goods are in the given list, joined to Goods as the page's
  // statement is.
  auto count = [&](const std::string& in) {
    return Count(conn(), "Select Count(*) From v_ProdWithGoods A,Goods B Where A.Goods_No In (" +
                             in + ") And A.Goods_No=B.Goods_No");
  };
  ListBox& offered = f->Get<ListBox>("lstAll");
  f->Get<Button>("cmdSeleGoods").UserPress();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(goods.Text(), "'" + g1 + "'");
  EXPECT_EQ(offered.ListCount() - 1, count("'" + g1 + "'"));
  answer = "'" + g1 + "','" + g2 + "'";
  f->Get<Button>("cmdSeleGoods").UserPress();
  EXPECT_EQ(goods.Text(), answer);
  EXPECT_EQ(offered.ListCount() - 1, count(answer));
  // Delete empties the box and lists without a goods condition.
  goods.SetFocus();
  // The Delete key empties the box and lists without the goods condition.
  goods.UserKeyDown(kKeyDelete);
  EXPECT_EQ(goods.Text(), "");
  EXPECT_EQ(offered.ListCount() - 1, Count(conn(),
                                           "Select Count(*) From v_ProdWithGoods A,Goods B Where "
                                           "A.Goods_No=B.Goods_No"));
  EXPECT_EQ(offered.List(0), "生产单" + Pad(5) + "手工单" + Pad(5) + "货号" + Pad(9) + "货品名称");
}

TEST_F(Pages, ProdFieldsNarrowTheList) {
  auto f = Open(queryPoAccept);
  f->SSTab1().UserSelectTab(2);
  auto& client = f->Get<ComboBox>("cmbClient");
  ASSERT_GT(client.ListCount(), 0);
  // Picking a client lists at once, matching the client with Like '%…%'.
  client.UserPick(0);  // a pick lists at once
  ListBox& offered = f->Get<ListBox>("lstAll");
  EXPECT_EQ(offered.ListCount() - 1,
            Count(conn(), "Select Count(*) From v_ProdWithGoods A,Goods B Where Client Like '%" +
                              client.List(0) + "%' And A.Goods_No=B.Goods_No"));
  // The client text is read trimmed but left as it is in its box.
  client.SetFocus();
  // The statement uses the trimmed text with its quote escaped. The box keeps the text as typed,
  // and nothing matches.
  client.UserType(" O'K ");
  f->Get<Button>("cmdOK").SetFocus();
  EXPECT_EQ(client.Text(), " O'K ");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(offered.ListCount(), 1);
}

// ------------------------------------------------------------------ purchase-order page
TEST_F(Pages, PurchaseOrdersByUserRightsOnlyOnThePurchaseOrderWindow) {
  // User 002 is set before the purchase-order window opens. That window restricts suppliers
  // through RightSupplier for this user.
  ctx.user_no = "002";
  auto po = Open(queryPo);
  po->SSTab1().UserSelectTab(3);
  po->Get<Button>("cmdSelect", 2).UserPress();
  EXPECT_EQ(po->Get<ListBox>("List2", 0).ListCount() - 1,
            Count(conn(),
                  "Select Count(*) From PO A,m_Supplier B Where A.Supplier_ID In(Select "
                  "Supplier_ID From RightSupplier Where UserNo='002') And "
                  "A.Supplier_ID=B.Supplier_ID"));
  int64_t all = Count(conn(),
                      "Select Count(*) From PO A,m_Supplier B Where "
                      "A.Supplier_ID=B.Supplier_ID");
  // The receipt window lists every purchase order whatever the user. EXPECT_LT relies on user 002
  // lacking rights to some suppliers.
  auto acc = Open(queryPoAccept);
  acc->SSTab1().UserSelectTab(4);
  acc->Get<Button>("cmdSelect", 2).UserPress();
  EXPECT_EQ(acc->Get<ListBox>("List2", 0).ListCount() - 1, all);
  EXPECT_LT(po->Get<ListBox>("List2", 0).ListCount() - 1, all);
  // A chosen supplier restricts the list on both windows.
  for (QueryForm* f : {po.get(), acc.get()}) {
    // Only the code before the tab of a chosen supplier line is used. That code restricts the list
    // on both windows, although they show the page on different tabs.
    f->Get<ListBox>("List1", 1).AddItem("S001\tx");
    f->Get<Button>("cmdSelect", 2).UserPress();
    EXPECT_EQ(f->Get<ListBox>("List2", 0).ListCount() - 1,
              Count(conn(), "Select Count(*) From PO Where Supplier_ID='S001'"));
  }
  EXPECT_EQ(
      po->Get<ListBox>("List2", 0).List(0),
      "采购单" + Pad(5) + "手工单" + Pad(5) + "开单日期" + Pad(2) + "交货日期" + Pad(2) + "供应商");
}

// ------------------------------------------------------------------ supplier page
TEST_F(Pages, SupplierRefreshByRightsFiltersAndChoice) {
  // Builds the expected left list: the user's suppliers, narrowed further by "more", in
  // Supplier_ID order.
  auto rights = [&](const std::string& user, const std::string& more) {
    std::vector<std::string> out;
    db::Recordset rs = conn().Open(
        "Select Supplier_ID From m_Supplier Where Supplier_ID In (Select Supplier_ID From "
        "RightSupplier Where UserNo='" +
        user + "')" + more + " Order By Supplier_ID");
    // The count is checked first, so an empty result skips MoveFirst.
    if (rs.RecordCount() > 0)
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        out.push_back(std::string(TrimBlanks(rs.Get(0).AsText())));
    return out;
  };
  // Reads the supplier code of each line, which is the trimmed text before its tab.
  auto codes = [](const ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.ListCount(); ++i)
      out.push_back(std::string(TrimBlanks(l.List(i).substr(0, l.List(i).find('\t')))));
    return out;
  };
  for (const char* user : {"002", "003"}) {
    SCOPED_TRACE(user);
    ctx.user_no = user;
    auto f = Open(queryPoAccept);
    ListBox& left = f->Get<ListBox>("List1", 0);
    ListBox& right = f->Get<ListBox>("List1", 1);
    // The list at load is longer than the refreshed one. Only refresh restricts suppliers by the
    // user's rights.
    int at_load = left.ListCount();
    f->Get<Button>("cmdSupFlash").UserPress();
    ASSERT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
    EXPECT_EQ(codes(left), rights(user, ""));
    EXPECT_LT(left.ListCount(), at_load);
    // A chosen supplier does not come back; the chosen list stays.
    left.UserSelect({0});
    f->Get<Button>("cmdMove", 0).UserPress();
    std::string chosen = codes(right)[0];
    f->Get<Button>("cmdSupFlash").UserPress();
    // Refresh leaves out the chosen supplier and does not touch the chosen list.
    EXPECT_EQ(codes(left), rights(user, " And Supplier_ID<>'" + chosen + "'"));
    EXPECT_EQ(codes(right), std::vector<std::string>{chosen});
    // Category, country and region: each ends with the box's text.
    f->Get<ComboBox>("comType").UserPick(0);
    std::string type = f->Get<ComboBox>("comType").Text();
    f->Get<Button>("cmdSupFlash").UserPress();
    // The category condition is a Like with a leading % only, so it matches codes that end with
    // the box's text.
    EXPECT_EQ(codes(left),
              rights(user, " And [Type] Like '%" + type + "' And Supplier_ID<>'" + chosen + "'"));
    // cmdSupClear empties the filter boxes, so the region and country checks each run with only
    // their own filter.
    f->Get<Button>("cmdSupClear").UserPress();
    EXPECT_EQ(f->Get<ComboBox>("comType").Text(), "");
    f->Get<ComboBox>("comRegion").UserType("O'K");  // a quote matches nothing, and is no error
    f->Get<Button>("cmdSupFlash").UserPress();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(left.ListCount(), 0);
    f->Get<Button>("cmdSupClear").UserPress();
    f->Get<ComboBox>("comCountry").UserPick(0);
    std::string country = f->Get<ComboBox>("comCountry").Text();
    f->Get<Button>("cmdSupFlash").UserPress();
    EXPECT_EQ(codes(left), rights(user, " And [Country] Like '%" + country +
                                            "' And Supplier_ID<>'" + chosen + "'"));
  }
  // A user with no rights still gets suppliers at load, but none after refresh.
  ctx.user_no = "999";  // no rights at all
  auto f = Open(queryPo);
  EXPECT_GT(f->Get<ListBox>("List1", 0).ListCount(), 0);
  f->Get<Button>("cmdSupFlash").UserPress();
  EXPECT_EQ(f->Get<ListBox>("List1", 0).ListCount(), 0);
}

TEST_F(Pages, SupplierRefreshFailureIsReported) {
  auto f = Open(queryPoAccept);
  // The table is dropped after loading, so only refresh fails. It shows its own fixed text under
  // the title 供应商.
  conn().Execute("Drop Table RightSupplier");
  f->Get<Button>("cmdSupFlash").UserPress();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text, "刷新供应商时发生错误，请重新操作！");
  EXPECT_EQ(ui.Messages()[0].title, "供应商");
  EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Information);
}

// ------------------------------------------------------------------ layout
TEST_F(Pages, ListsAreAlignedAndKeepAMarginAboveThePageBottom) {
  for (int n : {queryPo, queryPoAccept, queryMatchOut}) {
    SCOPED_TRACE(n);
    auto f = Open(n);
    for (PageKind kind : {PageKind::Document, PageKind::PurchaseOrder, PageKind::Prod}) {
      auto* page = dynamic_cast<DocumentListPage*>(f->Page(kind));
      if (!page) continue;
      ListBox& a = *page->OfferedList();
      // On every list page the offered and chosen lists share top and height. Each leaves at least
      // 100 units of its frame below it.
      ListBox& b = *page->ChosenList();
      EXPECT_EQ(a.Top(), b.Top());
      EXPECT_EQ(a.Height(), b.Height());
      auto* frame = dynamic_cast<Frame*>(a.Container());
      ASSERT_TRUE(frame);
      EXPECT_GE(frame->Height() - (a.Top() + a.Height()), 100);
    }
    // Labels end just before their boxes.
    for (const auto& c : f->Controls()) {
      auto* l = dynamic_cast<Label*>(c.get());
      // A label named "lbl" plus X is matched to a control named X, txtX or cmbX in the same
      // container. Only text boxes and combos are checked.
      if (!l || l->name().rfind("lbl", 0) != 0) continue;
      std::string box = l->name().substr(3);
      for (const char* prefix : {"", "txt", "cmb"}) {
        Control* target = f->Find(std::string(prefix) + box);
        if (!target || target == l || target->Container() != l->Container()) continue;
        if (target->type() != ControlType::ComboBox && target->type() != ControlType::TextBox)
          continue;
        // Each such box must start 0 to 120 units to the right of its label's end.
        long gap = target->Left() - (l->Left() + l->Width());
        EXPECT_GE(gap, 0) << l->name();
        EXPECT_LE(gap, 120) << l->name();
      }
    }
  }
}

// ------------------------------------------------------------------ scripts
// One script per kind of page, driven as a user drives it on the sample database: the listed
// lines under their header, the chosen lines, the statement and the rows of the grid.
TEST_F(Pages, ScriptsPerKindOfPage) {
  // Reads the whole test-data file. A missing file gives an empty string, which the assertion
  // below catches.
  auto read = [](const std::string& name) {
    std::ifstream in(std::string(TALVEX_TEST_DATA) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  for (const char* kind : {"document", "prod", "po", "supplier"}) {
    SCOPED_TRACE(kind);
    std::string base = std::string("pages_") + kind;
    std::string script = read(base + ".script");
    ASSERT_FALSE(script.empty());
    // The script's "user" command changes ctx.user_no, so each script starts again from user 001.
    ctx.user_no = "001";
    std::ostringstream out;
    ScriptDriver driver(script, ui, out);
    // Every window a script opens is kept here until this pass of the loop ends.
    std::vector<std::unique_ptr<QueryForm>> opened;
    driver.AddCommand(
        {"open", "N", "opens document window N", ScriptCommand::Scope::kHost, [&](ScriptLine& l) {
           // Each opened window gets a new rule folder and is shown modally, so the driver runs
           // the rest of the script against it.
           ctx.rule_folder = talvex::testing::NewTempFolder("pages") + "/data";
           opened.push_back(std::make_unique<QueryForm>(*FindDocumentWindow(l.Number(1)), ctx));
           ui.ShowModal(*opened.back(), nullptr);
         }});
    driver.AddCommand({"user", "NO", "the user of the next window", ScriptCommand::Scope::kHost,
                       [&](ScriptLine& l) { ctx.user_no = l.TextFrom1(); }});
    ui.SetDriver(&driver);
    driver.Run();
    ui.SetDriver(nullptr);
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0].text;
    // The output must match the stored .out file byte for byte.
    EXPECT_EQ(out.str(), read(base + ".out"));
    // When TALVEX_WRITE_EXPECTED is set, this run's output overwrites the .out file. This happens
    // after the comparison, so the run that writes still reports any mismatch.
    if (std::getenv("TALVEX_WRITE_EXPECTED"))
      std::ofstream(std::string(TALVEX_TEST_DATA) + "/" + base + ".out") << out.str();
  }
}
