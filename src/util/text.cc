/*
 * Text helpers over byte strings. Case folding lowers ASCII letters only, so bytes at 0x80 and
 * above compare as they are. UTF-8 is walked two ways: Utf8CharLength is lenient and always
 * advances, and WellFormedLength is strict, used by IsValidUtf8 and ToValidUtf8. The width helpers
 * count an ASCII character one unit and every other character two, and the cutting functions build
 * on that count.
 */
#include "util/text.h"

#include <bit>
#include <cstring>

namespace talvex {

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = AsciiUpper(c);
  return r;
}
std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = AsciiLower(c);
  return r;
}
// Only spaces and tabs are removed; line breaks stay.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return TrimRightBlanks(s);
}
std::string_view TrimRightBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}
namespace {
// Eight bytes with A..Z lowered and every other byte (a UTF-8 byte of a Chinese text included)
// kept: per byte, the high bit of (b & 0x7F) + 0x3F says b >= 'A', of (b & 0x7F) + 0x25 says
// b > 'Z'; no sum carries into the next byte.
inline uint64_t LowerEight(uint64_t w) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  uint64_t t = w & kLow7;
  // Tracing 'A' (0x41): 0x41+0x3F = 0x80 sets the high bit, 0x41+0x25 = 0x66 does not, and the
  // byte is ASCII, so 0x80 >> 2 = 0x20 is ORed in, giving 'a'. For '[' (0x5B) the second sum
  // reaches 0x80, so it is kept.
  uint64_t upper = (t + 0x3F3F3F3F3F3F3F3Full) & ~(t + 0x2525252525252525ull) & ~w & kHigh;
  return w | (upper >> 2);
}
inline uint64_t LoadEight(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  // Eight bytes at a time while they are equal once lowered; the first differing byte decides,
  // as in the byte loop below.
  for (; i + 8 <= n; i += 8) {
    uint64_t x = LoadEight(a.data() + i), y = LoadEight(b.data() + i);
    // Equal raw bytes are also equal once lowered, so lowering is skipped.
    if (x == y) continue;
    x = LowerEight(x);
    y = LowerEight(y);
    if (x == y) continue;
    // On little-endian the first byte in memory is the least significant; swapping makes it the
    // most significant, so the integer comparison matches the byte order of the loop below.
    if constexpr (std::endian::native == std::endian::little) {
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
    }
    return x < y ? -1 : 1;
  }
  for (; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Equal over the common length: the shorter text sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  // An empty needle is found at `from` itself while that is within the text.
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && AsciiLower(hay[i + k]) == AsciiLower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty `from` would match at every position, so the text is returned unchanged.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t i = 0;
  for (;;) {
    size_t p = s.find(from, i);
    if (p == std::string_view::npos) break;
    r.append(s.substr(i, p - i));
    r.append(to);
    // The search resumes after the match, so overlapping matches count once: "aaa" with "aa"
    // replaced by "b" gives "ba".
    i = p + from.size();
  }
  r.append(s.substr(i));
  return r;
}

}  // namespace talvex

namespace talvex {
size_t Utf8CharLength(std::string_view s) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s[0]);
  // The lead byte's pattern (110, 1110, 11110) gives the length; continuation bytes and 0xF8 and
  // above count 1.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut short or with a bad continuation byte counts 1, so callers always advance.
  if (n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}
namespace {
// The length of the well-formed character at the start of `s`, or 0 when it is ill-formed; in
// that case `bad` is the length of the maximal part to replace (at least 1).
size_t WellFormedLength(std::string_view s, size_t& bad) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  bad = 1;
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  // 0xC0 and 0xC1 fall to the else branch: they could only begin overlong forms.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return 0;
    unsigned char t = b(i);
    if (i == 1 ? (t < lo || t > hi) : (t & 0xC0) != 0x80) return 0;
    // `bad` grows with each accepted byte: for E4 B8 41 it is 2, so E4 B8 become one U+FFFD and 41
    // is read afresh.
    bad = i + 1;
  }
  return n;
}
}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t bad;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t n = WellFormedLength(s.substr(i), bad);
    if (!n) return false;
    i += n;
  }
  return true;
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t bad;
  for (size_t i = 0; i < s.size();) {
    size_t n = WellFormedLength(s.substr(i), bad);
    if (n) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += bad;
    }
  }
  return out;
}

std::string OneLineExcerpt(std::string_view text, int64_t width) {
  std::string t = ToValidUtf8(text);
  for (char& c : t)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  // Width counts units: a 12-unit text at width 10 becomes its first 8 units plus "…".
  if (GbkByteWidth(t) <= width) return t;
  return CutToGbkWidth(t, width - 2) + "…";  // "…" is two units wide
}

std::string CutToGbkWidth(std::string_view s, int64_t width) {
  std::string out;
  int64_t w = 0;
  while (!s.empty()) {
    size_t n = Utf8CharLength(s);
    // The lead byte decides the width, so a stray byte also counts 2; a character that would pass
    // `width` is left out rather than split.
    int cw = static_cast<unsigned char>(s[0]) < 0x80 ? 1 : 2;
    if (w + cw > width) break;
    out.append(s.substr(0, n));
    w += cw;
    s.remove_prefix(n);
  }
  return out;
}

int64_t GbkByteWidth(std::string_view s) {
  int64_t w = 0;
  while (!s.empty()) {
    size_t n = Utf8CharLength(s);
    w += static_cast<unsigned char>(s[0]) < 0x80 ? 1 : 2;
    s.remove_prefix(n);
  }
  return w;
}
std::string DoubleQuotes(std::string_view text) { return ReplaceAll(text, "'", "''"); }

int16_t CodePageByteLength(std::string_view text) {
  size_t chars = 0;
  for (std::string_view s = text; !s.empty(); s.remove_prefix(Utf8CharLength(s)))
    if (++chars > 10000) return 10000;
  return static_cast<int16_t>(GbkByteWidth(text));
}

std::string CutToByteWidth(std::string_view text, int16_t width, bool keep_pads) {
  std::string out;
  std::string_view s = text;
  while (!s.empty()) {
    size_t n = Utf8CharLength(s);
    out.append(s.substr(0, n));
    s.remove_prefix(n);
    // A whole character is added before the test, so the result may pass `width`: "中中" at width 3
    // stays 4 bytes.
    if (CodePageByteLength(out) >= width) break;
  }
  // A pad is two units wide, so two blanks keep the width.
  if (!keep_pads) out = ReplaceAll(out, kListPadChar, "  ");
  return out;
}

std::string FitToByteWidth(std::string_view text, int16_t width) {
  if (CodePageByteLength(text) <= width) return std::string(text);
  return CutToGbkWidth(text, width);
}

bool IsSqlIdentifier(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '[') {
    // Shortest form is "[x]"; inside, each "]" must be doubled, so "[a]]b]" is accepted and
    // "[a]b]" refused.
    if (name.size() < 3 || name.back() != ']') return false;
    std::string_view inner = name.substr(1, name.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
      if (inner[i] != ']') continue;
      if (i + 1 < inner.size() && inner[i + 1] == ']')
        ++i;
      else
        return false;
    }
    return true;
  }
  auto letter = [](unsigned char c) {
    // Bytes at 0x80 and above count as letters, so a name in Chinese passes; a digit, "@", "#" or
    // "$" cannot start a name.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
  };
  if (!letter(static_cast<unsigned char>(name.front()))) return false;
  for (unsigned char c : name)
    if (!(letter(c) || (c >= '0' && c <= '9') || c == '@' || c == '#' || c == '$')) return false;
  return true;
}

}  // namespace talvex
