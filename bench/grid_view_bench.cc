// How long the Qt view takes to show and scroll a large result grid, against filling the grid's
// cells alone. Run: QT_QPA_PLATFORM=offscreen build/bin/grid_view_bench [ROWS]
#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <string>

#include "forms/form.h"
#include "qt/form_view.h"
#include "qt/qt_ui.h"

using Clock = std::chrono::steady_clock;

// Milliseconds between two clock readings, as a double so that spans under one millisecond keep
// their fraction.
static double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int rows = argc > 1 ? std::stoi(argv[1]) : 300000;
  const int cols = 13;
  talvex::forms::Form form("frmBench");
  form.SetInnerSize(15000, 9000);
  auto& grid = form.Add<talvex::forms::Grid>("DBGrid");
  grid.Move(0, 0, 15000, 9000);

  // The fill runs with redraw off and before any view exists, so t0 to t1 is the cost of setting
  // the cells alone, the figure both ratios below divide by.
  auto t0 = Clock::now();
  grid.SetRedraw(false);
  grid.SetCols(cols);
  // One row more than the data: row 0 is never written here, the data goes in rows 1 to rows.
  grid.SetRows(rows + 1);
  for (int r = 1; r <= rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid.SetTextMatrix(r, c, c == 0 ? std::to_string(r) : "PO2601" + std::to_string(r * 7 + c));
  grid.SetRedraw(true);
  auto t1 = Clock::now();

  talvex::qt::QtUi ui;
  talvex::qt::FormView view(form, nullptr);
  view.show();
  // Events are processed once so that the view's first layout and paint fall before t2.
  app.processEvents();
  auto t2 = Clock::now();
  auto* table = view.findChild<QTableView*>();
  // Twenty-one positions from 0 to the scroll bar's maximum in twentieths (i = 10 is half of it),
  // each followed by processing events so that every scroll's painting is inside t2 to t3.
  for (int i = 0; i <= 20; ++i) {
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() * i / 20);
    app.processEvents();
  }
  auto t3 = Clock::now();
  std::printf("rows %d x %d columns\n", rows, cols);
  std::printf("fill cells        %9.1f ms\n", Ms(t0, t1));
  std::printf("open view         %9.1f ms  (%.3f x fill)\n", Ms(t1, t2), Ms(t1, t2) / Ms(t0, t1));
  std::printf("scroll 20 pages   %9.1f ms  (%.3f x fill)\n", Ms(t2, t3), Ms(t2, t3) / Ms(t0, t1));
  return 0;
}
