#pragma once
// cSQL: an ordered collection of text fragments, numbered from 1, each optionally filed under an
// upper-cased key. Errors are talvex::Error with the numbers 1011, 1012, 1013, and 6 ("溢出!")
// for an entry beyond the 32,767 that the 16-bit count holds.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "db/recordset.h"

namespace talvex {

// A number or key argument: an integer names an entry, a text a key; anything else (a fraction)
// is a type error. NoKey stands for a left-out argument.
struct NoKey {};
using SqlKey = std::variant<NoKey, long, double, std::string>;

class cSQL {
 public:
  void AddSql(const std::string& srcSql, const SqlKey& sKey = NoKey{}, bool pExtra = true);
  void SetSql(const SqlKey& sKey, const std::string& vData);
  int16_t GetIndex(const std::string& sKey) const;
  std::string Keys(long index) const;
  int16_t Count() const { return count_; }
  std::string SQL(const SqlKey& sKey) const;
  size_t Capacity() const { return entries_.size(); }

 private:
  bool KeyExists(const std::string& key) const { return GetIndex(key) > 0; }
  struct Entry {
    std::string sql, key;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(5);
  int16_t count_ = 0;
};

// The selected column names of a rule set, upper-cased, in ascending ShowIndex order. Leaves the
// rule set unfiltered and sorted by ShowIndex.
cSQL GetSelectedColumns(db::Recordset& rules);

}  // namespace talvex
