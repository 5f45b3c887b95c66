#pragma once
// List and combo box routines: fills from statements and dictionaries, moves between paired
// lists, captions of output-field rules. Statements run on the given connection; fills raise
// what the database raises, moves never fail.
#include <optional>
#include <string>

#include "db/connection.h"
#include "forms/controls.h"

namespace talvex {

// "code<TAB>name": the trimmed first two fields (null as empty text).
std::string TwoColumnLine(const db::Recordset& rs);
void FillListFromStatement(db::Connection& connection, const std::string& statement,
                           forms::ListBox& list);
void FillComboFromStatement(db::Connection& connection, const std::string& statement,
                            forms::ComboBox& box);
// Distinct values of a column (a null reads as empty text); nothing selected afterwards.
void FillComboFromTable(db::Connection& connection, forms::ComboBox& box, const std::string& table,
                        const std::string& column);
// "No,Name": two-column lines; nothing selected afterwards.
void FillComboNoAndName(db::Connection& connection, forms::ComboBox& box, const std::string& table,
                        const std::string& columns);
void MoveListItems(forms::ListBox& from, forms::ListBox& to, bool all);
// As MoveListItems, but line 0 of both lists is a header that never moves.
void MoveListLines(forms::ListBox& from, forms::ListBox& to, bool all);

}  // namespace talvex
