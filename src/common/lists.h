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
// Fills a combo box with the trimmed values of a column ("Select * From table Order By column")
// and makes its drop-down list as wide as the widest entry in the box's font. A failure is shown
// in a message box titled 提示; the combo keeps what it had received.
void FillComboAutoWidth(db::Connection& connection, forms::ComboBox& box, const std::string& table,
                        const std::string& column);
// Display width in pixels of a text in a font (a character below U+0080 is half a character
// square wide, any other character a whole one).
int TextPixelWidth(std::string_view text, const forms::Font& font);
// Moves the selected items (or all) to the end of `to`, each with its item data.
void MoveListItems(forms::ListBox& from, forms::ListBox& to, bool all);
// As MoveListItems, but line 0 of both lists is a header that never moves.
void MoveListLines(forms::ListBox& from, forms::ListBox& to, bool all);

}  // namespace talvex
