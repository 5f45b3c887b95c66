/*
 * Implements cSQL, a list of text entries indexed from 1 and held in entries_, whose first count_
 * slots are in use; the vector grows five slots at a time. An entry can be found by number, or by
 * a key that is stored upper-cased and compared without regard to case after trimming the key
 * searched for. GetSelectedColumns reads a rule recordset and fills a cSQL with the upper-cased
 * ColumnName of each selected rule, in ShowIndex order.
 */
#include "rules/csql.h"

#include "util/error.h"
#include "util/text.h"

namespace talvex {

namespace {
[[noreturn]] void Fail(long number, const char* text) { throw Error(number, "cSQL", text); }
constexpr const char* kDuplicate = "关键字重复!";
constexpr const char* kMissing = "关键字不存在!";
constexpr const char* kRange = "下标溢出!";
constexpr const char* kType = "类型不匹配!";
constexpr const char* kOverflow = "溢出!";
}  // namespace

int16_t cSQL::GetIndex(const std::string& sKey) const {
  std::string probe(TrimBlanks(AsciiUpper(sKey)));
  // A blank or empty key never matches, even though entries added without a key store "".
  if (probe.empty()) return 0;
  for (int i = 1; i <= count_; ++i)
    if (AsciiUpper(entries_[i - 1].key) == probe) return static_cast<int16_t>(i);
  return 0;
}

std::string cSQL::Keys(long index) const {
  if (index < 1 || index > count_) return "";
  return entries_[index - 1].key;
}

void cSQL::AddSql(const std::string& srcSql, const SqlKey& sKey, bool pExtra) {
  // The count is a 16-bit number: one more entry than it can count is refused, whatever pExtra.
  if (count_ == INT16_MAX) Fail(6, kOverflow);
  // The count goes up before the key is checked, so a failed add is undone by the decrement at the
  // end.
  ++count_;
  if (count_ > static_cast<int>(entries_.size())) entries_.resize(entries_.size() + 5);
  long number = 0;
  const char* failure = nullptr;
  long failure_number = 0;
  if (std::holds_alternative<NoKey>(sKey)) {
    entries_[count_ - 1] = {srcSql, ""};
    return;
  } else if (std::holds_alternative<long>(sKey)) {
    number = std::get<long>(sKey);
    if (number <= count_ && number >= 1) {
      entries_[number - 1].sql = srcSql;
      return;
    }
    // A number outside 1..count_ cannot be replaced; this only raises an error when pExtra is set,
    // otherwise the add is dropped silently.
    failure = kRange, failure_number = 1012;
  } else if (const auto* key = std::get_if<std::string>(&sKey)) {
    if (!KeyExists(*key)) {
      entries_[count_ - 1] = {srcSql, AsciiUpper(*key)};
      return;
    }
    failure = kDuplicate, failure_number = 1011;
  } else {
    // A double key ends up here, since only long counts as an entry number.
    failure = kType, failure_number = 1013;
  }
  --count_;
  if (pExtra) Fail(failure_number, failure);
}

void cSQL::SetSql(const SqlKey& sKey, const std::string& vData) {
  if (const long* n = std::get_if<long>(&sKey)) {
    if (*n > count_ || *n < 1) Fail(1012, kRange);
    entries_[*n - 1].sql = vData;
  } else if (const auto* key = std::get_if<std::string>(&sKey)) {
    int16_t i = GetIndex(*key);
    if (i == 0) Fail(1011, kMissing);
    entries_[i - 1].sql = vData;
  } else {
    Fail(1013, kType);
  }
}

std::string cSQL::SQL(const SqlKey& sKey) const {
  if (const long* n = std::get_if<long>(&sKey)) {
    if (*n > count_ || *n < 1) return "";
    return entries_[*n - 1].sql;
  }
  if (const auto* key = std::get_if<std::string>(&sKey)) {
    int16_t i = GetIndex(*key);
    return i ? entries_[i - 1].sql : "";
  }
  // NoKey and double keys are type errors here, while an unknown number or key returns "".
  Fail(1013, kType);
}

cSQL GetSelectedColumns(db::Recordset& rules) {
  cSQL out;
  if (rules.FieldCount() == 0 || rules.RecordCount() == 0) return out;
  bool filtered = false, sorted = false;
  for (const auto& f : rules.Fields()) {
    std::string up = AsciiUpper(f.name);
    // The filter and sort are applied only when their fields exist; a rule set without ISSelected
    // gives all of its rows.
    if (up == "ISSELECTED" && !filtered) rules.SetFilter("ISSelected = 1"), filtered = true;
    if (up == "SHOWINDEX" && !sorted) rules.SetSort(f.name), sorted = true;
    if (filtered && sorted) break;
  }
  if (rules.RecordCount() > 0) {
    for (rules.MoveFirst(); !rules.Eof(); rules.MoveNext()) {
      std::string c = AsciiUpper(rules["ColumnName"].AsText());
      if (!c.empty()) out.AddSql(c, NoKey{}, true);
    }
  }
  // Only the filter is cleared, so the rule set stays sorted by ShowIndex afterwards.
  rules.SetFilter("");
  return out;
}

}  // namespace talvex
