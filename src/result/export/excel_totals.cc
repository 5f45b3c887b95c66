/*
 * Adds a check box to a result tab whose tick is restored from, and saved on each click to, the
 * user's stored choice for this form, and lets other code ask whether a form's box is ticked.
 */
#include "result/export/excel_totals.h"

#include "common/user_choices.h"

namespace talvex {

namespace {
constexpr const char* kBox = "chkExcelTotals";
constexpr const char* kKey = "ExcelTotals";
}  // namespace

forms::CheckBox& AddExcelTotalsBox(forms::Form& form, forms::Frame& page,
                                   const WindowContext& context) {
  // Right of 打印, level with the buttons' captions.
  auto& box = form.Place<forms::CheckBox>(&page, "FIX", 2520, 300, 1095, 255, kBox);
  box.SetCaption("含合计");
  box.SetValue(ReadUserTick(context, form.name(), kKey, false) ? 1 : 0);
  // Captures by reference, so the form, box and context must outlive the box.
  box.on_click = [&form, &box, &context] {
    WriteUserTick(context, form.name(), kKey, box.Value() != 0);
  };
  return box;
}

bool ExcelTotalsTicked(forms::Form& form) {
  // False when the form has no control named kBox or it is not a check box.
  auto* box = dynamic_cast<forms::CheckBox*>(form.Find(kBox));
  return box && box->Value() != 0;
}

}  // namespace talvex
