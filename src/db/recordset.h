#pragma once
// A disconnected, client-side recordset: fields with ADO types, rows fully in memory.
//
// The rows are stored per column (a kind byte and eight bytes a cell, texts in an arena of the
// column), so Get returns the value by copy: it stays what it was when read, whatever happens to
// the recordset afterwards.
//
// Clones share the rows (an edit or a new row made through one clone is seen by all) and keep
// their own cursor, Filter and Sort. Field lookup by name ignores letter case. Navigation past
// the ends sets BOF/EOF as ADO does. Reading a field at BOF/EOF, an unknown field name or a bad
// criteria text raises talvex::Error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace talvex::db {

class ColumnStore;

class Recordset {
 public:
  // An empty, updatable recordset without fields.
  Recordset();
  // An empty, updatable recordset with the given fields (a recordset made without a connection).
  explicit Recordset(std::vector<FieldDef> fields);

  // --- fields
  int FieldCount() const;
  const FieldDef& Field(int index) const;
  const std::vector<FieldDef>& Fields() const;
  int FieldIndex(std::string_view name) const;  // -1 when there is none
  bool HasField(std::string_view name) const { return FieldIndex(name) >= 0; }

  // --- the current row
  Value Get(int index) const;
  Value Get(std::string_view name) const;
  Value operator[](std::string_view name) const { return Get(name); }
  // The text of a field of the current row without copying it, when the cell holds a text
  // (nothing for a cell of any other kind). The view stays valid while the rows live (a text
  // replaced later stays until then); of a row being edited, until that field is set again.
  // Raises as Get does.
  std::optional<std::string_view> TextView(int index) const;
  // Assigns a field of the current row (or of the row being added); Update stores it.
  void Set(std::string_view name, Value v);
  void Set(int index, Value v);

  // --- navigation
  bool Bof() const;
  bool Eof() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  long RecordCount() const;
  long AbsolutePosition() const;  // 1-based; -1 at BOF/EOF or when empty
  void SetAbsolutePosition(long position);

  // --- reading without the cursor: the rows of the current view (their places in the shared
  // rows, which clones have in common), and a field of one of them
  std::vector<uint32_t> ViewRows() const;
  Value CellAt(uint32_t row, int index) const;
  // The cells of a field, all rows (by their places in the shared rows), to read many of them
  // without a Value each; valid while the rows live.
  const ColumnStore& Column(int index) const;
  // The text of such a cell without copying it, when it holds a text (as TextView).
  std::optional<std::string_view> TextAt(uint32_t row, int index) const;
  // --- views
  Recordset Clone() const;
  // ADO-style criteria ("A='x' AND (B>1 OR C LIKE 'ab*')"); empty text clears the filter.
  // The cursor moves to the first row of the new view.
  void SetFilter(std::string criteria);
  const std::string& Filter() const { return filter_text_; }
  // "A, B DESC"; empty text gives the natural order. The cursor moves to the first row.
  void SetSort(std::string sort);
  const std::string& Sort() const { return sort_text_; }
  // Searches from the current row (skipping `skip` rows) for the first row that meets one
  // criterion ("Name='x'"); on no match the cursor ends at EOF (or BOF searching backward).
  bool Find(std::string_view criterion, long skip = 0, bool forward = true);

  // --- editing
  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();  // deletes the current row; the cursor stays on the deleted position
  bool EditPending() const { return editing_; }

  // --- origin and persistence
  const std::string& Source() const;
  void SetSource(std::string source);
  // Writes fields, rows (of the whole recordset, natural order, nulls kept) and source as a JSON
  // document, replacing `path` atomically. Raises talvex::Error on failure; the old file stays.
  void Save(const std::string& path) const;
  // Reads a file written by Save. Raises talvex::Error when it is missing or not readable.
  static Recordset OpenFile(const std::string& path);

  // --- for backends: appends a row without events (values already of the field kinds); missing
  // values are null, extra ones ignored
  void AppendRow(const std::vector<Value>& row);
  // The same a cell at a time, each in its own kind without a Value: every field gets at most one
  // cell (in any order), then EndRow adds the row, a field left without a cell null.
  void AppendNullCell(int field);
  void AppendIntCell(int field, int64_t i);
  void AppendDoubleCell(int field, double d);
  void AppendTextCell(int field, std::string_view text);
  void AppendDateCell(int field, const DateTime& d);
  void AppendCell(int field, const Value& v);
  void EndRow();
  void ReserveRows(size_t n);
  // Gives back the room reserved beyond the rows appended (once the rows are all in).
  void ShrinkToFit();
  // Gives a field its final definition once the rows are in, converting every value of it to
  // the kind the new type holds (as CoerceToType does).
  void RetypeField(int index, FieldDef def);

  struct Store;     // shared rows
  struct Criteria;  // a parsed criteria text

 private:
  void Sync() const;
  void Rebuild() const;
  void CommitEdit();
  size_t CurrentRow() const;  // store index of the current row; raises at BOF/EOF

  std::shared_ptr<Store> store_;
  mutable std::vector<uint32_t> view_;  // store indices in view order
  mutable uint64_t view_version_ = 0;
  mutable long pos_ = 0;  // index into view_; -1 = BOF, view_.size() = EOF
  std::string filter_text_;
  std::string sort_text_;
  std::shared_ptr<const Criteria> filter_;
  std::vector<std::pair<int, bool>> sort_keys_;  // field index, descending
  bool editing_ = false;
  bool adding_ = false;
  std::vector<Value> edit_row_;
};

}  // namespace talvex::db
