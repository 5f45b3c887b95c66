#pragma once
// cListViewEX binds a list view to a data recordset and a rules recordset (ColumnRules rows): the
// columns come from the data's fields that have a rule (caption, width, visibility), the rows from
// the data. Clicking a column header sorts by it, flipping the direction at every click. The
// object holds the list view without owning it and lets go of it when it ends; the recordsets
// are clones that share the caller's rows. Building the columns and filling the rows never raise:
// a failing step is skipped.
#include <optional>
#include <string>
#include <string_view>

#include "db/recordset.h"
#include "forms/controls.h"

namespace talvex {

class cListViewEX {
 public:
  cListViewEX() = default;
  ~cListViewEX();
  cListViewEX(const cListViewEX&) = delete;
  cListViewEX& operator=(const cListViewEX&) = delete;

  // Holds the list (its column clicks sort it) and removes all its columns.
  void Attach(forms::ListView& list);
  void Rules(const db::Recordset& rules) { rules_ = rules.Clone(); }
  void Recordset(const db::Recordset& data) { data_ = data.Clone(); }
  const std::optional<db::Recordset>& Recordset() const { return data_; }
  // Removes all columns and rows, then adds one column per data field that has a rule: key =
  // field name, caption = the rule's caption, width 0 when the rule is not visible, else the
  // rule's width (800 when it has none).
  void InitColumns();
  // Fills one row per record: the first column's field as the row's text, the others as its
  // sub-items (a null as empty text). Shows the hourglass meanwhile.
  void Show();

 private:
  forms::ListView* list_ = nullptr;
  std::optional<db::Recordset> rules_, data_;
};

// The row's text in the column with that key (letter case ignored); empty when there is none.
std::string GetCellByKey(const forms::ListView& list, std::string_view key, int row);
// Flips the list's sort direction and sorts by the clicked column (see CompareListCells).
void SortByColumn(forms::ListView& list, int column);
// The order of the list's sort: empty cells first, then numbers by value, then texts; texts
// ignore letter case, compare runs of digits by value ("A2" before "A10") and Chinese characters
// in the order of the Chinese code page, which puts the common ones in pinyin order.
bool CompareListCells(const std::string& a, const std::string& b);

// Column widths of a list in a settings file: key "ColWidth" + n (n from 1) under `section`.
void SaveColumnWidths(const forms::ListView& list, const std::string& section,
                      const std::string& ini_file);
// A stored width other than 0 replaces the column's width; others leave it as it is.
void LoadColumnWidths(forms::ListView& list, const std::string& section,
                      const std::string& ini_file);

}  // namespace talvex
