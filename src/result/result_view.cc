/*
 * Sorts, filters and groups a result shown in a grid, with a 小计 row closing each group, without
 * copying its rows. ResultView wraps RecordsetCells and keeps only row indexes: Apply turns a
 * GridViewState into shown_ (positions in the cells' rows) and group_end_, and CellText maps each
 * grid row through them. For each column, KeysOf works out dense ranks of its cells, and these
 * drive the counting sorts, the filter tests (one test per rank) and the distinct value lists.
 * ShowResultView sets a view into a grid and wires the grid's callbacks so that a view change
 * reapplies it and refreshes the totals.
 */
#include "result/result_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "db/column_store.h"
#include "forms/form.h"
#include "forms/ui.h"
#include "result/grid_tools.h"
#include "result/grid_totals.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {

// Marks a blank cell. As the largest unsigned value it sorts after every real key, and RankByKeys
// relies on that to find the blanks at the end.
constexpr uint64_t kNoKey = ~uint64_t{0};

// A double as a key whose unsigned order is the numbers' order.
uint64_t NumberKey(double d) {
  if (d == 0) d = 0;  // -0 and 0 are one value
  uint64_t b;
  // memcpy reads the double's bits without breaking the aliasing rules.
  std::memcpy(&b, &d, sizeof b);
  // A negative number has its sign bit set, so flipping all its bits reverses its order and puts
  // it below every positive; a positive gets the sign bit set to sit above. For example, -1.0
  // (0xBFF0…) becomes 0x400F…, and 1.0 becomes 0xBFF0…, so -1 sorts before 1.
  return (b >> 63) ? ~b : b | (uint64_t{1} << 63);
}

// Sorts (key, payload) pairs by key, stably, a byte at a time from the lowest; bytes that every
// key has alike take no pass.
void RadixSort(std::vector<uint64_t>& keys, std::vector<uint32_t>& payload) {
  const size_t n = keys.size();
  if (n < 2) return;
  uint64_t all_and = ~uint64_t{0}, all_or = 0;
  for (uint64_t k : keys) all_and &= k, all_or |= k;
  // A bit of varies is set where at least two keys differ. Keys 0x0102 and 0x0103 give 0x0001, so
  // only the lowest byte takes a pass.
  const uint64_t varies = all_and ^ all_or;
  std::vector<uint64_t> keys2(n);
  std::vector<uint32_t> payload2(n);
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varies >> shift) & 0xFF) == 0) continue;
    // count[b+1] counts byte b, so after the prefix sums count[b] is the slot of the first key
    // with byte b.
    size_t count[257] = {};
    for (uint64_t k : keys) ++count[((k >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    // Scattering in input order keeps keys with equal bytes in their earlier order. Each pass is
    // therefore stable, and after the last pass the keys are ordered by all their bytes.
    for (size_t i = 0; i < n; ++i) {
      size_t at = count[(keys[i] >> shift) & 0xFF]++;
      keys2[at] = keys[i];
      payload2[at] = payload[i];
    }
    // The sorted buffers become the next pass's input, and the old ones are reused as scratch.
    keys.swap(keys2);
    payload.swap(payload2);
  }
}

// The collation's text of a cell: trailing blanks do not count (leading ones do).
std::string_view CollationText(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// Null cells arrive here as empty views, so a null and an all-blank text are one blank value.
bool IsBlankText(std::string_view t) { return TrimBlanks(t).empty(); }

int CompareCollated(std::string_view a, std::string_view b) {
  // Case does not count, and "ab " equals "ab" while " ab" does not.
  return CompareTextNoCase(CollationText(a), CollationText(b));
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string t(TrimBlanks(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(t.c_str(), &end);
  // The whole trimmed text must be a finite number: "12abc" and "inf" give none.
  if (end != t.c_str() + t.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// A range end or a ticked value typed for a date column: a date as a clerk types it.
std::optional<DateTime> ParseDate(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  // A text DateTime::Parse accepts is taken first; anything else goes to the form's typed-date
  // parser.
  if (auto d = DateTime::Parse(t)) return d;
  DateTime today;
  return forms::ParseTypedDate(t, today);
}

}  // namespace

// Dense ranks of one column's cells over the result's rows: equal cells (as the column's order
// counts them) share a rank, ranks ascend with the order, blank cells have the rank `blank`
// (after every other).
struct ResultView::Keys {
  enum class Kind { Number, Date, Text, Flag, Mixed };
  Kind kind = Kind::Text;
  std::vector<uint32_t> rank;   // per row of the result, statement order
  uint32_t blank = 0;           // the rank of blank cells: the number of other ranks
  std::vector<uint32_t> first;  // per rank (the blank one too when there are blanks): its first row
};

namespace {

// Ranks from a key per row (kNoKey: blank), by sorting the keys.
void RankByKeys(std::vector<uint64_t> keys, std::vector<uint32_t>& rank,
                std::vector<uint32_t>& first, uint32_t& blank) {
  const size_t n = keys.size();
  std::vector<uint32_t> rows(n);
  // Rows start in row order, so the stable sort leaves equal keys in row order, and first[r] gets
  // the earliest row of each rank.
  for (size_t i = 0; i < n; ++i) rows[i] = static_cast<uint32_t>(i);
  RadixSort(keys, rows);
  rank.assign(n, 0);
  uint32_t r = 0;
  first.clear();
  for (size_t i = 0; i < n; ++i) {
    if (keys[i] == kNoKey) break;
    // Sorted keys 5,5,9 give ranks 0,0,1, and first holds the rows of the first 5 and of the 9.
    if (i > 0 && keys[i] != keys[i - 1]) ++r;
    if (first.size() == r) first.push_back(rows[i]);
    rank[rows[i]] = r;
  }
  // The blank rank is one past the last real rank. When there are no blanks, first has no entry
  // for it.
  blank = static_cast<uint32_t>(first.size());
  for (size_t i = 0; i < n; ++i)
    if (keys[i] == kNoKey) {
      // Blanks also come in row order after the stable sort, so the first one met is the earliest.
      if (first.size() == blank) first.push_back(rows[i]);
      rank[rows[i]] = blank;
    }
}

// An open-addressing set of the distinct texts of a column by where they are stored: the column
// keeps one copy of a repeated text, so most rows find theirs by its address alone.
class TextIds {
 public:
  explicit TextIds(size_t expected) {
    // A power of two at least 1024 and at least twice the expected count, so masking works and the
    // table starts at most half full.
    size_t cap = 1024;
    while (cap < expected * 2) cap <<= 1;
    slots_.assign(cap, 0);
  }
  // The id (from 0) of the text, given a new one when it has none.
  uint32_t Id(std::string_view t) {
    const size_t mask = slots_.size() - 1;
    // A text's identity is its address and length, not its content. Equal texts stored apart get
    // two ids, and they merge later because ranks compare texts by collation.
    uint64_t h = reinterpret_cast<uintptr_t>(t.data()) * 0x9E3779B97F4A7C15ull ^ t.size();
    for (size_t i = (h >> 20) & mask;; i = (i + 1) & mask) {
      uint32_t s = slots_[i];
      // A slot holds an id plus one, with 0 meaning empty. Linear probing always reaches an empty
      // slot because the table is never more than half full.
      if (s == 0) {
        texts_.push_back(t);
        slots_[i] = static_cast<uint32_t>(texts_.size());
        // Growing right after an insert keeps the load at half or less.
        if (texts_.size() * 2 > slots_.size()) Grow();
        return static_cast<uint32_t>(texts_.size() - 1);
      }
      const std::string_view& k = texts_[s - 1];
      if (k.data() == t.data() && k.size() == t.size()) return s - 1;
    }
  }
  const std::vector<std::string_view>& Texts() const { return texts_; }

 private:
  // Doubles the table and reinserts the slots only; texts_ stays as it is, so every id keeps its
  // value.
  void Grow() {
    std::vector<uint32_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (uint32_t s : old) {
      if (!s) continue;
      const std::string_view& t = texts_[s - 1];
      uint64_t h = reinterpret_cast<uintptr_t>(t.data()) * 0x9E3779B97F4A7C15ull ^ t.size();
      size_t i = (h >> 20) & mask;
      while (slots_[i]) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  std::vector<uint32_t> slots_;
  std::vector<std::string_view> texts_;
};

}  // namespace

ResultView::Keys ResultView::KeysOf(int col) const {
  Keys k;
  // Ranks index the cells' rows in their given order: rank[i] belongs to grid row i+1 of the plain
  // view.
  const db::ColumnStore& cs = Recordset().Column(fields_.at(col - 1));
  const std::vector<uint32_t>& rows = cells_.Rows();
  const size_t n = rows.size();
  bool number = false, date = false, text = false, flag = false;
  // Nulls do not count toward the kind, so a column of only nulls ends up as Number with every
  // cell blank.
  for (uint32_t r : rows) switch (cs.KindAt(r)) {
      case db::Value::Kind::Null:
        break;
      case db::Value::Kind::Integer:
      case db::Value::Kind::Floating:
        number = true;
        break;
      case db::Value::Kind::Date:
        date = true;
        break;
      case db::Value::Kind::Text:
        text = true;
        break;
      case db::Value::Kind::Boolean:
        flag = true;
        break;
    }
  int kinds = number + date + text + flag;
  // One kind of cell gives that kind; two or more give Mixed.
  k.kind = kinds > 1 ? Keys::Kind::Mixed
           : text    ? Keys::Kind::Text
           : date    ? Keys::Kind::Date
           : flag    ? Keys::Kind::Flag
                     : Keys::Kind::Number;
  switch (k.kind) {
    case Keys::Kind::Number:
    case Keys::Kind::Date:
    case Keys::Kind::Flag: {
      std::vector<uint64_t> keys(n);
      for (size_t i = 0; i < n; ++i) {
        uint32_t r = rows[i];
        if (cs.IsNullAt(r))
          keys[i] = kNoKey;
        else if (k.kind == Keys::Kind::Number)
          keys[i] = NumberKey(cs.NumberAt(r));
        else if (k.kind == Keys::Kind::Flag)
          keys[i] = cs.BoolAt(r) ? 1 : 0;
        else if (!cs.DateKeyAt(r, &keys[i]) || keys[i] == kNoKey)
          keys[i] = kNoKey - 1;
      }
      RankByKeys(std::move(keys), k.rank, k.first, k.blank);
      break;
    }
    case Keys::Kind::Text: {
      // Each distinct stored text once: its id, then the ids in the collation's order.
      TextIds ids(std::min<size_t>(n, 1 << 16));
      std::vector<uint32_t> id_of_row(n);
      constexpr uint32_t kBlankId = ~uint32_t{0};
      for (size_t i = 0; i < n; ++i) {
        uint32_t r = rows[i];
        std::string_view t = cs.IsNullAt(r) ? std::string_view() : cs.TextAt(r);
        id_of_row[i] = IsBlankText(t) ? kBlankId : ids.Id(t);
      }
      const auto& texts = ids.Texts();
      std::vector<uint32_t> by_order(texts.size());
      for (size_t i = 0; i < by_order.size(); ++i) by_order[i] = static_cast<uint32_t>(i);
      std::sort(by_order.begin(), by_order.end(),
                [&](uint32_t a, uint32_t b) { return CompareCollated(texts[a], texts[b]) < 0; });
      std::vector<uint32_t> rank_of_id(texts.size());
      uint32_t r = 0;
      for (size_t i = 0; i < by_order.size(); ++i) {
        // Texts differing only in case or trailing blanks share a rank: "Ab", "ab ", "b" give 0,
        // 0, 1.
        if (i > 0 && CompareCollated(texts[by_order[i - 1]], texts[by_order[i]]) != 0) ++r;
        rank_of_id[by_order[i]] = r;
      }
      // The blank rank is one past the last text rank, or 0 when every cell is blank.
      k.blank = texts.empty() ? 0 : r + 1;
      k.rank.resize(n);
      // first gets a slot for the blank rank too, filled with a marker; the next steps drop that
      // slot when no cell is blank, as RankByKeys does.
      k.first.assign(k.blank + 1, ~uint32_t{0});
      for (size_t i = 0; i < n; ++i) {
        uint32_t rank = id_of_row[i] == kBlankId ? k.blank : rank_of_id[id_of_row[i]];
        k.rank[i] = rank;
        if (k.first[rank] == ~uint32_t{0}) k.first[rank] = static_cast<uint32_t>(i);
      }
      if (k.first[k.blank] == ~uint32_t{0}) k.first.pop_back();
      break;
    }
    case Keys::Kind::Mixed: {
      // Cells of several kinds: numbers with numbers, dates with dates, anything else by its
      // text in the collation's order.
      std::vector<db::Value> values(n);
      std::vector<uint32_t> order;
      for (size_t i = 0; i < n; ++i) {
        values[i] = cs.Get(rows[i]);
        // Blank cells stay out of the sort and are ranked last below.
        if (!values[i].IsNull() && !IsBlankText(values[i].AsText()))
          order.push_back(static_cast<uint32_t>(i));
      }
      // Two numbers compare as numbers and two dates as dates; any other pair, a number against a
      // text included, compares by text.
      auto compare = [&](const db::Value& a, const db::Value& b) {
        if (a.IsNumber() && b.IsNumber())
          return a.AsDouble() < b.AsDouble() ? -1 : (b.AsDouble() < a.AsDouble() ? 1 : 0);
        if (a.kind() == db::Value::Kind::Date && b.kind() == db::Value::Kind::Date)
          return *a.AsDate() < *b.AsDate() ? -1 : (*b.AsDate() < *a.AsDate() ? 1 : 0);
        return CompareCollated(a.AsText(), b.AsText());
      };
      // Stable, so equal cells keep their row order and first gets the earliest.
      std::stable_sort(order.begin(), order.end(),
                       [&](uint32_t a, uint32_t b) { return compare(values[a], values[b]) < 0; });
      k.rank.assign(n, 0);
      uint32_t r = 0;
      for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(values[order[i - 1]], values[order[i]]) != 0) ++r;
        if (k.first.size() == r) k.first.push_back(order[i]);
        k.rank[order[i]] = r;
      }
      k.blank = static_cast<uint32_t>(k.first.size());
      for (size_t i = 0; i < n; ++i)
        if (values[i].IsNull() || IsBlankText(values[i].AsText())) {
          if (k.first.size() == k.blank) k.first.push_back(static_cast<uint32_t>(i));
          k.rank[i] = k.blank;
        }
      break;
    }
  }
  return k;
}

ResultView::ResultView(const db::Recordset& rs, std::vector<int> fields,
                       std::vector<std::string> captions)
    : fields_(fields), captions_(captions), cells_(rs, std::move(fields), std::move(captions)) {
  // Indexed by grid column: entry 0, the row-number column, stays false, and entry c holds field
  // c-1.
  sums_.resize(fields_.size() + 1);
  for (size_t c = 0; c < fields_.size(); ++c)
    sums_[c + 1] = IsTotalledField(Recordset().Field(fields_[c]),
                                   c < captions_.size() ? captions_[c] : std::string_view());
}

bool ResultView::Sums(int col) const {
  return col >= 0 && col < static_cast<int>(sums_.size()) && sums_[col];
}

long ResultView::AllRows() const { return cells_.RowCount(); }

// A plain view shows every row without building shown_.
long ResultView::DataRows() const { return plain_ ? AllRows() : static_cast<long>(shown_.size()); }

// Each group adds one 小计 row.
long ResultView::Rows() const { return DataRows() + static_cast<long>(group_end_.size()); }

namespace {
// Of shown row i (from 0, 小计 rows counted): its group and whether it is the group's 小计 row.
// Group g's 小计 row stands at group_end[g] + g.
std::pair<long, bool> Locate(const std::vector<uint32_t>& group_end, long i) {
  // With group_end {2,5}: data at 0 and 1, 小计 at 2, data at 3 to 5, 小计 at 6. For i=4 this finds
  // group 1, not a 小计, and data index 4-1=3.
  long lo = 0, hi = static_cast<long>(group_end.size());
  while (lo < hi) {  // the first group whose 小计 row is at i or after
    long mid = (lo + hi) / 2;
    if (static_cast<long>(group_end[mid]) + mid < i)
      lo = mid + 1;
    else
      hi = mid;
  }
  bool subtotal = lo < static_cast<long>(group_end.size()) && group_end[lo] + lo == i;
  return {lo, subtotal};
}
}  // namespace

bool ResultView::IsSubtotal(long row) const {
  if (group_end_.empty() || row < 1 || row > Rows()) return false;
  return Locate(group_end_, row - 1).second;
}

// Maps a 1-based grid row to a 0-based position in the cells' rows; gives -1 for a 小计 row or out
// of range.
long ResultView::BaseRow(long row) const {
  if (row < 1 || row > Rows()) return -1;
  if (plain_) return row - 1;
  long i = row - 1;
  if (!group_end_.empty()) {
    auto [group, subtotal] = Locate(group_end_, i);
    if (subtotal) return -1;
    i -= group;
  }
  return shown_[i];
}

std::string ResultView::CellText(int row, int col) const {
  // The header and a plain view go straight to the cells, since their row order is the cells'
  // order.
  if (row <= 0 || plain_) return cells_.CellText(row, col);
  if (row > Rows() || col < 0 || col > Cols()) return std::string();
  long i = row - 1;
  if (!group_end_.empty()) {
    auto [group, subtotal] = Locate(group_end_, i);
    if (subtotal) {
      if (col == 0) return "小计";
      if (col == group_col_) {
        // Read from the group's first row. All its rows share one rank, so any of them shows the
        // same value up to case and trailing blanks.
        long first = group == 0 ? 0 : group_end_[group - 1];
        return cells_.CellText(static_cast<int>(shown_[first]) + 1, col);
      }
      return Sums(col) ? SubtotalText(group, col) : std::string();
    }
    i -= group;
  }
  long base = shown_[i];
  // The row-number column shows the row's place in the statement's order, so the number travels
  // with its row under sorting.
  if (col == 0) return std::to_string(base + 1);
  return cells_.CellText(static_cast<int>(base) + 1, col);
}

void ResultView::AppendCellText(int row, int col, std::string& out) const {
  if (row <= 0 || plain_) return cells_.AppendCellText(row, col, out);
  // Without groups, a data row maps straight to its cell; column 0 and grouped rows go through
  // CellText.
  if (col > 0 && col <= Cols() && group_end_.empty() && row <= Rows())
    return cells_.AppendCellText(static_cast<int>(shown_[row - 1]) + 1, col, out);
  out += CellText(row, col);
}

std::string ResultView::SubtotalText(long group, int col) const {
  // Caches the sums of one group, so the cells of one 小计 row reuse them. Apply resets
  // cached_group_ so that old sums are never shown.
  if (cached_group_ != group) {
    cached_sums_.assign(sums_.size(), std::string());
    long begin = group == 0 ? 0 : group_end_[group - 1], end = group_end_[group];
    std::vector<uint32_t> rows;
    rows.reserve(end - begin);
    // shown_ holds positions in the cells' rows, while SumText wants the recordset's shared rows,
    // hence the double lookup.
    for (long i = begin; i < end; ++i) rows.push_back(cells_.Rows()[shown_[i]]);
    for (int c = 1; c < static_cast<int>(sums_.size()); ++c)
      if (sums_[c]) cached_sums_[c] = SumText(Recordset(), rows, fields_[c - 1]);
    cached_group_ = group;
  }
  return cached_sums_[col];
}

std::vector<uint32_t> ResultView::ShownRecordRows() const {
  const auto& rows = cells_.Rows();
  if (plain_) return rows;
  std::vector<uint32_t> shown(shown_.size());
  for (size_t i = 0; i < shown_.size(); ++i) shown[i] = rows[shown_[i]];
  return shown;
}

size_t ResultView::HeldBytes() const {
  // Counts only the index vectors the view adds on top of the cells.
  return shown_.capacity() * sizeof(uint32_t) + group_end_.capacity() * sizeof(uint32_t);
}

namespace {

// Which ranks of a column a filter lets through.
class FilterTest {
 public:
  FilterTest(const forms::GridFilter& f, const std::string& caption) : f_(f), caption_(caption) {
    // Only Between uses parsed ends. Each end is parsed once, as a number and as a date, so Passes
    // does not parse again for every rank.
    if (f.kind != forms::GridFilter::Kind::Between) return;
    for (int end = 0; end < 2; ++end) {
      const std::string& text = end ? f.high : f.low;
      // A blank end leaves that side of the range open.
      if (TrimBlanks(text).empty()) continue;
      ends_[end] = std::string(TrimBlanks(text));
      number_[end] = ParseNumber(text);
      date_[end] = ParseDate(text);
    }
  }

  // Whether the rank whose first row holds `v`, shown as `shown`, passes.
  bool Passes(const db::Value& v, const std::string& shown, bool blank) {
    using Kind = forms::GridFilter::Kind;
    switch (f_.kind) {
      // A wanted value matches by number or date when it parses as one, and otherwise by the shown
      // text, trimmed and collated. A blank wanted value matches only the blank rank.
      case Kind::Values:
        for (const std::string& want : f_.values) {
          if (blank) {
            if (IsBlankText(want)) return true;
            continue;
          }
          if (IsBlankText(want)) continue;
          if (v.IsNumber()) {
            if (auto d = ParseNumber(want); d && *d == v.AsDouble()) return true;
          } else if (v.kind() == db::Value::Kind::Date) {
            if (auto d = ParseDate(want); d && *d == *v.AsDate()) return true;
          }
          if (CompareCollated(TrimBlanks(shown), TrimBlanks(want)) == 0) return true;
        }
        return false;
      case Kind::Contains:
        // Tests the shown text; a blank cell never passes.
        return !blank && CellHolds(shown, f_.text);
      case Kind::Between: {
        if (blank) return false;
        for (int end = 0; end < 2; ++end) {
          if (!ends_[end]) continue;
          int c;
          if (v.IsNumber()) {
            // A number column with an end that is not a number throws. The Error's message names
            // the column's caption and the end's text, and on_view_change shows it.
            if (!number_[end]) Refuse(*ends_[end], "数字");
            c = v.AsDouble() < *number_[end] ? -1 : (*number_[end] < v.AsDouble() ? 1 : 0);
          } else if (v.kind() == db::Value::Kind::Date) {
            if (!date_[end]) Refuse(*ends_[end], "日期");
            c = *v.AsDate() < *date_[end] ? -1 : (*date_[end] < *v.AsDate() ? 1 : 0);
          } else {
            c = CompareCollated(v.AsText(), *ends_[end]);
          }
          // Both ends are inclusive: with low 10 and high 20, the values 10 and 20 pass and 9.5
          // does not.
          if (end == 0 ? c < 0 : c > 0) return false;
        }
        return true;
      }
    }
    return false;
  }

 private:
  [[noreturn]] void Refuse(const std::string& text, const char* kind) {
    throw Error(kErrGeneric, "ResultView",
                "“" + caption_ + "”的范围要填" + kind + "，“" + text + "”不是" + kind + "。");
  }
  const forms::GridFilter& f_;
  std::string caption_;
  std::optional<std::string> ends_[2];
  std::optional<double> number_[2];
  std::optional<DateTime> date_[2];
};

}  // namespace

// A row passes only if every filter lets it through. except skips one column's filter, which
// Distinct uses so a column's own list also shows the values its filter hides.
std::vector<uint8_t> ResultView::Passing(const forms::GridViewState& view, int except) const {
  const size_t n = cells_.Rows().size();
  std::vector<uint8_t> pass(n, 1);
  for (const auto& [col, filter] : view.filters) {
    if (col == except || col < 1 || col > Cols()) continue;
    Keys keys = KeysOf(col);
    FilterTest test(filter, captions_.at(col - 1));
    const bool needs_shown = filter.kind != forms::GridFilter::Kind::Between;
    std::vector<uint8_t> accept(keys.first.size());
    // Each filter is tested once per rank, on the rank's first row, since every cell of a rank
    // counts as equal: 1000 rows with 3 distinct values take 3 tests.
    for (size_t r = 0; r < keys.first.size(); ++r) {
      uint32_t row = keys.first[r];
      bool blank = r == keys.blank;
      db::Value v = Recordset().CellAt(cells_.Rows()[row], fields_[col - 1]);
      // The shown text is read only for Values and Contains filters.
      std::string shown = needs_shown && !blank ? cells_.CellText(row + 1, col) : std::string();
      accept[r] = test.Passes(v, shown, blank);
    }
    for (size_t i = 0; i < n; ++i) pass[i] &= accept[keys.rank[i]];
  }
  return pass;
}

// Lists values in rank order (ascending, blank last), each with the number of rows that pass the
// other columns' filters, its text taken from the first such row. Ranks that no row passes are
// left out.
std::vector<DistinctValue> ResultView::Distinct(int col) const {
  if (col < 1 || col > Cols()) return {};
  std::vector<uint8_t> pass = Passing(applied_, col);
  Keys keys = KeysOf(col);
  std::vector<long> count(keys.first.size());
  std::vector<uint32_t> first(keys.first.size(), ~uint32_t{0});
  for (size_t i = 0; i < pass.size(); ++i) {
    if (!pass[i]) continue;
    uint32_t r = keys.rank[i];
    if (count[r]++ == 0) first[r] = static_cast<uint32_t>(i);
  }
  std::vector<DistinctValue> values;
  for (size_t r = 0; r < count.size(); ++r) {
    if (!count[r]) continue;
    values.push_back(
        {r == keys.blank ? std::string() : cells_.CellText(first[r] + 1, col), count[r]});
  }
  return values;
}

// Everything is worked out in locals and stored only at the end, so when a filter throws, the view
// keeps its earlier rows; on_view_change relies on that to restore the grid.
void ResultView::Apply(const forms::GridViewState& view) {
  const size_t n = cells_.Rows().size();
  bool plain = view.Plain();
  std::vector<uint32_t> shown, group_end;
  // A group column out of range means no grouping.
  int group_col = view.group >= 1 && view.group <= Cols() ? view.group : -1;
  if (!plain) {
    if (!view.filters.empty()) {
      std::vector<uint8_t> pass = Passing(view, -1);
      for (size_t i = 0; i < n; ++i)
        if (pass[i]) shown.push_back(static_cast<uint32_t>(i));
    } else {
      // Without filters, every row is kept in the statement's order, which the stable passes keep
      // for ties.
      shown.resize(n);
      for (size_t i = 0; i < n; ++i) shown[i] = static_cast<uint32_t>(i);
    }
    // The keys, the grouped column first; each sorted stably from the last key to the first.
    std::vector<forms::GridSortKey> keys;
    if (group_col >= 1) {
      int rank = view.SortRank(group_col);
      // The group column sorts descending only when it is also a descending sort key.
      keys.push_back({group_col, rank > 0 && view.sort[rank - 1].descending});
    }
    for (const auto& k : view.sort)
      if (k.column != group_col && k.column >= 1 && k.column <= Cols()) keys.push_back(k);
    std::vector<uint32_t> group_rank;
    std::vector<uint32_t> next(shown.size());
    // Least significant key first: each pass is stable, so the last pass orders rows by the first
    // key, and the later keys break its ties.
    for (size_t k = keys.size(); k-- > 0;) {
      Keys column = KeysOf(keys[k].column);
      const uint32_t buckets = column.blank + 1;
      auto bucket = [&](uint32_t row) {
        uint32_t r = column.rank[row];
        // Descending reverses the real ranks but keeps blanks last: with blank 3, ranks 0,1,2
        // become 2,1,0 and blanks stay in bucket 3.
        return keys[k].descending && r != column.blank ? column.blank - 1 - r : r;
      };
      std::vector<uint32_t> start(buckets + 1, 0);
      for (uint32_t row : shown) ++start[bucket(row) + 1];
      for (uint32_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
      for (uint32_t row : shown) next[start[bucket(row)]++] = row;
      shown.swap(next);
      // The pass for k==0 is the group column's, and its ranks set where the groups end.
      if (k == 0 && group_col >= 1) group_rank = std::move(column.rank);
    }
    if (group_col >= 1) {
      // Records the exclusive end of each run of one group rank: shown ranks 0,0,1 give {2,3}.
      for (size_t i = 1; i <= shown.size(); ++i)
        if (i == shown.size() || group_rank[shown[i]] != group_rank[shown[i - 1]])
          group_end.push_back(static_cast<uint32_t>(i));
    }
    shown.shrink_to_fit();
  }
  applied_ = view;
  plain_ = plain;
  shown_ = std::move(shown);
  group_end_ = std::move(group_end);
  group_col_ = group_col;
  cached_group_ = -1;
}

// ---------------------------------------------------------------- the grids

namespace {
void ShowViewTotals(forms::Grid& grid, const ResultView& view) {
  // Totals cover the data rows shown, filters applied.
  grid.SetFooterText(0, TotalsLabel(view.DataRows()));
  std::vector<uint32_t> rows = view.ShownRecordRows();
  const db::Recordset& rs = view.Recordset();
  for (int c = 1; c <= view.Cols() && c < grid.Cols(); ++c) {
    // A view column may sit at another grid column; -1 means the grid does not show it.
    int g = grid.ColOfSource(c);
    if (g < 0) continue;
    grid.SetFooterText(g, view.Sums(c) ? SumText(rs, rows, view.FieldOf(c)) : "");
  }
}
}  // namespace

std::shared_ptr<ResultView> ShowResultView(forms::Grid& grid, const db::Recordset& rs,
                                           std::vector<int> fields,
                                           std::vector<std::string> captions) {
  auto view = std::make_shared<ResultView>(rs, std::move(fields), std::move(captions));
  forms::GridViewState state;
  // A new view starts unsorted and unfiltered, keeping the grid's frozen count clamped to the
  // view's columns.
  state.frozen = std::clamp(grid.View().frozen, 0, std::max(0, view->Cols()));
  view->Apply(state);
  grid.SetView(state);
  // One extra row for the header.
  grid.ShowCells(view, static_cast<int>(view->Rows()) + 1);
  ShowViewTotals(grid, *view);
  // The callbacks hold only a weak pointer, so they do not keep the view alive themselves, and
  // they do nothing once it is gone.
  std::weak_ptr<ResultView> weak = view;
  grid.values_of = [weak](int col) {
    std::shared_ptr<ResultView> view = weak.lock();
    return view ? view->Distinct(col) : std::vector<DistinctValue>();
  };
  grid.on_view_change = [&grid, weak] {
    std::shared_ptr<ResultView> view = weak.lock();
    // Another source is shown now, so the change is not this view's.
    if (!view || grid.CellSource() != view) return;
    forms::GridViewState wanted = grid.View();
    forms::GridViewState rows_now = view->Applied();
    // The frozen count is copied over so the comparison only sees changes that affect the rows.
    rows_now.frozen = wanted.frozen;
    if (wanted == rows_now) return;  // the frozen columns alone changed
    try {
      view->Apply(wanted);
    } catch (const Error& e) {
      // Apply left the view as it was, so the grid's view is set back to match the rows shown.
      grid.SetView(rows_now);
      grid.form().ui().MsgBox(e.Description(), forms::MsgButtons::Ok, forms::MsgIcon::Exclamation,
                              "提示");
      return;
    }
    // Only the rows and the totals change; the columns stay as they are.
    grid.ShowSourceRows(static_cast<int>(view->Rows()) + 1);
    ShowViewTotals(grid, *view);
  };
  return view;
}

void CarryFiltersAndGroups(const forms::Grid& from, forms::Grid& to) {
  auto source = ResultViewOf(from), target = ResultViewOf(to);
  if (!source || !target) return;
  // Columns are matched by recordset field, so this works when the two grids show different
  // columns; -1 when the target lacks the field.
  auto column_in_target = [&](int col) {
    if (col < 1 || col > source->Cols()) return -1;
    for (int c = 1; c <= target->Cols(); ++c)
      if (target->FieldOf(c) == source->FieldOf(col)) return c;
    return -1;
  };
  forms::GridViewState carried = to.View();
  // Sorting is not carried over, and the target's own sort is cleared.
  carried.sort.clear();
  carried.filters.clear();
  for (const auto& [col, filter] : from.View().filters)
    if (int c = column_in_target(col); c >= 1) carried.filters.emplace_back(c, filter);
  carried.group = column_in_target(from.View().group);
  if (carried == to.View()) return;
  to.SetView(std::move(carried));
  // Setting the view does not apply it; on_view_change does that to the target's rows.
  if (to.on_view_change) to.on_view_change();
}

std::shared_ptr<const ResultView> ResultViewOf(const forms::Grid& grid) {
  // Null when the grid's source is not a ResultView.
  return std::dynamic_pointer_cast<const ResultView>(grid.CellSource());
}

}  // namespace talvex
