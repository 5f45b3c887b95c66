#pragma once
// The result tab of the document windows: its controls ("To Excel..", 打印, the tool bar with
// Zoom, the grid with its find bar) and whether its actions are on. Holds nothing of the result:
// the window fills the grid (result_grid.h) and exports (export/result_export.h) through its
// handlers.
#include <functional>
#include <optional>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/print_job.h"

namespace talvex {

// The controls of a result tab inside `page`: "To Excel..", 打印, the tool bar with Zoom and the
// grid DBGrid with its find bar (see AttachGridTools); the first two actions are the window's
// handlers, 打印 (and Ctrl+P) prints what `print_job` gives. Returns the grid, empty. Export and
// zoom start disabled: they have nothing to act on before a query (see EnableResultActions).
forms::Grid& BuildResultTab(forms::Form& form, forms::Frame& page, std::function<void()> on_excel,
                            std::function<void()> on_zoom,
                            std::function<std::optional<forms::PrintJob>()> print_job);
// Enables "To Excel.." and Zoom of the result tab of `form` while there is a result to act on.
void EnableResultActions(forms::Form& form, bool has_result);

}  // namespace talvex
