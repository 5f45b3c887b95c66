/*
 * Fills list and combo boxes from query results and moves lines between paired list boxes. Each
 * fill reads rows through a recordset, trims field text and joins two-field rows with
 * TwoColumnLine. The fills differ in whether they clear the box before or after the query runs,
 * which decides what a failing query leaves behind. TextPixelWidth sizes the drop-down of
 * FillComboAutoWidth. The move routines carry each line's item data along, so values kept there
 * survive a move.
 */
#include "common/lists.h"

#include <algorithm>
#include <cmath>

#include "common/conditions.h"
#include "forms/form.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

std::string TwoColumnLine(const db::Recordset& rs) {
  std::string a(TrimBlanks(rs.Get(0).AsText()));
  // A row with a single field gives "code<TAB>" with an empty name, so the tab is still there.
  std::string b = rs.FieldCount() > 1 ? std::string(TrimBlanks(rs.Get(1).AsText())) : "";
  return a + "\t" + b;
}

void FillListFromStatement(db::Connection& conn, const std::string& statement,
                           forms::ListBox& list) {
  // Cleared before the query runs, so a failing statement leaves the list empty.
  list.Clear();
  db::Recordset rs = conn.Open(statement);
  if (rs.RecordCount() == 0) return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    list.AddItem(rs.FieldCount() == 1 ? std::string(TrimBlanks(rs.Get(0).AsText()))
                                      : TwoColumnLine(rs));
}

void FillComboFromStatement(db::Connection& conn, const std::string& statement,
                            forms::ComboBox& box) {
  box.Clear();
  db::Recordset rs = conn.Open(statement);
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      box.AddItem(rs.FieldCount() == 1 ? std::string(TrimBlanks(rs.Get(0).AsText()))
                                       : TwoColumnLine(rs));
  // Set only after the fill, so it is skipped when the query raises.
  box.SetDropDownWidth(300);
}

void FillComboFromTable(db::Connection& conn, forms::ComboBox& box, const std::string& table,
                        const std::string& column) {
  // The query runs before Clear, so a failing one leaves the old entries in place.
  db::Recordset rs =
      conn.Open("Select Distinct " + column + " From " + table + " Order By " + column);
  box.Clear();
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) box.AddItem(rs.Get(0).AsText());
  box.SetListIndex(-1);
}

void FillComboNoAndName(db::Connection& conn, forms::ComboBox& box, const std::string& table,
                        const std::string& columns) {
  db::Recordset rs =
      conn.Open("Select Distinct " + columns + " From " + table + " Order By " + columns);
  box.Clear();
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) box.AddItem(TwoColumnLine(rs));
  box.SetListIndex(-1);
}

int TextPixelWidth(std::string_view text, const forms::Font& font) {
  // A character square is the point size at 96 pixels an inch.
  double em = font.size * 96.0 / 72.0;
  // Units come from GbkByteWidth, two per character square. At size 9 the square is 12 pixels, so
  // two ASCII letters and one other character (4 units) give ceil(4*12/2) = 24.
  return static_cast<int>(std::ceil(static_cast<double>(GbkByteWidth(text)) * em / 2.0));
}

void FillComboAutoWidth(db::Connection& conn, forms::ComboBox& box, const std::string& table,
                        const std::string& column) {
  try {
    db::Recordset rs = conn.Open("Select * From " + table + " Order By " + column);
    // On a failure after this point, the entries already added stay and the drop-down width is
    // left unchanged.
    box.Clear();
    int widest = 0;
    if (rs.RecordCount() > 0)
      for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        std::string entry(TrimBlanks(rs.Get(std::string_view(column)).AsText()));
        box.AddItem(entry);
        widest = std::max(widest, TextPixelWidth(entry, box.font()));
      }
    box.SetDropDownWidth(widest);
  } catch (const std::exception& e) {
    // The library's own errors show their description, and any other exception shows its what()
    // text.
    const auto* own = dynamic_cast<const Error*>(&e);
    box.form().ui().MsgBox(own ? own->Description() : std::string(e.what()), forms::MsgButtons::Ok,
                           forms::MsgIcon::Information, "提示");
  }
}

void MoveListItems(forms::ListBox& from, forms::ListBox& to, bool all) {
  if (all) {
    for (int i = 0; i < from.ListCount(); ++i) to.AddItem(from.List(i), from.ItemData(i));
    from.Clear();
    if (to.ListCount() > 0) to.SetListIndex(0);
    return;
  }
  std::vector<int> sel = from.SelectedIndexes();
  for (int i : sel) to.AddItem(from.List(i), from.ItemData(i));
  // Removed from the highest index down so that the indexes still to be removed stay valid.
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) from.RemoveItem(*it);
  if (to.ListCount() > 0) to.SetListIndex(0);
  if (from.ListCount() > 0) from.SetListIndex(0);
}

void MoveListLines(forms::ListBox& from, forms::ListBox& to, bool all) {
  if (all) {
    for (int i = 1; i < from.ListCount(); ++i) to.AddItem(from.List(i), from.ItemData(i));
    for (int i = from.ListCount() - 1; i >= 1; --i) from.RemoveItem(i);
    if (to.ListCount() > 0) to.SetListIndex(0);
    return;
  }
  int last = -1;
  std::vector<int> sel;
  for (int i : from.SelectedIndexes())
    if (i >= 1) sel.push_back(i);
  for (int i : sel) to.AddItem(from.List(i), from.ItemData(i)), last = i;
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) from.RemoveItem(*it);
  if (to.ListCount() > 0) to.SetListIndex(0);
  if (from.ListCount() > 0 && last >= 0)
    from.SetListIndex(last < from.ListCount() ? last : from.ListCount() - 1);
}

}  // namespace talvex
