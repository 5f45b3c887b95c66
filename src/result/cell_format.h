#pragma once
// How a result column reads in the grids: one look per column, chosen from the field's type and
// the values it holds. Dates show the date alone when no value has a time, else the time to the
// minute (to the second when a value has seconds); numbers show as many decimals as the value
// that needs most (at most kMaxDecimals), the same for every row; bit fields read 是/否; texts
// are trimmed. Null is empty text in every column.
#include <cstdint>
#include <string>
#include <vector>

#include "db/recordset.h"
#include "db/value.h"

namespace talvex {

struct CellFormat {
  enum class Kind { Text, Number, Date, DateMinutes, DateSeconds, Flag };
  Kind kind = Kind::Text;
  int decimals = 0;  // Number only
  bool operator==(const CellFormat&) const = default;
};

inline constexpr int kMaxDecimals = 6;

// The decimals a number needs to read as it was meant (a double's binary noise ignored), at
// most kMaxDecimals.
int DecimalsOf(double value);
// The format of field `field` of the recordset, from its type and the values of the rows of the
// recordset's view (its filter and sort). Reads every row of a numeric or date field until the
// widest look is found; never moves the recordset.
CellFormat ColumnFormatOf(const db::Recordset& rs, int field);
// The same over the given rows of the recordset (as its ViewRows gives them).
CellFormat ColumnFormatOf(const db::Recordset& rs, const std::vector<uint32_t>& rows, int field);
// A value as a cell of that format shows it.
std::string FormatCell(const db::Value& value, const CellFormat& format);
// The width (twips) a column of that format needs to show its values whole in the windows' font,
// for formats whose texts all have one length (dates); 0 for the others.
long FixedTextWidth(const CellFormat& format);

}  // namespace talvex
