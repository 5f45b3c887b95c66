#pragma once
// Statement assembly of the document windows: the select list from the chosen output fields,
// sums of quantity and amount columns with their grouping, the posted rewrite, and the finishing
// steps the OK handler applies.
#include <string>

#include "db/recordset.h"
#include "forms/ui.h"

namespace talvex {

// Sums the quantity ("数量" in the caption) and amount ("金额") columns, prefixes the others with
// "X." and sets `group_by` when something is summed. Clears the rules' filter.
void ApplySumAndGroup(std::string& select_list, std::string& group_by, db::Recordset& rules);

// Steps 4 to 15 of GetSQL over `view`, given the condition text (leading "And" already stripped).
// `snapshot` receives a fresh clone of `chooser_rules`; `material_no_added` is set unless no
// output field is chosen (then the result is empty text and the flag keeps its value).
// A chosen column name that is not a plain or bracketed identifier raises talvex::Error naming
// `rule_file` (the chooser's rule file, empty when the rules came from the database).
std::string AssembleDocumentStatement(const std::string& conditions, const std::string& view,
                                      db::Recordset& chooser_rules, db::Recordset& snapshot,
                                      bool& material_no_added, const std::string& rule_file = "");

// The fixed join of the document statements.
inline constexpr const char* kRemarkJoin =
    " And X.Material_ID=Y.Material_ID And Y.RemarkCode=Z.DescField ";

// The output columns of a select list as an Order By list: the alias of "expr As NAME" and of
// "NAME = expr", every other item as written.
std::string OutputColumnsForOrder(const std::string& select_list);

// The checks of an OK before its statement runs: no output field chosen (an empty statement)
// gives "没有选择输出字段！" and false; a statement that ends in "Where" (no condition) asks
// whether to go on and, if so, loses that word. True when the statement may run.
bool ConfirmStatementToRun(std::string& statement, forms::Ui& ui);

// Finishing steps 2 to 5: DropEmptyWhere, ExpandMaterialRemark, the order by the output columns
// when `order_by_output` is set, and "Select Distinct ".
std::string FinishStatement(std::string statement, bool order_by_output);

}  // namespace talvex
