#include "db/column_store.h"

#include <algorithm>
#include <cstring>

namespace talvex::db {

namespace {
constexpr size_t kFirstChunk = 256;
constexpr size_t kMaxChunk = 64 * 1024;
// Texts this long get a chunk of their own, so a chunk never wastes more than this.
constexpr size_t kOwnChunk = 8 * 1024;

size_t VarintSize(uint64_t n) {
  size_t k = 1;
  while (n >= 0x80) n >>= 7, ++k;
  return k;
}
char* PutVarint(char* p, uint64_t n) {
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
  auto small = [](int v) { return v >= 0 && v <= 255; };
  return d.year >= -32768 && d.year <= 32767 && small(d.month) && small(d.day) && small(d.hour) &&
         small(d.minute) && small(d.second);
}
// Packed so that the numeric order of keys is the order of the dates.
uint64_t PackDate(const DateTime& d) {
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
  tags_.reserve(rows);
  bits_.reserve(rows);
}

void ColumnStore::ShrinkToFit() {
  tags_.shrink_to_fit();
  bits_.shrink_to_fit();
}

uint64_t ColumnStore::StoreBytes(const void* data, size_t n) {
  size_t need = VarintSize(n) + n;
  if (need >= kOwnChunk) {
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(need));
    std::memcpy(PutVarint(chunks_.back().get(), n), data, n);
    return static_cast<uint64_t>(chunks_.size() - 1) << 32;
  }
  if (chunk_size_ - chunk_used_ < need) {
    size_t next = chunk_size_ == 0 ? kFirstChunk : std::min(chunk_size_ * 2, kMaxChunk);
    while (next < need) next *= 2;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(next));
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

uint64_t ColumnStore::Encode(const Value& v, uint8_t* tag) {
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
      return StoreText(*v.text());
    case Value::Kind::Date: {
      DateTime d = *v.AsDate();
      if (Packable(d)) {
        *tag = kDate;
        return PackDate(d);
      }
      *tag = kWideDate;
      int parts[6] = {d.year, d.month, d.day, d.hour, d.minute, d.second};
      return StoreBytes(parts, sizeof parts);
    }
  }
  *tag = kNull;
  return 0;
}

void ColumnStore::Append(const Value& v) {
  uint8_t tag;
  uint64_t b = Encode(v, &tag);
  tags_.push_back(tag);
  bits_.push_back(b);
}

void ColumnStore::Set(size_t row, const Value& v) {
  uint8_t tag;
  bits_[row] = Encode(v, &tag);
  tags_[row] = tag;
}

Value::Kind ColumnStore::KindAt(size_t row) const {
  switch (tags_[row]) {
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
  if (tags_[row] != kText) return {};
  uint64_t n;
  const char* p = GetVarint(At(bits_[row]), &n);
  return {p, static_cast<size_t>(n)};
}

double ColumnStore::NumberAt(size_t row) const {
  uint64_t b = bits_[row];
  if (tags_[row] == kInt) {
    int64_t i;
    std::memcpy(&i, &b, sizeof i);
    return static_cast<double>(i);
  }
  if (tags_[row] == kFloat) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  }
  return 0;
}

bool ColumnStore::DateKeyAt(size_t row, uint64_t* key) const {
  if (tags_[row] != kDate) return false;
  *key = bits_[row];
  return true;
}

Value ColumnStore::Get(size_t row) const {
  uint64_t b = bits_[row];
  switch (tags_[row]) {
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
  if (KindAt(row) != v.kind()) return false;
  if (tags_[row] == kText) return TextAt(row) == *v.text();
  return Get(row) == v;
}

}  // namespace talvex::db
