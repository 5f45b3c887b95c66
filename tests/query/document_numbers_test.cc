// Document numbers of every shape on the pages that list documents, and on the production-order
// window: a chosen line carries its number wherever it is moved and whatever its text looks like,
// so the statement names exactly the chosen documents, a saved set chooses them again, and OK
// lists their rows. The documents are copies of a sample document under new numbers, with the
// column after the number empty, full or starting with a blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "common/condition_sets.h"
#include "common/conditions.h"
#include "query/frame/catalog.h"
#include "query/frame/query_form.h"
#include "query/frame/saved_sets.h"
#include "query/pages/page.h"
#include "query/windows/prod_window.h"
#include "support/window_fixture.h"
#include "talvex63/modules.h"
#include "util/text.h"

using namespace talvex;
using namespace talvex::forms;

namespace {

// '#' stands for the copy's variant (1, 2, 3): each shape is chosen three times, once before
// each kind of next column.
const char* const kShapes[] = {
    "AB CD #",              // a blank inside
    "ABCDEFGHIJKLMN#1",     // exactly as wide as the column (16 units)
    "ABCDEFGHIJKLMNO#Q",    // 17 units
    "ABCDEFGHIJKLMNOP#RS",  // 19 units
    "O'K-#'16",             // quotes
    "中文单号七个字#A",     // Chinese characters, 16 units
    "单号#",                // Chinese characters, short
};
// The documents that a number cut to its column's 16 units would name instead: they exist, and
// are never chosen.
const char* const kDecoys[] = {"ABCDEFGHIJKLMNO#", "ABCDEFGHIJKLMNOP"};
// The column after the number, by variant: empty, full (full-width letters, 16 units), blank-led.
const char* const kNextColumns[] = {"", "ＡＢＣＤＥＦＧＨ", " 12 34"};

std::string WithVariant(std::string shape, int variant) {
  for (size_t p; (p = shape.find('#')) != std::string::npos;)
    shape.replace(p, 1, std::to_string(variant));
  return shape;
}

std::string Quoted(const std::string& s) { return "'" + DoubleQuotes(s) + "'"; }

// The texts of an In list in a statement: the literals between "<column> In (" and ")".
std::vector<std::string> InListOf(const std::string& statement, const std::string& column) {
  size_t p = FindNoCase(statement, column + " In (");
  if (p == std::string::npos) return {};
  std::vector<std::string> out;
  size_t i = p + column.size() + 5;
  while (i < statement.size() && statement[i] == '\'') {
    std::string literal;
    for (++i; i < statement.size(); ++i) {
      if (statement[i] == '\'') {
        if (i + 1 < statement.size() && statement[i + 1] == '\'') {
          literal += '\'';
          ++i;
          continue;
        }
        ++i;
        break;
      }
      literal += statement[i];
    }
    out.push_back(literal);
    if (i < statement.size() && statement[i] == ',') ++i;
  }
  return out;
}

std::multiset<std::string> Upper(const std::vector<std::string>& v) {
  std::multiset<std::string> out;
  for (const auto& s : v) out.insert(AsciiUpper(s));
  return out;
}

// The distinct values of a column of a result.
std::set<std::string> ColumnValues(const db::Recordset& result, const std::string& column) {
  std::set<std::string> out;
  if (!result.HasField(column)) return {"(no column " + column + ")"};
  db::Recordset rs = result.Clone();
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    out.insert(AsciiUpper(TrimBlanks(rs.Get(std::string_view(column)).AsText())));
  return out;
}

// One page that lists documents, on the window that shows it.
struct PageUnderTest {
  Form* form;
  ListBox* offered;
  ListBox* chosen;
  Button* list;        // 查询
  const char* move;    // the move buttons' array
  std::string key;     // the list statement's number column, in every table that holds it
  std::string next;    // the list statement's column after the number
  std::string column;  // the result's column of the chosen documents
};

class DocumentNumbers : public talvex::testing::WindowTest {
 protected:
  std::vector<std::string> Tables() {
    std::vector<std::string> out;
    db::Recordset rs = conn().Open("Select name From sqlite_master Where type='table'");
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs.Get(0).AsText());
    return out;
  }
  std::vector<std::string> Columns(const std::string& table) {
    std::vector<std::string> out;
    db::Recordset rs = conn().Open("Select * From " + table + " Where 1=0");
    for (const auto& f : rs.Fields()) out.push_back(f.name);
    return out;
  }
  bool Has(const std::vector<std::string>& columns, const std::string& c) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const std::string& x) { return EqualsNoCase(x, c); });
  }
  // Copies document `from` as `to` in every table that holds the key column, lines included (a
  // table where the key is not the first column gets the copies' lines under new line numbers;
  // rows that would clash with another key anyway are left out), and writes `next` into the
  // column after the number.
  void Copy(const PageUnderTest& p, const std::string& from, const std::string& to,
            const std::string& next, int serial) {
    for (const auto& table : Tables()) {
      std::vector<std::string> cols = Columns(table);
      if (!Has(cols, p.key)) continue;
      bool own = EqualsNoCase(cols[0], p.key);
      std::string names, values;
      for (const auto& c : cols) {
        names += (names.empty() ? "" : ",") + c;
        std::string v = EqualsNoCase(c, p.key) ? Quoted(to)
                        : EqualsNoCase(c, "Line_No") && !own
                            ? c + "+" + std::to_string(100000 + serial * 1000)
                            : c;
        values += (values.empty() ? "" : ",") + v;
      }
      try {
        conn().Execute("Insert Into " + table + " (" + names + ") Select " + values + " From " +
                       table + " Where " + p.key + "=" + Quoted(from));
      } catch (const std::exception&) {
        continue;  // the table's own key clashes: not one of the document's tables
      }
      if (Has(cols, p.next))
        conn().Execute("Update " + table + " Set " + p.next + "=" + Quoted(next) + " Where " +
                       p.key + "=" + Quoted(to));
    }
  }
  // A listed document with rows in the window's result: the one the copies copy.
  std::string Original(const PageUnderTest& p, const std::string& view) {
    p.list->UserPress();
    for (int i = 1; i < p.offered->ListCount(); ++i) {
      std::string n = p.offered->ItemData(i);
      if (conn()
              .Open("Select Count(*) From " + view + " Where " + p.column + "=" + Quoted(n))
              .Get(0)
              .AsInt() > 0)
        return n;
    }
    return "";
  }
  // Makes the copies; returns the numbers to choose.
  std::vector<std::string> MakeDocuments(const PageUnderTest& p, const std::string& view) {
    std::string original = Original(p, view);
    EXPECT_FALSE(original.empty());
    std::vector<std::string> chosen;
    int serial = 0;
    for (int v = 1; v <= 3; ++v) {
      for (const char* shape : kShapes) {
        chosen.push_back(WithVariant(shape, v));
        Copy(p, original, chosen.back(), kNextColumns[v - 1], ++serial);
      }
      for (const char* decoy : kDecoys)
        if (v == 1 || std::string(decoy).find('#') != std::string::npos)
          Copy(p, original, WithVariant(decoy, v), kNextColumns[v - 1], ++serial);
    }
    return chosen;
  }
  std::vector<int> LinesOf(const ListBox& list, const std::vector<std::string>& numbers) {
    std::vector<int> out;
    for (int i = 1; i < list.ListCount(); ++i)
      if (std::find(numbers.begin(), numbers.end(), list.ItemData(i)) != numbers.end())
        out.push_back(i);
    return out;
  }
  // Lists, moves everything over and back, chooses `numbers` with >, and moves a decoy over by a
  // double click and back with <.
  void Choose(const PageUnderTest& p, const std::vector<std::string>& numbers) {
    p.list->UserPress();
    for (const auto& m : ui.Messages()) ADD_FAILURE() << m.text;
    int offered = p.offered->ListCount();
    p.form->Get<Button>(p.move, 1).UserPress();  // >>
    p.form->Get<Button>(p.move, 3).UserPress();  // <<
    ASSERT_EQ(p.offered->ListCount(), offered);
    std::vector<int> lines = LinesOf(*p.offered, numbers);
    ASSERT_GE(lines.size(), numbers.size());
    // Each line still shows its number first.
    for (int i : lines)
      EXPECT_TRUE(p.offered->List(i).starts_with(TrimBlanks(p.offered->ItemData(i))))
          << p.offered->List(i);
    p.offered->UserSelect(lines);
    p.form->Get<Button>(p.move, 0).UserPress();  // >
    std::vector<int> decoy = LinesOf(*p.offered, {"ABCDEFGHIJKLMNOP"});
    ASSERT_EQ(decoy.size() > 0, true);
    p.offered->UserSelect({decoy[0]});
    p.offered->UserDblClick();
    std::vector<int> back = LinesOf(*p.chosen, {"ABCDEFGHIJKLMNOP"});
    ASSERT_EQ(back.size(), 1u);
    p.chosen->UserSelect(back);
    p.form->Get<Button>(p.move, 2).UserPress();  // <
  }
  // The statement's chosen documents, OK's result, and the same after a saved set is put back
  // on a new window.
  template <class W>
  void CheckStatementAndResult(W& f, const PageUnderTest& p,
                               const std::vector<std::string>& numbers,
                               const std::function<std::string(W&)>& statement,
                               const std::function<PageUnderTest(W&)>& page_of,
                               const std::function<std::unique_ptr<W>()>& open) {
    std::multiset<std::string> want = Upper(numbers);
    EXPECT_EQ(Upper(InListOf(statement(f), p.column)), want);
    f.SSTab1().UserSelectTab(f.TabOf(PageKind::Rules));
    f.ctlRules().cmdMove(1).UserPress();  // every output field
    f.template Get<Button>("cmdOK").UserPress();
    for (const auto& m : ui.Messages()) ADD_FAILURE() << m.text;
    ui.ClearMessages();
    ASSERT_TRUE(f.Result().ResultRecordset);
    std::set<std::string> unique(want.begin(), want.end());
    EXPECT_EQ(ColumnValues(*f.Result().ResultRecordset, p.column), unique);

    // A saved set, through its file, chooses the same documents on a new window.
    ConditionSet set = f.ConditionSets().Capture("单号", DateRangeKind::Fixed);
    f.ConditionSets().OpenStore().Put(set);
    auto again = open();
    PageUnderTest q = page_of(*again);
    ConditionSetStore store = again->ConditionSets().OpenStore();
    const ConditionSet* saved = store.Find("单号");
    ASSERT_NE(saved, nullptr);
    ConditionSet copy = *saved;
    std::vector<std::string> dropped = again->ConditionSets().Restore(copy);
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    EXPECT_EQ(Upper(InListOf(statement(*again), p.column)), want);
    EXPECT_EQ(q.chosen->ListCount(), p.chosen->ListCount());
  }
};

PageUnderTest DocumentListPageOf(QueryForm& f, PageKind kind, const std::string& column,
                                 db::Connection& conn) {
  auto& page = dynamic_cast<DocumentListPage&>(*f.Page(kind));
  f.SSTab1().UserSelectTab(f.TabOf(kind));
  const DocWindow& w = f.window();
  int select = kind == PageKind::Prod ? 0 : kind == PageKind::PurchaseOrder ? 2 : 4;
  const char* move = kind == PageKind::Prod                 ? "cmdMovej"
                     : kind == PageKind::PurchaseOrder      ? "cmdMoves"
                     : w.tabs.front() == PageKind::Document ? "cmdMove"
                                                            : "cmdMoveA";
  db::Recordset rs = conn.Open(page.ListStatement(" And 1=0"));
  return {&f,   page.OfferedList(), page.ChosenList(), &f.Get<Button>("cmdSelect", select),
          move, rs.Field(0).name,   rs.Field(1).name,  column};
}

}  // namespace

// Every document window's document page, and the purchase-order and production-order pages.
TEST_F(DocumentNumbers, TheStatementNamesExactlyTheChosenDocumentsOnEveryPage) {
  struct Case {
    int window;
    PageKind kind;
  };
  std::vector<Case> cases = {{queryPoAccept, PageKind::PurchaseOrder},
                             {queryPoAccept, PageKind::Prod}};
  for (const auto& w : DocumentWindows())
    if (w.doc_list != DocList::None) cases.push_back({w.number, PageKind::Document});
  for (const auto& c : cases) {
    const DocWindow& w = *FindDocumentWindow(c.window);
    SCOPED_TRACE(std::string(w.name) + " " + TabCaption(w, c.kind));
    SetUp();  // a fresh sample database and folders for each page
    auto open = [&] {
      auto f = std::make_unique<QueryForm>(w, ctx);
      f->Load();
      return f;
    };
    std::string column = c.kind == PageKind::Prod            ? "Prod_No"
                         : c.kind == PageKind::PurchaseOrder ? "Po_No"
                                                             : w.key;
    auto page_of = [&](QueryForm& f) { return DocumentListPageOf(f, c.kind, column, conn()); };
    auto f = open();
    PageUnderTest p = page_of(*f);
    std::vector<std::string> numbers = MakeDocuments(p, w.view);
    Choose(p, numbers);
    std::vector<std::string> carried;
    for (int i = 1; i < p.chosen->ListCount(); ++i) carried.push_back(p.chosen->ItemData(i));
    std::set<std::string> distinct(carried.begin(), carried.end());
    EXPECT_EQ(distinct, std::set<std::string>(numbers.begin(), numbers.end()));
    std::function<std::string(QueryForm&)> statement = [&](QueryForm& g) {
      return g.Page(c.kind)->Fragment();
    };
    CheckStatementAndResult<QueryForm>(*f, p, numbers, statement, page_of, open);
  }
}

// The production-order window (81): its own statement over its detail table.
TEST_F(DocumentNumbers, TheProductionOrderWindowNamesExactlyTheChosenOrders) {
  auto open = [&] {
    auto f = std::make_unique<frmSea_Prod>(ctx);
    f->Load();
    return f;
  };
  auto page_of = [&](frmSea_Prod& f) {
    f.SSTab1().UserSelectTab(f.TabOf(PageKind::Prod));
    return PageUnderTest{&f,
                         &f.Get<ListBox>("lstAll"),
                         &f.lstSelected(),
                         &f.Get<Button>("cmdSelect", 0),
                         "cmdMovej",
                         "Prod_No",
                         "JO",
                         "Prod_No"};
  };
  auto f = open();
  PageUnderTest p = page_of(*f);
  std::vector<std::string> numbers = MakeDocuments(p, "ProdAdd");
  Choose(p, numbers);
  std::function<std::string(frmSea_Prod&)> statement = [](frmSea_Prod& g) { return *g.GetSQL(); };
  // The statement needs an output field to name anything.
  f->SSTab1().UserSelectTab(f->TabOf(PageKind::Rules));
  f->ctlRules().cmdMove(1).UserPress();
  CheckStatementAndResult<frmSea_Prod>(*f, p, numbers, statement, page_of, open);
}
