// The result grids show a recordset through its cells: the texts the preview's and the viewer's
// grid read are the recordset's rows as they were when bound, in the view's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form.h"
#include "result/result_grid.h"

using namespace talvex;

namespace {

db::Recordset Rows() {
  db::Recordset rs(
      {{"PO_NO", db::adVarChar, 20}, {"Qty", db::adDouble, 8}, {"Remarks", db::adVarChar, 40}});
  rs.AppendRow({db::Value("PO-002  "), db::Value(12.5), db::Value()});
  rs.AppendRow({db::Value("  PO-001"), db::Value(3.0), db::Value("布 ")});
  rs.AppendRow({db::Value("PO-003"), db::Value(-0.25), db::Value("")});
  return rs;
}

std::vector<std::string> Row(const forms::Grid& g, int r) {
  std::vector<std::string> out;
  for (int c = 0; c < g.Cols(); ++c) out.push_back(g.TextMatrix(r, c));
  return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(ResultCells, BoundGridReadsTheViewAsItWasWhenBound) {
  forms::Form form("frmTest");
  auto& g = form.Add<forms::Grid>("grdSearch");
  g.SetCols(7);  // a wider grid with texts of its own before: all replaced
  g.SetTextMatrix(1, 6, "old");
  db::Recordset rs = Rows();
  rs.SetSort("Qty DESC");
  BindRecordsetToGrid(rs, g);
  EXPECT_TRUE(rs.Eof());
  ASSERT_EQ(g.Rows(), 4);
  ASSERT_EQ(g.Cols(), 4);
  EXPECT_EQ(Row(g, 0), (Texts{"", "PO_NO", "Qty", "Remarks"}));
  EXPECT_EQ(Row(g, 1), (Texts{"1", "PO-002", "12.50", ""}));
  EXPECT_EQ(Row(g, 2), (Texts{"2", "PO-001", "3.00", "布"}));
  EXPECT_EQ(Row(g, 3), (Texts{"3", "PO-003", "-0.25", ""}));
  EXPECT_EQ(g.ColKey(2), "Qty");
  EXPECT_EQ(g.ColAlignment(2), forms::Grid::Align::Right);

  // Another order or filter of the recordset afterwards leaves the grid as it was.
  rs.SetSort("PO_NO");
  rs.SetFilter("Qty > 5");
  EXPECT_EQ(Row(g, 1), (Texts{"1", "PO-002", "12.50", ""}));
  EXPECT_EQ(Row(g, 3), (Texts{"3", "PO-003", "-0.25", ""}));

  // Titles set by code show over the field names; moved columns take their cells along.
  g.SetTextMatrix(0, 3, "备注");
  g.MoveColumn(3, 1);
  EXPECT_EQ(Row(g, 0), (Texts{"", "备注", "PO_NO", "Qty"}));
  EXPECT_EQ(Row(g, 2), (Texts{"2", "布", "PO-001", "3.00"}));

  // Bound again to the filtered view: its one row, with the decimals that row needs.
  BindRecordsetToGrid(rs, g);
  ASSERT_EQ(g.Rows(), 2);
  EXPECT_EQ(Row(g, 0), (Texts{"", "PO_NO", "Qty", "Remarks"}));
  EXPECT_EQ(Row(g, 1), (Texts{"1", "PO-002", "12.5", ""}));
}

TEST(ResultCells, CellsOfChosenFieldsWithCaptions) {
  db::Recordset rs = Rows();
  RecordsetCells cells(rs, {2, 0}, {"备注", "采购单号"});
  EXPECT_EQ(cells.RowCount(), 3);
  const struct {
    int row, col;
    const char* text;
  } cases[] = {
      {0, 0, ""},       {0, 1, "备注"}, {0, 2, "采购单号"}, {1, 0, "1"}, {1, 1, ""},
      {1, 2, "PO-002"}, {2, 1, "布"},   {3, 2, "PO-003"},   {4, 1, ""},  {1, 3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cells.CellText(c.row, c.col), c.text) << c.row << "," << c.col;
}

// One look per column: what a clerk reads, whatever the values' own forms.
TEST(ResultCells, EachColumnReadsInOneFormat) {
  db::Recordset rs({{"CreateDate", db::adDBTimeStamp, 8},
                    {"ArriveDate", db::adDBTimeStamp, 8},
                    {"PostedDate", db::adDBTimeStamp, 8},
                    {"Price", db::adNumeric, 19},
                    {"Qty", db::adNumeric, 19},
                    {"Lines", db::adInteger, 4},
                    {"Posted", db::adBoolean, 2},
                    {"Memo", db::adVarChar, 20}});
  rs.AppendRow({DateTime{2026, 6, 30}, DateTime{2026, 6, 30, 8, 15, 0},
                DateTime{2026, 7, 1, 8, 15, 0}, 16.7, 10.0, 3, true, "  布 "});
  rs.AppendRow({DateTime{2026, 7, 2}, DateTime{2026, 7, 2}, DateTime{2026, 7, 2, 17, 5, 9}, 85.73,
                0.1 + 0.2, 12, false, db::Value()});
  rs.AppendRow(
      {db::Value(), db::Value(), db::Value(), db::Value(), -0.0001, db::Value(), db::Value(), ""});
  std::vector<int> fields = {0, 1, 2, 3, 4, 5, 6, 7};
  RecordsetCells cells(rs, fields, std::vector<std::string>(8, "c"));
  const std::vector<Texts> want = {
      {"2026-06-30", "2026-06-30 08:15", "2026-07-01 08:15:00", "16.70", "10.0000", "3", "是",
       "布"},
      {"2026-07-02", "2026-07-02 00:00", "2026-07-02 17:05:09", "85.73", "0.3000", "12", "否", ""},
      {"", "", "", "", "-0.0001", "", "", ""},
  };
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 8; ++c)
      EXPECT_EQ(cells.CellText(r, c), want[r - 1][c - 1]) << r << "," << c;
  using K = CellFormat::Kind;
  EXPECT_EQ(cells.Format(1).kind, K::Date);
  EXPECT_EQ(cells.Format(2).kind, K::DateMinutes);
  EXPECT_EQ(cells.Format(3).kind, K::DateSeconds);
  EXPECT_EQ(cells.Format(4), (CellFormat{K::Number, 2}));
  EXPECT_EQ(cells.Format(7).kind, K::Flag);

  // A value that rounds to zero reads without its sign.
  EXPECT_EQ(FormatCell(db::Value(-0.001), CellFormat{K::Number, 2}), "0.00");
  EXPECT_EQ(FormatCell(db::Value(1), CellFormat{K::Flag}), "是");
}

TEST(ResultCells, DecimalsAreThoseTheNumberNeeds) {
  const struct {
    double value;
    int decimals;
  } cases[] = {
      {3, 0},    {16.7, 1},    {85.73, 2},        {0.1 + 0.2, 1},  {-0.25, 2},
      {1e-7, 6}, {1.0 / 3, 6}, {123456789.12, 2}, {0.12345678, 6}, {1e20, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalsOf(c.value), c.decimals) << c.value;
}

// A grid filled with cells of its own (the production-order result) reads the same way.
TEST(ResultCells, FormatOfARecordsetColumnFollowsItsView) {
  db::Recordset rs({{"Qty", db::adDouble, 8}});
  rs.AppendRow({db::Value(1.5)});
  rs.AppendRow({db::Value(2.125)});
  EXPECT_EQ(ColumnFormatOf(rs, 0).decimals, 3);
  rs.SetFilter("Qty < 2");
  EXPECT_EQ(ColumnFormatOf(rs, 0).decimals, 1);
}
