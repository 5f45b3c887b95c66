// A grid that shows a cell source reads the same as a grid that holds the same texts, through
// every change code and the user make to it afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "forms/test_forms.h"
#include "util/error.h"

using namespace talvex;
using namespace talvex::forms;
using talvex::testing::SampleDialog;

namespace {

// "r<row>c<col>" for every cell of the given size; counts its reads.
class Coordinates : public GridCellSource {
 public:
  Coordinates(int rows, int cols) : rows_(rows), cols_(cols) {}
  std::string CellText(int row, int col) const override {
    ++reads;
    EXPECT_LT(row, rows_);
    EXPECT_LT(col, cols_);
    return "r" + std::to_string(row) + "c" + std::to_string(col);
  }
  mutable int reads = 0;

 private:
  int rows_, cols_;
};

std::string Dump(const Grid& g) {
  std::string out;
  for (int r = 0; r < g.Rows(); ++r) {
    for (int c = 0; c < g.Cols(); ++c) out += (c ? "|" : "") + g.TextMatrix(r, c);
    out += "\n";
  }
  return out;
}

constexpr int kRows = 5, kCols = 4;

}  // namespace

TEST(GridCells, ReadsTheSourceOnlyWhenACellIsRead) {
  SampleDialog f;
  auto& g = f.Add<Grid>("DBGrid");
  g.SetCols(kCols);
  auto source = std::make_shared<Coordinates>(kRows, kCols);
  g.ShowCells(source, kRows);
  EXPECT_EQ(source->reads, 0);
  EXPECT_EQ(g.Rows(), kRows);
  EXPECT_EQ(g.TextMatrix(4, 3), "r4c3");
  EXPECT_EQ(source->reads, 1);
  g.SetTextMatrix(4, 3, "");  // a text set by code, even empty, covers the source
  EXPECT_EQ(g.TextMatrix(4, 3), "");
  EXPECT_EQ(source->reads, 1);
  EXPECT_THROW(g.TextMatrix(kRows, 0), talvex::Error);
  EXPECT_THROW(g.TextMatrix(0, kCols), talvex::Error);
}

// Each case: what is done to the grid after its cells are in. The grid given a source and the
// grid given the same texts one by one must read the same afterwards, cell by cell.
TEST(GridCells, ShowsWhatHeldTextsWouldShowAfterEveryChange) {
  struct Case {
    const char* name;
    std::function<void(Grid&)> change;
  };
  const Case cases[] = {
      {"nothing", [](Grid&) {}},
      {"texts set on top",
       [](Grid& g) {
         g.SetTextMatrix(0, 2, "采购单号");
         g.SetTextMatrix(3, 1, "x");
       }},
      {"column moved right", [](Grid& g) { g.MoveColumn(1, 3); }},
      {"column moved left with a text",
       [](Grid& g) {
         g.SetTextMatrix(2, 3, "moved");
         g.UserMoveColumn(3, 1);
       }},
      {"rows cut and added again",
       [](Grid& g) {
         g.SetTextMatrix(4, 1, "gone");
         g.SetRows(2);
         g.SetRows(kRows + 1);
       }},
      {"columns cut and added again",
       [](Grid& g) {
         g.SetTextMatrix(1, 3, "gone");
         g.SetCols(2);
         g.SetCols(kCols + 1);
         g.SetTextMatrix(1, kCols, "new");
       }},
      {"cleared", [](Grid& g) { g.ClearCells(); }},
      {"cleared and refilled",
       [](Grid& g) {
         g.ClearCells();
         g.SetRows(3);
         g.SetTextMatrix(2, 2, "again");
         g.MoveColumn(2, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleDialog f;
    auto& held = f.Add<Grid>("Held");
    held.SetCols(kCols);
    held.SetRows(kRows);
    Coordinates texts(kRows, kCols);
    for (int r = 0; r < kRows; ++r)
      for (int k = 0; k < kCols; ++k) held.SetTextMatrix(r, k, texts.CellText(r, k));
    auto& shown = f.Add<Grid>("Shown");
    shown.SetCols(kCols);
    shown.ShowCells(std::make_shared<Coordinates>(kRows, kCols), kRows);
    ASSERT_EQ(Dump(shown), Dump(held));
    c.change(held);
    c.change(shown);
    EXPECT_EQ(shown.Rows(), held.Rows());
    EXPECT_EQ(shown.Cols(), held.Cols());
    EXPECT_EQ(Dump(shown), Dump(held));
  }
}

TEST(GridCells, ColumnSettingsMoveWithTheSourceColumns) {
  SampleDialog f;
  auto& g = f.Add<Grid>("DBGrid");
  g.SetCols(kCols);
  g.SetColKey(2, "Amount");
  g.SetColWidth(2, 1200);
  g.ShowCells(std::make_shared<Coordinates>(kRows, kCols), kRows);
  g.MoveColumn(2, 1);
  EXPECT_EQ(g.ColIndex("amount"), 1);
  EXPECT_EQ(g.ColWidth(1), 1200);
  EXPECT_EQ(g.TextMatrix(3, 1), "r3c2");
  EXPECT_EQ(g.TextMatrix(3, 2), "r3c1");
}
