#pragma once
// Small text helpers shared by every layer. Letter case folding is ASCII only: codes, numbers
// and keywords are ASCII; Chinese text has no case.
#include <cstdint>
#include <string>
#include <string_view>

namespace talvex {

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
// Removes blanks (spaces and tabs) at both ends, as the host language's Trim does for spaces.
std::string_view TrimBlanks(std::string_view s);
std::string_view TrimRightBlanks(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Negative, zero or positive, comparing byte-wise after ASCII lower-casing.
int CompareTextNoCase(std::string_view a, std::string_view b);
// Position of `needle` in `hay` ignoring ASCII letter case, from `from`; npos when absent.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);
// Replaces every occurrence of `from` by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

}  // namespace talvex

namespace talvex {
// Width of a UTF-8 text in bytes of the GBK code page: a character below U+0080 counts 1, every
// other character 2.
int64_t GbkByteWidth(std::string_view utf8);
// The longest beginning of a UTF-8 text whose GBK width does not exceed `width`.
std::string CutToGbkWidth(std::string_view utf8, int64_t width);
// A text for one line of a message: line breaks and tabs as blanks, ill-formed bytes replaced,
// and when wider than `width` units its beginning followed by "…" (width units in all).
std::string OneLineExcerpt(std::string_view text, int64_t width);
// Number of bytes that the first character of a UTF-8 text takes (1 for a broken sequence).
size_t Utf8CharLength(std::string_view s);
// Whether a text is well-formed UTF-8 (no stray or overlong bytes, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view s);
// The text with every ill-formed part replaced by U+FFFD (one for each maximal part that begins
// a character and cannot be completed, as Unicode recommends); well-formed text comes back as is.
std::string ToValidUtf8(std::string_view s);
// The pad character of document list lines (U+E009, two code-page bytes wide).
inline constexpr const char* kListPadChar = "\xEE\x80\x89";

std::string DoubleQuotes(std::string_view text);
// GBK byte length; a text of 10001 characters or more counts 10000.
int16_t CodePageByteLength(std::string_view text);
// The shortest beginning whose byte length reaches `width` (the whole text when none does);
// without keep_pads every pad character becomes two blanks.
std::string CutToByteWidth(std::string_view text, int16_t width, bool keep_pads);
// The text, or its longest beginning that fits `width` bytes.
std::string FitToByteWidth(std::string_view text, int16_t width);
// A name that may stand in a statement as written: a plain identifier (letters, digits, "_", "@",
// "#", "$", not starting with a digit) or a bracketed one ("[Any Name]", "]]" for a "]").
bool IsSqlIdentifier(std::string_view name);

}  // namespace talvex
