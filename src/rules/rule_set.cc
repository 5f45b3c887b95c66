/*
 * Builds empty rule sets and answers lookups on them. Every lookup works on a clone, so the
 * caller's recordset keeps its place. CopyRules and RulesHiding return copies detached from the
 * source, and BuildCaptionRows turns a result's field list into one row of captions.
 */
#include "rules/rule_set.h"

#include "util/text.h"

namespace talvex {

db::Recordset NewRuleSet(int table_name_size) {
  using namespace db;
  return Recordset({{"ColumnName", adVarChar, 20},
                    {"Caption", adVarChar, 20},
                    {"Width", adInteger, 4},
                    {"Visible", adBoolean, 2},
                    {"TableName", adVarChar, table_name_size},
                    {"Locked", adBoolean, 2},
                    {"DataType", adVarChar, 20},
                    {"Length", adInteger, 4},
                    {"Findlist", adBoolean, 2},
                    {"ShowIndex", adInteger, 4},
                    {"isSelected", adBoolean, 2}});
}

std::optional<Rule> FindRule(const db::Recordset& rules, std::string_view column) {
  db::Recordset r = rules.Clone();
  r.SetFilter("ColumnName='" + DoubleQuotes(column) + "'");
  if (r.Eof()) return std::nullopt;
  Rule rule;
  rule.column_name = r["ColumnName"].AsText();
  rule.caption = r["Caption"].AsText();
  // Caption lists made from a query may hold only ColumnName and Caption.
  if (r.HasField("Width")) rule.width = static_cast<long>(r["Width"].AsInt());
  if (r.HasField("Visible")) rule.visible = r["Visible"].AsBool();
  return rule;
}

db::Recordset CopyRules(const db::Recordset& rules) {
  db::Recordset out(rules.Fields());
  db::Recordset walk = rules.Clone();
  // Filter and sort are cleared on the walk so that every row is copied, not only those the
  // caller's view shows; the copy keeps the field definitions of `rules`.
  walk.SetFilter("");
  walk.SetSort("");
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    std::vector<db::Value> row;
    for (int i = 0; i < walk.FieldCount(); ++i) row.push_back(walk.Get(i));
    out.AppendRow(std::move(row));
  }
  return out;
}

db::Recordset RulesHiding(const db::Recordset& rules, std::string_view column) {
  db::Recordset copy = CopyRules(rules);
  db::Recordset hide = copy.Clone();
  hide.SetFilter("ColumnName='" + DoubleQuotes(column) + "'");
  if (!hide.Eof()) {
    // Only the first matching row is changed; a column with no rule leaves the copy equal to the
    // source.
    hide.Set("Visible", false);
    hide.Set("Width", 0);
    hide.Update();
  }
  return copy;
}

std::string RuleCaptionOf(const db::Recordset& rules, const std::string& column) {
  db::Recordset r = rules.Clone();
  // The name is trimmed for the search, but the cases that find nothing return it as given: with
  // no rows or no match, " Qty " comes back with its blanks.
  std::string c(TrimBlanks(column));
  r.SetFilter("");
  if (r.RecordCount() == 0) return column;
  r.MoveFirst();
  bool found = r.Find("ColumnName = '" + DoubleQuotes(c) + "'");
  if (!found) {
    r.MoveFirst();
    // A second search from the first row tries the bracketed form, so Qty also matches a rule
    // stored as [Qty].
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
      if (rules)
        if (auto rule = FindRule(*rules, f.name)) caption = rule->caption;
      rows.Set(f.name, caption);
    }
    rows.Update();
    // This clears any filter the caller had set on `rules`, but only when no exception came first;
    // any failure gives nullopt.
    if (rules) rules->SetFilter("");
    return rows;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace talvex
