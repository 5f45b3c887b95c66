/*
 * Translates a batch of T-SQL into SQLite statements. Tokenize splits the text into tokens,
 * BuildTree nests parenthesized groups in an arena so that each group node holds a span over its
 * children, and Translate cuts the top level at semicolons and passes each statement to
 * TranslateStatement. Create Table, Alter Table Add and Create View are rebuilt as SQLite DDL with
 * mapped types and collations. Other statements go through RewriteSelects, which moves Top to a
 * trailing LIMIT, turns "name = expr" items into "expr AS name" and records the first select's
 * Into target and type hints in the Statement; EmitSeq then renders functions, names and "+" in
 * SQLite form. HintFromDecl maps a T-SQL type declaration to an ADO type and size.
 */
#include "db/tsql/translator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <set>
#include <span>

#include "db/value.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::db::tsql {

namespace {

// ------------------------------------------------------------------ tokens
enum class Tk { Word, QName, Temp, Str, Num, Var, Op, Comma, Dot, Semi, LParen, RParen };

// One lexeme. Tokenize has already rewritten "!<" and "!>" to ">=" and "<=", and it drops the N
// prefix of a national string, so N'abc' arrives as the plain literal 'abc'.
struct Token {
  Tk kind;
  std::string text;  // Word/Num/Op/Var: as written; QName/Temp: the bare name; Str: quoted
};

// Every syntax failure raises error 102 in the "tsql" category. Because the function is noreturn,
// callers such as ConvertCall can end on it without returning a value.
[[noreturn]] void SyntaxError(const std::string& what) {
  throw Error(102, "tsql", "Incorrect syntax: " + what);
}

// Bytes from 0x80 upward count as letters, so a name written in multibyte characters stays one
// Word instead of raising "unexpected character".
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
// '$', '#' and '@' are allowed inside a name, so "a$b", "#T" and "@@SPID" each stay a single
// token.
bool IsIdentChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '@' || c >= 0x80;
}

// Scans left to right, and each branch consumes one token or skips blanks and comments. An
// unterminated string, quoted name or block comment raises a syntax error instead of returning
// partial tokens.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    // A line comment runs up to the newline. The newline itself is then skipped as whitespace on
    // the next pass.
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      if (e == std::string_view::npos) SyntaxError("unterminated comment");
      i = e + 2;
      continue;
    }
    bool nstr = (c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'';
    if (c == '\'' || nstr) {
      if (nstr) ++i;
      size_t j = i + 1;
      // The literal keeps its doubled quotes and its outer quotes as written. SQLite escapes
      // quotes the same way, so the text 'it''s' can be emitted verbatim.
      std::string lit = "'";
      for (;;) {
        if (j >= s.size()) SyntaxError("unclosed quotation mark");
        if (s[j] == '\'') {
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            lit += "''";
            j += 2;
            continue;
          }
          break;
        }
        lit += s[j++];
      }
      lit += '\'';
      out.push_back({Tk::Str, lit});
      // j is on the closing quote, so scanning resumes just past it.
      i = j + 1;
      continue;
    }
    // A doubled closing character stands for one, so "[a]]b]" gives the name a]b. A quoted name
    // that starts with '#' ("[#T]") is a Temp, just like a bare #T.
    if (c == '[' || c == '"') {
      char close = c == '[' ? ']' : '"';
      std::string name;
      size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) SyntaxError("unclosed quoted name");
        if (s[j] == close) {
          if (j + 1 < s.size() && s[j + 1] == close) {
            name += close;
            j += 2;
            continue;
          }
          break;
        }
        name += s[j++];
      }
      out.push_back({name.starts_with("#") ? Tk::Temp : Tk::QName, name});
      i = j + 1;
      continue;
    }
    // Any number of leading hashes are kept in the text, so #T and ##T remain distinct names.
    if (c == '#') {
      size_t j = i;
      while (j < s.size() && s[j] == '#') ++j;
      while (j < s.size() && IsIdentChar(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({Tk::Temp, std::string(s.substr(i, j - i))});
      i = j;
      continue;
    }
    // "@x" and "@@ROWCOUNT" both become Var tokens. EmitSeq accepts only @@SPID and @@ROWCOUNT
    // among them.
    if (c == '@') {
      size_t j = i;
      while (j < s.size() && s[j] == '@') ++j;
      while (j < s.size() && IsIdentChar(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({Tk::Var, std::string(s.substr(i, j - i))});
      i = j;
      continue;
    }
    // A number is digits, then an optional fraction, then an optional exponent, and ".5" also
    // starts one. "1e" without exponent digits yields Num "1" followed by Word "e", and "12abc"
    // yields Num "12" followed by Word "abc".
    if (std::isdigit(c) ||
        (c == '.' && i + 1 < s.size() && std::isdigit((unsigned char)s[i + 1]))) {
      size_t j = i;
      while (j < s.size() && std::isdigit((unsigned char)s[j])) ++j;
      if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit((unsigned char)s[j])) ++j;
      }
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && std::isdigit((unsigned char)s[k])) {
          j = k;
          while (j < s.size() && std::isdigit((unsigned char)s[j])) ++j;
        }
      }
      out.push_back({Tk::Num, std::string(s.substr(i, j - i))});
      i = j;
      continue;
    }
    // Keywords and names alike become Word tokens. Keywords are told apart later by IsKeyword.
    if (IsIdentStart(c)) {
      size_t j = i;
      while (j < s.size() && IsIdentChar(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({Tk::Word, std::string(s.substr(i, j - i))});
      i = j;
      continue;
    }
    switch (c) {
      case ',':
        out.push_back({Tk::Comma, ","});
        ++i;
        continue;
      case '.':
        out.push_back({Tk::Dot, "."});
        ++i;
        continue;
      case ';':
        out.push_back({Tk::Semi, ";"});
        ++i;
        continue;
      case '(':
        out.push_back({Tk::LParen, "("});
        ++i;
        continue;
      case ')':
        out.push_back({Tk::RParen, ")"});
        ++i;
        continue;
      default:
        break;
    }
    // Two-character operators are tried before single ones, so "<=" is not split into "<" and "=".
    // For example, "a !< b" is emitted as "a >= b".
    std::string_view two = s.substr(i, 2);
    if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "!<" || two == "!>") {
      std::string op(two);
      if (op == "!<") op = ">=";
      if (op == "!>") op = "<=";
      out.push_back({Tk::Op, op});
      i += 2;
      continue;
    }
    // A lone '!' is not in this set, so it falls through to the error below.
    if (std::strchr("+-*/%=<>&|^~", c)) {
      out.push_back({Tk::Op, std::string(1, static_cast<char>(c))});
      ++i;
      continue;
    }
    // The message quotes up to ten characters starting at the failing position.
    SyntaxError(std::string("unexpected character near '") + std::string(s.substr(i, 10)) + "'");
  }
  return out;
}

// ------------------------------------------------------------------ tree
// A group's nodes live in the tree's arena: a node is a token and a view, cheap to copy.
struct Node {
  // For a group this is the "(" token. IsWord, IsOp and IsKind check the group flag first, so a
  // group never matches as a token.
  Token tok;
  bool group = false;
  // A span over a Seq held in the arena; it is empty for a plain token.
  std::span<const Node> kids;
};
using Seq = std::vector<Node>;
using View = std::span<const Node>;
using Arena = std::deque<Seq>;

// Parentheses nest at most this deep, so that the recursive rewrite stays well inside the stack;
// the library's own statements nest a few levels.
constexpr int kMaxNesting = 200;

// Consumes tokens from i and returns the nodes of one level. Depth 0 is the whole batch, where a
// ")" is an error. A nested level must end at its ")" or raise "missing ')'".
Seq BuildTree(std::vector<Token>& toks, size_t& i, int depth, Arena& arena) {
  const bool nested = depth > 0;
  // Checked on entry, so a batch with 201 nested "(" raises error 191 before any deeper recursion
  // happens.
  if (depth > kMaxNesting)
    throw Error(191, "tsql",
                "Some part of your SQL statement is nested too deeply. Rewrite the query or break "
                "it up into smaller queries.");
  Seq seq;
  while (i < toks.size()) {
    Token& t = toks[i];
    if (t.kind == Tk::RParen) {
      if (!nested) SyntaxError("unbalanced ')'");
      ++i;
      return seq;
    }
    ++i;
    if (t.kind == Tk::LParen) {
      // The child Seq is stored in the arena before the parent node takes a span over
      // arena.back(). A deque's push_back leaves existing elements in place, so spans taken
      // earlier stay valid; a vector could reallocate and leave them dangling.
      arena.push_back(BuildTree(toks, i, depth + 1, arena));
      seq.push_back(Node{t, true, arena.back()});
      continue;
    }
    // The token's text is moved out of toks. This is safe because each index is read only once.
    seq.push_back(Node{std::move(t), false, {}});
  }
  if (nested) SyntaxError("missing ')'");
  return seq;
}

std::string Up(std::string_view s) { return AsciiUpper(s); }

bool IsWord(const Node& n, std::string_view upper) {
  return !n.group && n.tok.kind == Tk::Word && EqualsNoCase(n.tok.text, upper);
}
bool IsOp(const Node& n, std::string_view op) {
  return !n.group && n.tok.kind == Tk::Op && n.tok.text == op;
}
bool IsKind(const Node& n, Tk k) { return !n.group && n.tok.kind == k; }

// The words EmitSeq emits as upper-cased delimiters rather than as names. ItemExpression and
// IsColumnRef never take them as an alias or a column. A keyword followed by a group is not a
// call, so "IN (1, 2)" and "EXISTS (Select ...)" keep their group as a separate atom.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> k = {
      "SELECT",   "FROM",       "WHERE",      "AND",     "OR",       "NOT",       "AS",
      "ON",       "JOIN",       "INNER",      "LEFT",    "RIGHT",    "FULL",      "OUTER",
      "CROSS",    "IN",         "LIKE",       "BETWEEN", "IS",       "WHEN",      "THEN",
      "ELSE",     "END",        "CASE",       "GROUP",   "BY",       "ORDER",     "ASC",
      "DESC",     "DISTINCT",   "INTO",       "VALUES",  "SET",      "UNION",     "ALL",
      "HAVING",   "TOP",        "INSERT",     "UPDATE",  "DELETE",   "CREATE",    "TABLE",
      "VIEW",     "DROP",       "ALTER",      "ADD",     "EXISTS",   "PRIMARY",   "KEY",
      "DEFAULT",  "CONSTRAINT", "REFERENCES", "FOREIGN", "UNIQUE",   "INDEX",     "COLLATE",
      "ESCAPE",   "CHECK",      "COLUMN",     "LIMIT",   "NULL",     "CLUSTERED", "NONCLUSTERED",
      "IDENTITY", "ANY",        "SOME",       "EXCEPT",  "INTERSECT"};
  return k;
}
bool IsKeyword(const Node& n) {
  return !n.group && n.tok.kind == Tk::Word && Keywords().count(Up(n.tok.text));
}

// Names are written bare unless SQLite would read them as a keyword or they need quoting.
std::string QuoteName(const std::string& name) {
  // A name is written bare only when it starts with a letter, '_' or a high byte, holds nothing
  // but letters, digits, '_' and high bytes, and is not an SQLite keyword. Otherwise it is
  // double-quoted with inner quotes doubled: "#T" gives "#T" in quotes, a"b gives "a""b", and an
  // empty name gives "".
  bool plain = !name.empty() && IsIdentStart(static_cast<unsigned char>(name[0]));
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c >= 0x80)) plain = false;
  if (plain && !sqlite3_keyword_check(name.data(), static_cast<int>(name.size()))) return name;
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

// Takes an upper-cased name. Types listed here get size checks in TypeSize, a default length of 30
// in ConvertCall, and COLLATE TSQL_CI in column definitions.
bool IsTextTypeName(const std::string& up) {
  return up == "VARCHAR" || up == "CHAR" || up == "NVARCHAR" || up == "NCHAR" || up == "TEXT" ||
         up == "NTEXT" || up == "SYSNAME";
}

// Columns that the collation TSQL_DT compares as moments.
bool IsDateTypeName(const std::string& up) {
  return up == "DATETIME" || up == "SMALLDATETIME" || up == "DATE" || up == "DATETIME2";
}

// ------------------------------------------------------------------ output
class Out {
 public:
  // Joins pieces with one space, except after "(" or "." or a trailing space, and before ")", ",",
  // "." or ";". For example, the pieces "f(", "a", ",", "b", ")" become "f(a, b)". Empty pieces
  // are skipped.
  void Add(const std::string& piece) {
    if (piece.empty()) return;
    if (!s_.empty()) {
      char last = s_.back();
      char first = piece.front();
      bool glue = last == '(' || last == '.' || first == ')' || first == ',' || first == '.' ||
                  first == ';' || last == ' ';
      if (!glue) s_ += ' ';
    }
    s_ += piece;
  }
  std::string str() const { return s_; }

 private:
  std::string s_;
};

// Holds the options by reference. Translate's options argument outlives every use.
struct Ctx {
  const Options& opt;
};

std::string EmitSeq(View seq, Ctx& ctx);
std::string EmitStatementBody(View seq, Ctx& ctx, Statement* st);

// Only top-level tokens split, because commas inside parentheses sit within a group node. The
// result always has at least one part: an empty seq gives one empty part, and "a,,b" gives an
// empty middle part.
std::vector<View> SplitAt(View seq, Tk kind) {
  std::vector<View> parts;
  size_t start = 0;
  for (size_t i = 0; i < seq.size(); ++i)
    if (IsKind(seq[i], kind)) {
      parts.push_back(seq.subspan(start, i - start));
      start = i + 1;
    }
  parts.push_back(seq.subspan(start));
  return parts;
}

// The type window of Convert/Cast: a word and an optional (n[,m]).
struct TypeName {
  std::string name;  // upper-cased
  // Stays at -1 when no "(n)" is written. "max" gives 8000.
  long size = -1;
  // The type as written, with its parenthesis rebuilt, such as "varchar(20)".
  std::string decl;
};
// The length in "varchar(n)" as the server checks it: a whole number from 1 to 8000 (4000 for the
// national types) or "max".
long TypeSize(const TypeName& t, View kids) {
  // Only the first child is read, so "numeric(10,2)" yields 10 and the scale is not checked. Range
  // limits apply only to text types. For example, "nvarchar(5000)" exceeds 4000 and raises 131,
  // and so does "varchar(0)".
  if (kids.empty()) SyntaxError("near ')'");
  if (IsWord(kids[0], "MAX")) return 8000;
  const std::string& n = kids[0].tok.text;
  if (!IsKind(kids[0], Tk::Num) || n.find_first_not_of("0123456789") != std::string::npos)
    SyntaxError("near '" + n + "'");
  const long limit = t.name == "NVARCHAR" || t.name == "NCHAR" ? 4000 : 8000;
  // A number longer than nine digits is not parsed. It is taken as limit + 1, which avoids
  // overflow in stol and still trips the range check for text types.
  long size = n.size() > 9 ? limit + 1 : std::stol(n);
  if (IsTextTypeName(t.name) && (size < 1 || size > limit))
    throw Error(131, "tsql",
                "The size (" + n + ") given to the type '" + AsciiLower(t.name) +
                    "' exceeds the maximum allowed for any data type (" + std::to_string(limit) +
                    ").");
  return size;
}

// The parenthesis text is rebuilt from the children's texts with no spaces, so "numeric( 10 , 2 )"
// becomes "numeric(10,2)". Any nodes after the group are ignored.
TypeName ReadTypeName(View s) {
  TypeName t;
  if (s.empty() || !IsKind(s[0], Tk::Word)) SyntaxError("type expected");
  t.name = Up(s[0].tok.text);
  t.decl = s[0].tok.text;
  if (s.size() > 1 && s[1].group) {
    std::string inner;
    for (const auto& k : s[1].kids) inner += k.tok.text;
    t.decl += "(" + inner + ")";
    t.size = TypeSize(t, s[1].kids);
  }
  return t;
}

// Every conversion becomes t_convert(type, size, expr, style). Text types pass their length, or 30
// when none is given: Convert(varchar, x) gives t_convert('VARCHAR', 30, x, 0). The other listed
// types pass 0. Any other type, such as uniqueidentifier, raises a syntax error.
std::string ConvertCall(const TypeName& t, const std::string& expr, const std::string& style) {
  const std::string& n = t.name;
  if (IsTextTypeName(n)) {
    long size = t.size > 0 ? t.size : 30;
    return "t_convert('" + n + "', " + std::to_string(size) + ", " + expr + ", " + style + ")";
  }
  if (n == "INT" || n == "INTEGER" || n == "SMALLINT" || n == "BIGINT" || n == "TINYINT" ||
      n == "BIT" || n == "DATETIME" || n == "SMALLDATETIME" || n == "DATE" || n == "NUMERIC" ||
      n == "DECIMAL" || n == "MONEY" || n == "FLOAT" || n == "REAL")
    return "t_convert('" + n + "', 0, " + expr + ", " + style + ")";
  SyntaxError("unsupported type in conversion: " + t.decl);
}

// Maps a call by its upper-cased name. The arguments are split at top-level commas, and each one
// is emitted through EmitSeq, so nested calls and "+" are rewritten as well.
std::string EmitFunction(const Node& name, const Node& group, Ctx& ctx) {
  std::string up = Up(name.tok.text);
  auto args = SplitAt(group.kids, Tk::Comma);
  // An empty group would otherwise split into one empty argument; clearing it makes f() a call
  // with zero arguments.
  if (group.kids.empty()) args.clear();
  // A missing argument yields an empty string, so Left(s) emits "substr(s, 1, )" without raising
  // an error here.
  auto arg = [&](size_t i) { return i < args.size() ? EmitSeq(args[i], ctx) : std::string(); };
  auto all = [&]() { return EmitSeq(group.kids, ctx); };
  if (up == "ISNULL") return "ifnull(" + all() + ")";
  if (up == "GETDATE") return "t_getdate()";
  if (up == "HOST_NAME") return "t_host_name()";
  if (up == "LEN") return "length(rtrim(" + all() + "))";
  if (up == "DATALENGTH") return "length(" + all() + ")";
  if (up == "SUBSTRING") return "substr(" + all() + ")";
  // The arguments are swapped: CharIndex('b', s) becomes instr(s, 'b'). Right(s, 3) becomes
  // substr(s, -(3)), counting from the end of the string.
  if (up == "CHARINDEX") return "instr(" + arg(1) + ", " + arg(0) + ")";
  if (up == "LEFT") return "substr(" + arg(0) + ", 1, " + arg(1) + ")";
  if (up == "RIGHT") return "substr(" + arg(0) + ", -(" + arg(1) + "))";
  if (up == "CONVERT") {
    // Convert(type, value[, style]). The style defaults to "0" when it is absent.
    if (args.size() < 2) SyntaxError("Convert needs a type and a value");
    TypeName t = ReadTypeName(args[0]);
    return ConvertCall(t, arg(1), args.size() > 2 ? arg(2) : "0");
  }
  // The last top-level As separates the value from the type. An As inside a nested group is hidden
  // within that group node.
  if (up == "CAST") {
    View k = group.kids;
    size_t as = k.size();
    for (size_t i = k.size(); i-- > 0;)
      if (IsWord(k[i], "AS")) {
        as = i;
        break;
      }
    if (as == k.size()) SyntaxError("Cast needs As");
    View expr = k.first(as);
    View type = k.subspan(as + 1);
    return ConvertCall(ReadTypeName(type), EmitSeq(expr, ctx), "0");
  }
  // Other functions keep their name as written when it is a Word. A quoted or temp name goes
  // through QuoteName, so [My Fn](x) is written with "My Fn" quoted.
  std::string fn = name.tok.kind == Tk::Word ? name.tok.text : QuoteName(name.tok.text);
  return fn + "(" + all() + ")";
}

// Special-cases "tempdb..sysobjects", which becomes tempdb_sysobjects, and "tempdb..X", which
// becomes X alone. A leading dbo is dropped whenever another part follows: dbo.T gives T and
// dbo.T.C gives T.C. Empty parts keep their dots, so a..b stays a..b, and a "*" part is written
// bare as in T.*.
std::string EmitNameChain(const std::vector<const Node*>& parts) {
  // parts: name tokens with nullptr for an empty part ("tempdb..sysObjects").
  std::vector<const Node*> p = parts;
  if (p.size() == 3 && p[0] && !p[1] && p[2] && Up(p[0]->tok.text) == "TEMPDB") {
    if (Up(p[2]->tok.text) == "SYSOBJECTS") return "tempdb_sysobjects";
    return QuoteName(p[2]->tok.text);
  }
  if (p.size() >= 2 && p[0] && Up(p[0]->tok.text) == "DBO") p.erase(p.begin());
  std::string r;
  for (size_t i = 0; i < p.size(); ++i) {
    if (i) r += ".";
    if (!p[i]) continue;
    if (IsOp(*p[i], "*"))
      r += "*";
    else
      r += QuoteName(p[i]->tok.text);
  }
  return r;
}

// Expression emission: atoms, operators and delimiters; additive runs that hold a "+" are
// folded into t_add calls, honouring * / % precedence and left associativity.
struct Unit {
  // Atom is an operand. MulOp is * / %, and AddOp is + or -. Delim covers everything else
  // (keywords, comparisons, commas), and a Delim ends an arithmetic run.
  enum Kind { Atom, MulOp, AddOp, Delim } kind;
  std::string text;
};

// Works in three passes. It first turns nodes into units, recursing into groups, calls, Case and
// names. It then merges unary signs into their atoms. Finally it folds each run of atoms and
// arithmetic operators, writing every "+" as a t_add call.
std::string EmitSeq(View seq, Ctx& ctx) {
  std::vector<Unit> units;
  for (size_t i = 0; i < seq.size(); ++i) {
    const Node& n = seq[i];
    if (n.group) {
      // A group that starts with Select is a subquery. It goes through RewriteSelects without a
      // Statement, so its Top and aliases are rewritten but no Into target or hints are recorded.
      if (!n.kids.empty() && IsWord(n.kids[0], "SELECT"))
        units.push_back({Unit::Atom, "(" + EmitStatementBody(n.kids, ctx, nullptr) + ")"});
      else
        units.push_back({Unit::Atom, "(" + EmitSeq(n.kids, ctx) + ")"});
      continue;
    }
    const Token& t = n.tok;
    switch (t.kind) {
      case Tk::Word: {
        std::string up = Up(t.text);
        bool call = i + 1 < seq.size() && seq[i + 1].group;
        // A word followed directly by a group is a call unless it is a keyword. Left and Right are
        // both keywords and functions, so Left(s, 2) becomes substr while "LEFT JOIN" stays a
        // delimiter.
        if (call && (!IsKeyword(n) || up == "LEFT" || up == "RIGHT")) {
          units.push_back({Unit::Atom, EmitFunction(n, seq[i + 1], ctx)});
          ++i;
          continue;
        }
        // Finds the matching End by counting nested Case words, then emits the inner words
        // recursively. The whole Case becomes one atom, so "Case ... End + 1" folds into t_add.
        if (up == "CASE") {
          int depth = 1;
          size_t j = i + 1;
          for (; j < seq.size(); ++j) {
            if (IsWord(seq[j], "CASE")) ++depth;
            if (IsWord(seq[j], "END") && --depth == 0) break;
          }
          if (j >= seq.size()) SyntaxError("Case without End");
          View inner = seq.subspan(i + 1, j - i - 1);
          units.push_back({Unit::Atom, "CASE " + EmitSeq(inner, ctx) + " END"});
          i = j;
          continue;
        }
        if (up == "NULL") {
          units.push_back({Unit::Atom, "NULL"});
          continue;
        }
        // Dropped from the output, so "PRIMARY KEY CLUSTERED (Id)" is emitted as "PRIMARY KEY
        // (Id)".
        if (up == "CLUSTERED" || up == "NONCLUSTERED") continue;
        if (IsKeyword(n)) {
          units.push_back({Unit::Delim, up});
          continue;
        }
        [[fallthrough]];
      }
      case Tk::QName:
      case Tk::Temp: {
        // Collects parts separated by dots. Two dots in a row add a null part, and the chain stops
        // at anything that is not a name or "*". For example, "a.b.c" gives three parts.
        std::vector<const Node*> parts{&n};
        size_t j = i + 1;
        while (j < seq.size() && IsKind(seq[j], Tk::Dot)) {
          if (j + 1 < seq.size() && IsKind(seq[j + 1], Tk::Dot)) {
            parts.push_back(nullptr);
            ++j;
            continue;
          }
          if (j + 1 < seq.size() &&
              (IsKind(seq[j + 1], Tk::Word) || IsKind(seq[j + 1], Tk::QName) ||
               IsKind(seq[j + 1], Tk::Temp) || IsOp(seq[j + 1], "*"))) {
            parts.push_back(&seq[j + 1]);
            j += 2;
            continue;
          }
          break;
        }
        // A qualified name followed by "(" is a function of a schema (dbo.fn()).
        if (j < seq.size() && seq[j].group && parts.size() > 1) {
          units.push_back({Unit::Atom, EmitFunction(*parts.back(), seq[j], ctx)});
          i = j;
          continue;
        }
        units.push_back({Unit::Atom, EmitNameChain(parts)});
        // j is the first unconsumed node, and the loop's ++i moves to it.
        i = j - 1;
        continue;
      }
      // A string token already uses SQLite quoting, and number text is valid in both dialects, so
      // both are copied unchanged.
      case Tk::Str:
      case Tk::Num:
        units.push_back({Unit::Atom, t.text});
        continue;
      case Tk::Var:
        // @@SPID is replaced by the spid from the options as a literal number, and @@ROWCOUNT by
        // changes(). Any other variable raises a syntax error.
        if (Up(t.text) == "@@SPID")
          units.push_back({Unit::Atom, std::to_string(ctx.opt.spid)});
        else if (Up(t.text) == "@@ROWCOUNT")
          units.push_back({Unit::Atom, "changes()"});
        else
          SyntaxError("variables are not supported: " + t.text);
        continue;
      case Tk::Op:
        if (t.text == "*" || t.text == "/" || t.text == "%")
          units.push_back({Unit::MulOp, t.text});
        else if (t.text == "+" || t.text == "-")
          units.push_back({Unit::AddOp, t.text});
        else
          units.push_back({Unit::Delim, t.text});
        continue;
      default:
        // Comma, Semi and any Dot not consumed by a name chain become delimiters.
        units.push_back({Unit::Delim, t.text});
        continue;
    }
  }
  // Unary signs join the atom they stand before.
  std::vector<Unit> u;
  // A + or - with no operand before it (at the start, or after an operator or delimiter) and an
  // atom after it joins that atom. For example, "-5" becomes the atom "-5" and "+x" becomes "x",
  // and in "a * -b" the -b joins because a MulOp precedes it.
  for (size_t i = 0; i < units.size(); ++i) {
    bool prev_operand = !u.empty() && u.back().kind == Unit::Atom;
    if (units[i].kind == Unit::AddOp && !prev_operand && i + 1 < units.size() &&
        units[i + 1].kind == Unit::Atom) {
      u.push_back({Unit::Atom, (units[i].text == "-" ? "-" : "") + units[i + 1].text});
      ++i;
      continue;
    }
    u.push_back(units[i]);
  }
  Out out;
  // Units that are not atoms are written as they are. From each atom, one run is read and folded.
  for (size_t i = 0; i < u.size();) {
    if (u[i].kind != Unit::Atom) {
      out.Add(u[i].text);
      ++i;
      continue;
    }
    // term := Atom (MulOp Atom)*; run := term (AddOp term)*
    auto read_term = [&](size_t& k) {
      std::string term = u[k++].text;
      while (k + 1 < u.size() && u[k].kind == Unit::MulOp && u[k + 1].kind == Unit::Atom) {
        term += " " + u[k].text + " " + u[k + 1].text;
        k += 2;
      }
      return term;
    };
    size_t k = i;
    std::string acc = read_term(k);
    while (k + 1 < u.size() && u[k].kind == Unit::AddOp && u[k + 1].kind == Unit::Atom) {
      std::string op = u[k].text;
      ++k;
      std::string rhs = read_term(k);
      // Folding is left-associative. For example, "a + b * c - d + e" becomes t_add(t_add(a, b *
      // c) - d, e), and "-" stays infix.
      acc = op == "+" ? "t_add(" + acc + ", " + rhs + ")" : acc + " - " + rhs;
    }
    out.Add(acc);
    i = k;
  }
  return out.str();
}

// ------------------------------------------------------------------ select lists
TypeHint HintForItem(View item) {
  TypeHint h;
  if (item.empty()) return h;
  if (item.size() == 2 && IsKind(item[0], Tk::Word) && item[1].group) {
    std::string fn = Up(item[0].tok.text);
    auto args = SplitAt(item[1].kids, Tk::Comma);
    // For Convert the type is the first argument.
    if (fn == "CONVERT" && !item[1].kids.empty()) return HintFromDecl(ReadTypeName(args[0]).decl);
    if (fn == "CAST") {
      View k = item[1].kids;
      for (size_t i = k.size(); i-- > 0;)
        if (IsWord(k[i], "AS")) {
          TypeName t = ReadTypeName(k.subspan(i + 1));
          if (IsTextTypeName(t.name) && t.size < 0) return HintFromDecl(t.decl + "(30)");
          return HintFromDecl(t.decl);
        }
    }
    if (fn == "SUM" || fn == "AVG") return HintFromDecl("numeric(38,8)");
    if (fn == "COUNT") return HintFromDecl("int");
    if (fn == "GETDATE") return HintFromDecl("datetime");
    return h;
  }
  if (item.size() == 1 && IsKind(item[0], Tk::Str)) {
    // Quotes are undoubled before the width is measured, then 2 is subtracted for the outer
    // quotes. For example, 'it''s' is measured as 'it's' (width 6) and gives varchar(4). The max
    // with 1 turns '' into varchar(1).
    long len = static_cast<long>(GbkByteWidth(ReplaceAll(item[0].tok.text, "''", "'"))) - 2;
    return HintFromDecl("varchar(" + std::to_string(std::max(len, 1L)) + ")");
  }
  if (item.size() == 1 && IsKind(item[0], Tk::Num)) {
    // A number with no '.', 'e' or 'E' is int, so "12" gives int while "1.5" and "1e3" give
    // numeric(38,8).
    bool integral = item[0].tok.text.find_first_of(".eE") == std::string::npos;
    return HintFromDecl(integral ? "int" : "numeric(38,8)");
  }
  // Each Then and Else must be followed by a string or Null. The longest string sets the length,
  // so "Case When x Then 'ab' Else 'abcd' End" gives varchar(4). Any other result leaves the
  // default hint.
  if (IsWord(item.front(), "CASE") && IsWord(item.back(), "END")) {
    long len = 0;
    bool texts = true;
    for (size_t i = 0; i + 1 < item.size(); ++i)
      if (IsWord(item[i], "THEN") || IsWord(item[i], "ELSE")) {
        if (IsKind(item[i + 1], Tk::Str))
          len = std::max(len, static_cast<long>(GbkByteWidth(item[i + 1].tok.text)) - 2);
        else if (!IsWord(item[i + 1], "NULL"))
          texts = false;
      }
    if (texts && len > 0) return HintFromDecl("varchar(" + std::to_string(len) + ")");
  }
  return h;
}

// Groups never match, so a From inside a parenthesized subquery does not end the outer list.
bool IsListEnd(const Node& n) {
  static const char* ends[] = {"FROM",  "INTO",   "WHERE",  "GROUP",    "ORDER",
                               "UNION", "HAVING", "EXCEPT", "INTERSECT"};
  for (auto e : ends)
    if (IsWord(n, e)) return true;
  return IsKind(n, Tk::Semi);
}

// The expression of a select item without its alias ("expr As name", "expr name", "name = expr"),
// and the alias (upper case; empty without one).
View ItemExpression(View item, std::string* alias) {
  if (item.size() >= 3 && (IsKind(item[0], Tk::Word) || IsKind(item[0], Tk::QName)) &&
      !IsKeyword(item[0]) && IsOp(item[1], "=")) {
    *alias = Up(item[0].tok.text);
    return item.subspan(2);
  }
  if (item.size() >= 2 && IsWord(item[item.size() - 2], "AS")) {
    *alias = Up(item.back().tok.text);
    return item.first(item.size() - 2);
  }
  if (item.size() >= 2 &&
      (IsKind(item.back(), Tk::QName) ||
       (IsKind(item.back(), Tk::Word) && !IsKeyword(item.back()) &&
        !IsKind(item[item.size() - 2], Tk::Dot) && !IsKind(item[item.size() - 2], Tk::Op)))) {
    *alias = Up(item.back().tok.text);
    return item.first(item.size() - 1);
  }
  alias->clear();
  return item;
}

// A column reference: "C", "X.C", "[X].[C]".
bool IsColumnRef(View e) {
  // A column reference alternates names and dots, so it has odd length: "C" has 1 node and "X.C"
  // has 3. Keywords do not count as names.
  if (e.empty() || e.size() % 2 == 0) return false;
  for (size_t i = 0; i < e.size(); ++i) {
    bool name = IsKind(e[i], Tk::QName) || (IsKind(e[i], Tk::Word) && !IsKeyword(e[i]));
    if (i % 2 == 0 ? !name : !IsKind(e[i], Tk::Dot)) return false;
  }
  return true;
}

// Compares texts case-insensitively, position by position, so T.C matches t.c but C does not match
// T.C.
bool SameNames(View a, View b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!EqualsNoCase(a[i].tok.text, b[i].tok.text) ||
        IsKind(a[i], Tk::Dot) != IsKind(b[i], Tk::Dot))
      return false;
  return true;
}

// True when the Distinct of the select whose list starts at `list` can only repeat what its
// Group By does: every group term is a column that the select list gives out as it is, so two
// groups (which differ in a term, compared as that column compares) give two different rows.
// Anything else (no Group By, a term that is an expression or not selected, a Union at this
// level, a bare term that an alias of another item could stand for) keeps the Distinct.
bool DistinctImpliedByGroupBy(View in, size_t list) {
  for (const auto& n : in)
    if (IsWord(n, "UNION") || IsWord(n, "EXCEPT") || IsWord(n, "INTERSECT")) return false;
  size_t j = list;
  // "Top n" takes two nodes, the word and its count or parenthesized group.
  if (j < in.size() && IsWord(in[j], "TOP")) j += 2;
  size_t end = j;
  while (end < in.size() && !IsListEnd(in[end])) ++end;
  std::vector<View> exprs;
  std::vector<std::string> aliases;
  for (View item : SplitAt(in.subspan(j, end - j), Tk::Comma)) {
    aliases.emplace_back();
    exprs.push_back(ItemExpression(item, &aliases.back()));
  }
  size_t g = end;
  while (g + 1 < in.size() && !(IsWord(in[g], "GROUP") && IsWord(in[g + 1], "BY"))) ++g;
  if (g + 1 >= in.size()) return false;
  size_t gend = g + 2;
  while (gend < in.size() && !IsWord(in[gend], "HAVING") && !IsWord(in[gend], "ORDER") &&
         !IsKind(in[gend], Tk::Semi))
    ++gend;
  // "Group By" with nothing after it keeps the Distinct.
  if (gend == g + 2) return false;
  for (View term : SplitAt(in.subspan(g + 2, gend - g - 2), Tk::Comma)) {
    if (!IsColumnRef(term)) return false;  // also "With Rollup" and the like
    bool selected = false;
    for (size_t k = 0; k < exprs.size(); ++k) {
      bool same = SameNames(exprs[k], term);
      // Take "Select Distinct A As B, B From T Group By B". The term B differs from A but equals
      // A's alias, so B could mean that alias and the Distinct is kept.
      if (term.size() == 1 && !same && aliases[k] == Up(term[0].tok.text)) return false;
      selected = selected || same;
    }
    if (!selected) return false;
  }
  return true;
}

// Rewrites the SELECTs of one level: "Top n" becomes a LIMIT at the end, "name = expr" items
// become "expr AS name", (for the statement's own select) "Into T" is taken out, and a Distinct
// that the Group By already implies is left out (sorting the groups once more costs time).
Seq RewriteSelects(View in, Statement* st) {
  Seq out;
  std::string limit;
  bool first_select = true;
  for (size_t i = 0; i < in.size(); ++i) {
    if (!IsWord(in[i], "SELECT")) {
      out.push_back(in[i]);
      continue;
    }
    out.push_back(in[i]);
    size_t j = i + 1;
    // Distinct is dropped only when DistinctImpliedByGroupBy proves it redundant. Otherwise
    // Distinct or All is copied through.
    if (j < in.size() && IsWord(in[j], "DISTINCT") && DistinctImpliedByGroupBy(in, j + 1))
      ++j;
    else if (j < in.size() && (IsWord(in[j], "DISTINCT") || IsWord(in[j], "ALL")))
      out.push_back(in[j++]);
    if (j < in.size() && IsWord(in[j], "TOP")) {
      if (j + 1 >= in.size()) SyntaxError("Top needs a number");
      const Node& num = in[j + 1];
      // A count: a whole number, or an expression in parentheses that is not negative.
      if (!num.group && (!IsKind(num, Tk::Num) ||
                         num.tok.text.find_first_not_of("0123456789") != std::string::npos))
        SyntaxError("near '" + num.tok.text + "'");
      if (num.group && !num.kids.empty() && IsOp(num.kids[0], "-"))
        throw Error(1014, "tsql", "A TOP N or FETCH rows count value may not be negative.");
      // A parenthesized count is rebuilt from its children's texts without spaces, so "Top (10)"
      // becomes "LIMIT (10)". A leading minus inside the group is rejected with error 1014 before
      // this point.
      limit = num.group ? "(" + std::string() : num.tok.text;
      if (num.group) {
        for (const auto& k : num.kids) limit += k.tok.text;
        limit += ")";
      }
      j += 2;
    }
    size_t end = j;
    while (end < in.size() && !IsListEnd(in[end])) ++end;
    // The items are copies of the input nodes, so the reordering below leaves the input unchanged.
    std::vector<Seq> items(1);
    for (size_t k = j; k < end; ++k) {
      if (IsKind(in[k], Tk::Comma))
        items.emplace_back();
      else
        items.back().push_back(in[k]);
    }
    // Hints are built only for the statement's own first select. positional starts true and turns
    // false when an item is "*" or "A.*".
    bool want_hints = st && first_select;
    bool positional = want_hints;
    std::vector<TypeHint> hints;
    for (size_t it = 0; it < items.size(); ++it) {
      Seq& item = items[it];
      std::string alias;
      // "Total = a + b" becomes "a + b AS Total". The keyword check keeps a comparison such as
      // "Not x = 1" from being read as an alias.
      if (item.size() >= 3 && (IsKind(item[0], Tk::Word) || IsKind(item[0], Tk::QName)) &&
          !IsKeyword(item[0]) && IsOp(item[1], "=")) {
        Node name = item[0];
        item.erase(item.begin(), item.begin() + 2);
        alias = name.tok.text;
        item.push_back(Node{{Tk::Word, "AS"}, false, {}});
        item.push_back(name);
      }
      if (!want_hints) {
        if (it) out.push_back(Node{{Tk::Comma, ","}, false, {}});
        out.insert(out.end(), std::make_move_iterator(item.begin()),
                   std::make_move_iterator(item.end()));
        continue;
      }
      // Hints look at the expression without its alias.
      View expr = item;
      bool named = false;
      if (expr.size() >= 2 && IsWord(expr[expr.size() - 2], "AS")) {
        expr = expr.first(expr.size() - 2);
        named = true;
      } else if (expr.size() >= 2 && (IsKind(expr.back(), Tk::QName) ||
                                      (IsKind(expr.back(), Tk::Word) && !IsKeyword(expr.back()) &&
                                       !IsKind(expr[expr.size() - 2], Tk::Dot) &&
                                       !IsKind(expr[expr.size() - 2], Tk::Op)))) {
        expr = expr.first(expr.size() - 1);  // "expr alias"
        named = true;
      }
      for (const auto& n : expr)
        if (IsOp(n, "*") && expr.size() <= 3) positional = false;  // "*" or "A.*"
      TypeHint h = HintForItem(expr);
      // An item made only of names and dots, ending in a name (such as "T.C"), takes its column's
      // name. unnamed marks items with neither that nor an alias, such as "a + b" or "Count(*)".
      bool plain_name =
          !expr.empty() && (IsKind(expr.back(), Tk::Word) || IsKind(expr.back(), Tk::QName)) &&
          std::all_of(expr.begin(), expr.end(), [](const Node& n) {
            return !n.group &&
                   (n.tok.kind == Tk::Word || n.tok.kind == Tk::QName || n.tok.kind == Tk::Dot);
          });
      h.unnamed = !named && !plain_name;
      hints.push_back(h);
      if (it) out.push_back(Node{{Tk::Comma, ","}, false, {}});
      out.insert(out.end(), item.begin(), item.end());
    }
    if (st && first_select) {
      st->hints_positional = positional;
      // When any item is "*" or "A.*", the hints are not stored and hints_positional is false.
      if (positional) st->hints = hints;
      // The Into clause is recorded and never copied. A leading "dbo." is skipped, and end moves
      // past the name so the loop resumes at From. For example, "Select a Into #T From x" emits
      // "SELECT a FROM x" with into_table "#T" and into_temp true.
      if (end < in.size() && IsWord(in[end], "INTO")) {
        size_t k = end + 1;
        if (k + 2 < in.size() && IsWord(in[k], "DBO") && IsKind(in[k + 1], Tk::Dot)) k += 2;
        if (k >= in.size() ||
            !(IsKind(in[k], Tk::Word) || IsKind(in[k], Tk::QName) || IsKind(in[k], Tk::Temp)))
          SyntaxError("Into needs a table name");
        st->into_table = in[k].tok.text;
        st->into_temp = in[k].tok.kind == Tk::Temp;
        ++k;
        end = k;
      }
    }
    first_select = false;
    // Setting i to end - 1 means the next pass copies the node that ended the list, such as From.
    i = end - 1;
  }
  if (!limit.empty()) {
    // The count goes in as a Num token so that EmitSeq prints it verbatim.
    out.push_back(Node{{Tk::Word, "LIMIT"}, false, {}});
    out.push_back(Node{{Tk::Num, limit}, false, {}});
  }
  return out;
}

std::string EmitStatementBody(View seq, Ctx& ctx, Statement* st) {
  return EmitSeq(RewriteSelects(seq, st), ctx);
}

// ------------------------------------------------------------------ DDL
std::string EmitColumnDef(View def, Ctx& ctx) {
  if (def.empty()) SyntaxError("empty column definition");
  if (IsWord(def[0], "CONSTRAINT") || IsWord(def[0], "PRIMARY") || IsWord(def[0], "UNIQUE") ||
      IsWord(def[0], "FOREIGN") || IsWord(def[0], "CHECK"))
    return EmitSeq(def, ctx);
  std::string name = QuoteName(def[0].tok.text);
  size_t i = 1;
  Seq type_nodes;
  if (i < def.size() && IsKind(def[i], Tk::Word)) {
    type_nodes.push_back(def[i++]);
    if (i < def.size() && def[i].group) type_nodes.push_back(def[i++]);
  }
  if (type_nodes.empty()) SyntaxError("column " + name + " needs a type");
  // ReadTypeName also runs the size check, so "varchar(9000)" raises error 131 here.
  TypeName t = ReadTypeName(type_nodes);
  Seq rest;
  bool identity = false, primary = false;
  for (; i < def.size(); ++i) {
    if (IsWord(def[i], "IDENTITY")) {
      identity = true;
      // The seed and step group of Identity is dropped.
      if (i + 1 < def.size() && def[i + 1].group) ++i;
      continue;
    }
    if (IsWord(def[i], "PRIMARY")) primary = true;
    rest.push_back(def[i]);
  }
  std::string r = name + " ";
  if (identity) {
    r += "INTEGER";
    // When the definition already says Primary, the Primary Key comes from the rest, and adding it
    // here would repeat it.
    if (!primary) r += " PRIMARY KEY AUTOINCREMENT";
  } else {
    r += t.decl;
    // Text columns get the collation TSQL_CI and date columns TSQL_DT, so "Code varchar(20)"
    // becomes "Code varchar(20) COLLATE TSQL_CI".
    if (IsTextTypeName(t.name)) r += " COLLATE TSQL_CI";
    if (IsDateTypeName(t.name)) r += " COLLATE TSQL_DT";
  }
  std::string tail = EmitSeq(rest, ctx);
  if (!tail.empty()) r += " " + tail;
  return r;
}

std::string EmitTableName(const Node& n) {
  return n.tok.kind == Tk::Temp || n.tok.kind == Tk::QName ? QuoteName(n.tok.text)
                                                           : QuoteName(n.tok.text);
}

// "dbo.T" or "T": returns the index after the name and the name node.
size_t ReadTableName(View s, size_t i, const Node** name) {
  if (i + 2 < s.size() && IsKind(s[i + 1], Tk::Dot) && Up(s[i].tok.text) == "DBO") i += 2;
  if (i >= s.size() || s[i].group) SyntaxError("table name expected");
  *name = &s[i];
  return i + 1;
}

// The statement forms are checked in this order; Translate passes only non-empty sequences. Alter
// Table without Add falls through to the generic path. Only a Select passes its own Statement, so
// only a Select records Into targets and hints.
Statement TranslateStatement(View seq, Ctx& ctx) {
  Statement st;
  if (IsWord(seq[0], "CREATE") && seq.size() > 2 && IsWord(seq[1], "TABLE")) {
    const Node* name;
    size_t i = ReadTableName(seq, 2, &name);
    if (i >= seq.size() || !seq[i].group) SyntaxError("Create Table needs column definitions");
    // A temp name such as #T gives CREATE TEMP TABLE "#T". Anything after the column group is
    // ignored.
    std::string r = name->tok.kind == Tk::Temp ? "CREATE TEMP TABLE " : "CREATE TABLE ";
    r += EmitTableName(*name) + " (";
    auto defs = SplitAt(seq[i].kids, Tk::Comma);
    for (size_t d = 0; d < defs.size(); ++d) {
      if (d) r += ", ";
      r += EmitColumnDef(defs[d], ctx);
    }
    st.sql = r + ")";
    return st;  // a trailing "On [Primary]" is the server's storage choice: left out
  }
  if (IsWord(seq[0], "ALTER") && seq.size() > 3 && IsWord(seq[1], "TABLE")) {
    const Node* name;
    size_t i = ReadTableName(seq, 2, &name);
    if (i < seq.size() && IsWord(seq[i], "ADD")) {
      ++i;
      if (i < seq.size() && IsWord(seq[i], "COLUMN")) ++i;
      auto defs = SplitAt(seq.subspan(i), Tk::Comma);
      std::string r;
      for (size_t d = 0; d < defs.size(); ++d) {
        // SQLite's ADD COLUMN takes one column, so "Add A int, B int" becomes two ALTER TABLE
        // statements joined by "; ".
        if (d) r += "; ";
        r += "ALTER TABLE " + EmitTableName(*name) + " ADD COLUMN " + EmitColumnDef(defs[d], ctx);
      }
      st.sql = r;
      return st;
    }
  }
  if (IsWord(seq[0], "CREATE") && seq.size() > 3 && IsWord(seq[1], "VIEW")) {
    const Node* name;
    size_t i = ReadTableName(seq, 2, &name);
    if (i >= seq.size() || !IsWord(seq[i], "AS")) SyntaxError("Create View needs As");
    st.sql = "CREATE VIEW " + EmitTableName(*name) + " AS " +
             EmitStatementBody(seq.subspan(i + 1), ctx, nullptr);
    return st;
  }
  bool is_select = IsWord(seq[0], "SELECT");
  st.sql = EmitStatementBody(seq, ctx, is_select ? &st : nullptr);
  return st;
}

}  // namespace

// Tokenizes and builds the tree for the whole batch first. It then splits at top-level semicolons
// and skips empty parts, so "a;;b;" gives two statements and empty input gives none. The arena and
// the tree stay alive until every statement is emitted.
std::vector<Statement> Translate(std::string_view tsql, const Options& options) {
  auto toks = Tokenize(tsql);
  size_t i = 0;
  Arena arena;
  Seq tree = BuildTree(toks, i, 0, arena);
  Ctx ctx{options};
  std::vector<Statement> out;
  for (auto& part : SplitAt(tree, Tk::Semi)) {
    if (part.empty()) continue;
    out.push_back(TranslateStatement(part, ctx));
  }
  return out;
}

std::string TranslateToText(std::string_view tsql, const Options& options) {
  std::string r;
  for (const auto& st : Translate(tsql, options)) {
    if (!r.empty()) r += ";\n";
    if (!st.into_table.empty())
      r += "/* into " + std::string(st.into_temp ? "temporary " : "") + "table " +
           QuoteName(st.into_table) + " */ ";
    r += st.sql;
  }
  return r;
}

// The base is the leading run of letters, digits and '_', upper-cased. The size is the number
// after "(", read by strtol, or 8000 for max. For example, "varchar(20)" gives adVarChar with size
// 20, and "varchar" gives size 1.
TypeHint HintFromDecl(std::string_view decl) {
  TypeHint h;
  std::string d(TrimBlanks(decl));
  h.decl = d;
  std::string base;
  size_t i = 0;
  while (i < d.size() && (std::isalnum(static_cast<unsigned char>(d[i])) || d[i] == '_'))
    base += AsciiUpper(d[i++]);
  long n = -1;
  size_t p = d.find('(');
  if (p != std::string::npos) {
    std::string inner = d.substr(p + 1);
    if (Up(std::string(TrimBlanks(inner))).starts_with("MAX"))
      n = 8000;
    else
      n = std::strtol(std::string(TrimBlanks(inner)).c_str(), nullptr, 10);
  }
  if (base == "VARCHAR" || base == "SYSNAME")
    h.ado_type = adVarChar, h.size = n > 0 ? n : 1;
  else if (base == "CHAR")
    h.ado_type = adChar, h.size = n > 0 ? n : 1;
  else if (base == "NVARCHAR")
    h.ado_type = adVarWChar, h.size = n > 0 ? n : 1;
  else if (base == "NCHAR")
    h.ado_type = adWChar, h.size = n > 0 ? n : 1;
  else if (base == "TEXT")
    h.ado_type = adLongVarChar, h.size = 2147483647;
  else if (base == "NTEXT")
    h.ado_type = adLongVarWChar, h.size = 1073741823;
  else if (base == "INT" || base == "INTEGER")
    h.ado_type = adInteger;
  else if (base == "SMALLINT" || base == "TINYINT")
    h.ado_type = adSmallInt;
  else if (base == "BIGINT")
    h.ado_type = adBigInt;
  else if (base == "BIT")
    h.ado_type = adBoolean;
  else if (base == "REAL")
    h.ado_type = adSingle;
  else if (base == "FLOAT" || base == "DOUBLE")
    h.ado_type = adDouble;
  else if (base == "MONEY" || base == "SMALLMONEY")
    h.ado_type = adCurrency;
  else if (base == "DECIMAL" || base == "NUMERIC")
    h.ado_type = adNumeric;
  else if (base == "DATETIME" || base == "SMALLDATETIME" || base == "DATETIME2")
    h.ado_type = adDBTimeStamp;
  else if (base == "DATE")
    h.ado_type = adDBDate;
  else if (base == "TIME")
    h.ado_type = adDBTime;
  else
    h.ado_type = 0;
  // Non-text types take DefaultSizeOf, so a parsed number only matters for text: "numeric(38,8)"
  // gives adNumeric with the default size. An unknown base (ado_type 0) keeps the size it already
  // has.
  if (h.ado_type && !IsTextType(h.ado_type)) h.size = DefaultSizeOf(h.ado_type);
  return h;
}

}  // namespace talvex::db::tsql
