#pragma once
// The column plan of a query result: which result fields become grid and export columns, with
// which captions and table definitions. Pure: it reads the result's fields and the rules, and
// touches no database and no rule (the rules are left exactly as they were).
#include <cstdint>
#include <string>
#include <vector>

#include "db/recordset.h"

namespace talvex {

enum class ColumnKind {
  VisibleRule,    // a field with a visible rule: caption from the rule, value exported
  InvisibleRule,  // a field with a hidden rule: shown with width 0, exported empty (class number)
  Remark,         // F1..Fn of the material classes: titled per class
  Skip,           // not shown, not exported
};

struct PlannedField {
  ColumnKind kind = ColumnKind::Skip;
  std::string caption;     // grid header; the rule's caption, or the field name of a remark
  std::string definition;  // the export table's column definition
  int grid_column = -1;    // 1-based grid column, -1 when not shown
};

struct ColumnPlan {
  std::vector<PlannedField> fields;  // one per result field
  std::vector<int> shown;            // the result field of grid columns 1, 2, ...
  int16_t first_remark_column = -1;  // grid column of the first remark field
  int material_no_field = -1;        // result field Material_No, -1 when none
  int material_no_column = -1;       // its grid column, -1 when not shown
  // The statement added the class number only to title the remark columns: the grid shows it
  // with width 0 and the export leaves it empty. Only this result is affected, never the rules.
  bool hide_material_no = false;
  bool Empty() const { return shown.empty(); }
};

// "F" followed by a number: that number; 0 otherwise.
int RemarkFieldNumber(const std::string& field_name);

ColumnPlan PlanColumns(const std::vector<db::FieldDef>& fields, const db::Recordset& rules,
                       int16_t remark_field_count, bool material_no_added);

}  // namespace talvex
