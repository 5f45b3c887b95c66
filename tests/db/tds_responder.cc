/*
 * Acts as a SQL Server peer for tests, speaking TDS over a loopback port: a listening thread
 * accepts clients, and each client thread rebuilds packets into messages, answers prelogin, login,
 * attention, transaction, SQL batch and RPC requests, and splits its replies into packets again.
 * Batch replies come from a script the test supplies and are turned into COLMETADATA, ROW, ERROR
 * and DONE tokens by EncodeReply. RPC payloads are parsed into calls with typed parameters, and
 * the calls of sp_prepare, sp_prepexec, sp_execute and sp_executesql are recorded as executions.
 * Logins, batch texts and executions are kept under a mutex, so a test can read them while clients
 * are still running. Settings let a test reject logins, hold or freeze answers, answer nothing, or
 * send replies one byte at a time.
 */
#include "db/tds_responder.h"

#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace talvex::testing {

namespace {

// Packet types (MS-TDS 2.2.3.1.1).
constexpr uint8_t kSqlBatch = 0x01;
constexpr uint8_t kRpc = 0x03;
constexpr uint8_t kTabularResult = 0x04;
constexpr uint8_t kAttention = 0x06;
constexpr uint8_t kTransactionManager = 0x0E;
constexpr uint8_t kLogin7 = 0x10;
constexpr uint8_t kPreLogin = 0x12;

// Tokens (MS-TDS 2.2.7).
constexpr uint8_t kColMetadata = 0x81;
constexpr uint8_t kError = 0xAA;
constexpr uint8_t kLoginAck = 0xAD;
constexpr uint8_t kRow = 0xD1;
constexpr uint8_t kEnvChange = 0xE3;
constexpr uint8_t kDone = 0xFD;
constexpr uint8_t kDoneProc = 0xFE;
constexpr uint8_t kDoneInProc = 0xFF;
constexpr uint8_t kReturnStatus = 0x79;
constexpr uint8_t kReturnValue = 0xAC;

// Done status bits and the "current command" of a select.
constexpr uint16_t kDoneMore = 0x0001;
constexpr uint16_t kDoneError = 0x0002;
constexpr uint16_t kDoneCount = 0x0010;
constexpr uint16_t kDoneAttn = 0x0020;
// kCmdInsert goes into the in-procedure DONE that each RPC execution produces; kCmdSelect goes
// into the DONE of each result set.
constexpr uint16_t kCmdSelect = 0xC1;
constexpr uint16_t kCmdInsert = 0xC3;

// Procedures a request may name by number instead of by name (MS-TDS 2.2.6.6).
constexpr uint16_t kSpExecuteSql = 10;
constexpr uint16_t kSpPrepare = 11;
constexpr uint16_t kSpExecute = 12;
constexpr uint16_t kSpPrepExec = 13;
constexpr uint16_t kSpUnprepare = 15;

// Chinese_PRC_CI_AS: LCID 0x0804, ignore case, kana and width; Windows collation (sort id 0).
const std::string kCollation("\x04\x08\xD0\x00\x00", 5);

using Bytes = std::string;

// All multi-byte integers are written low byte first: U16(b, 0x1234) appends 0x34, then 0x12. Each
// wider writer is made of two halves written by the narrower one.
void U8(Bytes& b, uint8_t v) { b.push_back(static_cast<char>(v)); }
void U16(Bytes& b, uint16_t v) {
  U8(b, v & 0xFF);
  U8(b, v >> 8);
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}
void U64(Bytes& b, uint64_t v) {
  U32(b, v & 0xFFFFFFFFu);
  U32(b, v >> 32);
}
// The readers go through at(), so a field that runs past the end of the buffer throws
// std::out_of_range.
uint16_t ReadU16(const Bytes& b, size_t at) {
  return static_cast<uint8_t>(b.at(at)) | static_cast<uint8_t>(b.at(at + 1)) << 8;
}
uint32_t ReadU32(const Bytes& b, size_t at) {
  return ReadU16(b, at) | static_cast<uint32_t>(ReadU16(b, at + 2)) << 16;
}

// Decodes UTF-8 by its lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, otherwise
// four. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A sequence cut short at the end of the
// text keeps only the bytes that are present.
std::u16string Utf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    i += n;
    // Code points above the BMP become surrogate pairs: U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// UTF-16LE bytes to UTF-8.
std::string Utf8FromUtf16Le(const Bytes& b, size_t at, size_t units) {
  // units counts UTF-16 code units, not bytes, and reading starts at byte offset at.
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    uint32_t cp = ReadU16(b, at + 2 * i);
    // A high surrogate is joined with the unit after it. If the high surrogate is the last unit,
    // it is encoded alone as a three-byte sequence.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (ReadU16(b, at + 2 * ++i) - 0xDC00);
    }
    // The output length follows the size of the code point: below 0x80 one byte, below 0x800 two,
    // below 0x10000 three, otherwise four. For example, 0xE9 becomes C3 A9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

void Utf16Le(Bytes& b, const std::u16string& s) {
  for (char16_t c : s) U16(b, c);
}
// B_VARCHAR: a one-byte count of UTF-16 units, then the units.
void BVarchar(Bytes& b, const std::string& s) {
  // The count is taken in UTF-16 units after conversion, so a character outside the BMP counts as
  // two.
  std::u16string u = Utf16(s);
  U8(b, static_cast<uint8_t>(u.size()));
  Utf16Le(b, u);
}
// US_VARCHAR has the same layout with a two-byte count; ErrorToken uses it for the message text.
void UsVarchar(Bytes& b, const std::string& s) {
  std::u16string u = Utf16(s);
  U16(b, static_cast<uint16_t>(u.size()));
  Utf16Le(b, u);
}

// Every iconv failure throws, including a character the target encoding cannot hold and a
// descriptor that cannot be opened.
std::string Convert(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv ") + from + " to " + to);
  // iconv needs writable buffers, so the input is copied. The output starts at twice the input
  // size plus four and is trimmed after the call.
  std::string in = text, out(text.size() * 2 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error(std::string("not in ") + to);
  // ol is the room left unused, so out.size() - ol is the number of bytes written.
  out.resize(out.size() - ol);
  return out;
}
// Text of a varchar or char column travels in the collation's code page (GBK here).
std::string ToCodePage936(const std::string& utf8) { return Convert("CP936", "UTF-8", utf8); }
// Applied to narrow text parameters sent by the client, turning them back into UTF-8 for TdsParam
// values.
std::string FromCodePage936(const std::string& gbk) { return Convert("UTF-8", "CP936", gbk); }

// A token with a two-byte length after its type.
void Token(Bytes& b, uint8_t type, const Bytes& body) {
  // The two-byte length counts only the body, not the type byte or the length itself.
  U8(b, type);
  U16(b, static_cast<uint16_t>(body.size()));
  b += body;
}

// ENVCHANGE in text form: the change type, then the new value, then the old one, each as
// B_VARCHAR.
void EnvChange(Bytes& b, uint8_t type, const std::string& now, const std::string& before) {
  Bytes body;
  U8(body, type);
  BVarchar(body, now);
  BVarchar(body, before);
  Token(b, kEnvChange, body);
}
// Collation and transaction changes carry bytes (B_VARBYTE) instead of texts.
void EnvChangeBytes(Bytes& b, uint8_t type, const Bytes& now, const Bytes& before) {
  Bytes body;
  U8(body, type);
  U8(body, static_cast<uint8_t>(now.size()));
  body += now;
  U8(body, static_cast<uint8_t>(before.size()));
  body += before;
  Token(b, kEnvChange, body);
}

// The DONE, DONEPROC and DONEINPROC tokens share a fixed 13-byte layout: type, status, current
// command, and an eight-byte row count.
void DoneToken(Bytes& b, uint8_t token, uint16_t status, uint16_t command, uint64_t rows) {
  U8(b, token);
  U16(b, status);
  U16(b, command);
  U64(b, rows);
}
void Done(Bytes& b, uint16_t status, uint16_t command, uint64_t rows) {
  DoneToken(b, kDone, status, command, rows);
}

// Field order of the ERROR token: number, state, class, message, server name, procedure name
// (empty here), and line number.
void ErrorToken(Bytes& b, const TdsError& e) {
  Bytes body;
  U32(body, static_cast<uint32_t>(e.number));
  U8(body, 1);  // state
  U8(body, static_cast<uint8_t>(e.severity));
  UsVarchar(body, e.message);
  BVarchar(body, "FACTORYSQL");
  BVarchar(body, "");
  U32(body, 1);  // line
  Token(b, kError, body);
}

// Bytes of a decimal of this precision, the sign byte included.
uint8_t NumericLength(int precision) {
  // Precision 1–9 takes 5 bytes, 10–19 takes 9, 20–28 takes 13, and anything above takes 17.
  return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
}

// "-12.5" as an integer scaled by 10^scale.
__int128 Scaled(const std::string& text, int scale, bool* negative) {
  // Returns the magnitude and reports the sign separately. For "-12.5" with scale 2, the digits
  // give 125 with one fraction digit, one more factor of ten gives 1250, and *negative is true.
  size_t i = 0;
  *negative = !text.empty() && text[0] == '-';
  if (*negative || (!text.empty() && text[0] == '+')) ++i;
  __int128 v = 0;
  int fraction = -1;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      fraction = 0;
      continue;
    }
    // Digits past the scale are dropped, not rounded: "1.239" with scale 2 gives 123.
    if (fraction >= scale) continue;  // digits beyond the scale are cut
    v = v * 10 + (text[i] - '0');
    if (fraction >= 0) ++fraction;
  }
  // Without a point, fraction stays at -1 and counts as 0, so "7" with scale 2 becomes 700.
  for (int f = std::max(fraction, 0); f < scale; ++f) v *= 10;
  return v;
}

// Writes the TYPE_INFO of a column. Int is always sent as nullable INTN of four bytes, so a null
// can be sent. NVARCHAR's maximum is given in bytes, which is why c.length is doubled.
void ColumnType(Bytes& b, const TdsColumn& c) {
  switch (c.type) {
    case TdsColumn::Int:
      U8(b, 0x26);  // INTN
      U8(b, 4);
      break;
    case TdsColumn::Numeric:
      U8(b, 0x6C);  // NUMERICN
      U8(b, NumericLength(c.precision));
      U8(b, static_cast<uint8_t>(c.precision));
      U8(b, static_cast<uint8_t>(c.scale));
      break;
    case TdsColumn::Money:
      U8(b, 0x6E);  // MONEYN
      U8(b, 8);
      break;
    case TdsColumn::Bit:
      U8(b, 0x68);  // BITN
      U8(b, 1);
      break;
    case TdsColumn::DateTime:
      U8(b, 0x6F);  // DATETIMN
      U8(b, 8);
      break;
    case TdsColumn::VarChar:
    case TdsColumn::Char:
      U8(b, c.type == TdsColumn::Char ? 0xAF : 0xA7);  // BIGCHAR, BIGVARCHAR
      U16(b, static_cast<uint16_t>(c.length));
      b += kCollation;
      break;
    case TdsColumn::NVarChar:
      U8(b, 0xE7);  // NVARCHAR
      U16(b, static_cast<uint16_t>(2 * c.length));
      b += kCollation;
      break;
  }
}

// A null value uses the null form of its type: 0xFFFF as the two-byte length for text types, and a
// zero length byte for the others.
void ColumnValue(Bytes& b, const TdsColumn& c, const std::optional<std::string>& v) {
  bool text =
      c.type == TdsColumn::VarChar || c.type == TdsColumn::Char || c.type == TdsColumn::NVarChar;
  if (!v) {
    if (text)
      U16(b, 0xFFFF);
    else
      U8(b, 0);
    return;
  }
  bool negative = false;
  switch (c.type) {
    case TdsColumn::Int:
      U8(b, 4);
      // Negative values keep their two's-complement bits: "-1" is sent as FF FF FF FF.
      U32(b, static_cast<uint32_t>(std::stol(*v)));
      break;
    case TdsColumn::Numeric: {
      uint8_t len = NumericLength(c.precision);
      __int128 m = Scaled(*v, c.scale, &negative);
      U8(b, len);
      // The sign byte is 1 for zero or positive and 0 for negative; the magnitude follows without
      // a sign.
      U8(b, negative ? 0 : 1);
      // The magnitude is written low byte first in len - 1 bytes. For example, 1250 at precision 5
      // gives E2 04 00 00.
      for (int i = 0; i < len - 1; ++i) U8(b, static_cast<uint8_t>(m >> (8 * i)));
      break;
    }
    case TdsColumn::Money: {
      // Money is the value times 10^4 as a signed 64-bit integer: "1.5" becomes 15000, and "-1.5"
      // becomes -15000.
      auto m = static_cast<int64_t>(Scaled(*v, 4, &negative));
      if (negative) m = -m;
      U8(b, 8);
      // MONEY puts the high 32 bits first, each half little-endian, unlike the other integers
      // written here.
      U32(b, static_cast<uint32_t>(static_cast<uint64_t>(m) >> 32));  // high half first
      U32(b, static_cast<uint32_t>(m));
      break;
    }
    case TdsColumn::Bit:
      U8(b, 1);
      U8(b, *v == "1" ? 1 : 0);
      break;
    case TdsColumn::DateTime: {
      // Days since 1900-01-01 and three-hundredths of a second since midnight.
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
      // Fields missing from the text stay 0, so "2025-03-04" means midnight. The milliseconds are
      // read as an integer, so three digits are expected.
      std::sscanf(v->c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms);
      using namespace std::chrono;
      // Counted from civil dates through chrono, so 1900-01-02 gives 1.
      auto days = sys_days(year(y) / mo / d) - sys_days(year(1900) / 1 / 1);
      U8(b, 8);
      U32(b, static_cast<uint32_t>(days.count()));
      // Time of day in 1/300-second ticks, rounded to the nearest tick. For 10:20:30.500, that is
      // 37230 * 300 + (1500 + 5) / 10 = 11169150.
      U32(b, static_cast<uint32_t>((h * 3600 + mi * 60 + s) * 300 + (ms * 3 + 5) / 10));
      break;
    }
    case TdsColumn::VarChar:
    case TdsColumn::Char: {
      // Conversion to CP936 throws when a character has no code there. The length written counts
      // CP936 bytes, not characters.
      std::string bytes = ToCodePage936(*v);
      // CHAR values are padded with spaces up to the declared length; longer values go out as they
      // are.
      if (c.type == TdsColumn::Char && bytes.size() < static_cast<size_t>(c.length))
        bytes.append(c.length - bytes.size(), ' ');
      U16(b, static_cast<uint16_t>(bytes.size()));
      b += bytes;
      break;
    }
    case TdsColumn::NVarChar: {
      std::u16string u = Utf16(*v);
      // The length counts bytes, two per UTF-16 unit.
      U16(b, static_cast<uint16_t>(2 * u.size()));
      Utf16Le(b, u);
      break;
    }
  }
}

// One result set: COLMETADATA with a name and TYPE_INFO for each column, one ROW token for each
// row, then a DONE with the row count. more adds the flag that says another token stream follows.
void Result(Bytes& b, const TdsResult& r, bool more) {
  U8(b, kColMetadata);
  U16(b, static_cast<uint16_t>(r.columns.size()));
  for (const auto& c : r.columns) {
    U32(b, 0);       // user type
    U16(b, 0x0001);  // nullable
    ColumnType(b, c);
    BVarchar(b, c.name);
  }
  for (const auto& row : r.rows) {
    U8(b, kRow);
    // Each row must have a value, possibly null, for every column; a shorter row makes at() throw.
    for (size_t i = 0; i < r.columns.size(); ++i) ColumnValue(b, r.columns[i], row.at(i));
  }
  Done(b, kDoneCount | (more ? kDoneMore : 0), kCmdSelect, r.rows.size());
}

// Builds the prelogin reply: a table of five-byte entries, ended by 0xFF, followed by the option
// data in the same order.
Bytes PreLoginAnswer() {
  // Option table (token, offset, length; big-endian), then the data.
  struct Option {
    uint8_t token;
    Bytes data;
  };
  const Option options[] = {
      {0x00, Bytes("\x10\x00\x07\xD0\x00\x00", 6)},  // version 16.0.2000
      {0x01, Bytes("\x02", 1)},                      // encryption: not supported
      {0x02, Bytes("\x00", 1)},                      // instance: ok
      {0x04, Bytes("\x00", 1)},                      // MARS: off
  };
  Bytes table, data;
  // Data starts after the table: 4 entries of 5 bytes plus the terminator gives 21. The options
  // then sit at offsets 21, 27, 28 and 29, and the reply is 30 bytes long.
  size_t offset = std::size(options) * 5 + 1;
  for (const auto& o : options) {
    U8(table, o.token);
    // Offsets and lengths in this table are big-endian, unlike the rest of TDS. The length's high
    // byte is always 0.
    U8(table, static_cast<uint8_t>((offset + data.size()) >> 8));
    U8(table, static_cast<uint8_t>(offset + data.size()));
    U8(table, 0);
    U8(table, static_cast<uint8_t>(o.data.size()));
    data += o.data;
  }
  U8(table, 0xFF);
  return table + data;
}

// A text of the login record: offset and count of UTF-16 units at `at`.
std::string LoginText(const Bytes& login, size_t at, bool password) {
  // Offsets in the login record count from its first byte, and lengths count UTF-16 units.
  size_t offset = ReadU16(login, at), units = ReadU16(login, at + 2);
  if (!password) return Utf8FromUtf16Le(login, offset, units);
  // The password's bytes have their halves swapped and are XORed with 0xA5.
  Bytes plain = login.substr(offset, 2 * units);
  for (char& c : plain) {
    // XOR first, then swap the two halves of the byte, which undoes the client's swap-then-XOR.
    // For example, 0xB3 ^ 0xA5 = 0x16, and the swap gives 0x61.
    auto x = static_cast<uint8_t>(c) ^ 0xA5;
    c = static_cast<char>((x << 4 | x >> 4) & 0xFF);
  }
  return Utf8FromUtf16Le(plain, 0, units);
}

// The statement text of a batch: behind the ALL_HEADERS block, UTF-16LE.
std::string BatchText(const Bytes& payload) {
  // The first DWORD of ALL_HEADERS is its total length, the DWORD itself included, so the text
  // starts exactly there.
  size_t headers = ReadU32(payload, 0);
  // An odd trailing byte is ignored because the count is rounded down to whole units.
  return Utf8FromUtf16Le(payload, headers, (payload.size() - headers) / 2);
}

// Reads a request front to back; reading past its end throws.
struct Reader {
  // Holds a reference, so the payload must outlive the Reader.
  const Bytes& b;
  size_t at = 0;
  uint8_t U8() { return static_cast<uint8_t>(b.at(at++)); }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
  uint64_t U64() { return U32() | static_cast<uint64_t>(U32()) << 32; }
  Bytes Take(size_t n) {
    // Written as n > size - at so that a huge n cannot wrap the sum around.
    if (n > b.size() - at) throw std::out_of_range("request ends early");
    at += n;
    return b.substr(at - n, n);
  }
  std::string Utf16Text(size_t units) { return Utf8FromUtf16Le(Take(2 * units), 0, units); }
  // The loops in ReadCalls stop on End() before peeking at the next byte.
  bool End() const { return at >= b.size(); }
};

// A little-endian signed integer of `n` bytes.
int64_t Signed(const Bytes& raw) {
  // Assembles the bytes from last to first, then sign-extends from the top bit of the last byte:
  // FE FF becomes 0xFFFE, which is -2.
  uint64_t v = 0;
  for (size_t i = raw.size(); i-- > 0;) v = v << 8 | static_cast<uint8_t>(raw[i]);
  if (raw.size() < 8 && (v >> (8 * raw.size() - 1) & 1)) v |= ~uint64_t{0} << (8 * raw.size());
  return static_cast<int64_t>(v);
}

// to_chars writes the shortest text that reads back to the same double. A float is first widened
// to double, so 0.1f prints as 0.10000000149011612.
std::string DoubleText(double d) {
  char out[32];
  auto end = std::to_chars(out, out + sizeof out, d).ptr;
  return std::string(out, end);
}

// A datetime: days since 1900-01-01 and three-hundredths of a second since midnight.
std::string DateTimeText(const Bytes& raw) {
  using namespace std::chrono;
  auto days = static_cast<int32_t>(Signed(raw.substr(0, 4)));
  // Turns 1/300-second ticks into milliseconds: 150 ticks gives (1500 + 1) / 3 = 500.
  uint64_t ms = (static_cast<uint64_t>(Signed(raw.substr(4, 4))) * 10 + 1) / 3;
  // A negative day count gives a date before 1900.
  year_month_day d{sys_days(year(1900) / 1 / 1) + std::chrono::days(days)};
  char out[40];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u %02u:%02u:%02u.%03u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                static_cast<unsigned>(ms / 3600000), static_cast<unsigned>(ms / 60000 % 60),
                static_cast<unsigned>(ms / 1000 % 60), static_cast<unsigned>(ms % 1000));
  return out;
}

// A parameter of a remote procedure call (MS-TDS 2.2.6.6): name, status, TYPE_INFO, value.
TdsParam ReadParam(Reader& r) {
  TdsParam p;
  // The name is read only to move past it; p keeps no name.
  r.Utf16Text(r.U8());  // the name; drivers send positional parameters unnamed
  // Bit 0 of the status byte marks a by-reference (output) parameter. Rpc checks it on the first
  // parameter before returning a handle.
  p.output = (r.U8() & 0x01) != 0;
  const uint8_t type = r.U8();
  // A number of `size` bytes: fixed-length types have no length bytes, nullable ones a maximum
  // and then the actual length (0: null).
  auto number = [&](bool nullable, size_t size, auto&& text) {
    // Fixed-length types read exactly size bytes. Nullable types read a maximum-length byte that
    // is skipped, then the actual length.
    size_t n = size;
    if (nullable) {
      r.U8();  // maximum length
      n = r.U8();
    }
    // A length of 0 leaves p.value empty, which stands for NULL.
    if (n > 0) p.value = text(r.Take(n));
  };
  // Byte sizes 2, 4 and 8 are sign-extended; a single byte is read as unsigned 0–255.
  auto integer = [](const Bytes& raw) {
    // tinyint is the one unsigned integer type
    return std::to_string(raw.size() == 1 ? static_cast<uint8_t>(raw[0]) : Signed(raw));
  };
  auto floating = [](const Bytes& raw) {
    if (raw.size() == 4) {
      float f;
      std::memcpy(&f, raw.data(), 4);
      return DoubleText(f);
    }
    double d;
    std::memcpy(&d, raw.data(), 8);
    return DoubleText(d);
  };
  auto bit = [](const Bytes& raw) { return std::string(raw[0] ? "1" : "0"); };
  // Indexed by size in bytes. Sizes without an integer type map to an empty name.
  const char* int_names[] = {"", "tinyint", "smallint", "", "int", "", "", "", "bigint"};
  switch (type) {
    case 0x30:    // INT1
    case 0x34:    // INT2
    case 0x38:    // INT4
    case 0x7F: {  // INT8
      size_t n = type == 0x30 ? 1 : type == 0x34 ? 2 : type == 0x38 ? 4 : 8;
      p.type = int_names[n];
      number(false, n, integer);
      break;
    }
    case 0x26: {  // INTN
      // Peeks at the maximum-length byte without consuming it, because number() reads it again.
      size_t max = static_cast<uint8_t>(r.b.at(r.at));
      // An INTN with a maximum of 3 or above 8 gets an empty type name but is still read.
      p.type = max <= 8 ? int_names[max] : "";
      number(true, 0, integer);
      break;
    }
    case 0x3B:  // FLT4
    case 0x3E:  // FLT8
      p.type = type == 0x3B ? "real" : "float";
      number(false, type == 0x3B ? 4 : 8, floating);
      break;
    case 0x6D:  // FLTN
      // The peeked maximum length decides the name: 4 means real, anything else means float.
      p.type = r.b.at(r.at) == 4 ? "real" : "float";
      number(true, 0, floating);
      break;
    case 0x32:  // BIT
    case 0x68:  // BITN
      p.type = "bit";
      // BIT is fixed at one byte, and BITN carries its own lengths; any nonzero byte reads as "1".
      number(type == 0x68, 1, bit);
      break;
    case 0x3D:  // DATETIME
    case 0x6F:  // DATETIMN
      p.type = "datetime";
      // Both forms decode the same eight bytes through DateTimeText.
      number(type == 0x6F, 8, DateTimeText);
      break;
    case 0xA7:    // BIGVARCHAR
    case 0xAF:    // BIGCHAR
    case 0xE7:    // NVARCHAR
    case 0xEF: {  // NCHAR
      const bool wide = type == 0xE7 || type == 0xEF;
      p.type = std::string(wide ? "n" : "") + (type == 0xA7 || type == 0xE7 ? "varchar" : "char");
      // Parameter lengths here are in bytes, and 0xFFFF marks the (max) form.
      const uint16_t max = r.U16();
      // The collation is skipped, not checked. Narrow text is always decoded as CP936.
      r.Take(5);  // collation
      Bytes raw;
      if (max == 0xFFFF) {
        // (max): partly length-prefixed, chunks up to a zero-length one
        p.type += "(max)";
        // The eight-byte total length is read only to see whether it is all ones (NULL). After
        // that, chunks with four-byte lengths are appended until a chunk of length 0.
        if (r.U64() == ~uint64_t{0}) return p;
        for (uint32_t n = r.U32(); n != 0; n = r.U32()) raw += r.Take(n);
      } else {
        const uint16_t n = r.U16();
        // 0xFFFF as the actual length means NULL, and the value stays empty.
        if (n == 0xFFFF) return p;
        raw = r.Take(n);
      }
      // Narrow bytes that are not valid CP936 make the conversion throw, which aborts reading the
      // whole request.
      p.value = wide ? Utf8FromUtf16Le(raw, 0, raw.size() / 2) : FromCodePage936(raw);
      return p;
    }
    case 0x23:    // TEXT
    case 0x63: {  // NTEXT
      p.type = type == 0x63 ? "ntext" : "text";
      // TEXT and NTEXT carry a four-byte maximum and a collation, then a four-byte length, where
      // 0xFFFFFFFF means NULL.
      r.U32();    // maximum length
      r.Take(5);  // collation
      const uint32_t n = r.U32();
      if (n == 0xFFFFFFFF) return p;
      Bytes raw = r.Take(n);
      p.value = type == 0x63 ? Utf8FromUtf16Le(raw, 0, n / 2) : FromCodePage936(raw);
      return p;
    }
    // An unknown type stops parsing. Rpc catches the exception and answers with error 8009.
    default: {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", type);
      throw std::runtime_error(std::string("parameter type ") + hex + " is not spoken here");
    }
  }
  // Reached by the fixed and nullable number types after the switch.
  return p;
}

// One call of an RPC request, with its parameters in the order sent.
struct Call {
  std::string procedure;
  std::vector<TdsParam> params;
};

// The calls of an RPC request: behind ALL_HEADERS, each a procedure (by number or name), option
// flags and parameters; calls are separated by a batch flag (0xFF; 0x80 before TDS 7.2).
std::vector<Call> ReadCalls(const Bytes& payload) {
  // Reading starts at the ALL_HEADERS length, which skips the headers.
  Reader r{payload, ReadU32(payload, 0)};
  std::vector<Call> calls;
  while (!r.End()) {
    Call c;
    uint16_t n = r.U16();
    // A name length of 0xFFFF means a two-byte procedure number follows instead of a name.
    if (n != 0xFFFF) {
      c.procedure = r.Utf16Text(n);
    } else {
      switch (uint16_t id = r.U16()) {
        case kSpExecuteSql:
          c.procedure = "sp_executesql";
          break;
        case kSpPrepare:
          c.procedure = "sp_prepare";
          break;
        case kSpExecute:
          c.procedure = "sp_execute";
          break;
        case kSpPrepExec:
          c.procedure = "sp_prepexec";
          break;
        case kSpUnprepare:
          c.procedure = "sp_unprepare";
          break;
        default:
          // Any other number gets a name that Rpc does not know, so the call is answered with
          // error 2812.
          c.procedure = "procedure " + std::to_string(id);
      }
    }
    // The option flags are not interpreted.
    r.U16();  // option flags
    // Peeks at the byte without consuming it. It is only called after End() has been checked, so
    // the plain index stays in range.
    auto flag = [&] {
      auto b = static_cast<uint8_t>(r.b[r.at]);
      return b == 0xFF || b == 0x80;
    };
    while (!r.End() && !flag()) c.params.push_back(ReadParam(r));
    // Consumes the separator so the next call starts at its name length.
    if (!r.End()) r.U8();
    calls.push_back(std::move(c));
  }
  return calls;
}

// RETURNSTATUS: the token type followed by a four-byte status.
void ReturnStatus(Bytes& b, int32_t status) {
  U8(b, kReturnStatus);
  U32(b, static_cast<uint32_t>(status));
}

// An int output parameter's value (the handle of sp_prepare and sp_prepexec).
void ReturnInt(Bytes& b, uint16_t ordinal, int32_t value) {
  // A RETURNVALUE token: ordinal, empty name, output status, user type, flags, INTN of maximum
  // length 4, then the actual length 4 and the value.
  U8(b, kReturnValue);
  U16(b, ordinal);
  BVarchar(b, "");
  U8(b, 0x01);     // an output parameter
  U32(b, 0);       // user type
  U16(b, 0x0001);  // nullable
  U8(b, 0x26);     // INTN
  U8(b, 4);
  U8(b, 4);
  U32(b, static_cast<uint32_t>(value));
}

}  // namespace

// Builds a whole batch reply. With an error, the results come first, then ERROR and a final DONE
// with the error bit. With neither results nor an error, a single DONE carries rows_affected.
std::string EncodeReply(const TdsReply& reply) {
  Bytes out;
  for (size_t i = 0; i < reply.results.size(); ++i)
    Result(out, reply.results[i], i + 1 < reply.results.size() || reply.error);
  if (reply.error) {
    ErrorToken(out, *reply.error);
    Done(out, kDoneError, 0, 0);
  } else if (reply.results.empty()) {
    // A negative rows_affected sends a DONE without the count bit and a count of 0, meaning no row
    // count is known.
    Done(out, reply.rows_affected >= 0 ? kDoneCount : 0, 0,
         static_cast<uint64_t>(std::max(reply.rows_affected, 0L)));
  }
  return out;
}

namespace {

// Frames TDS messages on one client socket. Reads rebuild messages from packets, and writes split
// a payload into packets of the current size. It neither owns nor closes the socket.
class Channel {
 public:
  // stop and trickle_ms are the responder's own atomics, held by reference, so a change made by
  // the test reaches a channel that is already running.
  Channel(int fd, const std::atomic<bool>& stop, const std::atomic<long>& trickle_ms)
      : fd_(fd), stop_(stop), trickle_ms_(trickle_ms) {}

  // A whole message (packets up to the end-of-message bit); nullopt when the peer left or the
  // responder stops.
  std::optional<std::pair<uint8_t, Bytes>> Read() {
    // Packet bodies are joined until one has the end-of-message bit. The type returned is the last
    // packet's.
    Bytes payload;
    for (;;) {
      Bytes header;
      if (!ReadExactly(8, &header)) return std::nullopt;
      auto type = static_cast<uint8_t>(header[0]);
      auto status = static_cast<uint8_t>(header[1]);
      // The length is big-endian and includes the eight-byte header.
      size_t length = static_cast<uint8_t>(header[2]) << 8 | static_cast<uint8_t>(header[3]);
      Bytes body;
      // A length below 8 cannot be a valid packet, so it is treated like a peer that left.
      if (length < 8 || !ReadExactly(length - 8, &body)) return std::nullopt;
      payload += body;
      if (status & 0x01) return std::make_pair(type, payload);
    }
  }

  // `trickle`: one byte at a time, a pause between two, until all is sent or the responder stops.
  void Write(uint8_t type, const Bytes& payload, bool trickle = false) {
    // Splits the payload into packets of at most packet_size_ - 8 bytes. At 4096, a 10000-byte
    // payload goes out as 4088, 4088 and 1824 bytes. An empty payload still sends one header-only
    // packet, thanks to do/while.
    size_t at = 0;
    do {
      size_t n = std::min(payload.size() - at, packet_size_ - 8);
      Bytes p;
      U8(p, type);
      // Only the last packet of the message carries the end-of-message bit.
      U8(p, at + n == payload.size() ? 0x01 : 0x00);
      U8(p, static_cast<uint8_t>((n + 8) >> 8));
      U8(p, static_cast<uint8_t>(n + 8));
      U8(p, 0);
      U8(p, 55);  // the server process id
      // The packet number goes up with each packet on this channel and wraps at 256.
      U8(p, ++packet_id_);
      U8(p, 0);
      p += payload.substr(at, n);
      if (trickle) {
        for (char c : p) {
          // Before each byte, waits trickle_ms_ in 10 ms steps, checking stop_ at each step so a
          // stopping responder is not held up by a long trickle.
          for (long waited = 0; waited < trickle_ms_; waited += 10) {
            if (stop_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          // A failed send ends the write silently; the next Read then sees the closed peer.
          if (::send(fd_, &c, 1, MSG_NOSIGNAL) != 1) return;
        }
      } else if (::send(fd_, p.data(), p.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(p.size())) {
        return;
      }
      at += n;
    } while (at < payload.size());
  }

  // Values outside 512–32767 leave the packet size unchanged.
  void SetPacketSize(size_t n) {
    if (n >= 512 && n <= 32767) packet_size_ = n;
  }

 private:
  // Fills out with exactly n bytes. Returns false when the responder stops or the peer closes or
  // fails.
  bool ReadExactly(size_t n, Bytes* out) {
    out->resize(n);
    size_t got = 0;
    while (got < n) {
      pollfd p{fd_, POLLIN, 0};
      // Polls in 50 ms steps so stop_ is checked often even when nothing arrives.
      int r = ::poll(&p, 1, 50);
      if (stop_) return false;
      if (r <= 0) continue;
      // recv returning 0 means the peer closed; a negative value is an error. Both end the read.
      ssize_t k = ::recv(fd_, out->data() + got, n - got, 0);
      if (k <= 0) return false;
      got += static_cast<size_t>(k);
    }
    return true;
  }

  int fd_;
  const std::atomic<bool>& stop_;
  const std::atomic<long>& trickle_ms_;
  // Used until the login record asks for another size.
  size_t packet_size_ = 4096;
  uint8_t packet_id_ = 0;
};

}  // namespace

// Listens on loopback, then starts the serving thread. A failure in any socket step throws from
// the constructor.
TdsResponder::TdsResponder(Script script, Mode mode) : script_(std::move(script)), mode_(mode) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname then reads back which one.
  a.sin_port = 0;  // a free port
  socklen_t len = sizeof a;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listen_fd_, 4) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port_ = ntohs(a.sin_port);
  // Started last, so Serve sees listen_fd_ and port_ already set.
  thread_ = std::thread([this] { Serve(); });
}

// Serve notices stop_ within one 50 ms poll and joins every client thread, so the join returns
// only after all clients have stopped.
TdsResponder::~TdsResponder() {
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

// Applies to logins that arrive after this call; connections already logged in are not affected.
void TdsResponder::RejectLogins(TdsError error) {
  std::lock_guard<std::mutex> lock(mu_);
  reject_ = std::move(error);
}

// Returns a copy taken under the lock, so the test can read it while clients keep appending.
std::vector<std::string> TdsResponder::Batches() const {
  std::lock_guard<std::mutex> lock(mu_);
  return batches_;
}

// The script is copied for each execution under the lock and called outside it.
void TdsResponder::OnExecution(ExecutionScript script) {
  std::lock_guard<std::mutex> lock(mu_);
  execution_script_ = std::move(script);
}

// The reply to the RPC request that contains execution number index is not sent.
void TdsResponder::HoldExecution(size_t index) {
  std::lock_guard<std::mutex> lock(mu_);
  hold_execution_ = index;
}

// The execution at index, and every later one, freezes its connection: no reply is sent, and the
// channel only drains input.
void TdsResponder::StopAnsweringAt(size_t index) {
  std::lock_guard<std::mutex> lock(mu_);
  freeze_execution_ = index;
}

std::vector<TdsExecution> TdsResponder::Executions() const {
  std::lock_guard<std::mutex> lock(mu_);
  return executions_;
}

std::vector<TdsLogin> TdsResponder::Logins() const {
  std::lock_guard<std::mutex> lock(mu_);
  return logins_;
}

// With tds_version set, the string pins TDS 7.4, which matches what the login acknowledgement
// reports.
std::string TdsResponder::ConnectionString(const std::string& user, const std::string& password,
                                           bool tds_version) const {
  return "Driver=" + FreeTdsDriver() + ";Server=127.0.0.1;Port=" + std::to_string(port_) +
         (tds_version ? ";TDS_Version=7.4" : "") + ";ClientCharset=UTF-8;UID=" + user +
         ";PWD=" + password;
}

void TdsResponder::Serve() {
  // One thread per client: a test may hold one connection while it opens another.
  std::vector<std::thread> clients;
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The 50 ms poll lets the loop see stop_ without waiting on accept.
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    // open_clients_ counts connections whose thread has not finished yet.
    open_clients_++;
    clients.emplace_back([this, fd] {
      ServeClient(fd);
      ::close(fd);
      open_clients_--;
    });
  }
  // Joined only after stop_ is set; each client thread ends through Channel seeing stop_.
  for (auto& t : clients) t.join();
}

// Handles one connection until the peer leaves, the responder stops, a login is rejected, or an
// execution freezes the connection.
void TdsResponder::ServeClient(int fd) {
  Channel ch(fd, stop_, trickle_ms_);
  const bool trickle_all = mode_ == Mode::Trickle;
  // Silent mode never answers, not even prelogin: it only reads and drops messages until the peer
  // leaves or the responder stops.
  if (mode_ == Mode::Silent) {
    while (ch.Read()) {
    }
    return;
  }
  // Any case that does not write on its own ends with the single write after the switch.
  while (auto message = ch.Read()) {
    auto& [type, payload] = *message;
    Bytes out;
    bool trickle = trickle_all;
    switch (type) {
      case kPreLogin:
        // Writes directly and uses continue, so it skips the common write below.
        ch.Write(kTabularResult, PreLoginAnswer(), trickle_all);
        continue;
      case kLogin7: {
        // Reads the user name, password and database from their LOGIN7 offset and length pairs,
        // and the TDS version from offset 4.
        TdsLogin login{LoginText(payload, 40, false), LoginText(payload, 44, true),
                       LoginText(payload, 68, false), ReadU32(payload, 4)};
        std::optional<TdsError> reject;
        {
          std::lock_guard<std::mutex> lock(mu_);
          // The login is recorded even when it is about to be rejected.
          logins_.push_back(login);
          reject = reject_;
        }
        if (reject) {
          ErrorToken(out, *reject);
          Done(out, kDoneError, 0, 0);
          ch.Write(kTabularResult, out);
          // Returning ends the thread, which closes the socket after the error reply.
          return;
        }
        // Offset 8 of LOGIN7 holds the packet size the client asks for; replies from here on are
        // split by it.
        ch.SetPacketSize(ReadU32(payload, 8));
        // An empty database in the login is reported as Factory. The types are 1 for database, 7
        // for collation and 2 for language.
        EnvChange(out, 1, login.database.empty() ? "Factory" : login.database, "master");
        EnvChangeBytes(out, 7, kCollation, "");
        EnvChange(out, 2, "us_english", "");
        Bytes ack;
        U8(ack, 1);                           // interface: SQL_TSQL
        ack += Bytes("\x74\x00\x00\x04", 4);  // TDS 7.4
        BVarchar(ack, "Microsoft SQL Server");
        ack += Bytes("\x10\x00\x07\xD0", 4);
        Token(out, kLoginAck, ack);
        // Type 4 is the packet size, which is always reported as 4096 here.
        EnvChange(out, 4, "4096", "4096");
        Done(out, 0, 0, 0);
        break;
      }
      case kAttention:
        // Counted for the test. The DONE with the attention bit is the acknowledgement the client
        // waits for after cancelling.
        attentions_++;
        Done(out, kDoneAttn, 0, 0);
        break;
      case kTransactionManager: {
        // Begin (5), commit (7), rollback (8): acknowledged with the transaction's descriptor.
        // A commit or rollback may ask for a new transaction at once (the flag behind its name).
        Reader r{payload, ReadU32(payload, 0)};
        // The payload is read from after ALL_HEADERS. Any request number other than 5 and 7 is
        // logged as a rollback.
        uint16_t request = r.U16();
        bool begin_next = false;
        // Begin carries no name or flag here. Commit and rollback carry a one-byte name length,
        // the name, and the begin-next flag.
        if (request != 5) {
          r.Take(r.U8());  // the transaction's name
          begin_next = r.U8() != 0;
        }
        const Bytes descriptor("\x01\x00\x00\x00\x00\x00\x00\x00", 8);
        {
          std::lock_guard<std::mutex> lock(mu_);
          batches_.push_back(request == 5   ? "<begin transaction>"
                             : request == 7 ? "<commit transaction>"
                                            : "<rollback transaction>");
          if (begin_next) batches_.push_back("<begin transaction>");
        }
        // Type 9 reports a commit and type 10 a rollback, each with the descriptor as the old
        // value.
        if (request != 5) EnvChangeBytes(out, request == 7 ? 9 : 10, "", descriptor);
        // Type 8 announces the new transaction's descriptor.
        if (request == 5 || begin_next) EnvChangeBytes(out, 8, descriptor, "");
        Done(out, 0, 0, 0);
        break;
      }
      case kSqlBatch: {
        // The text is logged before the script runs, so Batches() includes statements whose reply
        // is held.
        std::string text = BatchText(payload);
        {
          std::lock_guard<std::mutex> lock(mu_);
          batches_.push_back(text);
        }
        // Without a script, the default TdsReply has no results and no error, and gets a bare
        // DONE.
        TdsReply reply = script_ ? script_(text) : TdsReply{};
        // Nothing is written now. The client's later attention message is answered with the
        // attention DONE.
        if (reply.hold) {
          continue;  // the answer is the acknowledgement of the attention
        }
        trickle = trickle || reply.trickle;
        // Encoded bytes from the script are sent as they are, in place of building a reply.
        out = reply.encoded ? *reply.encoded : EncodeReply(reply);
        break;
      }
      case kRpc: {
        bool freeze = false;
        // Rpc sets freeze when an execution at or past the freeze index runs; its return is empty
        // when the reply is held.
        std::optional<std::string> answer = Rpc(payload, freeze);
        // A frozen connection never answers again: it drains input until the peer leaves or the
        // responder stops.
        if (freeze) {
          while (ch.Read()) {
          }
          return;
        }
        if (!answer) continue;  // the answer is the acknowledgement of the attention
        out = std::move(*answer);
        break;
      }
      default: {
        std::lock_guard<std::mutex> lock(mu_);
        // Unknown packet types are logged by number and answered with error 2812, and the
        // connection stays open.
        batches_.push_back("<request " + std::to_string(type) + ">");
        ErrorToken(out, {2812, 16, "This test peer does not speak this request."});
        Done(out, kDoneError, 0, 0);
        break;
      }
    }
    ch.Write(kTabularResult, out, trickle);
  }
}

// Each call is answered as the server answers it: a statement's done (with its count of one row,
// or its error), the return status, the handle as an output value, the procedure's done; every
// done but the request's last says that more follows.
std::optional<std::string> TdsResponder::Rpc(const std::string& payload, bool& freeze) {
  Bytes out;
  std::vector<Call> calls;
  try {
    // Parsing fails as a whole: one unreadable call gives a single error reply, and none of the
    // request's calls are recorded.
    calls = ReadCalls(payload);
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> lock(mu_);
    batches_.push_back("<rpc>");
    ErrorToken(out, {8009, 16, std::string("The request could not be read: ") + e.what()});
    Done(out, kDoneError, 0, 0);
    return out;
  }
  bool held = false;
  // Returns the value of parameter i, or an empty string when the parameter is missing or NULL.
  auto text = [](const Call& c, size_t i) {
    return i < c.params.size() && c.params[i].value ? *c.params[i].value : std::string();
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    // Every call but the last gets the more flag on its DONEPROC.
    const uint16_t more = i + 1 < calls.size() ? kDoneMore : 0;
    std::optional<int32_t> handle;  // returned in the first parameter
    std::optional<TdsExecution> run;
    std::optional<TdsError> error;
    ExecutionScript script;
    size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(mu_);
      batches_.push_back("<" + c.procedure + ">");
      // Both forms store the statement and declarations as a new prepared entry, so each gets the
      // next handle.
      if (c.procedure == "sp_prepare" || c.procedure == "sp_prepexec") {
        // handle OUTPUT, declarations, statement, then options (sp_prepare) or the values
        prepared_.push_back({text(c, 2), text(c, 1)});
        // Handles count from 1 by position in prepared_: the first prepare returns 1, the second
        // 2.
        handle = static_cast<int32_t>(prepared_.size());
        // For sp_prepexec, the values start after the handle, declarations and statement, that is,
        // at parameter 3.
        if (c.procedure == "sp_prepexec")
          run = TdsExecution{
              c.procedure,
              text(c, 2),
              text(c, 1),
              {c.params.begin() + std::min<size_t>(3, c.params.size()), c.params.end()}};
      } else if (c.procedure == "sp_execute") {
        // handle, then the values
        long h = std::atol(text(c, 0).c_str());
        // atol gives 0 for text that is not a number, so a missing or NULL handle also falls
        // outside 1 to prepared_.size() and gets error 8179.
        if (h < 1 || h > static_cast<long>(prepared_.size()))
          error = TdsError{8179, 16,
                           "Could not find prepared statement with handle " + text(c, 0) + "."};
        else
          run = TdsExecution{c.procedure,
                             prepared_[h - 1].statement,
                             prepared_[h - 1].declarations,
                             {c.params.begin() + 1, c.params.end()}};
      } else if (c.procedure == "sp_executesql") {
        // statement, declarations, then the values
        run =
            TdsExecution{c.procedure,
                         text(c, 0),
                         text(c, 1),
                         {c.params.begin() + std::min<size_t>(2, c.params.size()), c.params.end()}};
      } else if (c.procedure != "sp_unprepare") {
        // sp_unprepare is accepted with no execution and no error; the entry stays in prepared_.
        error = TdsError{2812, 16, "Could not find stored procedure '" + c.procedure + "'."};
      }
      if (run) {
        // index is the execution's position over the responder's whole lifetime, across all
        // connections.
        index = executions_.size();
        executions_.push_back(*run);
        script = execution_script_;
        // Once one call is held, the whole request's reply is held.
        held = held || hold_execution_ == index;
        // freeze is an output parameter, which ServeClient reads after Rpc returns.
        freeze = freeze || (freeze_execution_ && index >= *freeze_execution_);
      }
    }
    // The script runs outside the lock. An error it returns is answered as an error of this call,
    // but the execution stays recorded.
    if (run && script) error = script(*run, index);
    if (error) {
      ErrorToken(out, *error);
      // The in-procedure DONE always carries the more flag, because a DONEPROC follows it.
      DoneToken(out, kDoneInProc, kDoneError | kDoneMore, run ? kCmdInsert : 0, 0);
    } else if (run) {
      DoneToken(out, kDoneInProc, kDoneCount | kDoneMore, kCmdInsert, 1);
    }
    // 0 on success; any error gives -6.
    ReturnStatus(out, error ? -6 : 0);
    // The handle is returned only when the caller sent the first parameter as an output parameter.
    if (handle && !c.params.empty() && c.params[0].output) ReturnInt(out, 0, *handle);
    DoneToken(out, kDoneProc, more | (error ? kDoneError : 0), 0, 0);
  }
  // The tokens built for every call of this request are discarded.
  if (held) return std::nullopt;
  return out;
}

// Returns the first of these driver files that exists. Otherwise it returns the name FreeTDS,
// which the ODBC driver manager must then resolve.
std::string FreeTdsDriver() {
  for (const char* f : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
                        "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"})
    if (std::filesystem::exists(f)) return f;
  return "FreeTDS";
}

}  // namespace talvex::testing
