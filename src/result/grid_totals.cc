/*
 * Decides which result columns get a sum and writes the totals row of a grid. ShowTotals takes the
 * rows the recordset's view holds now and puts TotalsLabel under column 0. For each field that
 * IsTotalledField accepts, it puts SumText under that field's grid column; other columns get an
 * empty footer. SumText adds every value as a whole number of millionths and rounds only once, at
 * the end, to the column's decimals.
 */
#include "result/grid_totals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "result/cell_format.h"
#include "util/text.h"

namespace talvex {

namespace {

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && EqualsNoCase(s.substr(s.size() - tail.size()), tail);
}

bool IsDecimalType(int type) {
  switch (type) {
    case db::adSingle:
    case db::adDouble:
    case db::adCurrency:
    case db::adDecimal:
    case db::adNumeric:
    case db::adVarNumeric:
      return true;
    default:
      return false;
  }
}

constexpr int64_t kScale = 1000000;  // the most decimals a cell shows
// Ties kScale to cell_format's kMaxDecimals: if that limit changes, this stops compiling rather
// than summing in the wrong unit.
static_assert(kMaxDecimals == 6);

}  // namespace

bool IsTotalledField(const db::FieldDef& field, std::string_view caption) {
  std::string_view name = TrimBlanks(field.name);
  // Name suffixes are compared without regard to case after trimming; the caption words are plain
  // substring matches, so a field named UnitPrice or captioned 折扣率 shows no sum.
  if (IsDecimalType(field.type))
    return !EndsWithNoCase(name, "Price") && caption.find("单价") == std::string_view::npos &&
           caption.find("价格") == std::string_view::npos &&
           caption.find("率") == std::string_view::npos &&
           caption.find("比例") == std::string_view::npos;
  if (db::IsIntegerType(field.type))
    return !EndsWithNoCase(name, "ID") && !EndsWithNoCase(name, "No") &&
           !EndsWithNoCase(name, "Index");
  return false;
}

std::string SumText(const db::Recordset& rs, const std::vector<uint32_t>& rows, int field) {
  // Counted in millionths (the most decimals a cell shows), wide enough for any column's sum.
  __int128 units = 0;
  int decimals = 0;  // the column's, as its cells show them: the most any value needs
  for (uint32_t row : rows) {
    db::Value v = rs.CellAt(row, field);
    if (v.IsNull()) continue;
    if (v.kind() == db::Value::Kind::Integer) {
      units += static_cast<__int128>(v.AsInt()) * kScale;
    } else {
      double d = v.AsDouble();
      units += std::llround(d * static_cast<double>(kScale));
      // Only floating values can widen the decimals; integers and other kinds add their units but
      // leave the column's decimals as they are.
      if (decimals < kMaxDecimals && v.kind() == db::Value::Kind::Floating)
        decimals = std::max(decimals, DecimalsOf(d));
    }
  }
  unsigned __int128 magnitude = units < 0 ? -static_cast<unsigned __int128>(units) : units;
  unsigned __int128 step = 1;
  // step is 10^(6 - decimals). For 0.25 + 0.75 the units are 1000000, decimals is 2 (when
  // DecimalsOf gives 2), step is 10000, and (1000000 + 5000) / 10000 = 100.
  for (int i = decimals; i < kMaxDecimals; ++i) step *= 10;
  magnitude = (magnitude + step / 2) / step;  // to the column's decimals
  std::string digits;
  // Keeps at least decimals + 1 digits so that a zero stands before the point: magnitude 5 with 2
  // decimals becomes "005", then "0.05".
  for (unsigned __int128 m = magnitude; m > 0 || digits.size() <= static_cast<size_t>(decimals);
       m /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  // A negative sum that rounds to zero shows no minus sign.
  return (units < 0 && magnitude > 0 ? "-" : "") + digits;
}

std::string TotalsLabel(long rows) { return "合计 " + std::to_string(rows) + " 行"; }

void ShowTotals(forms::Grid& grid, const db::Recordset& rs, const std::vector<int>& fields,
                const std::vector<std::string>& captions) {
  std::vector<uint32_t> rows = rs.ViewRows();
  grid.SetFooterText(0, TotalsLabel(static_cast<long>(rows.size())));
  for (size_t c = 0; c < fields.size() && static_cast<int>(c) + 1 < grid.Cols(); ++c) {
    const db::FieldDef& f = rs.Field(fields[c]);
    bool sums = IsTotalledField(f, c < captions.size() ? captions[c] : std::string_view());
    grid.SetFooterText(static_cast<int>(c) + 1, sums ? SumText(rs, rows, fields[c]) : "");
  }
}

}  // namespace talvex
