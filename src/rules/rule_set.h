#pragma once
// Rule sets: the output-field rules of one query (ColumnRules rows, or a rule file), as a
// recordset with the eleven rule fields; and the lookups on them.
#include <optional>
#include <string>
#include <string_view>

#include "db/recordset.h"

namespace talvex {

// An empty rule set with the eleven fields; `table_name_size` is the size of TableName.
db::Recordset NewRuleSet(int table_name_size = 30);

// The fields of one rule that queries read.
struct Rule {
  std::string column_name;
  std::string caption;
  long width = 0;
  bool visible = false;
};

// The rule of a column (ColumnName compared as a criteria text: letter case ignored), or nullopt.
// Leaves `rules` as it was (the lookup works on a clone).
std::optional<Rule> FindRule(const db::Recordset& rules, std::string_view column);

// A copy of the rules that shares no rows with them: a change to the copy never reaches the
// chooser or its rule file.
db::Recordset CopyRules(const db::Recordset& rules);
// The rules with one column's rule hidden (Visible false, Width 0), in a copy.
db::Recordset RulesHiding(const db::Recordset& rules, std::string_view column);

std::string RuleCaptionOf(const db::Recordset& rules, const std::string& column);
// One row of captions (50-character text fields named as the result's fields); nullopt on error.
std::optional<db::Recordset> BuildCaptionRows(const db::Recordset& result, db::Recordset* rules);

}  // namespace talvex
