#include "result/grid_totals.h"

#include <cmath>
#include <cstdlib>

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

constexpr int64_t kScale = 10000;  // four decimals

}  // namespace

bool IsTotalledField(const db::FieldDef& field, std::string_view caption) {
  std::string_view name = TrimBlanks(field.name);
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
  int64_t units = 0;  // ten-thousandths
  for (uint32_t row : rows) {
    db::Value v = rs.CellAt(row, field);
    if (v.IsNull()) continue;
    if (v.kind() == db::Value::Kind::Integer)
      units += v.AsInt() * kScale;
    else
      units += std::llround(v.AsDouble() * static_cast<double>(kScale));
  }
  std::string text = units < 0 ? "-" : "";
  uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  text += std::to_string(magnitude / kScale);
  if (uint64_t fraction = magnitude % kScale) {
    std::string digits = std::to_string(fraction + kScale).substr(1);  // four digits
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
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
