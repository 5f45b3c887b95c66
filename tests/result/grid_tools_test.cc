// The operations on a result grid that every window shares: the totals row (which columns sum,
// exact sums, following the view), find over the shown cells, the TSV of a selection, what goes
// on paper and its pages, and the find bar with its keys on a real form.
#include "result/grid_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/headless_ui.h"
#include "result/grid_totals.h"
#include "result/result_grid.h"

using namespace talvex;
using Kind = forms::PrintJob::RowKind;

namespace {

struct SumCase {
  const char* name;
  int type;
  const char* caption;
  bool sums;
};

TEST(GridTotals, WhichColumnsSumFollowsTheFieldTypeKeysAndPrices) {
  const SumCase cases[] = {
      {"Quantity", db::adNumeric, "数量", true},
      {"Amount", db::adCurrency, "金额", true},
      {"Weight", db::adDouble, "重量", true},
      {"S1", db::adInteger, "S1", true},
      {"Price", db::adCurrency, "单价", false},
      {"FAC_Price", db::adCurrency, "工厂价", false},
      {"Cost", db::adCurrency, "成本单价", false},
      {"Increase", db::adNumeric, "加放比例", false},
      {"Rate", db::adDouble, "损耗率", false},
      {"Line_No", db::adInteger, "行号", false},
      {"Material_ID", db::adInteger, "物料内码", false},
      {"SizeIndex", db::adSmallInt, "尺码序号", false},
      {"Po_No", db::adVarChar, "采购单号", false},
      {"Posted", db::adBoolean, "审核", false},
      {"CreateDate", db::adDBTimeStamp, "开单日期", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTotalledField({c.name, c.type, 8}, c.caption), c.sums) << c.name;
}

TEST(GridTotals, SumsShowTheirColumnsDecimalsExactlyAndSkipNulls) {
  struct Case {
    std::vector<db::Value> values;
    const char* text;
  };
  const Case cases[] = {
      {{db::Value(0.1), db::Value(0.2), db::Value(0.3)}, "0.6"},
      {{db::Value(1234567.8912), db::Value(0.0088)}, "1234567.9000"},
      // A two-decimal column's sum keeps its second decimal when it is a zero.
      {{db::Value(11596349.25), db::Value(0.05)}, "11596349.30"},
      {{db::Value(0.25), db::Value(0.75)}, "1.00"},
      {{db::Value(1.000001), db::Value(2.0)}, "3.000001"},
      {{db::Value(int64_t{7}), db::Value(), db::Value(int64_t{-10})}, "-3"},
      {{db::Value(-0.25), db::Value(0.05)}, "-0.20"},
      {{db::Value(-0.5), db::Value(0.5)}, "0.0"},
      {{db::Value()}, "0"},
      {{}, "0"},
  };
  for (const auto& c : cases) {
    db::Recordset rs({{"Amount", db::adCurrency, 8}});
    for (const auto& v : c.values) rs.AppendRow({v});
    EXPECT_EQ(SumText(rs, rs.ViewRows(), 0), c.text);
  }
}

db::Recordset Lines() {
  db::Recordset rs({{"Po_No", db::adVarChar, 20},
                    {"Quantity", db::adNumeric, 19},
                    {"Price", db::adCurrency, 8},
                    {"Amount", db::adCurrency, 8}});
  rs.AppendRow({db::Value("PO-1"), db::Value(2.5), db::Value(4.0), db::Value(10.0)});
  rs.AppendRow({db::Value("PO-2"), db::Value(1.0), db::Value(3.0), db::Value(3.0)});
  rs.AppendRow({db::Value("po-3"), db::Value(4.0), db::Value(0.5), db::Value(2.0)});
  return rs;
}

std::vector<std::string> Footer(const forms::Grid& g) {
  std::vector<std::string> out;
  for (int c = 0; c < g.Cols(); ++c) out.push_back(g.FooterText(c));
  return out;
}

TEST(GridTotals, TheTotalsRowFollowsTheViewAndGoesWithNewCells) {
  forms::Form form("frmTest");
  auto& g = form.Add<forms::Grid>("grdView");
  db::Recordset rs = Lines();
  BindRecordsetToGrid(rs, g);
  ASSERT_TRUE(g.HasFooter());
  EXPECT_EQ(Footer(g), (std::vector<std::string>{"合计 3 行", "", "7.5", "", "15"}));
  // A filtered and sorted view: the rows it shows.
  db::Recordset filtered = Lines();
  filtered.SetFilter("Amount > 2.5");
  filtered.SetSort("Quantity DESC");
  BindRecordsetToGrid(filtered, g);
  EXPECT_EQ(Footer(g), (std::vector<std::string>{"合计 2 行", "", "3.5", "", "13"}));
  // The row moves with its column.
  g.MoveColumn(4, 1);
  EXPECT_EQ(g.FooterText(1), "13");
  g.ClearCells();
  EXPECT_FALSE(g.HasFooter());
}

// A grid with a row-number column, a hidden column and texts that need quoting.
struct GridForm : forms::Form {
  GridForm() : Form("frmGrid") {
    SetInnerSize(9000, 5000);
    grid = &Add<forms::Grid>("DBGrid");
    grid->Move(120, 120, 8000, 4000);
    const std::vector<std::vector<std::string>> cells = {
        {"", "单号", "内码", "品名", "数量"},   {"1", "PO-A1", "11", "棉布\t白", "10"},
        {"2", "po-a2", "12", "说\"明\"", "20"}, {"3", "PO-B1", "13", "两行\n文字", "30"},
        {"4", "布PO", "14", "涤纶", "40"},
    };
    grid->SetCols(5);
    grid->SetRows(5);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) grid->SetTextMatrix(r, c, cells[r][c]);
    grid->SetColWidth(2, 0);  // hidden: never found, copied or printed
    grid->SetColAlignment(4, forms::Grid::Align::Right);
    cancel = &Add<forms::Button>("cmdCancel");
    cancel->SetCancel(true);
    cancel->on_click = [this] { ++cancels; };
  }
  forms::Grid* grid;
  forms::Button* cancel;
  int cancels = 0;
};

TEST(GridCopy, TheSelectionAsTsvWithCaptionsAndQuotedTexts) {
  GridForm f;
  forms::Grid& g = *f.grid;
  struct Case {
    int row, col, row_sel, col_sel;
    const char* tsv;
  };
  const Case cases[] = {
      {1, 1, 1, 1, "单号\nPO-A1\n"},
      {1, 1, 2, 3, "单号\t品名\nPO-A1\t\"棉布\t白\"\npo-a2\t\"说\"\"明\"\"\"\n"},
      {3, 4, 2, 3, "品名\t数量\n\"说\"\"明\"\"\"\t20\n\"两行\n文字\"\t30\n"},
      {4, 1, 4, 4, "单号\t品名\t数量\n布PO\t涤纶\t40\n"},  // a whole row
      {1, 2, 2, 2, ""},                                    // only the hidden column
  };
  for (const auto& c : cases) {
    g.UserSelectRange(c.row, c.col, c.row_sel, c.col_sel);
    EXPECT_EQ(SelectionTsv(g), c.tsv) << c.row << "," << c.col;
  }
  EXPECT_EQ(TsvField("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(TsvField("ab"), "ab");
}

TEST(GridFind, NextAndPreviousShownCellsWithCountAndRank) {
  GridForm f;
  const forms::Grid& g = *f.grid;
  struct Case {
    const char* text;
    CellPos from;
    bool forward, include_from;
    std::optional<CellPos> cell;
    long rank, count;
  };
  const Case cases[] = {
      {"po-a", {1, 1}, true, true, CellPos{1, 1}, 1, 2},    // letter case ignored
      {"po-a", {1, 1}, true, false, CellPos{2, 1}, 2, 2},   // the next one
      {"po-a", {2, 1}, true, false, CellPos{1, 1}, 1, 2},   // around the end
      {"po-a", {1, 1}, false, false, CellPos{2, 1}, 2, 2},  // the previous one, around the top
      {"PO", {2, 3}, true, false, CellPos{3, 1}, 3, 4},
      {"布", {1, 0}, true, true, CellPos{1, 3}, 1, 2},  // from the row numbers: the first cell
      {"白", {1, 1}, true, true, CellPos{1, 3}, 1, 1},
      {"12", {1, 1}, true, true, std::nullopt, 0, 0},   // only in the hidden column
      {"4", {1, 1}, true, false, CellPos{4, 4}, 1, 1},  // row numbers are not searched
      {"", {1, 1}, true, true, std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    FindOutcome out = FindInGrid(g, c.text, c.from, c.forward, c.include_from);
    EXPECT_EQ(out.cell, c.cell) << c.text;
    EXPECT_EQ(out.rank, c.rank) << c.text;
    EXPECT_EQ(out.count, c.count) << c.text;
  }
  EXPECT_EQ(FindStatusText(FindInGrid(g, "po", {1, 1}, true, true), "po"), "第 1 个 / 共 4 个");
  EXPECT_EQ(FindStatusText(FindInGrid(g, "xyz", {1, 1}, true, true), "xyz"), "找不到");
}

TEST(GridPrint, TheGridAsShownWithClassCaptionsAndTotals) {
  GridForm f;
  forms::Grid& g = *f.grid;
  g.SetFooterText(0, "合计 4 行");
  g.SetFooterText(4, "100");
  // A new class at rows 1 and 3.
  auto classes = [&](int row) -> std::optional<std::vector<std::string>> {
    if (row != 1 && row != 3) return std::nullopt;
    return std::vector<std::string>{"", "单号", "内码", row == 1 ? "甲" : "乙", "数量"};
  };
  forms::PrintJob job = PrintJobOfGrid(g, "采购单查询", classes);
  EXPECT_EQ(job.title, "采购单查询");
  EXPECT_EQ(job.date.size(), 10u);
  ASSERT_EQ(job.columns.size(), 3u);  // the hidden column and the row numbers stay off paper
  EXPECT_TRUE(job.columns[2].right);
  std::vector<Kind> kinds;
  for (size_t i = 0; i < job.RowCount(); ++i) kinds.push_back(job.KindAt(i));
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Caption, Kind::Data, Kind::Data, Kind::Caption,
                                      Kind::Data, Kind::Data, Kind::Totals}));
  EXPECT_EQ(job.RowAt(0).cells, (std::vector<std::string>{"单号", "甲", "数量"}));
  EXPECT_EQ(job.RowAt(2).cells, (std::vector<std::string>{"po-a2", "说\"明\"", "20"}));
  EXPECT_EQ(job.RowAt(3).cells, (std::vector<std::string>{"单号", "乙", "数量"}));
  EXPECT_EQ(job.RowAt(5).cells, (std::vector<std::string>{"布PO", "涤纶", "40"}));
  EXPECT_EQ(job.RowAt(6).cells, (std::vector<std::string>{"合计 4 行", "", "100"}));
  // The job reads the cells as they were when it was made, whatever the grid shows since.
  g.SetTextMatrix(1, 1, "改了");
  g.MoveColumn(4, 1);
  EXPECT_EQ(job.RowAt(1).cells, (std::vector<std::string>{"PO-A1", "棉布\t白", "10"}));
  g.MoveColumn(1, 4);
  g.SetTextMatrix(1, 1, "PO-A1");
  // Without class captions: the header once.
  job = PrintJobOfGrid(g, "t");
  EXPECT_EQ(job.RowAt(0).cells, (std::vector<std::string>{"单号", "品名", "数量"}));
  EXPECT_EQ(job.RowCount(), 6u);
  // A class caption on the first row only: no header before it.
  job = PrintJobOfGrid(g, "t", [](int row) -> std::optional<std::vector<std::string>> {
    if (row != 1) return std::nullopt;
    return std::vector<std::string>{"", "甲"};
  });
  EXPECT_EQ(job.RowCount(), 6u);
  EXPECT_EQ(job.RowAt(0).cells, (std::vector<std::string>{"甲", "", ""}));
  EXPECT_EQ(job.KindAt(1), Kind::Data);
}

TEST(GridPrint, PagesRepeatTheCaptionInForceAndNeverEndOnACaption) {
  forms::PrintJob job;
  job.columns = {{1000, false}};
  auto add = [&](Kind k, const std::string& text) { job.rows.push_back({k, {text}}); };
  add(Kind::Caption, "甲");                                               // 0
  for (int i = 1; i <= 4; ++i) add(Kind::Data, "a" + std::to_string(i));  // 1..4
  add(Kind::Caption, "乙");                                               // 5
  add(Kind::Data, "b1");                                                  // 6
  add(Kind::Totals, "合计");                                              // 7
  using Pages = std::vector<std::vector<size_t>>;
  EXPECT_EQ(forms::PaginatePrintJob(job, 3), (Pages{{0, 1, 2}, {0, 3, 4}, {5, 6, 7}}));
  EXPECT_EQ(forms::PaginatePrintJob(job, 4), (Pages{{0, 1, 2, 3}, {0, 4, 5, 6}, {5, 7}}));
  EXPECT_EQ(forms::PaginatePrintJob(job, 6), (Pages{{0, 1, 2, 3, 4}, {5, 6, 7}}));
  EXPECT_EQ(forms::PaginatePrintJob(job, 100), (Pages{{0, 1, 2, 3, 4, 5, 6, 7}}));
  EXPECT_EQ(forms::PageNumberText(2, 7), "第 2 页 / 共 7 页");
}

TEST(GridTools, KeysOpenFindCopyAndPrintAndEscClosesOnlyTheBar) {
  GridForm f;
  forms::HeadlessUi ui;
  f.SetUi(&ui);
  int printed = 0;
  AttachGridTools(f, *f.grid, [&]() -> std::optional<forms::PrintJob> {
    ++printed;
    return PrintJobOfGrid(*f.grid, "单号表");
  });
  forms::Grid& g = *f.grid;
  auto& bar = f.Get<forms::Frame>("fraFind");
  auto& box = f.Get<forms::TextBox>("txtFind");
  auto& label = f.Get<forms::Label>("lblFindCount");
  EXPECT_FALSE(bar.Visible());
  g.SetFocus();
  g.UserKeyDown(forms::kKeyF, forms::kCtrlMask);
  EXPECT_TRUE(bar.Visible());
  EXPECT_EQ(f.FocusedControl(), &box);
  // The bar lies in a band across the grid's top that the cells show below: it covers none.
  EXPECT_EQ(g.TopBand(), bar.Height());
  EXPECT_EQ(bar.Top(), g.Top());
  EXPECT_LE(bar.Left() + bar.Width(), g.Left() + g.Width());
  box.UserType("po-");
  EXPECT_EQ((CellPos{g.Row(), g.Col()}), (CellPos{1, 1}));
  EXPECT_EQ(label.Caption(), "第 1 个 / 共 3 个");
  box.UserKeyDown(forms::kKeyReturn);
  EXPECT_EQ((CellPos{g.Row(), g.Col()}), (CellPos{2, 1}));
  box.UserKeyDown(forms::kKeyReturn, forms::kShiftMask);
  EXPECT_EQ((CellPos{g.Row(), g.Col()}), (CellPos{1, 1}));
  f.Get<forms::Button>("cmdFindPrev").UserPress();
  EXPECT_EQ((CellPos{g.Row(), g.Col()}), (CellPos{3, 1}));
  EXPECT_EQ(label.Caption(), "第 3 个 / 共 3 个");
  box.UserKeyDown(forms::kKeyEscape);
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(g.TopBand(), 0);
  EXPECT_EQ(f.cancels, 0);  // Esc closed the bar, not the window
  EXPECT_EQ(f.FocusedControl(), &g);

  g.UserSelectRange(1, 1, 2, 4);
  g.UserKeyDown(forms::kKeyC, forms::kCtrlMask);
  EXPECT_EQ(ui.ClipboardText(), SelectionTsv(g));
  EXPECT_NE(ui.ClipboardText().find("po-a2"), std::string::npos);

  g.UserKeyDown(forms::kKeyP, forms::kCtrlMask);
  EXPECT_EQ(printed, 1);
  ASSERT_EQ(ui.Printed().size(), 1u);
  EXPECT_EQ(ui.Printed()[0].title, "单号表");
  // Esc in the grid still reaches the window's cancel button.
  g.UserKeyDown(forms::kKeyEscape);
  EXPECT_EQ(f.cancels, 1);
}

}  // namespace
