#include "common/lists.h"

#include <algorithm>

#include "common/conditions.h"
#include "common/text.h"
#include "entry/host_context.h"

namespace talvex {

std::string TwoColumnLine(const db::Recordset& rs) {
  std::string a(TrimBlanks(rs.Get(0).AsText()));
  std::string b = rs.FieldCount() > 1 ? std::string(TrimBlanks(rs.Get(1).AsText())) : "";
  return a + "\t" + b;
}

void FillListFromStatement(const std::string& statement, forms::ListBox& list) {
  list.Clear();
  db::Recordset rs = HostConnection().Open(statement);
  if (rs.RecordCount() == 0) return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    list.AddItem(rs.FieldCount() == 1 ? std::string(TrimBlanks(rs.Get(0).AsText()))
                                      : TwoColumnLine(rs));
}

void FillComboFromStatement(const std::string& statement, forms::ComboBox& box) {
  box.Clear();
  db::Recordset rs = HostConnection().Open(statement);
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      box.AddItem(rs.FieldCount() == 1 ? std::string(TrimBlanks(rs.Get(0).AsText()))
                                       : TwoColumnLine(rs));
  box.SetDropDownWidth(300);
}

void FillComboFromTable(forms::ComboBox& box, const std::string& table, const std::string& column) {
  db::Recordset rs = HostConnection().Open("Select Distinct " + column + " From " + table +
                                           " Order By " + column);
  box.Clear();
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) box.AddItem(rs.Get(0).AsText());
  box.SetListIndex(-1);
}

void FillComboNoAndName(forms::ComboBox& box, const std::string& table, const std::string& columns) {
  db::Recordset rs = HostConnection().Open("Select Distinct " + columns + " From " + table +
                                           " Order By " + columns);
  box.Clear();
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) box.AddItem(TwoColumnLine(rs));
  box.SetListIndex(-1);
}

void MoveListItems(forms::ListBox& from, forms::ListBox& to, bool all) {
  if (all) {
    for (int i = 0; i < from.ListCount(); ++i) to.AddItem(from.List(i));
    from.Clear();
    if (to.ListCount() > 0) to.SetListIndex(0);
    return;
  }
  std::vector<int> sel = from.SelectedIndexes();
  for (int i : sel) to.AddItem(from.List(i));
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) from.RemoveItem(*it);
  if (to.ListCount() > 0) to.SetListIndex(0);
  if (from.ListCount() > 0) from.SetListIndex(0);
}

void MoveListLines(forms::ListBox& from, forms::ListBox& to, bool all) {
  if (all) {
    for (int i = 1; i < from.ListCount(); ++i) to.AddItem(from.List(i));
    for (int i = from.ListCount() - 1; i >= 1; --i) from.RemoveItem(i);
    if (to.ListCount() > 0) to.SetListIndex(0);
    return;
  }
  int last = -1;
  std::vector<int> sel;
  for (int i : from.SelectedIndexes())
    if (i >= 1) sel.push_back(i);
  for (int i : sel) to.AddItem(from.List(i)), last = i;
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) from.RemoveItem(*it);
  if (to.ListCount() > 0) to.SetListIndex(0);
  if (from.ListCount() > 0 && last >= 0)
    from.SetListIndex(last < from.ListCount() ? last : from.ListCount() - 1);
}

std::string RuleCaptionOf(const db::Recordset& rules, const std::string& column) {
  db::Recordset r = rules.Clone();
  std::string c(TrimBlanks(column));
  r.SetFilter("");
  if (r.RecordCount() == 0) return column;
  r.MoveFirst();
  bool found = r.Find("ColumnName = '" + DoubleQuotes(c) + "'");
  if (!found) {
    r.MoveFirst();
    found = r.Find("ColumnName = '[" + DoubleQuotes(c) + "]'");
  }
  if (!found) return column;
  return std::string(TrimBlanks(r["Caption"].AsText()));
}

std::optional<db::Recordset> BuildCaptionRows(const db::Recordset& result, db::Recordset* rules) {
  try {
    std::vector<db::FieldDef> fields;
    for (const auto& f : result.Fields()) fields.push_back({f.name, db::adVarChar, 50});
    db::Recordset rows(fields);
    rows.AddNew();
    for (const auto& f : result.Fields()) {
      std::string caption = f.name;
      if (rules) {
        db::Recordset r = rules->Clone();
        r.SetFilter("ColumnName = '" + DoubleQuotes(f.name) + "'");
        if (!r.Eof()) caption = r["Caption"].AsText();
      }
      rows.Set(f.name, caption);
    }
    rows.Update();
    if (rules) rules->SetFilter("");
    return rows;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace talvex
