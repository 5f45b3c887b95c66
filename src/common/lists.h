#pragma once
// List and combo box routines: fills from statements and dictionaries, moves between paired
// lists, captions of output-field rules. Statements run on the host's connection; fills raise
// what the database raises, moves never fail.
#include <optional>
#include <string>

#include "db/recordset.h"
#include "forms/controls.h"

namespace talvex {

// "code<TAB>name": the trimmed first two fields (null as empty text).
std::string TwoColumnLine(const db::Recordset& rs);
void FillListFromStatement(const std::string& statement, forms::ListBox& list);
void FillComboFromStatement(const std::string& statement, forms::ComboBox& box);
// Distinct values of a column (a null reads as empty text); nothing selected afterwards.
void FillComboFromTable(forms::ComboBox& box, const std::string& table, const std::string& column);
// "No,Name": two-column lines; nothing selected afterwards.
void FillComboNoAndName(forms::ComboBox& box, const std::string& table, const std::string& columns);
void MoveListItems(forms::ListBox& from, forms::ListBox& to, bool all);
// As MoveListItems, but line 0 of both lists is a header that never moves.
void MoveListLines(forms::ListBox& from, forms::ListBox& to, bool all);
std::string RuleCaptionOf(const db::Recordset& rules, const std::string& column);
// One row of captions (50-character text fields named as the result's fields); nullopt on error.
std::optional<db::Recordset> BuildCaptionRows(const db::Recordset& result, db::Recordset* rules);

}  // namespace talvex
