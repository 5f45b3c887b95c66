#include "query/windows/list_view_ex.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "common/settings.h"
#include "forms/form.h"
#include "util/text.h"

namespace talvex {

cListViewEX::~cListViewEX() {
  if (list_) list_->on_column_click = nullptr;
}

void cListViewEX::Attach(forms::ListView& list) {
  if (list_ && list_ != &list) list_->on_column_click = nullptr;
  list_ = &list;
  forms::ListView* l = list_;
  list.on_column_click = [l](int column) { SortByColumn(*l, column); };
  list.ClearColumns();
}

void cListViewEX::InitColumns() {
  if (!list_) return;
  list_->ClearItems();
  list_->ClearColumns();
  if (!data_) return;
  for (int i = 0; i < data_->FieldCount(); ++i) {
    try {
      const std::string& field = data_->Field(i).name;
      if (!rules_) continue;
      rules_->SetFilter("ColumnName='" + DoubleQuotes(field) + "'");
      if (rules_->Eof()) continue;
      long width = 0;
      if (rules_->Get("Visible").AsBool()) {
        const db::Value& w = rules_->Get("Width");
        width = w.IsNull() ? 800 : static_cast<long>(w.AsInt());
      }
      list_->AddColumn(field, rules_->Get("Caption").AsText(), width);
    } catch (const std::exception&) {
      // A rule that cannot be read leaves its column out.
    }
  }
  try {
    if (rules_) rules_->SetFilter("");
  } catch (const std::exception&) {
  }
}

void cListViewEX::Show() {
  if (!list_) return;
  forms::PointerGuard pointer(list_->form().ui(), forms::kPointerHourglass);
  list_->ClearItems();
  if (!data_ || list_->ColumnCount() == 0) return;
  try {
    db::Recordset rs = data_->Clone();
    if (rs.Bof() && rs.Eof()) return;
    std::vector<int> fields;
    for (int c = 0; c < list_->ColumnCount(); ++c)
      fields.push_back(rs.FieldIndex(list_->ColumnAt(c).key));
    auto text = [&rs](int f) { return f < 0 || rs.Get(f).IsNull() ? "" : rs.Get(f).AsText(); };
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      std::vector<std::string> subs;
      for (size_t c = 1; c < fields.size(); ++c) subs.push_back(text(fields[c]));
      list_->AddItem(text(fields[0]), std::move(subs));
    }
  } catch (const std::exception&) {
    // The rows filled so far stay.
  }
}

std::string GetCellByKey(const forms::ListView& list, std::string_view key, int row) {
  if (row < 0 || row >= list.ItemCount()) return "";
  return list.CellByKey(row, key);
}

namespace {

// A number as a person writes it: digits with an optional sign and decimal point, nothing else.
std::optional<double> AsNumber(std::string_view t) {
  if (t.empty() || t.size() > 60) return std::nullopt;
  bool digit = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9')
      digit = true;
    else if (!((c == '-' || c == '+') && i == 0) && c != '.')
      return std::nullopt;
  }
  if (!digit) return std::nullopt;
  std::string s(t);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// The text in the Chinese code page (GB18030, whose common characters keep GBK's pinyin order);
// the text as it is when it cannot be converted.
std::string ToChineseCodePage(std::string_view utf8) {
  thread_local iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* op = out.data();
  size_t out_left = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &op, &out_left) == static_cast<size_t>(-1)) return std::string(utf8);
  out.resize(out.size() - out_left);
  return out;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Natural order of two code-page texts: digit runs by value, ASCII letters without case,
// multi-byte characters by their bytes.
int CompareNatural(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char x = a[i], y = b[j];
    if (IsDigit(x) && IsDigit(y)) {
      size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      size_t is = i, js = j;
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
      int c = a.compare(is, ie - is, b, js, je - js);
      if (c != 0) return c < 0 ? -1 : 1;
      i = ie, j = je;
      continue;
    }
    // A multi-byte character: two bytes, or four when the second is a digit (GB18030).
    auto char_len = [](const std::string& s, size_t k) -> size_t {
      if (static_cast<unsigned char>(s[k]) < 0x81) return 1;
      if (k + 1 < s.size() && IsDigit(s[k + 1])) return std::min<size_t>(4, s.size() - k);
      return std::min<size_t>(2, s.size() - k);
    };
    size_t la = char_len(a, i), lb = char_len(b, j);
    if (la == 1 && lb == 1) {
      unsigned char lx = AsciiLower(static_cast<char>(x)), ly = AsciiLower(static_cast<char>(y));
      if (lx != ly) return lx < ly ? -1 : 1;
    } else {
      int c = a.compare(i, la, b, j, lb);
      if (c != 0) return c < 0 ? -1 : 1;
    }
    i += la, j += lb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

namespace {
// What a cell sorts by, worked out once per cell.
struct CellKey {
  int kind = 0;  // 0 empty, 1 number, 2 text
  double number = 0;
  std::string text;      // in the Chinese code page
  std::string_view raw;  // trimmed, for a fixed order among equals
};

CellKey KeyOf(const std::string& cell) {
  CellKey k;
  k.raw = TrimBlanks(cell);
  if (k.raw.empty()) return k;
  if (std::optional<double> n = AsNumber(k.raw)) {
    k.kind = 1, k.number = *n;
    return k;
  }
  k.kind = 2, k.text = ToChineseCodePage(k.raw);
  return k;
}

bool KeyLess(const CellKey& a, const CellKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  if (a.kind == 1 && a.number != b.number) return a.number < b.number;
  if (a.kind == 2) {
    int c = CompareNatural(a.text, b.text);
    if (c != 0) return c < 0;
  }
  // Equal but for letter case or leading zeros: a fixed order all the same.
  return a.kind != 0 && a.raw < b.raw;
}
}  // namespace

bool CompareListCells(const std::string& a, const std::string& b) {
  return KeyLess(KeyOf(a), KeyOf(b));
}

void SortByColumn(forms::ListView& list, int column) {
  if (column < 0 || column >= list.ColumnCount()) return;
  std::unordered_map<std::string, CellKey> keys;
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::string cell = list.Cell(i, column);
    if (!keys.count(cell)) keys.emplace(cell, CellKey{});
  }
  // Keys point into the map's own strings, which stay put.
  for (auto& [cell, key] : keys) key = KeyOf(cell);
  list.SortBy(column, !list.SortDescending(), [&keys](const std::string& a, const std::string& b) {
    return KeyLess(keys.at(a), keys.at(b));
  });
}

void SaveColumnWidths(const forms::ListView& list, const std::string& section,
                      const std::string& ini_file) {
  for (int n = 1; n <= list.ColumnCount(); ++n)
    WriteIniValue(section, "ColWidth" + std::to_string(n),
                  std::to_string(list.ColumnAt(n - 1).width), ini_file);
}

void LoadColumnWidths(forms::ListView& list, const std::string& section,
                      const std::string& ini_file) {
  for (int n = 1; n <= list.ColumnCount(); ++n) {
    // A width that is no number is passed over; one no screen shows is held to one it does.
    std::string v = ReadIniValue(section, "ColWidth" + std::to_string(n), "0", ini_file);
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || end != v.c_str() + v.size()) continue;
    long w = forms::ScreenTwips(d).value_or(0);
    if (w != 0) list.SetColumnWidth(n - 1, w);
  }
}

}  // namespace talvex
