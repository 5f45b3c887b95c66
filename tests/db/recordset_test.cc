/*
 * Tests the in-memory Recordset: cursor movement and its BOF/EOF ends, clones that share rows but
 * keep their own cursor, filter and sort, filter criteria and Find, pending edits that
 * CancelUpdate drops or a cursor move commits, and saving to and reopening from a file. Most tests
 * start from Rules(), a four-row fixture built through AddNew, Set and Update. They read results
 * back through Names(), which walks the whole current view. The file tests work in a per-process
 * temporary directory from TempDir() and remove it at the end.
 */
#include "db/recordset.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "util/error.h"

using namespace talvex::db;
namespace fs = std::filesystem;

namespace {
// Sets field names in mixed case ('caption', 'ISSELECTED'), so every test also relies on field
// lookup ignoring case. The second row's null AddDate feeds the null filter and the nulls-first
// sort, and the O'Brien row feeds the doubled-quote filter case.
Recordset Rules() {
  Recordset rs({{"ColumnName", adVarChar, 50},
                {"Caption", adVarChar, 50},
                {"Width", adInteger, 0},
                {"isSelected", adBoolean, 0},
                {"ShowIndex", adInteger, 0},
                {"AddDate", adDBTimeStamp, 0}});
  struct R {
    const char* n;
    const char* c;
    int w;
    bool sel;
    int idx;
    const char* d;
  } rows[] = {{"Po_No", "采购单号", 1200, true, 2, "2026-01-05 00:00:00"},
              {"Supplier_ID", "供应商", 900, false, 0, nullptr},
              {"Quantity", "数量", 800, true, 1, "2026-02-01 10:00:00"},
              {"O'Brien", "O'K", 500, false, 3, "2025-12-31 00:00:00"}};
  for (const auto& r : rows) {
    // AddNew, the Set calls and Update form one addition; the CancelUpdate test below shows that
    // an AddNew dropped before Update adds no row.
    rs.AddNew();
    rs.Set("ColumnName", r.n);
    rs.Set("caption", r.c);
    rs.Set("Width", r.w);
    rs.Set("ISSELECTED", r.sel);
    rs.Set("ShowIndex", r.idx);
    // A null date pointer becomes an empty Value, which later reads back as null.
    rs.Set("AddDate", r.d ? Value(r.d) : Value());
    rs.Update();
  }
  // Leaves the cursor on Po_No, position 1, which the navigation test checks.
  rs.MoveFirst();
  return rs;
}

// Walks the current view, after any filter and sort, from first to last, collecting ColumnName; an
// empty view returns an empty list without moving the cursor.
std::vector<std::string> Names(Recordset rs) {
  std::vector<std::string> out;
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out.push_back(rs["ColumnName"].AsText());
  return out;
}

fs::path TempDir() {
  // The process id in the name keeps concurrent test processes apart; create_directories leaves an
  // existing directory in place.
  auto d = fs::temp_directory_path() / ("talvex_rs_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}
}  // namespace

TEST(Recordset, NavigationEndsAndPositions) {
  Recordset rs = Rules();
  EXPECT_EQ(rs.RecordCount(), 4);
  // AbsolutePosition is one-based, so the first row reports 1.
  EXPECT_FALSE(rs.Bof());
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  rs.MoveLast();
  EXPECT_EQ(rs["ColumnName"].AsText(), "O'Brien");
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // Past the last row the position reads -1, and both reading a field and moving further forward
  // throw.
  EXPECT_EQ(rs.AbsolutePosition(), -1);
  EXPECT_THROW(rs.Get("ColumnName"), talvex::Error);
  EXPECT_THROW(rs.MoveNext(), talvex::Error);
  rs.MoveFirst();
  // MovePrevious from the first row lands on BOF rather than throwing.
  rs.MovePrevious();
  EXPECT_TRUE(rs.Bof());
  // 3 selects the third row added, Quantity.
  rs.SetAbsolutePosition(3);
  EXPECT_EQ(rs["Caption"].AsText(), "数量");
  EXPECT_THROW(rs.Get("NoSuchField"), talvex::Error);

  // A recordset with fields but no rows starts at both BOF and EOF.
  Recordset empty({{"A", adInteger, 0}});
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
}

TEST(Recordset, ClonesShareRowsButNotCursorsFiltersOrSorts) {
  Recordset rs = Rules();
  // The clone shares row storage with rs: edits, additions and deletions made through either one
  // show in the other, while each keeps its own cursor, filter and sort.
  Recordset clone = rs.Clone();
  clone.SetFilter("isSelected = 1");
  EXPECT_EQ(clone.RecordCount(), 2);
  EXPECT_EQ(rs.RecordCount(), 4);
  // An edit through the clone is seen by the original.
  clone.Set("Width", 0);
  clone.Update();
  EXPECT_EQ(rs["Width"].AsInt(), 0);  // both on Po_No
  // A row added through the original shows in the clone's view when it passes the filter.
  rs.AddNew();
  rs.Set("ColumnName", "Amount");
  rs.Set("isSelected", true);
  rs.Update();
  // Amount is selected, so the clone's filter now passes three rows.
  EXPECT_EQ(clone.RecordCount(), 3);
  clone.SetSort("ShowIndex DESC");
  // Amount has no ShowIndex, and under DESC it sorts after Po_No (2) and Quantity (1).
  EXPECT_EQ(Names(clone), (std::vector<std::string>{"Po_No", "Quantity", "Amount"}));
  // The original has no filter or sort, so it lists rows in insertion order with Amount appended.
  EXPECT_EQ(Names(rs),
            (std::vector<std::string>{"Po_No", "Supplier_ID", "Quantity", "O'Brien", "Amount"}));
  // Deleting through one clone removes the row for all.
  rs.MoveFirst();
  rs.Delete();
  // MoveNext from the deleted first row lands on the next surviving row.
  rs.MoveNext();
  EXPECT_EQ(rs["ColumnName"].AsText(), "Supplier_ID");
  // The clone's view loses Po_No, leaving Quantity and Amount.
  EXPECT_EQ(clone.RecordCount(), 2);
}

TEST(Recordset, FilterCriteria) {
  Recordset rs = Rules();
  // Each criterion replaces the previous filter. The table shows that text compares ignore case,
  // doubled quotes escape a quote, booleans compare with 1, True or 0, LIKE takes both * and % as
  // wildcards, AND binds tighter than OR (only Po_No passes the unbracketed case), = NULL matches
  // null cells, dates go between # signs, and an empty string clears the filter.
  struct Case {
    const char* criteria;
    std::vector<std::string> names;
  } cases[] = {
      {"ColumnName='po_no'", {"Po_No"}},
      {"[ColumnName] = 'O''Brien'", {"O'Brien"}},
      {"ISSelected = 1", {"Po_No", "Quantity"}},
      {"isSelected = True", {"Po_No", "Quantity"}},
      {"isSelected=0", {"Supplier_ID", "O'Brien"}},
      {"Width >= 900", {"Po_No", "Supplier_ID"}},
      {"Width<>800 AND Width<1000", {"Supplier_ID", "O'Brien"}},
      {"ColumnName LIKE 'S*'", {"Supplier_ID"}},
      {"ColumnName like '%o%'", {"Po_No", "O'Brien"}},
      {"(Width > 1000 OR Width < 600) AND isSelected = 0", {"O'Brien"}},
      {"Width > 1000 OR Width < 600 AND isSelected = 1", {"Po_No"}},
      {"AddDate = NULL", {"Supplier_ID"}},
      {"AddDate >= #2026-01-01#", {"Po_No", "Quantity"}},
      {"Caption = '数量'", {"Quantity"}},
      {"", {"Po_No", "Supplier_ID", "Quantity", "O'Brien"}},
  };
  for (const auto& c : cases) {
    rs.SetFilter(c.criteria);
    EXPECT_EQ(Names(rs), c.names) << c.criteria;
  }
  // An unknown field, an unclosed quote and a dangling AND each throw from SetFilter itself.
  EXPECT_THROW(rs.SetFilter("Nope = 1"), talvex::Error);
  EXPECT_THROW(rs.SetFilter("Width = 'x"), talvex::Error);
  EXPECT_THROW(rs.SetFilter("Width = 1 AND"), talvex::Error);
}

TEST(Recordset, SortAndFind) {
  Recordset rs = Rules();
  // DESC on the boolean puts selected rows first, and names order within each group: Po_No before
  // Quantity, O'Brien before Supplier_ID.
  rs.SetSort("isSelected DESC, ColumnName");
  EXPECT_EQ(Names(rs), (std::vector<std::string>{"Po_No", "Quantity", "O'Brien", "Supplier_ID"}));
  rs.SetSort("AddDate");  // nulls first
  // After the null, dates ascend: 2025-12-31, 2026-01-05, 2026-02-01.
  EXPECT_EQ(Names(rs), (std::vector<std::string>{"Supplier_ID", "O'Brien", "Po_No", "Quantity"}));
  // An empty sort returns to insertion order, so Quantity is at position 3 and Po_No at 1.
  rs.SetSort("");
  rs.MoveFirst();
  // Find matches text without case and moves the cursor onto the match.
  EXPECT_TRUE(rs.Find("ColumnName='QUANTITY'"));
  EXPECT_EQ(rs.AbsolutePosition(), 3);
  // With a second argument of 1, searching forward from Quantity finds no Po_No, and the failed
  // search leaves the cursor at EOF.
  EXPECT_FALSE(rs.Find("ColumnName='Po_No'", 1));
  EXPECT_TRUE(rs.Eof());
  rs.MoveLast();
  // With false as the third argument, the search runs from the last row toward earlier rows and
  // stops on Po_No.
  EXPECT_TRUE(rs.Find("ColumnName='Po_No'", 0, false));
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  EXPECT_THROW(rs.SetSort("Nope"), talvex::Error);
}

TEST(Recordset, CancelUpdateAndImplicitUpdateOnMove) {
  Recordset rs = Rules();
  // A Set without Update stays pending: CancelUpdate restores the stored value, while moving the
  // cursor keeps it.
  rs.Set("Caption", "changed");
  rs.CancelUpdate();
  EXPECT_EQ(rs["Caption"].AsText(), "采购单号");
  rs.Set("Caption", "kept");
  rs.MoveNext();
  rs.MoveFirst();
  EXPECT_EQ(rs["Caption"].AsText(), "kept");
  rs.AddNew();
  rs.Set("ColumnName", "X");
  // CancelUpdate after AddNew discards the new row, so the count stays at four.
  rs.CancelUpdate();
  EXPECT_EQ(rs.RecordCount(), 4);
}

// The saved file carries field types and sizes, the Source text and rows in insertion order even
// while a sort is active; reopening restores null cells, Date kinds, booleans and the non-Latin
// caption.
TEST(Recordset, FileRoundTripKeepsTypesNullsAndOrder) {
  auto dir = TempDir();
  auto path = (dir / "rules.Dat").string();
  Recordset rs = Rules();
  rs.SetSource("Select * From ColumnRules");
  rs.SetSort("ShowIndex");  // the file keeps the natural order
  rs.Save(path);
  Recordset back = Recordset::OpenFile(path);
  ASSERT_EQ(back.FieldCount(), 6);
  EXPECT_EQ(back.Field(0).size, 50);
  EXPECT_EQ(back.Field(3).type, adBoolean);
  EXPECT_EQ(back.Source(), "Select * From ColumnRules");
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Po_No", "Supplier_ID", "Quantity", "O'Brien"}));
  back.MoveFirst();
  back.MoveNext();
  // The second row, Supplier_ID, was built with a null AddDate.
  EXPECT_TRUE(back["AddDate"].IsNull());
  back.MovePrevious();
  EXPECT_EQ(back["AddDate"].kind(), Value::Kind::Date);
  EXPECT_EQ(back["isSelected"], Value(true));
  EXPECT_EQ(back["Caption"].AsText(), "采购单号");
  fs::remove_all(dir);
}

// The test saves once, changes a caption, then caps the file size so the second Save fails, and
// checks that the old bytes, a readable four-row file and no stray file remain.
TEST(Recordset, FailedSaveLeavesTheOldFileWhole) {
  auto dir = TempDir();
  auto path = (dir / "keep.Dat").string();
  Recordset rs = Rules();
  rs.Save(path);
  std::string before;
  {
    std::ifstream in(path);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary file cannot be written whole: the process may write no file beyond 16 bytes.
  rs.MoveFirst();
  rs.Set("Caption", "new");
  rs.Update();
  {
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // SIGXFSZ is ignored because its default action ends the process; ignored, the oversized write
    // fails instead and Save can report it.
    auto old_signal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(rs.Save(path), talvex::Error);
    // The old limit and handler come back before the file is read again or the directory is
    // removed.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_signal);
  }
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename(), "keep.Dat");  // no temporary file left
  std::ifstream in(path);
  std::string after((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(before, after);
  EXPECT_EQ(Recordset::OpenFile(path).RecordCount(), 4);
  fs::remove_all(dir);
}

TEST(Recordset, OpenFileErrors) {
  auto dir = TempDir();
  EXPECT_THROW(Recordset::OpenFile((dir / "missing.Dat").string()), talvex::Error);
  // A file holding malformed text throws just as a missing file does.
  std::ofstream((dir / "bad.Dat").string()) << "{not json";
  EXPECT_THROW(Recordset::OpenFile((dir / "bad.Dat").string()), talvex::Error);
  fs::remove_all(dir);
}
