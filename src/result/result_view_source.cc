// What the result view tells the grid's views beyond the cells (forms::GridViewSource).
#include "result/result_view.h"

namespace talvex {

bool ResultView::IsSubtotalRow(int row) const { return IsSubtotal(row); }

forms::GridColumnKind ResultView::KindOf(int col) const {
  using K = CellFormat::Kind;
  switch (Format(col).kind) {
    case K::Number:
      return forms::GridColumnKind::Number;
    case K::Date:
    case K::DateMinutes:
    case K::DateSeconds:
      return forms::GridColumnKind::Date;
    default:
      return forms::GridColumnKind::Text;
  }
}

}  // namespace talvex
