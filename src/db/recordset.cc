#include "db/recordset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "util/error.h"
#include "util/text.h"

namespace talvex::db {

struct Recordset::Store {
  std::vector<FieldDef> fields;
  std::vector<std::vector<Value>> rows;
  std::vector<bool> deleted;
  uint64_t version = 1;
  std::string source;
};

// ---------------------------------------------------------------- criteria
struct Recordset::Criteria {
  enum class Kind { And, Or, Compare };
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
  Kind kind = Kind::Compare;
  std::shared_ptr<Criteria> left, right;
  int field = -1;
  Op op = Op::Eq;
  Value literal;
  bool literal_is_date = false;

  bool Eval(const std::vector<Value>& row, const std::vector<FieldDef>& fields) const;
};

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw Error(3001, "Recordset", what);
}

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool LikeMatch(std::string_view s, std::string_view p) {
  // '*' and '%' match any run of characters, '_' and '?' one byte; letter case is ignored.
  size_t si = 0, pi = 0, star_p = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '*' || p[pi] == '%')) {
      star_p = pi++;
      star_s = si;
    } else if (pi < p.size() && (p[pi] == '_' || p[pi] == '?' ||
                                 AsciiLower(p[pi]) == AsciiLower(s[si]))) {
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
      if (t == "TRUE") lb = true;
      else if (t == "FALSE") lb = false;
      else lb = LeadingNumber(t) != 0;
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
  if (lit.IsNumber() && IsNumericType(type)) return CompareNumbers(v.AsDouble(), lit.AsDouble());
  return CompareTextNoCase(v.AsText(), lit.AsText());
}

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

// Tokenizer and recursive-descent parser of the ADO criteria language.
class CriteriaParser {
 public:
  CriteriaParser(std::string_view text, const std::vector<FieldDef>& fields)
      : s_(text), fields_(fields) {}

  std::shared_ptr<Recordset::Criteria> ParseAll() {
    auto c = ParseOr();
    SkipBlanks();
    if (i_ != s_.size()) Fail("Unexpected text in criteria: " + std::string(s_.substr(i_)));
    return c;
  }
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
    if (++comparisons_ > kMaxComparisons)
      Fail("Criteria too long (more than 1000 comparisons)");
    SkipBlanks();
    std::string name;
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
    for (size_t f = 0; f < fields_.size(); ++f)
      if (EqualsNoCase(fields_[f].name, name)) {
        n->field = static_cast<int>(f);
        break;
      }
    if (n->field < 0) Fail("Unknown field in criteria: " + name);
    SkipBlanks();
    auto rest = s_.substr(i_);
    if (rest.starts_with("<=")) n->op = C::Op::Le, i_ += 2;
    else if (rest.starts_with(">=")) n->op = C::Op::Ge, i_ += 2;
    else if (rest.starts_with("<>")) n->op = C::Op::Ne, i_ += 2;
    else if (rest.starts_with("=")) n->op = C::Op::Eq, i_ += 1;
    else if (rest.starts_with("<")) n->op = C::Op::Lt, i_ += 1;
    else if (rest.starts_with(">")) n->op = C::Op::Gt, i_ += 1;
    else if (Keyword("LIKE")) n->op = C::Op::Like;
    else Fail("Missing operator in criteria after " + name);
    SkipBlanks();
    if (i_ >= s_.size()) Fail("Missing value in criteria after " + name);
    char q = s_[i_];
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
      if (d == std::floor(d) && std::fabs(d) < 9e15)
        n->literal = Value(static_cast<long long>(d));
      else
        n->literal = Value(d);
    }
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

bool Recordset::Criteria::Eval(const std::vector<Value>& row,
                               const std::vector<FieldDef>& fields) const {
  switch (kind) {
    case Kind::And: return left->Eval(row, fields) && right->Eval(row, fields);
    case Kind::Or: return left->Eval(row, fields) || right->Eval(row, fields);
    case Kind::Compare: break;
  }
  const Value& v = row[field];
  if (literal.IsNull()) {
    if (op == Op::Eq) return v.IsNull();
    if (op == Op::Ne) return !v.IsNull();
    return false;
  }
  if (op == Op::Like) return !v.IsNull() && LikeMatch(v.AsText(), literal.AsText());
  auto c = CompareForFilter(v, fields[field].type, literal, literal_is_date);
  if (!c) return op == Op::Ne && !v.IsNull() ? true : false;
  switch (op) {
    case Op::Eq: return *c == 0;
    case Op::Ne: return *c != 0;
    case Op::Lt: return *c < 0;
    case Op::Gt: return *c > 0;
    case Op::Le: return *c <= 0;
    case Op::Ge: return *c >= 0;
    default: return false;
  }
}

// ---------------------------------------------------------------- recordset
Recordset::Recordset() : Recordset(std::vector<FieldDef>{}) {}

Recordset::Recordset(std::vector<FieldDef> fields) : store_(std::make_shared<Store>()) {
  for (auto& f : fields)
    if (f.size == 0) f.size = DefaultSizeOf(f.type);
  store_->fields = std::move(fields);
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
  bool at_eof = pos_ >= static_cast<long>(view_.size()) && view_version_ != 0;
  if (pos_ >= 0 && pos_ < static_cast<long>(view_.size())) old_row = static_cast<long>(view_[pos_]);
  bool fresh = view_version_ == 0;
  view_.clear();
  const auto& rows = store_->rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (store_->deleted[i]) continue;
    if (filter_ && !filter_->Eval(rows[i], store_->fields)) continue;
    view_.push_back(i);
  }
  if (!sort_keys_.empty()) {
    std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
      for (auto [f, desc] : sort_keys_) {
        int c = CompareForSort(rows[a][f], rows[b][f]);
        if (c != 0) return desc ? c > 0 : c < 0;
      }
      return false;
    });
  }
  view_version_ = store_->version;
  if (fresh) {
    pos_ = view_.empty() ? 0 : 0;
    return;
  }
  if (old_row >= 0) {
    auto it = std::find(view_.begin(), view_.end(), static_cast<size_t>(old_row));
    if (it != view_.end()) {
      pos_ = static_cast<long>(it - view_.begin());
      return;
    }
  }
  if (at_eof) pos_ = static_cast<long>(view_.size());
  else if (pos_ > static_cast<long>(view_.size())) pos_ = static_cast<long>(view_.size());
}

size_t Recordset::CurrentRow() const {
  Sync();
  if (pos_ < 0 || pos_ >= static_cast<long>(view_.size()))
    Fail("Either BOF or EOF is True, or the current record has been deleted.");
  size_t r = view_[pos_];
  if (store_->deleted[r]) Fail("The current record has been deleted.");
  return r;
}

const Value& Recordset::Get(int i) const {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  if (editing_) return edit_row_[i];
  return store_->rows[CurrentRow()][i];
}
const Value& Recordset::Get(std::string_view name) const {
  int i = FieldIndex(name);
  if (i < 0) Fail("Item cannot be found in the collection: " + std::string(name));
  return Get(i);
}

void Recordset::Set(std::string_view name, Value v) {
  int i = FieldIndex(name);
  if (i < 0) Fail("Item cannot be found in the collection: " + std::string(name));
  Set(i, std::move(v));
}
void Recordset::Set(int i, Value v) {
  if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
  if (!editing_) {
    edit_row_ = store_->rows[CurrentRow()];
    editing_ = true;
    adding_ = false;
  }
  edit_row_[i] = CoerceToType(v, store_->fields[i].type);
}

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
void Recordset::MoveLast() {
  CommitEdit();
  Sync();
  pos_ = static_cast<long>(view_.size()) - 1;
  if (view_.empty()) pos_ = 0;
}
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

Recordset Recordset::Clone() const {
  Recordset c;
  c.store_ = store_;
  c.view_version_ = 0;
  c.pos_ = 0;
  return c;
}

void Recordset::SetFilter(std::string criteria) {
  CommitEdit();
  std::string t(TrimBlanks(criteria));
  if (t.empty()) {
    filter_.reset();
  } else {
    filter_ = CriteriaParser(t, store_->fields).ParseAll();
  }
  filter_text_ = t.empty() ? "" : criteria;
  view_version_ = 0;
  Rebuild();
  pos_ = 0;
}

void Recordset::SetSort(std::string sort) {
  CommitEdit();
  std::vector<std::pair<int, bool>> keys;
  size_t start = 0;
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
    if (c->Eval(store_->rows[view_[p]], store_->fields)) {
      pos_ = p;
      return true;
    }
  }
  pos_ = forward ? n : -1;
  return false;
}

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
    Sync();
    store_->rows.push_back(std::move(edit_row_));
    store_->deleted.push_back(false);
    size_t idx = store_->rows.size() - 1;
    // The new row is current; other clones see it at their next step.
    ++store_->version;
    view_version_ = store_->version;
    view_.push_back(idx);
    if (filter_ || !sort_keys_.empty()) {
      view_version_ = 0;
      Rebuild();
      auto it = std::find(view_.begin(), view_.end(), idx);
      pos_ = it == view_.end() ? static_cast<long>(view_.size()) : long(it - view_.begin());
    } else {
      pos_ = static_cast<long>(view_.size()) - 1;
    }
  } else {
    size_t r = CurrentRow();
    store_->rows[r] = std::move(edit_row_);
  }
  edit_row_.clear();
}

void Recordset::CancelUpdate() {
  editing_ = false;
  adding_ = false;
  edit_row_.clear();
}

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
  pos_ = p - 1 < -1 ? -1 : p - 1;
  if (pos_ < 0 && !view_.empty()) pos_ = -1;
}

const std::string& Recordset::Source() const { return store_->source; }
void Recordset::SetSource(std::string s) { store_->source = std::move(s); }

void Recordset::AppendRow(std::vector<Value> row) {
  row.resize(store_->fields.size());
  store_->rows.push_back(std::move(row));
  store_->deleted.push_back(false);
  ++store_->version;
}
void Recordset::ReserveRows(size_t n) {
  store_->rows.reserve(n);
  store_->deleted.reserve(n);
}

}  // namespace talvex::db
