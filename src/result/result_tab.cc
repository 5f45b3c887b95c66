#include "result/result_tab.h"

#include "result/grid_tools.h"
#include "result/result_grid.h"

namespace talvex {

forms::Grid& BuildResultTab(forms::Form& form, forms::Frame& page, std::function<void()> on_excel,
                            std::function<void()> on_zoom,
                            std::function<std::optional<forms::PrintJob>()> print_job) {
  auto& excel = form.Place<forms::Button>(&page, "FIX", 120, 240, 1095, 375, "cmdExcel");
  excel.SetCaption("To Excel..");
  excel.on_click = std::move(on_excel);
  auto& print = form.Place<forms::Button>(&page, "FIX", 1320, 240, 1095, 375, "cmdPrint");
  print.SetCaption("打印");
  auto& bar = form.Place<forms::ToolBar>(&page, "LEFT", 10740, 240, 495, 450, "Toolbar1");
  bar.SetImages({"zoom-in"});
  // Alt+Z presses it, and it is a Tab stop in the Qt view.
  bar.AddButton({"Zoom", "&Zoom", "放大显示", 0});
  bar.on_button_click = [zoom = std::move(on_zoom)](const forms::ToolBar::ToolButton&) { zoom(); };
  auto& grid = form.Place<forms::Grid>(&page, "", 120, 705, 11115, 5595, "DBGrid");
  print.on_click = AttachGridTools(form, grid, std::move(print_job));
  // No rows and no columns before the first query: nothing to show, no cell to stand on.
  ClearResultGrid(grid);
  grid.SetCols(1);
  EnableResultActions(form, false);
  return grid;
}

void EnableResultActions(forms::Form& form, bool has_result) {
  for (const char* name : {"cmdExcel", "Toolbar1"})
    if (forms::Control* c = form.Find(name)) c->SetEnabled(has_result);
}

}  // namespace talvex
