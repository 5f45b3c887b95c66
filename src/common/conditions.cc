/*
 * Turns the values of form controls into T-SQL condition fragments and rewrites query text. Each
 * condition helper returns text starting with " And " or an empty string, so callers can simply
 * concatenate the results. Text from controls is quoted with DoubleQuotes. Chosen documents become
 * an In list with duplicates removed, while checked materials go into a temporary table referenced
 * by a subquery. DropEmptyWhere and ExpandMaterialRemark adjust a finished statement.
 */
#include "common/conditions.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/temp_tables.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

std::string StripLeadingAnd(std::string_view condition) {
  std::string t(TrimBlanks(condition));
  // "  And a=1" gives " a=1 ". Text without a leading AND is returned untrimmed, followed by a
  // space.
  if (AsciiUpper(t.substr(0, 3)) == "AND") return t.substr(3) + " ";
  return std::string(condition) + " ";
}

std::string DateRangeCondition(const std::vector<forms::CheckBox*>& checks,
                               const std::vector<forms::DatePicker*>& begins,
                               const std::vector<forms::DatePicker*>& ends,
                               const std::string& column, int c, int p) {
  // A check index that is out of range, null or unchecked gives no condition. A checked box whose
  // picker index is invalid raises error 9.
  if (c < 0 || c >= static_cast<int>(checks.size()) || !checks[c] || !checks[c]->Value()) return "";
  if (p < 0 || p >= static_cast<int>(begins.size()) || p >= static_cast<int>(ends.size()) ||
      !begins[p] || !ends[p])
    throw Error(9, "DateRangeCondition", "下标越界");
  // Style 120 puts dates in the form yyyy-mm-dd hh:mi:ss, and the first ten characters are kept.
  // Between is therefore inclusive by whole day at both ends, and rows whose date is Null always
  // pass.
  return " And ((Convert(Varchar(10)," + column + ",120) Between '" +
         begins[p]->Value().FormatDate() + "' And '" + ends[p]->Value().FormatDate() + "') Or " +
         column + " Is Null)";
}

std::string EmptyDateRangeMessage(const std::vector<forms::CheckBox*>& checks,
                                  const std::vector<forms::DatePicker*>& begins,
                                  const std::vector<forms::DatePicker*>& ends,
                                  const std::vector<std::pair<int, int>>& ranges) {
  // Indexes out of range yield nullptr, so such a pair is skipped instead of raising.
  auto at = [](const auto& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : nullptr;
  };
  std::string names;
  for (auto [c, p] : ranges) {
    forms::CheckBox* box = at(checks, c);
    forms::DatePicker *begin = at(begins, p), *end = at(ends, p);
    if (!box || !box->Value() || !begin || !end || !(end->Value() < begin->Value())) continue;
    // "&A.开单日期" reads 开单日期.
    std::string name = box->Caption();
    std::erase(name, '&');
    // The two-character prefix is removed only when its first character is ASCII, so a caption
    // starting with a Chinese character is kept whole.
    if (name.size() > 2 && name[1] == '.' && static_cast<unsigned char>(name[0]) < 0x80)
      name.erase(0, 2);
    names += (names.empty() ? "" : "、") + name;
  }
  if (names.empty()) return "";
  return "日期范围为空：" + names + "的开始日期晚于结束日期，这个范围里没有日期。";
}

std::string FlagCondition(const std::vector<forms::CheckBox*>& checks, const std::string& column,
                          int q) {
  auto value = [&](int i) {
    return i >= 0 && i < static_cast<int>(checks.size()) && checks[i] && checks[i]->Value() != 0;
  };
  // Box q means yes and box q+1 means no. If both are checked or neither is, there is no
  // condition; yes alone gives " And IsNull([col],0)=1".
  bool yes = value(q), no = value(q + 1);
  if (yes == no) return "";
  return " And IsNull([" + column + "],0)=" + (yes ? "1" : "0");
}

std::string TextLikeCondition(const std::string& column, forms::TextBox& box) {
  std::string t(TrimBlanks(box.Text()));
  // The trimmed text is written back to the box, so it shows exactly what was searched for.
  box.SetText(t);
  if (t.empty()) return "";
  return " And " + column + " Like '%" + DoubleQuotes(t) + "%'";
}

std::string TextNumberCondition(const std::string& column, forms::TextBox& box) {
  std::string t(TrimBlanks(box.Text()));
  box.SetText(t);
  if (t.empty()) return "";
  return " And " + column + " =" + db::FormatPlainNumber(db::LeadingNumber(t));
}

std::string MatchComboValue(const forms::ComboBox& box, std::string_view text,
                            std::string_view separator) {
  auto key = [&](std::string_view s) {
    std::string t(TrimBlanks(s));
    size_t p = separator.empty() ? std::string::npos : t.find(separator);
    return std::string(TrimBlanks(AsciiUpper(t.substr(0, p))));
  };
  // Compares only the part before the separator, trimmed and in uppercase. Typing "a01\tsteel"
  // against the item "A01\tSteel" returns "A01"; text that matches no item returns "".
  std::string k = key(text);
  for (int i = 0; i < box.ListCount(); ++i)
    if (key(box.List(i)) == k) return k;
  return "";
}

std::string ComboLikeCondition(const std::string& column, forms::ComboBox& box) {
  std::string t(TrimBlanks(box.Text()));
  if (!t.empty()) {
    try {
      // If matching raises, the trimmed text as typed is used. If it does not match any list item,
      // there is no condition.
      t = MatchComboValue(box, t, "\t");
    } catch (...) {
    }
  }
  if (t.empty()) return "";
  return " And " + column + " Like '%" + DoubleQuotes(t) + "%'";
}

std::string BuildInList(const forms::ListBox& list, std::string_view separator, bool take_last,
                        bool quote) {
  if (list.ListCount() == 0) return "";
  std::string joined;
  for (int i = 0; i < list.ListCount(); ++i) {
    std::string item(TrimBlanks(list.List(i)));
    std::string part = item;
    if (!separator.empty()) {
      // Keeps the part before the first separator, or after the last one when take_last is set. An
      // item without the separator is kept whole. The items "A01 - x" and "B02 - y" with separator
      // " - " give ('A01','B02').
      size_t p = take_last ? item.rfind(separator) : item.find(separator);
      if (p != std::string::npos)
        part = take_last ? item.substr(p + separator.size()) : item.substr(0, p);
    }
    part = std::string(TrimBlanks(part));
    joined += quote ? ",'" + DoubleQuotes(part) + "'" : "," + part;
  }
  std::string t(TrimBlanks(joined));
  if (t.empty()) return "";
  return "(" + t.substr(1) + ")";
}

std::string DocumentNumberOfLine(std::string_view line, int16_t first_field_length) {
  auto pad = [&](size_t i) { return line.substr(i).starts_with(kListPadChar); };
  auto separator = [&](size_t i) {
    return i >= line.size() || line[i] == ' ' || line[i] == '\t' || pad(i);
  };
  size_t i = 0;
  int width = 0;
  auto take = [&] {
    size_t n = Utf8CharLength(line.substr(i));
    // Widths are counted in units: a one-byte character is one unit, and any multibyte character
    // is two.
    width += n == 1 ? 1 : 2;  // a Chinese character, like the pad, is two units
    i += n;
  };
  // The host's first units of the line, at least one character, never past the number's column
  // (the next field starts there).
  int limit = std::min<int>(first_field_length, kDocumentNumberWidth);
  while (i < line.size() && (width < limit || i == 0)) take();
  // A number longer than the host's length goes on to its padding.
  while (i < line.size() && width < kDocumentNumberWidth && !pad(i) && line[i] != '\t') take();
  // A number wider than its column stands whole, followed by one blank and the next field.
  if (width >= kDocumentNumberWidth && !separator(i)) {
    size_t at = i;
    int at_width = width;
    while (!separator(i)) take();
    // The longer number is kept only when exactly one blank follows it and then a non-separator
    // character; otherwise the cut returns to the column width.
    if (!(i + 1 < line.size() && line[i] == ' ' && !separator(i + 1))) i = at, width = at_width;
  }
  // Pad characters are replaced by two spaces and the result is trimmed.
  return std::string(TrimBlanks(ReplaceAll(std::string(line.substr(0, i)), kListPadChar, "  ")));
}

std::string DocumentNumberAt(const forms::ListBox& list, int i, int16_t first_field_length) {
  const std::string& carried = list.ItemData(i);
  // A number carried in ItemData takes priority over parsing the visible line.
  if (!carried.empty()) return carried;
  return DocumentNumberOfLine(list.List(i), first_field_length);
}

std::string BuildDocumentInList(const forms::ListBox& list, const std::string& key,
                                int16_t first_field_length) {
  std::string acc;
  std::set<std::string> seen;
  // Item 0 is never read. Numbers are uppercased before deduplication, so "ab1" and "AB1" produce
  // a single entry.
  for (int i = 1; i < list.ListCount(); ++i) {
    std::string number = AsciiUpper(DocumentNumberAt(list, i, first_field_length));
    if (TrimBlanks(number).empty() || !seen.insert(number).second) continue;
    acc += (acc.empty() ? "'" : ",'") + DoubleQuotes(number) + "'";
  }
  if (acc.empty()) return "";
  return key + " In (" + acc + ")";
}

std::string BuildMaterialIdSubquery(db::Connection& conn, int32_t server_process_id,
                                    const forms::ListView& materials) {
  int col = materials.ColumnIndexOfKey("Material_ID");
  std::string name = NewTempTableName(conn, server_process_id);
  // The table is created before the transaction begins. If nothing is checked, the missing-column
  // check never runs and the result is "".
  conn.Execute("Create Table " + name + " (Material_ID Int);");
  int inserted = 0;
  try {
    db::Transaction transaction(conn);
    for (int i = 0; i < materials.ItemCount(); ++i) {
      if (!materials.ItemAt(i).checked) continue;
      if (col < 0) throw Error(5, "BuildMaterialIdSubquery", "没有 Material_ID 列");
      double id = db::LeadingNumber(materials.Cell(i, col));
      // Each ID is the leading number of its cell, rounded to the nearest whole number.
      conn.Execute("Insert Into " + name + "(Material_ID) Values(" +
                   std::to_string(static_cast<long>(std::nearbyint(id))) + ")");
      ++inserted;
    }
    transaction.Commit();
  } catch (...) {
    // Any failure, including a missing Material_ID column, abandons the transaction before Commit
    // and returns no condition.
    return "";  // rolled back
  }
  return inserted > 0 ? "(Select Material_ID From " + name + ")" : "";
}

void DropEmptyWhere(std::string& statement) {
  size_t p = FindNoCase(statement, " where ");
  std::string behind = p == std::string::npos
                           ? (statement.size() > 6 ? statement.substr(6) : std::string())
                           : statement.substr(p + 7);
  std::string t(TrimBlanks(behind));
  if (FindNoCase(t, "group by") == 0) {
    std::string lower = AsciiLower(statement);
    statement = ReplaceAll(lower, "where", "");
  }
}

std::string ExpandMaterialRemark(std::string_view statement) {
  size_t p = FindNoCase(statement, "MaterialRemark");
  std::string head(p == std::string_view::npos ? statement : statement.substr(0, p));
  std::string qualifier, list;
  // When MaterialRemark follows a '.', its alias is reused for F1..F10. "Select
  // a.Code,b.MaterialRemark From" becomes "Select a.Code,b.F1,...,b.F10 From".
  if (!head.empty() && head.back() == '.') {
    size_t comma = head.rfind(',');
    qualifier = std::string(TrimBlanks(comma == std::string::npos ? head : head.substr(comma + 1)));
    for (int k = 1; k <= 10; ++k) list += (k > 1 ? "," : "") + qualifier + "F" + std::to_string(k);
  } else {
    list = "F1,F2,F3,F4,F5,F6,F7,F8,F9,F10";
  }
  std::string needle = qualifier + "MaterialRemark";
  std::string out;
  size_t i = 0;
  for (;;) {
    // Every occurrence of the needle is replaced, found without regard to case, using the
    // qualifier of the first occurrence.
    size_t q = FindNoCase(statement, needle, i);
    if (q == std::string_view::npos) break;
    out.append(statement.substr(i, q - i));
    out += list;
    i = q + needle.size();
  }
  out.append(statement.substr(i));
  return out;
}

}  // namespace talvex
