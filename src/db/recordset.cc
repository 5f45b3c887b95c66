/*
 * Holds rows in a Store of per-field columns that clones share, and gives each Recordset its own
 * view: the store row indices that are not deleted, that pass the filter, and that are in sort
 * order. A view is rebuilt lazily whenever its view_version_ differs from the store's version.
 * Filter and Find parse ADO criteria text into a Criteria tree that is evaluated per row, and Sort
 * builds per-field SortColumn keys for a stable sort. Field writes go to an edit buffer that
 * Update writes back or appends, and every move commits a pending edit first. Bulk loading appends
 * cells field by field and closes each row with EndRow.
 */
#include "db/recordset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "db/column_store.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::db {

// Shared by a Recordset and its clones, so changes through one are seen by all of them at their
// next Sync.
struct Recordset::Store {
  std::vector<FieldDef> fields;
  std::vector<ColumnStore> columns;  // one per field, each with a cell per row
  size_t rows = 0;
  // Deleted rows stay in the columns and are only flagged, so the store row indices held in any
  // view keep pointing at the same rows.
  std::vector<bool> deleted;
  // Starts at 1, so a view_version_ of 0 never matches and always forces a rebuild.
  uint64_t version = 1;
  std::string source;

  Value Cell(size_t row, int field) const { return columns[field].Get(row); }
  // Cells missing from a short row become null, and values beyond the field count are dropped.
  void Push(const std::vector<Value>& row) {
    for (size_t f = 0; f < columns.size(); ++f)
      columns[f].Append(f < row.size() ? row[f] : Value());
    deleted.push_back(false);
    ++rows;
  }
  // The column of `field` for a cell of the row being appended cell by cell.
  ColumnStore& CellColumn(int field) {
    if (field < 0 || static_cast<size_t>(field) >= columns.size())
      throw Error(3001, "Recordset", "Field index out of range");
    ColumnStore& c = columns[field];
    // Before the append, a column must hold exactly one cell per finished row; a second cell for
    // the same field in one row would break that.
    if (c.size() != rows) throw Error(3001, "Recordset", "A field got two cells of one row");
    return c;
  }
};

// ---------------------------------------------------------------- criteria
struct Recordset::Criteria {
  // And and Or nodes combine left and right; a Compare leaf tests one field against a literal with
  // op.
  enum class Kind { And, Or, Compare };
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
  Kind kind = Kind::Compare;
  std::shared_ptr<Criteria> left, right;
  int field = -1;
  Op op = Op::Eq;
  Value literal;
  std::string literal_text;  // literal.AsText(), for comparing with text cells in place
  // Set when the literal was written between # marks; the literal itself stays text and is parsed
  // as a date only when compared.
  bool literal_is_date = false;

  bool Eval(const Store& store, size_t row) const;
  bool Holds(int comparison) const;
};

namespace {

[[noreturn]] void Fail(const std::string& what) { throw Error(3001, "Recordset", what); }

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Greedy match that backtracks to the last star. For "abc" against "a*c": 'a' matches, the star is
// recorded, 'b' fails against 'c', the star then absorbs 'b', and 'c' matches, so the result is
// true.
bool LikeMatch(std::string_view s, std::string_view p) {
  // '*' and '%' match any run of characters, '_' and '?' one byte; letter case is ignored.
  size_t si = 0, pi = 0, star_p = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) {
      star_p = pi++;
      star_s = si;
    } else if (pi < p.size() &&
               (p[pi] == '_' || p[pi] == '?' || AsciiLower(p[pi]) == AsciiLower(s[si]))) {
      ++pi;
      ++si;
    } else if (star_p != std::string_view::npos) {
      pi = star_p + 1;
      si = ++star_s;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) ++pi;
  return pi == p.size();
}

// Compares a field value with a criteria literal; nullopt when they cannot be compared.
std::optional<int> CompareForFilter(const Value& v, int type, const Value& lit, bool lit_is_date) {
  if (v.IsNull() || lit.IsNull()) return std::nullopt;
  if (type == adBoolean || v.kind() == Value::Kind::Boolean) {
    bool lb;
    if (lit.kind() == Value::Kind::Text) {
      std::string t = AsciiUpper(TrimBlanks(*lit.text()));
      if (t == "TRUE")
        lb = true;
      else if (t == "FALSE")
        lb = false;
      else
        lb = LeadingNumber(t) != 0;
    } else {
      lb = lit.AsDouble() != 0;
    }
    return CompareNumbers(v.AsBool() ? 1 : 0, lb ? 1 : 0);
  }
  if (IsDateType(type) || v.kind() == Value::Kind::Date || lit_is_date) {
    auto a = v.AsDate();
    auto b = lit.AsDate();
    if (a && b) return *a < *b ? -1 : (*b < *a ? 1 : 0);
  }
  if (v.IsNumber() && (lit.IsNumber() || IsNumericType(type))) {
    return CompareNumbers(v.AsDouble(), lit.AsDouble());
  }
  // Reached for a non-number cell, such as text, in a numeric field; the cell is read through
  // AsDouble.
  if (lit.IsNumber() && IsNumericType(type)) return CompareNumbers(v.AsDouble(), lit.AsDouble());
  return CompareTextNoCase(v.AsText(), lit.AsText());
}

// Nulls sort first; values of one kind compare by kind, and any other pairing compares as
// case-insensitive text.
int CompareForSort(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  if (a.IsNumber() && b.IsNumber()) return CompareNumbers(a.AsDouble(), b.AsDouble());
  if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date) {
    auto x = *a.AsDate(), y = *b.AsDate();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  if (a.kind() == Value::Kind::Boolean && b.kind() == Value::Kind::Boolean)
    return CompareNumbers(a.AsBool(), b.AsBool());
  return CompareTextNoCase(a.AsText(), b.AsText());
}

// The sort keys of one field, read once per view row so that comparing two rows touches no
// Value. A field whose rows hold one kind (nulls aside) gets a key of that kind; a field of mixed
// kinds keeps its values and compares them as CompareForSort does.
class SortColumn {
 public:
  // The first pass classifies the kinds over the view's rows. A Date cell without a date key
  // forces Mixed, as does more than one kind.
  SortColumn(const Recordset::Store& store, int field, bool desc, const std::vector<uint32_t>& view)
      : desc_(desc) {
    const ColumnStore& col = store.columns[field];
    size_t n = view.size();
    bool any_number = false, any_date = false, any_bool = false, any_text = false, other = false;
    for (uint32_t r : view) {
      switch (col.KindAt(r)) {
        case Value::Kind::Null:
          break;
        case Value::Kind::Integer:
        case Value::Kind::Floating:
          any_number = true;
          break;
        case Value::Kind::Boolean:
          any_bool = true;
          break;
        case Value::Kind::Text:
          any_text = true;
          break;
        case Value::Kind::Date: {
          uint64_t k;
          if (col.DateKeyAt(r, &k))
            any_date = true;
          else
            other = true;
          break;
        }
      }
    }
    // For example, numbers plus texts give 2, so Mixed. All nulls give 0 and fall to Number, where
    // every comparison returns 0.
    int kinds = any_number + any_date + any_bool + any_text;
    if (other || kinds > 1)
      kind_ = Kind::Mixed;
    else if (any_text)
      kind_ = Kind::Text;
    else if (any_date)
      kind_ = Kind::Date;
    else if (any_bool)
      kind_ = Kind::Boolean;
    else
      kind_ = Kind::Number;
    // Indexed by view position, not by store row, as are all the key vectors.
    null_.resize(n);
    for (size_t i = 0; i < n; ++i) null_[i] = col.IsNullAt(view[i]);
    switch (kind_) {
      case Kind::Number:
        number_.resize(n);
        for (size_t i = 0; i < n; ++i) number_[i] = col.NumberAt(view[i]);
        break;
      case Kind::Boolean:
        number_.resize(n);
        for (size_t i = 0; i < n; ++i) number_[i] = col.BoolAt(view[i]) ? 1 : 0;
        break;
      case Kind::Date:
        key_.resize(n);
        for (size_t i = 0; i < n; ++i) col.DateKeyAt(view[i], &key_[i]);
        break;
      case Kind::Text:
        key_.resize(n);
        text_.resize(n);
        for (size_t i = 0; i < n; ++i) {
          std::string_view t = col.TextAt(view[i]);
          text_[i] = t;
          // The first eight bytes, letter case folded, as a number: most comparisons end here.
          uint64_t k = 0;
          // Shorter texts are padded with zero bytes, so "ab" keys below "abc". Texts that are
          // equal in their first eight folded bytes fall through to CompareTextNoCase.
          for (size_t b = 0; b < 8; ++b)
            k = (k << 8) | (b < t.size() ? static_cast<unsigned char>(AsciiLower(t[b])) : 0u);
          key_[i] = k;
        }
        break;
      case Kind::Mixed:
        // Mixed keeps whole Values; null_ is not consulted for it, because CompareForSort handles
        // nulls itself.
        values_.reserve(n);
        for (uint32_t r : view) values_.push_back(col.Get(r));
        break;
    }
  }
  bool desc() const { return desc_; }
  // Compares the rows at view positions a and b: nulls first, then by the field's kind.
  int Compare(uint32_t a, uint32_t b) const {
    // Checked before the null test because values_ already carries the nulls.
    if (kind_ == Kind::Mixed) return CompareForSort(values_[a], values_[b]);
    if (null_[a] || null_[b]) return null_[a] == null_[b] ? 0 : (null_[a] ? -1 : 1);
    switch (kind_) {
      case Kind::Number:
      case Kind::Boolean:
        return CompareNumbers(number_[a], number_[b]);
      case Kind::Date:
        return key_[a] < key_[b] ? -1 : (key_[b] < key_[a] ? 1 : 0);
      case Kind::Text:
        if (key_[a] != key_[b]) return key_[a] < key_[b] ? -1 : 1;
        return CompareTextNoCase(text_[a], text_[b]);
      case Kind::Mixed:
        break;
    }
    return 0;
  }

 private:
  enum class Kind { Number, Date, Boolean, Text, Mixed };
  Kind kind_ = Kind::Number;
  bool desc_;
  std::vector<uint8_t> null_;
  std::vector<double> number_;
  std::vector<uint64_t> key_;
  std::vector<std::string_view> text_;
  std::vector<Value> values_;
};

// Sorts positions into view rather than the rows themselves, because the SortColumn vectors are
// indexed by position; the result is then permuted into view. The stable sort keeps rows that tie
// on every key in their earlier view order.
void SortView(const Recordset::Store& store, const std::vector<std::pair<int, bool>>& keys,
              std::vector<uint32_t>& view) {
  std::vector<SortColumn> columns;
  columns.reserve(keys.size());
  for (auto [f, desc] : keys) columns.emplace_back(store, f, desc, view);
  std::vector<uint32_t> order(view.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    for (const auto& c : columns) {
      int r = c.Compare(a, b);
      // A descending key flips the result, which also moves nulls to the end.
      if (r != 0) return c.desc() ? r > 0 : r < 0;
    }
    return false;
  });
  std::vector<uint32_t> sorted(view.size());
  // For example, view {5,2,9} with order {2,0,1} becomes {9,5,2}.
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = view[order[i]];
  view = std::move(sorted);
}

// Tokenizer and recursive-descent parser of the ADO criteria language.
class CriteriaParser {
 public:
  // Keeps a view of the text and a reference to the fields, so both must outlive the parser. OR
  // binds looser than AND, and parentheses group.
  CriteriaParser(std::string_view text, const std::vector<FieldDef>& fields)
      : s_(text), fields_(fields) {}

  std::shared_ptr<Recordset::Criteria> ParseAll() {
    auto c = ParseOr();
    SkipBlanks();
    if (i_ != s_.size()) Fail("Unexpected text in criteria: " + std::string(s_.substr(i_)));
    return c;
  }
  // Accepts only a single comparison: no AND, OR or parentheses.
  std::shared_ptr<Recordset::Criteria> ParseOne() {
    auto c = ParseComparison();
    SkipBlanks();
    if (i_ != s_.size()) Fail("Find takes one criterion: " + std::string(s_));
    return c;
  }

 private:
  using C = Recordset::Criteria;
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
      ++i_;
  }
  // Compares against an upper-case keyword without regard to case. It fails when a letter, digit
  // or '_' follows, so "ORDER" is not read as OR. Blanks are skipped even when it fails.
  bool Keyword(std::string_view kw) {
    SkipBlanks();
    if (s_.size() - i_ < kw.size()) return false;
    for (size_t k = 0; k < kw.size(); ++k)
      if (AsciiUpper(s_[i_ + k]) != kw[k]) return false;
    size_t end = i_ + kw.size();
    if (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_'))
      return false;
    i_ = end;
    return true;
  }
  // Left-associative: a OR b OR c becomes (a OR b) OR c.
  std::shared_ptr<C> ParseOr() {
    auto l = ParseAnd();
    while (Keyword("OR")) {
      auto n = std::make_shared<C>();
      n->kind = C::Kind::Or;
      n->left = l;
      n->right = ParseAnd();
      l = n;
    }
    return l;
  }
  std::shared_ptr<C> ParseAnd() {
    auto l = ParseFactor();
    while (Keyword("AND")) {
      auto n = std::make_shared<C>();
      n->kind = C::Kind::And;
      n->left = l;
      n->right = ParseFactor();
      l = n;
    }
    return l;
  }
  std::shared_ptr<C> ParseFactor() {
    SkipBlanks();
    if (i_ < s_.size() && s_[i_] == '(') {
      ++i_;
      // Evaluation and release recurse as deep as the criteria nest.
      if (++depth_ > kMaxDepth) Fail("Criteria nested too deeply (more than 100 parentheses)");
      auto c = ParseOr();
      --depth_;
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] != ')') Fail("Missing ) in criteria");
      ++i_;
      return c;
    }
    return ParseComparison();
  }
  std::shared_ptr<C> ParseComparison() {
    // Counts across the whole text, parentheses included.
    if (++comparisons_ > kMaxComparisons) Fail("Criteria too long (more than 1000 comparisons)");
    SkipBlanks();
    std::string name;
    // A bracketed name may hold any character but ']'. A bare name ends at a blank, an operator
    // character, a parenthesis or a quote.
    if (i_ < s_.size() && s_[i_] == '[') {
      size_t e = s_.find(']', i_);
      if (e == std::string_view::npos) Fail("Missing ] in criteria");
      name = std::string(s_.substr(i_ + 1, e - i_ - 1));
      i_ = e + 1;
    } else {
      size_t st = i_;
      while (i_ < s_.size() && !std::strchr(" \t=<>()'", s_[i_])) ++i_;
      name = std::string(s_.substr(st, i_ - st));
    }
    if (name.empty()) Fail("Missing field name in criteria");
    auto n = std::make_shared<C>();
    n->field = -1;
    // The first field that matches without regard to case wins.
    for (size_t f = 0; f < fields_.size(); ++f)
      if (EqualsNoCase(fields_[f].name, name)) {
        n->field = static_cast<int>(f);
        break;
      }
    if (n->field < 0) Fail("Unknown field in criteria: " + name);
    SkipBlanks();
    auto rest = s_.substr(i_);
    // Two-character operators are tested first, so "<=" is not read as "<".
    if (rest.starts_with("<="))
      n->op = C::Op::Le, i_ += 2;
    else if (rest.starts_with(">="))
      n->op = C::Op::Ge, i_ += 2;
    else if (rest.starts_with("<>"))
      n->op = C::Op::Ne, i_ += 2;
    else if (rest.starts_with("="))
      n->op = C::Op::Eq, i_ += 1;
    else if (rest.starts_with("<"))
      n->op = C::Op::Lt, i_ += 1;
    else if (rest.starts_with(">"))
      n->op = C::Op::Gt, i_ += 1;
    else if (Keyword("LIKE"))
      n->op = C::Op::Like;
    else
      Fail("Missing operator in criteria after " + name);
    SkipBlanks();
    if (i_ >= s_.size()) Fail("Missing value in criteria after " + name);
    char q = s_[i_];
    // Text between ' marks or a date between # marks. Inside ' marks a doubled quote stands for
    // one quote, so 'O''Brien' gives O'Brien.
    if (q == '\'' || q == '#') {
      std::string v;
      ++i_;
      for (;;) {
        if (i_ >= s_.size()) Fail("Unterminated text in criteria");
        if (s_[i_] == q) {
          if (q == '\'' && i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
            v += '\'';
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        v += s_[i_++];
      }
      n->literal = Value(v);
      n->literal_is_date = q == '#';
    } else if (Keyword("NULL")) {
      n->literal = Value();
    } else if (Keyword("TRUE")) {
      // Kept as text; CompareForFilter reads the text as a boolean for boolean fields.
      n->literal = Value(std::string("True"));
    } else if (Keyword("FALSE")) {
      n->literal = Value(std::string("False"));
    } else {
      size_t st = i_;
      while (i_ < s_.size() && !std::strchr(" \t()", s_[i_])) ++i_;
      std::string num(s_.substr(st, i_ - st));
      char* end = nullptr;
      double d = std::strtod(num.c_str(), &end);
      if (num.empty() || *end) Fail("Bad value in criteria: " + num);
      // A whole number below 9e15 in magnitude becomes an integer: "3.0" gives 3, while "2.5" and
      // 1e16 stay doubles.
      if (d == std::floor(d) && std::fabs(d) < 9e15)
        n->literal = Value(static_cast<long long>(d));
      else
        n->literal = Value(d);
    }
    n->literal_text = n->literal.AsText();
    return n;
  }

  std::string_view s_;
  const std::vector<FieldDef>& fields_;
  size_t i_ = 0;
  static constexpr int kMaxDepth = 100;
  static constexpr int kMaxComparisons = 1000;
  int depth_ = 0;
  int comparisons_ = 0;
};

}  // namespace

// And and Or short-circuit, so the right side is not evaluated once the left decides.
bool Recordset::Criteria::Eval(const Store& store, size_t row) const {
  switch (kind) {
    case Kind::And:
      return left->Eval(store, row) && right->Eval(store, row);
    case Kind::Or:
      return left->Eval(store, row) || right->Eval(store, row);
    case Kind::Compare:
      break;
  }
  const ColumnStore& col = store.columns[field];
  // A NULL literal gives IS NULL for = and IS NOT NULL for <>; every other operator is false.
  if (literal.IsNull()) {
    if (op == Op::Eq) return col.IsNullAt(row);
    if (op == Op::Ne) return !col.IsNullAt(row);
    return false;
  }
  int type = store.fields[field].type;
  std::optional<int> c;
  // Fast path: LIKE on any text cell, or a comparison on a text-typed field with a non-date
  // literal, reads the cell in place without building a Value.
  if (col.KindAt(row) == Value::Kind::Text &&
      (op == Op::Like || (IsTextType(type) && !literal_is_date))) {
    // A text cell of a text field compares as text: read it in place.
    if (op == Op::Like) return LikeMatch(col.TextAt(row), literal_text);
    c = CompareTextNoCase(col.TextAt(row), literal_text);
    return Holds(*c);
  }
  Value v = col.Get(row);
  // LIKE on a non-text cell matches against its text form; a null cell never matches.
  if (op == Op::Like) return !v.IsNull() && LikeMatch(v.AsText(), literal_text);
  c = CompareForFilter(v, type, literal, literal_is_date);
  // For values that cannot be compared, only <> holds, and only for a non-null cell; a null cell
  // fails every comparison.
  if (!c) return op == Op::Ne && !v.IsNull() ? true : false;
  return Holds(*c);
}

bool Recordset::Criteria::Holds(int c) const {
  switch (op) {
    case Op::Eq:
      return c == 0;
    case Op::Ne:
      return c != 0;
    case Op::Lt:
      return c < 0;
    case Op::Gt:
      return c > 0;
    case Op::Le:
      return c <= 0;
    case Op::Ge:
      return c >= 0;
    // Reached by Like, which Eval settles before calling Holds.
    default:
      return false;
  }
}

// ---------------------------------------------------------------- recordset
Recordset::Recordset() : Recordset(std::vector<FieldDef>{}) {}

// A size of 0 takes the type's default size. A view_version_ of 0 makes the first Sync build the
// view.
Recordset::Recordset(std::vector<FieldDef> fields) : store_(std::make_shared<Store>()) {
  for (auto& f : fields)
    if (f.size == 0) f.size = DefaultSizeOf(f.type);
  store_->fields = std::move(fields);
  store_->columns.resize(store_->fields.size());
  view_version_ = 0;
}

int Recordset::FieldCount() const { return static_cast<int>(store_->fields.size()); }
const FieldDef& Recordset::Field(int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  return store_->fields[i];
}
const std::vector<FieldDef>& Recordset::Fields() const { return store_->fields; }
int Recordset::FieldIndex(std::string_view name) const {
  const auto& f = store_->fields;
  for (size_t i = 0; i < f.size(); ++i)
    if (EqualsNoCase(f[i].name, name)) return static_cast<int>(i);
  return -1;
}

void Recordset::Sync() const {
  if (view_version_ != store_->version) Rebuild();
}

void Recordset::Rebuild() const {
  // Keep the cursor on the same row when the view is rebuilt for a change of the shared rows.
  long old_row = -1;
  // EOF is remembered only for a view that has been built, since a view_version_ of 0 marks a
  // fresh view.
  bool at_eof = pos_ >= static_cast<long>(view_.size()) && view_version_ != 0;
  if (pos_ >= 0 && pos_ < static_cast<long>(view_.size())) old_row = static_cast<long>(view_[pos_]);
  bool fresh = view_version_ == 0;
  view_.clear();
  const Store& store = *store_;
  view_.reserve(store.rows);
  for (size_t i = 0; i < store.rows; ++i) {
    if (store.deleted[i]) continue;
    if (filter_ && !filter_->Eval(store, i)) continue;
    view_.push_back(static_cast<uint32_t>(i));
  }
  if (!sort_keys_.empty()) SortView(store, sort_keys_, view_);
  view_version_ = store_->version;
  // A fresh view puts the cursor on the first row, or at EOF when the view is empty.
  if (fresh) {
    pos_ = 0;
    return;
  }
  // The cursor follows its old row if that row survived. Otherwise a cursor at EOF stays at EOF,
  // and a cursor past the new end is clamped to it. For example, position 5 in a view that shrank
  // to 3 rows becomes 3, which is EOF.
  if (old_row >= 0) {
    auto it = std::find(view_.begin(), view_.end(), static_cast<uint32_t>(old_row));
    if (it != view_.end()) {
      pos_ = static_cast<long>(it - view_.begin());
      return;
    }
  }
  if (at_eof)
    pos_ = static_cast<long>(view_.size());
  else if (pos_ > static_cast<long>(view_.size()))
    pos_ = static_cast<long>(view_.size());
}

// Throws at BOF or EOF; it syncs first, so the view matches the store.
size_t Recordset::CurrentRow() const {
  Sync();
  if (pos_ < 0 || pos_ >= static_cast<long>(view_.size()))
    Fail("Either BOF or EOF is True, or the current record has been deleted.");
  size_t r = view_[pos_];
  if (store_->deleted[r]) Fail("The current record has been deleted.");
  return r;
}

Value Recordset::Get(int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  // During an edit, reads come from the buffer, so pending values are visible before Update.
  if (editing_) return edit_row_[i];
  return store_->Cell(CurrentRow(), i);
}
// Gives nullopt for a cell that is not text. The view points into the column or the edit buffer
// and lasts only until that changes.
std::optional<std::string_view> Recordset::TextView(int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  if (editing_) {
    if (const std::string* text = edit_row_[i].TextIf()) return std::string_view(*text);
    return std::nullopt;
  }
  const ColumnStore& column = store_->columns[i];
  size_t row = CurrentRow();
  if (column.KindAt(row) != Value::Kind::Text) return std::nullopt;
  return column.TextAt(row);
}
Value Recordset::Get(std::string_view name) const {
  int i = FieldIndex(name);
  if (i < 0) Fail("Item cannot be found in the collection: " + std::string(name));
  return Get(i);
}

void Recordset::Set(std::string_view name, Value v) {
  int i = FieldIndex(name);
  if (i < 0) Fail("Item cannot be found in the collection: " + std::string(name));
  Set(i, std::move(v));
}
// The first Set copies the current row into the buffer, and throws if there is no current row.
// Each value is coerced to the field's type.
void Recordset::Set(int i, Value v) {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  if (!editing_) {
    size_t r = CurrentRow();
    edit_row_.clear();
    for (int f = 0; f < FieldCount(); ++f) edit_row_.push_back(store_->Cell(r, f));
    editing_ = true;
    adding_ = false;
  }
  edit_row_[i] = CoerceToType(v, store_->fields[i].type);
}

// Called first by the moves, SetFilter, SetSort, Find and AddNew, so a pending edit is written
// before the cursor or view changes.
void Recordset::CommitEdit() {
  if (editing_) Update();
}

bool Recordset::Bof() const {
  Sync();
  return view_.empty() || pos_ < 0;
}
bool Recordset::Eof() const {
  Sync();
  return view_.empty() || pos_ >= static_cast<long>(view_.size());
}
void Recordset::MoveFirst() {
  CommitEdit();
  Sync();
  pos_ = 0;
}
// On an empty view the position stays 0, which both Bof and Eof report.
void Recordset::MoveLast() {
  CommitEdit();
  Sync();
  pos_ = static_cast<long>(view_.size()) - 1;
  if (view_.empty()) pos_ = 0;
}
// From the last row this reaches EOF (position == size); it fails only when already there. From
// BOF (-1) it reaches the first row.
void Recordset::MoveNext() {
  CommitEdit();
  Sync();
  if (pos_ >= static_cast<long>(view_.size())) Fail("Either BOF or EOF is True.");
  ++pos_;
}
void Recordset::MovePrevious() {
  CommitEdit();
  Sync();
  if (pos_ < 0) Fail("Either BOF or EOF is True.");
  --pos_;
}
long Recordset::RecordCount() const {
  Sync();
  return static_cast<long>(view_.size());
}
// One-based; -1 when there is no current row.
long Recordset::AbsolutePosition() const {
  Sync();
  if (pos_ < 0 || pos_ >= static_cast<long>(view_.size())) return -1;
  return pos_ + 1;
}
void Recordset::SetAbsolutePosition(long p) {
  CommitEdit();
  Sync();
  if (p < 1 || p > static_cast<long>(view_.size())) Fail("Position out of range");
  pos_ = p - 1;
}

// A copy of the store row indices in view order, for use with CellAt and TextAt.
std::vector<uint32_t> Recordset::ViewRows() const {
  Sync();
  return view_;
}

Value Recordset::CellAt(uint32_t row, int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  if (row >= store_->rows) Fail("Row out of range");
  return store_->Cell(row, i);
}
const ColumnStore& Recordset::Column(int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  return store_->columns[i];
}

std::optional<std::string_view> Recordset::TextAt(uint32_t row, int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  if (row >= store_->rows) Fail("Row out of range");
  const ColumnStore& column = store_->columns[i];
  if (column.KindAt(row) != Value::Kind::Text) return std::nullopt;
  return column.TextAt(row);
}

// Shares the store but starts with no filter or sort. A view_version_ of 0 makes its first use
// build its own view.
Recordset Recordset::Clone() const {
  Recordset c;
  c.store_ = store_;
  c.view_version_ = 0;
  c.pos_ = 0;
  return c;
}

// A parse failure throws before filter_ changes, but after any pending edit has been committed.
void Recordset::SetFilter(std::string criteria) {
  CommitEdit();
  std::string t(TrimBlanks(criteria));
  if (t.empty()) {
    filter_.reset();
  } else {
    filter_ = CriteriaParser(t, store_->fields).ParseAll();
  }
  // Keeps the untrimmed text as given, or empty when it was blank.
  filter_text_ = t.empty() ? "" : criteria;
  view_version_ = 0;
  Rebuild();
  pos_ = 0;
}

// For example, "Name DESC, [Order Date]" gives Name descending, then Order Date ascending. A last
// word other than ASC or DESC stays part of the name, and an unknown field throws before
// sort_keys_ changes.
void Recordset::SetSort(std::string sort) {
  CommitEdit();
  std::vector<std::pair<int, bool>> keys;
  size_t start = 0;
  // The sentinel size+1 makes the text after the last comma get processed before the loop ends.
  while (start <= sort.size()) {
    size_t comma = sort.find(',', start);
    std::string part(TrimBlanks(std::string_view(sort).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    start = comma == std::string::npos ? sort.size() + 1 : comma + 1;
    if (part.empty()) continue;
    bool desc = false;
    size_t sp = part.find_last_of(' ');
    if (sp != std::string::npos) {
      std::string dir = AsciiUpper(part.substr(sp + 1));
      if (dir == "DESC" || dir == "ASC") {
        desc = dir == "DESC";
        part = std::string(TrimBlanks(part.substr(0, sp)));
      }
    }
    if (part.size() > 2 && part.front() == '[' && part.back() == ']')
      part = part.substr(1, part.size() - 2);
    int f = FieldIndex(part);
    if (f < 0) Fail("Unknown field in sort: " + part);
    keys.emplace_back(f, desc);
  }
  sort_keys_ = std::move(keys);
  sort_text_ = sort;
  view_version_ = 0;
  Rebuild();
  pos_ = 0;
}

// Starts at the current position clamped into the view, moves by skip, then scans one row at a
// time. For example, with 10 rows, position 3, skip 1 and forward, rows 4 to 9 are tested. A miss
// leaves the cursor at EOF when going forward and at BOF when going backward.
bool Recordset::Find(std::string_view criterion, long skip, bool forward) {
  CommitEdit();
  auto c = CriteriaParser(criterion, store_->fields).ParseOne();
  Sync();
  long n = static_cast<long>(view_.size());
  long p = pos_ < 0 ? 0 : (pos_ >= n ? n - 1 : pos_);
  if (n == 0) {
    pos_ = forward ? 0 : -1;
    return false;
  }
  p += forward ? skip : -skip;
  for (; p >= 0 && p < n; p += forward ? 1 : -1) {
    if (c->Eval(*store_, view_[p])) {
      pos_ = p;
      return true;
    }
  }
  pos_ = forward ? n : -1;
  return false;
}

// The new row is a buffer of nulls and is not in the store until Update.
void Recordset::AddNew() {
  CommitEdit();
  edit_row_.assign(store_->fields.size(), Value());
  editing_ = true;
  adding_ = true;
}

void Recordset::Update() {
  if (!editing_) return;
  editing_ = false;
  if (adding_) {
    adding_ = false;
    // Syncs before the push so that appending idx directly to the view keeps the view equal to the
    // store.
    Sync();
    store_->Push(edit_row_);
    auto idx = static_cast<uint32_t>(store_->rows - 1);
    // The new row is current; other clones see it at their next step.
    ++store_->version;
    view_version_ = store_->version;
    view_.push_back(idx);
    // With a filter or sort, the view is rebuilt to place the row; a new row that fails the filter
    // leaves the cursor at EOF.
    if (filter_ || !sort_keys_.empty()) {
      view_version_ = 0;
      Rebuild();
      auto it = std::find(view_.begin(), view_.end(), idx);
      pos_ = it == view_.end() ? static_cast<long>(view_.size()) : long(it - view_.begin());
    } else {
      pos_ = static_cast<long>(view_.size()) - 1;
    }
  } else {
    // Throws when there is no current row.
    size_t r = CurrentRow();
    // Only changed cells are written: a text written again would take arena space again.
    for (size_t f = 0; f < edit_row_.size(); ++f)
      if (!store_->columns[f].Equals(r, edit_row_[f])) store_->columns[f].Set(r, edit_row_[f]);
  }
  edit_row_.clear();
}

void Recordset::CancelUpdate() {
  editing_ = false;
  adding_ = false;
  edit_row_.clear();
}

// A pending AddNew is discarded rather than deleted; any other pending edit is dropped. The row is
// only flagged as deleted.
void Recordset::Delete() {
  if (editing_ && adding_) {
    CancelUpdate();
    return;
  }
  CancelUpdate();
  size_t r = CurrentRow();
  store_->deleted[r] = true;
  ++store_->version;
  // Keep the position: the next MoveNext lands on the row after the deleted one.
  long p = pos_;
  view_version_ = 0;
  Rebuild();
  // Moves to the previous view slot, so MoveNext lands on the row that followed the deleted one.
  // Deleting at position 4 gives 3; at position 0 it gives -1 (BOF).
  pos_ = p - 1 < -1 ? -1 : p - 1;
  if (pos_ < 0 && !view_.empty()) pos_ = -1;
}

const std::string& Recordset::Source() const { return store_->source; }
void Recordset::SetSource(std::string s) { store_->source = std::move(s); }

// Bumping the version makes every view sharing the store rebuild at its next step.
void Recordset::AppendRow(const std::vector<Value>& row) {
  store_->Push(row);
  ++store_->version;
}
// Bulk load: call one Append*Cell per field, then EndRow; the version changes only at EndRow.
void Recordset::AppendNullCell(int f) { store_->CellColumn(f).AppendNull(); }
void Recordset::AppendIntCell(int f, int64_t i) { store_->CellColumn(f).AppendInt(i); }
void Recordset::AppendDoubleCell(int f, double d) { store_->CellColumn(f).AppendDouble(d); }
void Recordset::AppendTextCell(int f, std::string_view text) {
  store_->CellColumn(f).AppendText(text);
}
void Recordset::AppendDateCell(int f, const DateTime& d) { store_->CellColumn(f).AppendDate(d); }
void Recordset::AppendCell(int f, const Value& v) { store_->CellColumn(f).Append(v); }
// Fields that got no cell in this row are filled with null.
void Recordset::EndRow() {
  Store& s = *store_;
  for (auto& c : s.columns)
    if (c.size() == s.rows) c.AppendNull();
  s.deleted.push_back(false);
  ++s.rows;
  ++s.version;
}
void Recordset::ReserveRows(size_t n) {
  for (auto& c : store_->columns) c.Reserve(n);
  store_->deleted.reserve(n);
}
void Recordset::ShrinkToFit() {
  for (auto& c : store_->columns) c.ShrinkToFit();
  store_->deleted.shrink_to_fit();
}
// Coerces the existing cells to the new type, keeping nulls. Date and other types with no settled
// kind send every non-null cell through CoerceToType.
void Recordset::RetypeField(int index, FieldDef def) {
  if (index < 0 || index >= FieldCount()) Fail("Field index out of range");
  if (def.size == 0) def.size = DefaultSizeOf(def.type);
  ColumnStore& col = store_->columns[index];
  // Cells already of the kind the type holds stay as they are.
  std::optional<Value::Kind> settled;
  if (IsTextType(def.type))
    settled = Value::Kind::Text;
  else if (IsIntegerType(def.type))
    settled = Value::Kind::Integer;
  else if (def.type == adBoolean)
    settled = Value::Kind::Boolean;
  else if (IsNumericType(def.type))
    settled = Value::Kind::Floating;
  for (size_t r = 0; r < store_->rows; ++r) {
    if (col.IsNullAt(r) || (settled && col.KindAt(r) == *settled)) continue;
    Value v = col.Get(r);
    Value c = CoerceToType(v, def.type);
    // Writes only when coercion changed the value; as in Update, rewriting an unchanged text would
    // take arena space again.
    if (!(c == v)) col.Set(r, c);
  }
  store_->fields[index] = std::move(def);
  ++store_->version;
}

}  // namespace talvex::db
