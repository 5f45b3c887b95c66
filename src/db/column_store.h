#pragma once
// The cells of one recordset column, stored compactly: a kind and a payload per row in blocks of
// rows (numbers, booleans and dates in place), texts in an arena of chunks owned by the column.
// A column whose cells are all of one kind or null keeps that kind once and a null bit a row (a
// kind byte a row only once kinds mix); a column of texts and nulls keeps a four-byte place of
// each text (eight-byte payloads only once another kind, or an arena too large for that, comes). A
// text that is replaced stays in the arena until the column goes; rows are only appended, never
// removed. Not thread-safe; the recordset's clones share it on one thread.
//
// While rows are appended, a text equal to one the column already holds takes no new bytes: the
// cell refers to the stored one (most columns of a result repeat a few values). Stored texts never
// change, so a cell set later gets bytes of its own and the rows that share the old text keep it.
// The index of the stored texts lives only while it pays: it is given up once it would take more
// room than it has saved (a column of mostly distinct texts), and dropped by ShrinkToFit.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace talvex::db {

// One value a row in blocks of kBlockRows that never move: adding a row never copies the rows
// before it, and at most one block is partly empty. The first block grows as a vector does, so a
// small column stays small.
template <typename T>
class RowBlocks {
 public:
  static constexpr size_t kBlockRows = 4096;
  size_t size() const { return size_; }
  T& operator[](size_t i) { return blocks_[i / kBlockRows][i % kBlockRows]; }
  const T& operator[](size_t i) const { return blocks_[i / kBlockRows][i % kBlockRows]; }
  void push_back(T v) {
    if (blocks_.empty() || blocks_.back().size() == kBlockRows) {
      blocks_.emplace_back();
      if (blocks_.size() > 1) blocks_.back().reserve(kBlockRows);
    }
    blocks_.back().push_back(v);
    ++size_;
  }
  void reserve(size_t n) {
    blocks_.reserve((n + kBlockRows - 1) / kBlockRows);
    if (blocks_.empty() && n > 0) blocks_.emplace_back();
    if (blocks_.size() == 1) blocks_.back().reserve(n < kBlockRows ? n : kBlockRows);
  }
  void shrink_to_fit() {
    if (!blocks_.empty()) blocks_.back().shrink_to_fit();
    blocks_.shrink_to_fit();
  }

 private:
  std::vector<std::vector<T>> blocks_;
  size_t size_ = 0;
};

class ColumnStore {
 public:
  size_t size() const { return size_; }
  void Reserve(size_t rows);
  void ShrinkToFit();
  void Append(const Value& v);
  // Appends a cell of one kind, without a Value (a backend reading a row of its own).
  void AppendNull();
  void AppendInt(int64_t i);
  void AppendDouble(double d);
  void AppendText(std::string_view text);
  void AppendDate(const DateTime& d);
  void Set(size_t row, const Value& v);

  Value Get(size_t row) const;
  Value::Kind KindAt(size_t row) const;
  bool IsNullAt(size_t row) const { return TagAt(row) == kNull; }
  // The text of a text cell (empty for any other kind); valid while the column lives.
  std::string_view TextAt(size_t row) const;
  // The payload of a number cell as a double (integers converted); 0 for other kinds.
  double NumberAt(size_t row) const;
  // A key that orders date cells as DateTime does; only for cells of kind Date.
  bool DateKeyAt(size_t row, uint64_t* key) const;
  bool BoolAt(size_t row) const { return BitsAt(row) != 0; }
  // True when the cell holds the same kind and value as v.
  bool Equals(size_t row, const Value& v) const;
  // The bytes the column's arena has taken (its chunks), for measuring.
  size_t ArenaBytes() const { return arena_bytes_; }

 private:
  enum Tag : uint8_t { kNull, kBool, kInt, kFloat, kText, kDate, kWideDate };
  // `shared`: an equal text already stored may be reused (appends only).
  uint64_t Encode(const Value& v, uint8_t* tag, bool shared);
  uint64_t EncodeDate(const DateTime& d, uint8_t* tag);
  uint64_t StoreText(std::string_view text);
  uint64_t StoreSharedText(std::string_view text);
  void GrowIndex();
  void DropIndex();
  uint64_t StoreBytes(const void* data, size_t n);
  const char* At(uint64_t ref) const;

  uint8_t TagAt(size_t row) const {
    if (mixed_) return tags_[row];
    return (nulls_[row / 64] >> (row % 64)) & 1 ? uint8_t{kNull} : uniform_;
  }
  // A text's arena reference in four bytes: chunk index << 16 | offset (offsets of shared
  // chunks are below 64 KiB, a text with a chunk of its own is at 0).
  static uint64_t Widen(uint32_t narrow) {
    return static_cast<uint64_t>(narrow >> 16) << 32 | (narrow & 0xFFFFu);
  }
  uint64_t BitsAt(size_t row) const { return narrow_ ? Widen(narrow_bits_[row]) : bits_[row]; }
  // Appends a cell, or replaces the cell of `row`, given its tag and payload.
  void Put(uint8_t tag, uint64_t bits);
  void PutAt(size_t row, uint8_t tag, uint64_t bits);
  void BecomeMixed();
  void WidenAll();

  size_t size_ = 0;
  // Kinds: while !mixed_, every cell is null (its bit in nulls_) or of kind uniform_ (kNull
  // while no cell has a kind yet); then tags_ has the kind of each row.
  bool mixed_ = false;
  uint8_t uniform_ = 0;
  std::vector<uint64_t> nulls_;
  RowBlocks<uint8_t> tags_;
  // Payloads: while narrow_, every cell is null or a text whose reference fits four bytes.
  bool narrow_ = true;
  RowBlocks<uint32_t> narrow_bits_;
  RowBlocks<uint64_t> bits_;
  // Arena: chunks that never move; a reference is (chunk index << 32) | offset.
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t current_ = 0;  // the chunk being filled (when chunk_size_ > 0)
  size_t chunk_used_ = 0;
  size_t chunk_size_ = 0;
  size_t arena_bytes_ = 0;
  // The texts stored by appends, by hash: open addressing, a slot holds 16 bits of the text's
  // hash and its place in the arena (0: empty). index_saved_ counts the arena bytes the index
  // has saved so far; last_text_ is the reference + 1 of the text the last append stored.
  std::vector<uint64_t> index_;
  size_t index_used_ = 0;
  size_t index_saved_ = 0;
  uint64_t last_text_ = 0;
  bool index_off_ = false;
};

}  // namespace talvex::db
