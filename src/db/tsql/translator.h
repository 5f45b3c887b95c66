#pragma once
// Translation of the T-SQL that the library writes into SQLite statements.
//
// A tokenizer turns the text into tokens grouped by parentheses; the translator rewrites the
// tree (never the raw text), so string literals and bracketed names pass through untouched.
// Binary "+" becomes t_add(a, b), which adds numbers and joins texts by their run-time types.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvex::db::tsql {

// What the server would report for an output column that SQLite cannot type by itself.
struct TypeHint {
  int ado_type = 0;  // 0: no hint
  int64_t size = 0;
  std::string decl;      // T-SQL type for a table column ("varchar(10)")
  bool unnamed = false;  // an expression without alias: the server gives it no name
};

struct Statement {
  std::string sql;         // the SQLite statement
  std::string into_table;  // Select ... Into: the table to create and fill from `sql`
  bool into_temp = false;  // the target is a ## temporary table
  bool hints_positional = false;
  std::vector<TypeHint> hints;  // one per output column when hints_positional
};

struct Options {
  long spid = 51;  // what @@SPID gives
};

// Raises talvex::Error (number 102, as the server's syntax error) on text it cannot tokenize.
std::vector<Statement> Translate(std::string_view tsql, const Options& options = {});
// The translation as one readable text (what the embedded database runs).
std::string TranslateToText(std::string_view tsql, const Options& options = {});

// Maps a declared T-SQL column type ("varchar(20)", "Numeric (24,8)", "datetime") to its ADO
// type number and defined size; text types not recognised map to adVarChar.
TypeHint HintFromDecl(std::string_view decl);

}  // namespace talvex::db::tsql
