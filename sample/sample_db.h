#pragma once
// The sample factory database: the T-SQL schema, the column rules and a deterministic generator
// of plausible data (suppliers, materials, goods, production orders and every kind of document).
#include <cstdint>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace talvex::sample {

struct Options {
  int scale = 1;      // 1: a few thousand document lines; 100: a few hundred thousand
  uint64_t seed = 1;  // the same scale, seed and day give the same rows
  std::string today;  // "YYYY-MM-DD"; empty: the local date. Documents span 18 months before it
};

std::string_view SchemaScript();
std::string_view ColumnRulesScript();

// Runs a script of T-SQL batches separated by lines that hold only GO.
void RunScript(db::Connection& conn, std::string_view script);

// Creates the schema and the rules on an empty database and fills it.
void Populate(db::Connection& conn, const Options& options);

// Creates `path` anew (an existing file is replaced only when the new one is complete).
// Raises talvex::Error on failure.
void CreateSampleDatabase(const std::string& path, const Options& options);

}  // namespace talvex::sample
