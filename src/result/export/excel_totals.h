#pragma once
// The 含合计 tick of a result tab (chkExcelTotals, beside To Excel..): whether the workbook gets
// the totals row under its data (ExcelSheet::WriteTotalsRow). Each user's choice is kept per
// window (common/user_choices.h) and is there again the next time she opens the window.
#include "forms/controls.h"
#include "forms/form.h"
#include "host/window_context.h"

namespace talvex {

// Adds the tick to the result tab `page` of `form`, beside To Excel.., ticked as the context's
// user left it in this window. The context is kept by reference: it lives as long as the window.
forms::CheckBox& AddExcelTotalsBox(forms::Form& form, forms::Frame& page,
                                   const WindowContext& context);
// Whether `form` has the tick and it is ticked.
bool ExcelTotalsTicked(forms::Form& form);

}  // namespace talvex
