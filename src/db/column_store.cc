/*
 * Encode and EncodeDate turn each cell into a one-byte tag and a 64-bit payload, and Put or PutAt
 * file them into the compact layouts. A layout changes only one way: to per-row tags (BecomeMixed)
 * or to eight-byte payloads (WidenAll), once a cell no longer fits. Texts and wide dates go
 * through StoreBytes into the chunk arena as a varint length followed by the bytes. Appended texts
 * first pass StoreSharedText, which reuses an equal stored text found as the previous text or
 * through the index. Readers decode through TagAt and BitsAt, so every layout answers alike.
 */
#include "db/column_store.h"

#include <algorithm>
#include <cstring>

namespace talvex::db {

namespace {
// Shared chunks double from 256 bytes up to 64 KiB; a text that needs more than the room left
// opens a new chunk, and the rest of the old one stays unused.
constexpr size_t kFirstChunk = 256;
constexpr size_t kMaxChunk = 64 * 1024;
// Texts this long get a chunk of their own, so a chunk never wastes more than this.
constexpr size_t kOwnChunk = 8 * 1024;
// The index of stored texts keeps an offset in a shared chunk in 16 bits.
static_assert(kMaxChunk <= 65536 && kOwnChunk <= kMaxChunk);
// The index of stored texts starts this small, and may take this many bytes more than it has saved.
constexpr size_t kFirstIndexSlots = 64;
constexpr size_t kIndexAllowance = 4 * 1024;

// A quick hash of a text, eight bytes at a time: its low bits choose the index slot, its high 16
// bits are kept in the slot to skip most comparisons.
uint64_t HashText(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  // The length is folded in first because the tail is zero-padded: "ab" and "ab\0" give the same
  // last word but different hashes.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  uint64_t w = 0;
  // The last 0 to 7 bytes go into a zeroed word; copying 0 bytes leaves it 0.
  std::memcpy(&w, p, n);
  h = (h ^ w) * 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

// Whether n bytes at a and b are the same; short texts (most of a result's) without a call.
bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  if (n >= 8) {  // the first and the last eight bytes (overlapping)
    uint64_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&a1, a + n - 8, 8);
    std::memcpy(&b1, b + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n >= 4) {
    uint32_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + n - 4, 4);
    std::memcpy(&b1, b + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The arena reference of an index slot: (chunk index << 16 | offset) + 1 in its low 48 bits.
uint64_t SlotRef(uint64_t slot) {
  // Example: chunk 3, offset 100 is kept as (3<<16|100)+1 = 196709; taking 1 off and moving the
  // chunk index back up to bit 32 gives 3<<32|100, the reference At reads. The +1 keeps a used
  // slot nonzero even for chunk 0, offset 0.
  uint64_t compact = (slot & 0xFFFFFFFFFFFFull) - 1;
  return (compact >> 16) << 32 | (compact & 0xFFFF);
}

size_t VarintSize(uint64_t n) {
  // Seven bits a byte: 127 takes 1 byte, 128 takes 2, 16384 takes 3.
  size_t k = 1;
  while (n >= 0x80) n >>= 7, ++k;
  return k;
}
char* PutVarint(char* p, uint64_t n) {
  // The low seven bits come first, with the high bit set on every byte but the last: 300 becomes
  // 0xAC 0x02.
  while (n >= 0x80) {
    *p++ = static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  *p++ = static_cast<char>(n);
  return p;
}
const char* GetVarint(const char* p, uint64_t* n) {
  uint64_t v = 0;
  int shift = 0;
  for (;;) {
    auto b = static_cast<unsigned char>(*p++);
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
    shift += 7;
  }
  *n = v;
  return p;
}

bool Packable(const DateTime& d) {
  // Only these ranges fit 16 bits of year and a byte for each other part; EncodeDate keeps any
  // other date in the arena as kWideDate.
  auto small = [](int v) { return v >= 0 && v <= 255; };
  return d.year >= -32768 && d.year <= 32767 && small(d.month) && small(d.day) && small(d.hour) &&
         small(d.minute) && small(d.second);
}
// Packed so that the numeric order of keys is the order of the dates.
uint64_t PackDate(const DateTime& d) {
  // The year is offset by 32768 so that negative years sort below positive ones: 2024 is kept as
  // 34792 in bits 40 to 55.
  return (static_cast<uint64_t>(d.year + 32768) << 40) | (static_cast<uint64_t>(d.month) << 32) |
         (static_cast<uint64_t>(d.day) << 24) | (static_cast<uint64_t>(d.hour) << 16) |
         (static_cast<uint64_t>(d.minute) << 8) | static_cast<uint64_t>(d.second);
}
DateTime UnpackDate(uint64_t b) {
  DateTime d;
  d.year = static_cast<int>((b >> 40) & 0xFFFF) - 32768;
  d.month = static_cast<int>((b >> 32) & 0xFF);
  d.day = static_cast<int>((b >> 24) & 0xFF);
  d.hour = static_cast<int>((b >> 16) & 0xFF);
  d.minute = static_cast<int>((b >> 8) & 0xFF);
  d.second = static_cast<int>(b & 0xFF);
  return d;
}
}  // namespace

void ColumnStore::Reserve(size_t rows) {
  // Only the layouts in use get room; the null bitmap takes one word per 64 rows, so 130 rows
  // reserve 3 words.
  if (narrow_)
    narrow_bits_.reserve(rows);
  else
    bits_.reserve(rows);
  if (mixed_)
    tags_.reserve(rows);
  else
    nulls_.reserve((rows + 63) / 64);
}

void ColumnStore::ShrinkToFit() {
  tags_.shrink_to_fit();
  nulls_.shrink_to_fit();
  narrow_bits_.shrink_to_fit();
  bits_.shrink_to_fit();
  // After this, index_off_ stays set, so later appends store every text anew, the previous one
  // included.
  DropIndex();
}

void ColumnStore::BecomeMixed() {
  // TagAt is read while mixed_ is still false, so it still decodes the null bitmap; the bitmap is
  // freed only after every tag is copied.
  tags_.reserve(size_);
  for (size_t r = 0; r < size_; ++r) tags_.push_back(TagAt(r));
  mixed_ = true;
  std::vector<uint64_t>().swap(nulls_);
}

void ColumnStore::WidenAll() {
  bits_.reserve(size_);
  // Nulls stored as 0 widen to 0; the narrow blocks are replaced to give their memory back.
  for (size_t r = 0; r < size_; ++r) bits_.push_back(Widen(narrow_bits_[r]));
  narrow_ = false;
  narrow_bits_ = RowBlocks<uint32_t>();
}

namespace {
// The four-byte form of a text's arena reference, when it has one.
bool Narrowable(uint64_t ref) { return (ref >> 32) < 0x10000u && (ref & 0xFFFFFFFFu) < 0x10000u; }
// An own-chunk text sits at offset 0, so it narrows while its chunk index is below 65536.
uint32_t Narrow(uint64_t ref) { return static_cast<uint32_t>((ref >> 32) << 16 | (ref & 0xFFFFu)); }
}  // namespace

void ColumnStore::Put(uint8_t tag, uint64_t bits) {
  if (!mixed_) {
    // A non-null cell of a second kind switches to per-row tags before this row is recorded, so
    // the row then goes into tags_ below. Otherwise a null only sets its bit, and a bitmap word is
    // started every 64 rows.
    if (tag != kNull && uniform_ != kNull && tag != uniform_) {
      BecomeMixed();
    } else {
      if (tag != kNull) uniform_ = tag;
      if (size_ % 64 == 0) nulls_.push_back(0);
      if (tag == kNull) nulls_.back() |= uint64_t{1} << (size_ % 64);
    }
  }
  if (mixed_) tags_.push_back(tag);
  // Any non-text payload, or a text reference too wide for four bytes, widens every row before
  // this one is stored; a column of nulls only stays narrow.
  if (narrow_ && tag != kNull && !(tag == kText && Narrowable(bits))) WidenAll();
  if (narrow_)
    narrow_bits_.push_back(tag == kNull ? 0 : Narrow(bits));
  else
    bits_.push_back(bits);
  ++size_;
}

void ColumnStore::PutAt(size_t row, uint8_t tag, uint64_t bits) {
  if (!mixed_) {
    if (tag != kNull && uniform_ != kNull && tag != uniform_) {
      BecomeMixed();
    } else {
      if (tag != kNull) uniform_ = tag;
      uint64_t bit = uint64_t{1} << (row % 64);
      // Unlike an append, a replaced null must have its bit cleared when a value takes its place.
      if (tag == kNull)
        nulls_[row / 64] |= bit;
      else
        nulls_[row / 64] &= ~bit;
    }
  }
  if (mixed_) tags_[row] = tag;
  if (narrow_ && tag != kNull && !(tag == kText && Narrowable(bits))) WidenAll();
  if (narrow_)
    narrow_bits_[row] = tag == kNull ? 0 : Narrow(bits);
  else
    bits_[row] = bits;
}

void ColumnStore::DropIndex() {
  index_off_ = true;
  std::vector<uint64_t>().swap(index_);
  index_used_ = 0;
}

void ColumnStore::GrowIndex() {
  // Example: growing from 64 to 128 slots costs 1024 bytes and is allowed while index_saved_ +
  // 4096 covers it; at 1024 slots (8192 bytes) the index must already have saved 4096 bytes.
  size_t slots = index_.empty() ? kFirstIndexSlots : index_.size() * 2;
  // The index may not cost more than it saves: a column of mostly distinct texts goes without.
  if (slots * sizeof(uint64_t) > index_saved_ + kIndexAllowance) {
    DropIndex();
    return;
  }
  std::vector<uint64_t> grown(slots, 0);
  size_t mask = slots - 1;
  // A slot keeps only 16 hash bits, so each text is hashed again from the arena and placed by
  // linear probing in the first free slot.
  for (uint64_t slot : index_) {
    if (!slot) continue;
    uint64_t n;
    const char* p = GetVarint(At(SlotRef(slot)), &n);
    size_t s = HashText({p, static_cast<size_t>(n)}) & mask;
    while (grown[s]) s = (s + 1) & mask;
    grown[s] = slot;
  }
  index_ = std::move(grown);
}

uint64_t ColumnStore::StoreSharedText(std::string_view text) {
  // Texts large enough for a chunk of their own, and every text once the index is off, are stored
  // without a search for an equal one.
  if (index_off_ || VarintSize(text.size()) + text.size() >= kOwnChunk) return StoreText(text);
  // The text the previous append stored: rows of one document repeat it, no hash needed.
  if (last_text_) {
    uint64_t ref = last_text_ - 1;
    uint64_t n;
    const char* p = GetVarint(At(ref), &n);
    if (n == text.size() && SameBytes(p, text.data(), n)) {
      index_saved_ += VarintSize(n) + n;
      return ref;
    }
  }
  // The table stays at most half full, so probing always reaches an empty slot. The first text
  // creates 64 slots, and the 33rd text grows them to 128.
  if ((index_used_ + 1) * 2 > index_.size()) {
    GrowIndex();
    // GrowIndex may give the index up, and the text is then stored plain.
    if (index_off_) return StoreText(text);
  }
  uint64_t h = HashText(text);
  uint64_t tag = h >> 48;
  size_t mask = index_.size() - 1;
  size_t s = h & mask;
  for (; index_[s]; s = (s + 1) & mask) {
    // Slots whose 16 hash bits differ are skipped without reading the arena.
    if (index_[s] >> 48 != tag) continue;
    uint64_t ref = SlotRef(index_[s]);
    uint64_t n;
    const char* p = GetVarint(At(ref), &n);
    if (n == text.size() && SameBytes(p, text.data(), n)) {
      index_saved_ += VarintSize(n) + n;
      last_text_ = ref + 1;
      return ref;
    }
  }
  // Probing stopped at an empty slot: the text is new, and s is where its slot goes.
  uint64_t ref = StoreText(text);
  // A text in a shared chunk: its chunk index and offset (below kMaxChunk) take 48 bits.
  index_[s] = (tag << 48) | (((ref >> 32) << 16 | (ref & 0xFFFF)) + 1);
  ++index_used_;
  last_text_ = ref + 1;
  return ref;
}

uint64_t ColumnStore::StoreBytes(const void* data, size_t n) {
  size_t need = VarintSize(n) + n;
  // Example: a 10000-byte text needs 2 + 10000 bytes, so it gets a chunk of exactly that size at
  // offset 0. current_ is left alone, so small texts keep filling the shared chunk.
  if (need >= kOwnChunk) {
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(need));
    arena_bytes_ += need;
    std::memcpy(PutVarint(chunks_.back().get(), n), data, n);
    return static_cast<uint64_t>(chunks_.size() - 1) << 32;
  }
  if (chunk_size_ - chunk_used_ < need) {
    // Example: after a full 256-byte chunk comes one of 512 bytes; a first need of 300 bytes
    // starts at 256 and doubles to 512.
    size_t next = chunk_size_ == 0 ? kFirstChunk : std::min(chunk_size_ * 2, kMaxChunk);
    while (next < need) next *= 2;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(next));
    arena_bytes_ += next;
    current_ = chunks_.size() - 1;
    chunk_size_ = next;
    chunk_used_ = 0;
  }
  char* p = chunks_[current_].get() + chunk_used_;
  std::memcpy(PutVarint(p, n), data, n);
  uint64_t ref = (static_cast<uint64_t>(current_) << 32) | chunk_used_;
  chunk_used_ += need;
  return ref;
}

uint64_t ColumnStore::StoreText(std::string_view text) {
  return StoreBytes(text.data(), text.size());
}

const char* ColumnStore::At(uint64_t ref) const {
  return chunks_[ref >> 32].get() + (ref & 0xFFFFFFFFu);
}

uint64_t ColumnStore::EncodeDate(const DateTime& d, uint8_t* tag) {
  if (Packable(d)) {
    *tag = kDate;
    return PackDate(d);
  }
  *tag = kWideDate;
  // Six ints go to the arena behind a varint byte count, and Get reads them back in the same
  // order.
  int parts[6] = {d.year, d.month, d.day, d.hour, d.minute, d.second};
  return StoreBytes(parts, sizeof parts);
}

uint64_t ColumnStore::Encode(const Value& v, uint8_t* tag, bool shared) {
  switch (v.kind()) {
    case Value::Kind::Null:
      *tag = kNull;
      return 0;
    case Value::Kind::Boolean:
      *tag = kBool;
      return v.AsBool() ? 1 : 0;
    case Value::Kind::Integer: {
      *tag = kInt;
      int64_t i = v.AsInt();
      uint64_t b;
      std::memcpy(&b, &i, sizeof b);
      return b;
    }
    case Value::Kind::Floating: {
      *tag = kFloat;
      double d = v.AsDouble();
      uint64_t b;
      std::memcpy(&b, &d, sizeof b);
      return b;
    }
    case Value::Kind::Text:
      *tag = kText;
      // Only appends share; Set passes false so that rows that share a text keep it.
      return shared ? StoreSharedText(*v.text()) : StoreText(*v.text());
    case Value::Kind::Date:
      return EncodeDate(*v.AsDate(), tag);
  }
  *tag = kNull;
  return 0;
}

void ColumnStore::Append(const Value& v) {
  uint8_t tag;
  uint64_t b = Encode(v, &tag, true);
  Put(tag, b);
}

void ColumnStore::AppendNull() { Put(kNull, 0); }

void ColumnStore::AppendInt(int64_t i) {
  uint64_t b;
  std::memcpy(&b, &i, sizeof b);
  Put(kInt, b);
}

void ColumnStore::AppendDouble(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  Put(kFloat, b);
}

void ColumnStore::AppendText(std::string_view text) { Put(kText, StoreSharedText(text)); }

void ColumnStore::AppendDate(const DateTime& d) {
  uint8_t tag;
  uint64_t b = EncodeDate(d, &tag);
  Put(tag, b);
}

// A new text gets bytes of its own: rows sharing the old one keep theirs.
void ColumnStore::Set(size_t row, const Value& v) {
  uint8_t tag;
  // Neither last_text_ nor the index learns of this text, so later appends never share it.
  uint64_t b = Encode(v, &tag, false);
  PutAt(row, tag, b);
}

Value::Kind ColumnStore::KindAt(size_t row) const {
  switch (TagAt(row)) {
    case kBool:
      return Value::Kind::Boolean;
    case kInt:
      return Value::Kind::Integer;
    case kFloat:
      return Value::Kind::Floating;
    case kText:
      return Value::Kind::Text;
    case kDate:
    case kWideDate:
      return Value::Kind::Date;
    default:
      return Value::Kind::Null;
  }
}

std::string_view ColumnStore::TextAt(size_t row) const {
  // Checking the tag first also guards against reading a number's payload as an arena reference.
  if (TagAt(row) != kText) return {};
  uint64_t n;
  const char* p = GetVarint(At(BitsAt(row)), &n);
  return {p, static_cast<size_t>(n)};
}

double ColumnStore::NumberAt(size_t row) const {
  uint8_t tag = TagAt(row);
  if (tag != kInt && tag != kFloat) return 0;
  uint64_t b = BitsAt(row);
  if (tag == kInt) {
    int64_t i;
    std::memcpy(&i, &b, sizeof i);
    return static_cast<double>(i);
  }
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

bool ColumnStore::DateKeyAt(size_t row, uint64_t* key) const {
  // Wide dates have no key: false, as for any cell that is not a date.
  if (TagAt(row) != kDate) return false;
  *key = BitsAt(row);
  return true;
}

Value ColumnStore::Get(size_t row) const {
  uint8_t tag = TagAt(row);
  if (tag == kNull) return Value();
  uint64_t b = BitsAt(row);
  switch (tag) {
    case kBool:
      return Value(b != 0);
    case kInt: {
      int64_t i;
      std::memcpy(&i, &b, sizeof i);
      return Value(static_cast<long long>(i));
    }
    case kFloat:
      return Value(NumberAt(row));
    case kText:
      return Value(TextAt(row));
    case kDate:
      return Value(UnpackDate(b));
    case kWideDate: {
      uint64_t n;
      // The varint before the six ints holds their byte count and is only skipped.
      const char* p = GetVarint(At(b), &n);
      int parts[6];
      std::memcpy(parts, p, sizeof parts);
      return Value(DateTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]});
    }
    default:
      return Value();
  }
}

bool ColumnStore::Equals(size_t row, const Value& v) const {
  // A date matches by kind whether it is stored packed or wide; texts compare their arena bytes
  // directly, without building a Value.
  if (KindAt(row) != v.kind()) return false;
  if (TagAt(row) == kText) return TextAt(row) == *v.text();
  return Get(row) == v;
}

}  // namespace talvex::db
