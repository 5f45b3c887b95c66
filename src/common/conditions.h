#pragma once
// Condition fragments: each routine turns one control's state into " And <condition>" or empty
// text; WHERE clauses are built by appending them. Every text that goes between single quotes
// has its quotes doubled. Plus the text routines they rest on and the statement clean-ups.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "forms/controls.h"
#include "util/text.h"

namespace talvex {

// Drops a leading "And" of the trimmed text; always ends with one blank.
std::string StripLeadingAnd(std::string_view condition);

std::string DateRangeCondition(const std::vector<forms::CheckBox*>& checks,
                               const std::vector<forms::DatePicker*>& begins,
                               const std::vector<forms::DatePicker*>& ends,
                               const std::string& column, int check_index, int picker_index);
// The message for the ticked date ranges whose begin date lies after their end date: such a
// range holds no day (its condition is still built as it is). `ranges` are pairs of a check box
// index and a picker index; empty text when every ticked range is in order.
std::string EmptyDateRangeMessage(const std::vector<forms::CheckBox*>& checks,
                                  const std::vector<forms::DatePicker*>& begins,
                                  const std::vector<forms::DatePicker*>& ends,
                                  const std::vector<std::pair<int, int>>& ranges);
std::string FlagCondition(const std::vector<forms::CheckBox*>& checks, const std::string& column,
                          int yes_index);
// Trims the box's text (the box shows the trimmed text afterwards).
std::string TextLikeCondition(const std::string& column, forms::TextBox& box);
std::string TextNumberCondition(const std::string& column, forms::TextBox& box);
std::string ComboLikeCondition(const std::string& column, forms::ComboBox& box);
std::string MatchComboValue(const forms::ComboBox& box, std::string_view text,
                            std::string_view separator);
// "('a','b')" or "(1,2)"; empty text for an empty list.
std::string BuildInList(const forms::ListBox& list, std::string_view separator, bool take_last,
                        bool quote);
// The width units of the first column of a document list line: the document number.
inline constexpr int kDocumentNumberWidth = 16;
// The document number read back from the start of a list line's text: its first
// `first_field_length` units, pads read as blanks, trimmed (a number may hold blanks). The
// reading stays within the number's column, goes on to the number's padding when the host's
// length is shorter than the number, and takes a number wider than its column whole (such a
// number is followed by one blank). A text cannot always tell where the number ends (a number
// as wide as its column runs into the next column): only for lines that carry no number.
std::string DocumentNumberOfLine(std::string_view line, int16_t first_field_length);
// The document number of line i of a document list: the number the line carries as its item
// data (the list fill puts it there and every move takes it along), else the number read back
// from the line's text.
std::string DocumentNumberAt(const forms::ListBox& list, int i, int16_t first_field_length);
// key + " In ('A','B')" from the chosen document lines (line 0 is the header): each number
// once, upper-cased and quote-doubled; empty text when none is chosen.
std::string BuildDocumentInList(const forms::ListBox& list, const std::string& key,
                                int16_t first_field_length);
// "(Select Material_ID From ##A...)" over the ticked materials, or empty text. Errors of the
// inserts are swallowed (rolled back, empty result); errors making the table reach the caller.
std::string BuildMaterialIdSubquery(db::Connection& connection, int32_t server_process_id,
                                    const forms::ListView& materials);
void DropEmptyWhere(std::string& statement);
std::string ExpandMaterialRemark(std::string_view statement);

}  // namespace talvex
