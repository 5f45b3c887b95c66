#pragma once
// The totals row of a result grid: under every column whose field is a quantity or an amount,
// the sum over the rows the grid shows; under the row numbers "合计 N 行".
//
// Which columns sum is decided by the field's type in the result, with its name (or caption)
// telling keys and unit prices apart, since both come as numbers:
//  * decimal, currency and floating fields sum (quantities, amounts), except unit prices and
//    rates: a name ending in "Price" or a caption holding 单价, 价格, 率 or 比例 shows nothing;
//  * integer fields sum (size quantities S1..S10), except keys and codes: a name ending in "ID",
//    "No", "_No" or "Index" (letter case ignored) shows nothing;
//  * text, date and yes/no fields never sum.
// A sum shows with its column's decimals, as the column's cells show its values (the most
// decimals any value needs, at most six: cell_format.h): 0.25 and 0.75 sum to 1.00, not 1. Each
// value is counted in millionths, so the text is exact and the same whatever order the rows come
// in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/recordset.h"
#include "forms/controls.h"

namespace talvex {

// Whether a result field sums in the totals row (see above). `caption`: its grid caption.
bool IsTotalledField(const db::FieldDef& field, std::string_view caption);

// The sum of field `field` over `rows` of `rs` (row numbers as Recordset::ViewRows gives them),
// as the totals row shows it: a plain decimal with the column's decimals; null cells count
// nothing.
std::string SumText(const db::Recordset& rs, const std::vector<uint32_t>& rows, int field);

// The text under the row numbers: "合计 N 行".
std::string TotalsLabel(long rows);

// Gives `grid` its totals row over the rows of `rs` as its view holds them now (its filter and
// sort): grid column c (from 1) shows field fields[c - 1], captioned captions[c - 1].
void ShowTotals(forms::Grid& grid, const db::Recordset& rs, const std::vector<int>& fields,
                const std::vector<std::string>& captions);

}  // namespace talvex
