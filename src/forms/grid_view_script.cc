/*
 * Turns each grid view script command into one of the grid's user actions, so a script goes
 * through the same checks and view changes that clicks do. GridAt resolves word 1 to a control and
 * rejects any control that is not a grid. ColumnAt resolves a column word to a grid column by
 * index, header text or key, and rejects fixed columns and columns with no source column. Sort and
 * Filter, and the lambdas for freeze, group and values, check the remaining words and fail the
 * line through ScriptLine::Fail before they make any grid call.
 */
#include "forms/grid_view_script.h"

#include "forms/controls.h"
#include "forms/form.h"
#include "util/text.h"

namespace talvex::forms {

namespace {

// Only digits count, so "-1" or "+2" are looked up as captions; an empty word is never an index.
bool IsIndexWord(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The return of *g after Fail relies on Fail leaving the command; a control that is not a grid
// gets a message naming its type and the command.
Grid& GridAt(const ScriptLine& l) {
  Control& c = l.ActOn(1);
  auto* g = dynamic_cast<Grid*>(&c);
  if (!g) l.Fail(c.FullName() + " is a " + c.TypeName() + ", which has no " + l.command());
  return *g;
}

// Word i names a column: its index as dump shows it, or its caption (the text of the header
// row; its key when no caption is that text). Fixed columns hold no data to act on.
int ColumnAt(const ScriptLine& l, const Grid& g, size_t i) {
  if (l.size() <= i) l.Fail(l.command() + ": a column is missing");
  const std::string& word = l.words()[i];
  int col = -1;
  if (IsIndexWord(word)) {
    // A word of digits is taken as a column number, bounded by Cols() through IndexBelow.
    col = l.IndexBelow(i, g.Cols(), g.FullName() + " (columns)");
  } else {
    // The header row is row 0, and captions are compared after trimming blanks, with letter case
    // counting; the first match wins. With no rows no caption can match, and the key lookup
    // decides.
    for (int c = 0; c < g.Cols() && col < 0; ++c)
      if (g.Rows() > 0 && TrimBlanks(g.TextMatrix(0, c)) == word) col = c;
    if (col < 0) col = g.ColIndex(word);
    if (col < 0) l.Fail(g.FullName() + " has no column " + word);
  }
  // This runs after either lookup, so an index naming a fixed column fails too; e.g. with one
  // fixed column, `sort G 0 asc` fails here.
  if (col < g.FixedCols() || g.SourceCol(col) < 0)
    l.Fail("column " + word + " of " + g.FullName() + " holds no data");
  return col;
}

// A value word: "" stands for the blank cells; \t and \n as elsewhere.
std::string ValueWord(const std::string& w) { return w == "\"\"" ? std::string() : w; }

void Sort(ScriptLine& l) {
  Grid& g = GridAt(l);
  int col = ColumnAt(l, g, 2);
  // A missing direction leaves dir empty, which matches no case and fails the line.
  std::string dir = l.size() > 3 ? AsciiLower(l.words()[3]) : "";
  // The last arm calls Fail through the comma operator, so the arm still yields a SortDir.
  SortDir d = dir == "asc"    ? SortDir::Ascending
              : dir == "desc" ? SortDir::Descending
              : dir == "none" ? SortDir::None
                              : (l.Fail("sort: asc, desc or none"), SortDir::None);
  // A fifth word must be `add`; with it the other sort keys stay (see Grid::UserSort).
  bool add = l.size() > 4 && AsciiLower(l.words()[4]) == "add";
  if (l.size() > 4 && !add) l.Fail("sort: only `add` may follow the direction");
  g.UserSort(col, d, add);
}

void Filter(ScriptLine& l) {
  Grid& g = GridAt(l);
  // `NAME off` with nothing after it clears every column's filter; it is checked before ColumnAt,
  // which would otherwise look up `off` as a column caption.
  if (l.size() == 3 && AsciiLower(l.words()[2]) == "off") {
    g.UserClearFilter(-1);
    return;
  }
  int col = ColumnAt(l, g, 2);
  std::string op = l.size() > 3 ? AsciiLower(l.words()[3]) : "";
  GridFilter f;
  // Each operator needs its own word count: = at least one value, ~ some text, between exactly two
  // ends, off nothing more. Any other shape reaches the usage message.
  if (op == "off" && l.size() == 4) {
    g.UserClearFilter(col);
    return;
  } else if (op == "=" && l.size() > 4) {
    std::vector<std::string> values;
    for (size_t i = 4; i < l.size(); ++i) values.push_back(ValueWord(l.words()[i]));
    f = GridFilter::Values(std::move(values));
  } else if (op == "~" && l.size() > 4) {
    // The text after "~", blanks inside it kept.
    std::string rest = l.rest().substr(l.words()[2].size());
    f = GridFilter::Contains(std::string(TrimBlanks(rest.substr(rest.find('~') + 1))));
  } else if (op == "between" && l.size() == 6) {
    f = GridFilter::Between(ValueWord(l.words()[4]), ValueWord(l.words()[5]));
  } else {
    l.Fail(
        "filter: NAME COL = V1 [V2 ...], NAME COL ~ TEXT, NAME COL between A B, NAME COL off "
        "or NAME off");
  }
  // Only the =, ~ and between branches reach this call: the off branches return early, and the
  // usage branch fails the line.
  g.UserFilter(col, std::move(f));
}

}  // namespace

std::vector<ScriptCommand> GridViewCommands() {
  using Scope = ScriptCommand::Scope;
  return {
      {"sort", "NAME COL asc|desc|none [add]",
       "sorts a grid by a column (its index as dump shows it, or its caption), as clicks on its "
       "header do; `add` keeps the other keys (Shift+click); none takes the column out (without "
       "`add`: back to the statement's order)",
       Scope::kForm, Sort},
      {"filter", "NAME COL = V1 [V2 ...] | COL ~ TEXT | COL between A B | COL off | off",
       "filters a grid's column to the values given (\"\" the blank cells), to the cells holding "
       "TEXT, or to a range of numbers or dates; off clears the column's filter, or all",
       Scope::kForm, Filter},
      {"freeze", "NAME N", "keeps the first N columns of a grid in view when it scrolls right",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = GridAt(l);
         // The bound is one more than the number of columns after the fixed ones, so freezing all
         // of them is allowed; e.g. 6 columns with 1 fixed give a bound of 6. UserFreeze clamps
         // the count again.
         int n = l.IndexBelow(2, g.Cols() - g.FixedCols() + 1, g.FullName() + " (columns)");
         g.UserFreeze(n);
       }},
      {"group", "NAME COL|off", "groups a grid's rows by a column, a 小计 row after each group",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = GridAt(l);
         // `off` is matched before ColumnAt so it never reaches the caption lookup; UserGroup(-1)
         // drops the grouping.
         if (l.size() > 2 && AsciiLower(l.words()[2]) == "off")
           g.UserGroup(-1);
         else
           g.UserGroup(ColumnAt(l, g, 2));
       }},
      {"values", "NAME COL",
       "prints the distinct values of a grid's column with their counts (TSV), as its filter "
       "lists them",
       Scope::kForm,
       [](ScriptLine& l) {
         Grid& g = GridAt(l);
         int col = ColumnAt(l, g, 2);
         // The values come from Grid::DistinctValues, which returns an empty list when the grid
         // has no values_of hook, and then nothing is printed. Each text goes through Escape
         // before the tab and the count.
         for (const GridValueCount& v : g.DistinctValues(col))
           l.driver().out() << Escape(v.text) << "\t" << v.count << "\n";
       }},
  };
}

}  // namespace talvex::forms
