/*
 * Builds the SELECT statement a document window runs from its chosen output-field rules and its
 * condition text. AssembleDocumentStatement clones the chooser's rules into the snapshot and
 * rejects column names that are not identifiers. It then rewrites POSTED into a readable value,
 * appends Material_No when it was not chosen, and hands the list to ApplySumAndGroup for sums and
 * grouping. ConfirmStatementToRun and FinishStatement then handle an empty statement or a missing
 * condition, the Order By built from OutputColumnsForOrder, and the switch to Select Distinct.
 */
#include "query/frame/statement.h"

#include <vector>

#include "common/conditions.h"
#include "rules/csql.h"
#include "rules/rule_set.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
// Plain split with no quote or bracket awareness: "a,,b" gives three parts, and an empty string
// gives one empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return parts;
    start = p + 1;
  }
}

// Items of a select list: commas inside parentheses or quotes do not split.
std::vector<std::string> SelectItems(const std::string& list) {
  std::vector<std::string> items(1);
  int depth = 0;
  bool quoted = false;
  for (char c : list) {
    // A quote toggles quoting, so commas and brackets inside '...' are kept as text.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      items.emplace_back();
      continue;
    }
    items.back() += c;
  }
  return items;
}
}  // namespace

void ApplySumAndGroup(std::string& select_list, std::string& group_by, db::Recordset& rules) {
  auto parts = Split(select_list, ',');
  std::string terms;
  bool summed = false;
  for (auto& part : parts) {
    size_t eq = part.find('=');
    // An item written as NAME = expr, such as the posted rewrite, stays as written and is grouped
    // under X.NAME.
    if (eq != std::string::npos) {
      terms += ",X." + part.substr(0, eq);
      continue;
    }
    auto rule = FindRule(rules, TrimBlanks(part));
    // A part that matches no rule is kept as written and is not grouped.
    if (!rule) continue;
    const std::string& caption = rule->caption;
    // With QTY captioned with 数量 and NAME plain, "QTY,NAME" becomes "Sum(IsNull(X.QTY,0)) As
    // QTY,X.NAME" and group_by becomes " Group By Z.Remarks,X.NAME".
    if (caption == "金额" || caption.find("数量") != std::string::npos) {
      part = "Sum(IsNull(X." + part + ",0)) As " + part;
      summed = true;
    } else {
      part = "X." + part;
      // substr(2) drops the "X." just added, so the term is X. plus the bare column.
      terms += ",X." + part.substr(2);
    }
  }
  std::string t = terms.empty() ? "" : std::string(TrimBlanks(terms.substr(1)));
  // Grouping happens only when something is summed and at least one column is left unsummed.
  if (summed && !t.empty()) group_by = " Group By Z.Remarks," + t;
  select_list.clear();
  for (size_t i = 0; i < parts.size(); ++i) select_list += (i ? "," : "") + parts[i];
  rules.SetFilter("");
}

std::string AssembleDocumentStatement(const std::string& conditions, const std::string& view,
                                      db::Recordset& chooser_rules, db::Recordset& snapshot,
                                      bool& material_no_added, const std::string& rule_file) {
  // The snapshot is a clone, so the sum lookups and the filter reset act on the copy rather than
  // on the chooser's own rules.
  snapshot = chooser_rules.Clone();
  cSQL columns = GetSelectedColumns(snapshot);
  if (columns.Count() == 0) return "";
  // Column names come from a file in a folder that every user of the workstation can write:
  // only names reach the statement.
  for (int i = 1; i <= columns.Count(); ++i) {
    std::string c = columns.SQL(static_cast<long>(i));
    if (!IsSqlIdentifier(c))
      throw Error(kErrGeneric, "GetSQL",
                  "字段规则" + (rule_file.empty() ? std::string() : "文件 " + rule_file + " ") +
                      "中的字段名不是合法的列名，查询未执行：" + c);
  }
  bool posted = false;
  bool has_material_no = false;
  for (int i = 1; i <= columns.Count(); ++i) {
    posted |= columns.SQL(static_cast<long>(i)) == "POSTED";
    // Selected names are compared in upper case, so Material_No is checked through AsciiUpper.
    has_material_no |= columns.SQL(static_cast<long>(i)) == AsciiUpper("Material_No");
  }
  // Material_No is appended when it was not chosen; the flag tells the caller that the column was
  // added.
  material_no_added = !has_material_no;
  std::string list;
  for (int i = 1; i <= columns.Count(); ++i) {
    std::string c = columns.SQL(static_cast<long>(i));
    list += "," + c;
    if (posted && c == "POSTED")
      list += " = Case When X.Posted = 1 Then '已审核' Else '未审核' End ";
  }
  if (!TrimBlanks(list).empty()) {
    list = std::string(TrimBlanks(list)).substr(1);
    if (material_no_added) list += ",Material_No";
  }
  std::string group_by;
  ApplySumAndGroup(list, group_by, snapshot);
  std::string s =
      "Select Z.Remarks," + list + " FROM " + view + " X,v_Material_A Y,v_DictFieldRemarks Z";
  if (!conditions.empty()) s += " Where " + StripLeadingAnd(conditions);
  std::string compact;
  for (char c : s)
    if (c != ' ') compact += c;
  if (FindNoCase(compact, "SelectFrom") == 0) s.clear();
  std::string trimmed(TrimBlanks(s));
  // A statement ending in " Where" with nothing after it loses that word.
  if (trimmed.size() >= 6 && EqualsNoCase(trimmed.substr(trimmed.size() - 6), " Where"))
    s = trimmed.substr(0, trimmed.size() - 6);
  return s + group_by;
}

std::string OutputColumnsForOrder(const std::string& select_list) {
  std::string out;
  for (const auto& raw : SelectItems(select_list)) {
    std::string item(TrimBlanks(raw));
    std::string name = item;
    // Only the last " As " counts, and only if no ')' or quote follows it. "Sum(IsNull(X.QTY,0))
    // As QTY" gives QTY.
    size_t as = FindNoCase(item, " As ");
    size_t last_as = std::string::npos;
    for (size_t p = as; p != std::string::npos; p = FindNoCase(item, " As ", p + 1)) last_as = p;
    size_t eq = item.find('=');
    if (last_as != std::string::npos && item.find(')', last_as) == std::string::npos &&
        item.find('\'', last_as) == std::string::npos)
      name = std::string(TrimBlanks(item.substr(last_as + 4)));
    else if (eq != std::string::npos && item.find('(') > eq)
      name = std::string(TrimBlanks(item.substr(0, eq)));
    out += (out.empty() ? "" : ",") + name;
  }
  return out;
}

bool ConfirmStatementToRun(std::string& statement, forms::Ui& ui) {
  if (statement.empty()) {
    ui.MsgBox("没有选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information);
    return false;
  }
  std::string t(TrimBlanks(statement));
  // The "Where" is removed only after the user answers Yes; No leaves the statement unchanged and
  // returns false.
  if (t.size() >= 5 && EqualsNoCase(t.substr(t.size() - 5), "Where")) {
    if (ui.MsgBox("没有选择条件,是否继续查询操作？", forms::MsgButtons::YesNo,
                  forms::MsgIcon::Question) != forms::MsgResult::Yes)
      return false;
    statement = t.substr(0, t.size() - 5);
  }
  return true;
}

std::string FinishStatement(std::string statement, bool order_by_output) {
  DropEmptyWhere(statement);
  statement = ExpandMaterialRemark(statement);
  if (order_by_output) {
    std::string t(TrimBlanks(statement));
    // Drops the leading six characters ("Select") and cuts at " from " to get the select list.
    t = std::string(TrimBlanks(t.size() > 6 ? t.substr(6) : ""));
    size_t from = FindNoCase(t, " from ");
    std::string list(TrimBlanks(from == std::string::npos ? t : t.substr(0, from)));
    // Order by the output columns, not by the items as written: a summed item or the posted
    // rewrite does not belong in an Order By clause.
    statement += " Order By " + OutputColumnsForOrder(list);
  }
  std::string t(TrimBlanks(statement));
  // Replaces the first six characters with "Select Distinct ", so "Select A FROM V" becomes
  // "Select Distinct  A FROM V".
  return "Select Distinct " + (t.size() > 6 ? t.substr(6) : "");
}

}  // namespace talvex
