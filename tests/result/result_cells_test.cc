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
  EXPECT_EQ(Row(g, 1), (Texts{"1", "PO-002", "12.5", ""}));
  EXPECT_EQ(Row(g, 2), (Texts{"2", "PO-001", "3", "布"}));
  EXPECT_EQ(Row(g, 3), (Texts{"3", "PO-003", "-0.25", ""}));
  EXPECT_EQ(g.ColKey(2), "Qty");
  EXPECT_EQ(g.ColAlignment(2), forms::Grid::Align::Right);

  // Another order or filter of the recordset afterwards leaves the grid as it was.
  rs.SetSort("PO_NO");
  rs.SetFilter("Qty > 5");
  EXPECT_EQ(Row(g, 1), (Texts{"1", "PO-002", "12.5", ""}));
  EXPECT_EQ(Row(g, 3), (Texts{"3", "PO-003", "-0.25", ""}));

  // Titles set by code show over the field names; moved columns take their cells along.
  g.SetTextMatrix(0, 3, "备注");
  g.MoveColumn(3, 1);
  EXPECT_EQ(Row(g, 0), (Texts{"", "备注", "PO_NO", "Qty"}));
  EXPECT_EQ(Row(g, 2), (Texts{"2", "布", "PO-001", "3"}));

  // Bound again to the filtered view: its one row.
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
