/*
 * Maps each result field to a grid column, a hidden column or nothing. A field with a rule takes
 * the rule's caption and visibility, an F-number field within the remark count becomes a remark
 * column, and grid columns are numbered in field order.
 */
#include "result/column_plan.h"

#include "common/temp_tables.h"
#include "rules/rule_set.h"
#include "util/text.h"

namespace talvex {

int RemarkFieldNumber(const std::string& name) {
  // At most five digits follow the F, so stoi cannot overflow. For example, "F12" gives 12, while
  // "F" and "Fx" give 0.
  if (name.size() < 2 || name.size() > 6 || (name[0] != 'F' && name[0] != 'f')) return 0;
  if (name.find_first_not_of("0123456789", 1) != std::string::npos) return 0;
  return std::stoi(name.substr(1));
}

ColumnPlan PlanColumns(const std::vector<db::FieldDef>& fields, const db::Recordset& rules,
                       int16_t remark_field_count, bool material_no_added) {
  ColumnPlan plan;
  plan.fields.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const db::FieldDef& f = fields[i];
    PlannedField& p = plan.fields[i];
    bool is_mno = EqualsNoCase(f.name, "Material_No");
    if (is_mno) plan.material_no_field = static_cast<int>(i);
    int k = RemarkFieldNumber(f.name);
    // A rule wins over the remark pattern, so an F3 that has a rule keeps the rule's caption.
    if (auto rule = FindRule(rules, f.name)) {
      p.kind = rule->visible ? ColumnKind::VisibleRule : ColumnKind::InvisibleRule;
      p.caption = rule->caption;
      p.definition = TempColumnDefinition(f, f.type, rule->caption);
      // A class number added only to title the remark columns stays hidden even when its rule is
      // visible.
      if (is_mno && material_no_added) p.kind = ColumnKind::InvisibleRule;
    } else if (k >= 1 && k <= remark_field_count) {
      p.kind = ColumnKind::Remark;
      p.caption = f.name;
      p.definition = f.name + " varchar(100)";
    } else {
      continue;
    }
    plan.shown.push_back(static_cast<int>(i));
    // Columns are 1-based: the first shown field is column 1.
    p.grid_column = static_cast<int>(plan.shown.size());
    if (p.kind == ColumnKind::Remark && plan.first_remark_column == -1)
      plan.first_remark_column = static_cast<int16_t>(p.grid_column);
    if (is_mno) plan.material_no_column = p.grid_column;
  }
  // The class number is hidden only when the statement added it and it is actually shown.
  plan.hide_material_no = material_no_added && plan.material_no_column > 0;
  return plan;
}

}  // namespace talvex
