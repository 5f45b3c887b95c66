/*
 * Controls of the forms layer, kept as plain state. Each change goes through Touch, which bumps
 * the control's revision and its form's, and events are raised after the state is set. Most
 * methods named User… stand for a person's acts: they do nothing on a disabled control or a bad
 * index, and they raise the click or change event. The indexed setters of lists, tab strips and
 * the grid throw error 381 on a bad index instead. The grid keeps its cells either dense, in one
 * row-major vector, or sparse, as a shared cell source plus texts set by code keyed by row and a
 * stable column id.
 */
#include "forms/controls.h"

#include <algorithm>

#include "forms/form.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::forms {

namespace {
// Range checks of lists, tab strips and the grid fail through this, with the index in the message.
[[noreturn]] void BadIndex(const std::string& what) {
  throw Error(381, "forms", "Invalid property array index: " + what);
}
}  // namespace

Control::Control(Form* form, ControlType type, std::string name, int index)
    : form_(form), type_(type), name_(std::move(name)), index_(index) {}

const char* Control::TypeName() const {
  switch (type_) {
    case ControlType::Label:
      return "label";
    case ControlType::TextBox:
      return "textbox";
    case ControlType::ComboBox:
      return "combobox";
    case ControlType::ListBox:
      return "listbox";
    case ControlType::CheckBox:
      return "checkbox";
    case ControlType::DatePicker:
      return "dtpicker";
    case ControlType::Button:
      return "commandbutton";
    case ControlType::Frame:
      return "frame";
    case ControlType::TabStrip:
      return "sstab";
    case ControlType::ListView:
      return "listview";
    case ControlType::Grid:
      return "mshflexgrid";
    case ControlType::ToolBar:
      return "toolbar";
    case ControlType::Line:
      return "line";
    case ControlType::ProgressBar:
      return "progressbar";
  }
  return "control";
}

// Controls outside an array have index -1: "cmdOK" stays "cmdOK", while index 2 gives "cmdOK(2)".
std::string Control::FullName() const {
  return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

// A change to a control also marks its form changed, so either revision shows it.
void Control::Touch() {
  ++revision_;
  form_->Touch();
}

// Negative sizes become 0. on_resize fires only when the size differs, after the new place is
// stored; a pure move raises nothing.
void Control::Move(long left, long top, long width, long height) {
  width = std::max(0L, width), height = std::max(0L, height);
  bool resized = width != width_ || height != height_;
  left_ = left, top_ = top, width_ = width, height_ = height;
  Touch();
  if (resized) Raise(on_resize);
}

// Takes one above the highest z of every control of the form, itself included: with z 3 and 5 it
// becomes 6, and calling again gives 7.
void Control::BringToFront() {
  int top = 0;
  for (const auto& c : form_->Controls()) top = std::max(top, c->z_);
  z_ = top + 1;
  Touch();
}

// Hidden if the control or any container up the chain is hidden. On a tab strip, a child with
// page_ 0 or more shows only while that page is the current tab, and page_ -1 shows on every page.
bool Control::Shown() const {
  if (!visible_) return false;
  const Control* c = this;
  while (c->container_) {
    const Control* parent = c->container_;
    if (!parent->visible_) return false;
    if (parent->type_ == ControlType::TabStrip && c->page_ >= 0 &&
        static_cast<const TabStrip*>(parent)->Tab() != c->page_)
      return false;
    c = parent;
  }
  return true;
}

bool Control::HasFocus() const { return form_->FocusedControl() == this; }
void Control::SetFocus() { form_->SetFocusTo(this); }

// Disabled controls ignore clicks, but key presses go to the form whatever the state.
void Control::UserClick() {
  if (!enabled_) return;
  Raise(on_click);
}
void Control::UserDblClick() {
  if (!enabled_) return;
  Raise(on_dblclick);
}
void Control::UserKeyDown(int key, int shift) { form_->DispatchKeyDown(*this, key, shift); }

// ---------------------------------------------------------------- text and lists
void TextBox::SetText(std::string t) {
  // Setting the same text raises no change event.
  if (t == text_) return;
  text_ = std::move(t);
  Touch();
  Raise(on_change);
}

const std::string& ItemList::List(int i) const {
  if (i < 0 || i >= ListCount()) BadIndex("List(" + std::to_string(i) + ")");
  return items_[i];
}
const std::string& ItemList::ItemData(int i) const {
  if (i < 0 || i >= ListCount()) BadIndex("ItemData(" + std::to_string(i) + ")");
  return data_[i];
}
void ItemList::SetItemData(int i, std::string data) {
  if (i < 0 || i >= ListCount()) BadIndex("ItemData(" + std::to_string(i) + ")");
  data_[i] = std::move(data);
}
// Items and their data are removed together, so the two lists stay the same length.
void ItemList::RemoveItem(int i) {
  if (i < 0 || i >= ListCount()) BadIndex("RemoveItem " + std::to_string(i));
  items_.erase(items_.begin() + i);
  data_.erase(data_.begin() + i);
}

void ComboBox::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  Touch();
  Raise(on_change);
}
// -1 clears the choice and leaves the text as it was; no event is raised.
void ComboBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) BadIndex("ListIndex " + std::to_string(i));
  list_index_ = i;
  if (i >= 0) text_ = items_[i];
  Touch();
}
void ComboBox::RemoveItem(int i) {
  ItemList::RemoveItem(i);
  // The choice follows its item: with ListIndex 3, removing item 1 gives 2, and removing item 3
  // itself gives -1.
  if (list_index_ == i)
    list_index_ = -1;
  else if (list_index_ > i)
    --list_index_;
  Touch();
}
void ComboBox::Clear() {
  ClearItems();
  list_index_ = -1;
  text_.clear();
  Touch();
}
// An exact text match chooses the item; with list_only_ a text not in the list is refused. The
// index is set before SetText so the change handler already sees it.
void ComboBox::UserType(std::string t) {
  if (!Enabled()) return;
  auto item = std::find(items_.begin(), items_.end(), t);
  const int index = item == items_.end() ? -1 : static_cast<int>(item - items_.begin());
  if (list_only_ && index < 0) return;
  if (index != list_index_) list_index_ = index, Touch();
  SetText(std::move(t));
}
// Picking sets the text without a change event and raises click instead.
void ComboBox::UserPick(int i) {
  if (!Enabled() || i < 0 || i >= ListCount()) return;
  list_index_ = i;
  text_ = items_[i];
  Touch();
  Raise(on_click);
}

void ListBox::AddItem(std::string s, std::string data) {
  ItemList::AddItem(std::move(s), std::move(data));
  // selected_ holds one flag per item, kept parallel to items_.
  selected_.push_back(0);
  Touch();
}
void ListBox::RemoveItem(int i) {
  ItemList::RemoveItem(i);
  selected_.erase(selected_.begin() + i);
  // The current line stays in range; removing the only item leaves -1.
  if (list_index_ >= ListCount()) list_index_ = ListCount() - 1;
  Touch();
}
void ListBox::Clear() {
  ClearItems();
  selected_.clear();
  list_index_ = -1;
  Touch();
}
bool ListBox::Selected(int i) const {
  if (i < 0 || i >= ListCount()) BadIndex("Selected(" + std::to_string(i) + ")");
  return selected_[i];
}
void ListBox::SetSelected(int i, bool v) {
  if (i < 0 || i >= ListCount()) BadIndex("Selected(" + std::to_string(i) + ")");
  // In single-selection lists, selecting a line clears the others; clearing a flag leaves
  // ListIndex where it was.
  if (!multi_ && v) std::fill(selected_.begin(), selected_.end(), 0);
  selected_[i] = v;
  if (v) list_index_ = i;
  Touch();
}
std::vector<int> ListBox::SelectedIndexes() const {
  std::vector<int> r;
  for (int i = 0; i < ListCount(); ++i)
    if (selected_[i]) r.push_back(i);
  return r;
}
void ListBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) BadIndex("ListIndex " + std::to_string(i));
  // Setting ListIndex from code selects that one line only, in any list; -1 leaves none selected.
  std::fill(selected_.begin(), selected_.end(), 0);
  list_index_ = i;
  if (i >= 0) selected_[i] = 1;
  Touch();
}
void ListBox::UserSelect(const std::vector<int>& lines) {
  if (!Enabled()) return;
  std::fill(selected_.begin(), selected_.end(), 0);
  // Lines out of range are skipped, and ListIndex ends at the last valid line in the order given.
  // Click is raised even when nothing changed.
  for (int i : lines)
    if (i >= 0 && i < ListCount()) selected_[i] = 1, list_index_ = i;
  Touch();
  Raise(on_click);
}

void CheckBox::UserToggle() {
  if (!Enabled()) return;
  // Any non-zero value turns to 0, and 0 turns to 1.
  value_ = value_ ? 0 : 1;
  Touch();
  Raise(on_click);
}

namespace {
bool IsCalendarDay(int year, int month, int day) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The server's datetime starts in 1753.
  if (year < 1753 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // Gregorian leap rule: 2000-02-29 passes, while 1900-02-29 fails (divisible by 100 but not by
  // 400).
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= days[month - 1] + (month == 2 && leap);
}
}  // namespace

// Takes three forms: eight digits YYYYMMDD, a four-digit year with month and day, or month and day
// in today's year, with -, / or . between parts. "2024.3.5" and "3/5" pass. "2024-3/5" mixes
// separators and fails, "2024" is one run of the wrong length, and an empty text fails at the
// first step.
std::optional<DateTime> ParseTypedDate(std::string_view text, const DateTime& today) {
  text = TrimBlanks(text);
  // Runs of digits and the one separator between them.
  std::vector<std::string_view> parts;
  char separator = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') continue;
    if (i == start) return std::nullopt;  // a separator first, last or doubled, or no digits
    parts.push_back(text.substr(start, i - start));
    if (i < text.size()) {
      char c = text[i];
      if (c != '-' && c != '/' && c != '.') return std::nullopt;
      if (separator && c != separator) return std::nullopt;
      separator = c;
    }
    start = i + 1;
  }
  auto number = [](std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
  };
  int year = 0, month = 0, day = 0;
  // Example: "20240305" splits into 2024, 03 and 05.
  if (parts.size() == 1 && parts[0].size() == 8) {
    year = number(parts[0].substr(0, 4));
    month = number(parts[0].substr(4, 2));
    day = number(parts[0].substr(6, 2));
  } else if (parts.size() == 3 && parts[0].size() == 4 && parts[1].size() <= 2 &&
             parts[2].size() <= 2) {
    year = number(parts[0]), month = number(parts[1]), day = number(parts[2]);
  } else if (parts.size() == 2 && parts[0].size() <= 2 && parts[1].size() <= 2) {
    year = today.year, month = number(parts[0]), day = number(parts[1]);
  } else {
    return std::nullopt;
  }
  // Out-of-calendar values such as 2023-02-29 give nothing; the result has no time.
  if (!IsCalendarDay(year, month, day)) return std::nullopt;
  DateTime d;
  d.year = year, d.month = month, d.day = day;
  d.hour = d.minute = d.second = 0;
  return d;
}

// A new picker starts at today's date.
DatePicker::DatePicker(Form* f, std::string n, int i)
    : Control(f, ControlType::DatePicker, std::move(n), i), value_(DateTime::Today()) {}

// Blank text is refused silently; any other text that does not parse shows the accepted forms and
// leaves the date as it was. true means a date was read, even one equal to the current date.
bool DatePicker::UserTypeDate(std::string_view text) {
  if (!Enabled()) return false;
  if (TrimBlanks(text).empty()) return false;
  const DateTime today = DateTime::Today();
  std::optional<DateTime> d = ParseTypedDate(text, today);
  if (!d) {
    // The forms it takes, shown with today's date.
    std::string ymd = today.FormatDate(), md = ymd.substr(5);
    // md keeps the "MM-DD" of "YYYY-MM-DD" and digits joins year, month and day, so each accepted
    // form is shown with today's numbers.
    std::string digits = ymd.substr(0, 4) + ymd.substr(5, 2) + ymd.substr(8, 2);
    form().ui().MsgBox("“" + std::string(TrimBlanks(text)) + "”不是有效的日期，日期没有改变。\n" +
                           "请按 " + ymd + "、" + ReplaceAll(ymd, "-", "/") + "、" + digits +
                           " 或 " + md + "（本年）的样子输入。",
                       MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
  }
  UserSetDate(*d);
  return true;
}
void DatePicker::UserSetDate(const DateTime& d) {
  if (!Enabled()) return;
  // Only the day counts: the time is cleared, so choosing the same day again raises no change.
  DateTime v = d;
  v.hour = v.minute = v.second = 0;
  if (v == value_) return;
  value_ = v;
  Touch();
  Raise(on_change);
}

// ---------------------------------------------------------------- tab strip
void TabStrip::SetTabs(int n) {
  // New tabs start visible; the current tab is pulled back to the last tab, or to 0 when none are
  // left.
  captions_.resize(n);
  visible_.resize(n, 1);
  if (tab_ >= n) tab_ = n > 0 ? n - 1 : 0;
  Touch();
}
const std::string& TabStrip::TabCaption(int i) const {
  if (i < 0 || i >= Tabs()) BadIndex("TabCaption(" + std::to_string(i) + ")");
  return captions_[i];
}
void TabStrip::SetTabCaption(int i, std::string c) {
  if (i < 0 || i >= Tabs()) BadIndex("TabCaption(" + std::to_string(i) + ")");
  captions_[i] = std::move(c);
  Touch();
}
bool TabStrip::TabVisible(int i) const {
  if (i < 0 || i >= Tabs()) BadIndex("TabVisible(" + std::to_string(i) + ")");
  return visible_[i];
}
void TabStrip::SetTabVisible(int i, bool v) {
  if (i < 0 || i >= Tabs()) BadIndex("TabVisible(" + std::to_string(i) + ")");
  visible_[i] = v;
  // Hiding the current tab moves to the next visible tab after it, wrapping: with four tabs,
  // hiding tab 3 tries 0, 1 and then 2. With none visible, the current tab stays.
  if (!v && tab_ == i) {
    for (int k = 1; k < Tabs(); ++k) {
      int j = (i + k) % Tabs();
      if (visible_[j]) {
        tab_ = j;
        break;
      }
    }
  }
  Touch();
}
void TabStrip::SetTab(int i) {
  // Code may choose a hidden tab, and no click is raised, unlike UserSelectTab.
  if (i < 0 || i >= Tabs()) BadIndex("Tab " + std::to_string(i));
  tab_ = i;
  Touch();
}
void TabStrip::UserSelectTab(int i) {
  if (!Enabled() || i < 0 || i >= Tabs() || !visible_[i]) return;
  tab_ = i;
  Touch();
  Raise(on_click);
}
// Only the sign of step counts. The double modulo keeps the index non-negative, because % of a
// negative number is negative: at tab 0 of 4, a step back gives 3. Hidden tabs are skipped.
void TabStrip::UserStepTab(int step) {
  int n = Tabs();
  if (n == 0 || step == 0) return;
  step = step > 0 ? 1 : -1;
  for (int k = 1; k < n; ++k) {
    int j = ((tab_ + step * k) % n + n) % n;
    if (visible_[j]) {
      UserSelectTab(j);
      return;
    }
  }
}

// ---------------------------------------------------------------- list view
std::optional<long> ScreenTwips(double twips) {
  // NaN, the only value unequal to itself, gives nothing; other values are truncated into
  // 0..kMaxTwips, so -5 gives 0 and 12.9 gives 12.
  if (twips != twips) return std::nullopt;
  if (twips <= 0) return 0;
  if (twips >= static_cast<double>(kMaxTwips)) return kMaxTwips;
  return static_cast<long>(twips);
}

// Widths are held to what a screen can show whatever their source: a column of a hostile width
// neither overflows the view's arithmetic nor is saved back as a huge number.
void ListView::AddColumn(std::string key, std::string caption, long width) {
  columns_.push_back({std::move(key), std::move(caption), std::clamp(width, 0L, kMaxTwips)});
  Touch();
}
void ListView::ClearColumns() {
  columns_.clear();
  Touch();
}
void ListView::SetColumnWidth(int i, long w) {
  // Unlike the grid, the list view checks its indexes with at(), which throws std::out_of_range.
  columns_.at(i).width = std::clamp(w, 0L, kMaxTwips);
  Touch();
}
void ListView::SetColumnCaption(int i, std::string caption) {
  columns_.at(i).caption = std::move(caption);
  Touch();
}
// Returns the first column whose key matches in any letter case, or -1.
int ListView::ColumnIndexOfKey(std::string_view key) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (EqualsNoCase(columns_[i].key, key)) return i;
  return -1;
}
int ListView::AddItem(std::string text, std::vector<std::string> sub_items) {
  items_.push_back({std::move(text), std::move(sub_items), false, false});
  Touch();
  return ItemCount() - 1;
}
void ListView::ClearItems() {
  items_.clear();
  Touch();
}
void ListView::SetChecked(int i, bool v) {
  items_.at(i).checked = v;
  Touch();
}
// Selecting an item clears all the others; clearing one leaves the rest as they are.
void ListView::SetSelected(int i, bool v) {
  if (v)
    for (auto& it : items_) it.selected = false;
  items_.at(i).selected = v;
  Touch();
}
int ListView::SelectedItem() const {
  for (int i = 0; i < ItemCount(); ++i)
    if (items_[i].selected) return i;
  return -1;
}
std::string ListView::Cell(int item, int column) const {
  const Item& it = items_.at(item);
  // Column 0 is the item's text and column k is its sub-item k-1; missing sub-items read as empty.
  if (column == 0) return it.text;
  size_t k = static_cast<size_t>(column - 1);
  return k < it.sub_items.size() ? it.sub_items[k] : std::string();
}
std::string ListView::CellByKey(int item, std::string_view key) const {
  int c = ColumnIndexOfKey(key);
  return c < 0 ? std::string() : Cell(item, c);
}
// A stable sort keeps rows of equal text in their order, and texts are compared without letter
// case.
void ListView::SortBy(int column, bool descending) {
  sort_key_ = column;
  sort_desc_ = descending;
  std::stable_sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
    auto cell = [&](const Item& it) {
      if (column == 0) return it.text;
      size_t k = static_cast<size_t>(column - 1);
      return k < it.sub_items.size() ? it.sub_items[k] : std::string();
    };
    int c = CompareTextNoCase(cell(a), cell(b));
    return descending ? c > 0 : c < 0;
  });
  Touch();
}
void ListView::SortBy(int column, bool descending,
                      const std::function<bool(const std::string&, const std::string&)>& less) {
  sort_key_ = column;
  sort_desc_ = descending;
  std::stable_sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
    // Returns a reference so that no cell is copied per comparison; the static empty string gives
    // missing sub-items a reference that outlives the call.
    auto cell = [&](const Item& it) -> const std::string& {
      static const std::string kEmpty;
      if (column == 0) return it.text;
      size_t k = static_cast<size_t>(column - 1);
      return k < it.sub_items.size() ? it.sub_items[k] : kEmpty;
    };
    // Descending swaps the arguments rather than negating less, so equal cells still compare false
    // and keep their order.
    return descending ? less(cell(b), cell(a)) : less(cell(a), cell(b));
  });
  Touch();
}
void ListView::UserSetColumnWidth(int column, long width) {
  if (column < 0 || column >= ColumnCount() || width < 0) return;
  SetColumnWidth(column, width);
}
// The click selects the item before the handler runs.
void ListView::UserClickItem(int i) {
  if (!Enabled() || i < 0 || i >= ItemCount()) return;
  SetSelected(i, true);
  if (on_item_click) on_item_click(i);
}
void ListView::UserCheckItem(int i, bool checked) {
  if (!Enabled() || i < 0 || i >= ItemCount()) return;
  items_[i].checked = checked;
  Touch();
  if (on_item_check) on_item_check(i);
}
void ListView::UserClickColumn(int column) {
  if (!Enabled() || column < 0 || column >= ColumnCount()) return;
  if (on_column_click) on_column_click(column);
}

// ---------------------------------------------------------------- grid
void Grid::AddColInfo(int count) {
  // Each new column takes the next id from a counter, so columns have different ids; sparse texts
  // are keyed by id and follow their column through moves.
  for (int i = 0; i < count; ++i) {
    col_info_.emplace_back();
    col_info_.back().id = next_col_id_++;
  }
}
void Grid::SetRows(int r) {
  if (r < 0) r = 0;
  // Sparse texts below the new end are dropped (the row is the key's high 32 bits). Dense cells
  // are row-major, so resizing keeps whole rows.
  if (sparse_) {
    if (r < rows_)
      std::erase_if(own_,
                    [r](const auto& e) { return (e.first >> 32) >= static_cast<uint64_t>(r); });
    source_rows_ = std::min(source_rows_, r);
  } else {
    cells_.resize(static_cast<size_t>(r) * cols_);
  }
  rows_ = r;
  // The cursor and the selection end are pulled inside the new row count.
  if (row_ >= rows_) row_ = rows_ > 0 ? rows_ - 1 : 0;
  if (row_sel_ >= rows_) row_sel_ = row_;
  ++data_revision_;
  Touch();
}
void Grid::SetCols(int c) {
  if (c < 0) c = 0;
  // The data revision and Touch advance even when the count is unchanged.
  ++data_revision_;
  if (c != cols_) {
    if (sparse_) {
      for (int k = c; k < cols_; ++k) {
        uint32_t id = col_info_[k].id;
        std::erase_if(own_, [id](const auto& e) { return static_cast<uint32_t>(e.first) == id; });
      }
    } else {
      // Dense cells are rebuilt because the row stride changes: with 3 columns cut to 2, cell
      // (1,1) moves from index 4 to 3.
      std::vector<std::string> next(static_cast<size_t>(rows_) * c);
      int keep = std::min(c, cols_);
      for (int r = 0; r < rows_; ++r)
        for (int k = 0; k < keep; ++k)
          next[static_cast<size_t>(r) * c + k] =
              std::move(cells_[static_cast<size_t>(r) * cols_ + k]);
      cells_ = std::move(next);
    }
    // Fewer columns drop the trailing column infos; more columns add new infos with fresh ids.
    if (c < cols_)
      col_info_.resize(c);
    else
      AddColInfo(c - cols_);
    cols_ = c;
    if (col_ >= cols_) col_ = cols_ > 0 ? cols_ - 1 : 0;
    if (col_sel_ >= cols_) col_sel_ = col_;
  }
  Touch();
}
std::string Grid::TextMatrix(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    BadIndex("TextMatrix(" + std::to_string(row) + "," + std::to_string(col) + ")");
  // Dense cells read the vector. Sparse cells look first for a text set by code, then for the
  // source's cell while the row is within the source's rows and the column is mapped; otherwise
  // the cell is empty.
  if (!sparse_) return cells_[static_cast<size_t>(row) * cols_ + col];
  const ColInfo& info = col_info_[col];
  if (!own_.empty())
    if (auto it = own_.find(CellKey(row, info.id)); it != own_.end()) return it->second;
  if (source_ && row < source_rows_ && info.source_col >= 0)
    return source_->CellText(row, info.source_col);
  return std::string();
}
// Uses the same lookup as TextMatrix, but appends to out instead of returning a copy.
void Grid::AppendText(int row, int col, std::string& out) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    BadIndex("TextMatrix(" + std::to_string(row) + "," + std::to_string(col) + ")");
  if (!sparse_) {
    out += cells_[static_cast<size_t>(row) * cols_ + col];
    return;
  }
  const ColInfo& info = col_info_[col];
  if (!own_.empty())
    if (auto it = own_.find(CellKey(row, info.id)); it != own_.end()) {
      out += it->second;
      return;
    }
  if (source_ && row < source_rows_ && info.source_col >= 0)
    source_->AppendCellText(row, info.source_col, out);
}

namespace {
// A grid's cells at one moment: its cell source (shared, never changing) read through the
// columns' places then, and the texts set by code then.
class FrozenGridCells : public GridCellSource {
 public:
  std::shared_ptr<const GridCellSource> source;
  int source_rows = 0;
  std::vector<int> source_col;                    // a grid column's column of the source
  std::unordered_map<uint64_t, std::string> own;  // by row << 32 | column
  std::string CellText(int row, int col) const override {
    std::string out;
    AppendCellText(row, col, out);
    return out;
  }
  void AppendCellText(int row, int col, std::string& out) const override {
    // Reads like Grid::TextMatrix but is keyed by the grid column's position at freezing, and
    // gives nothing out of range instead of throwing.
    if (row < 0 || col < 0 || col >= static_cast<int>(source_col.size())) return;
    if (!own.empty())
      if (auto it = own.find(static_cast<uint64_t>(row) << 32 | static_cast<uint32_t>(col));
          it != own.end()) {
        out += it->second;
        return;
      }
    if (source && row < source_rows && source_col[col] >= 0)
      source->AppendCellText(row, source_col[col], out);
  }
};
}  // namespace

// Dense cells copy their non-empty texts. Sparse cells share the source pointer and translate each
// text's key from column id to the column's position now, so later column moves do not change the
// frozen copy.
std::shared_ptr<const GridCellSource> Grid::FrozenCells() const {
  auto frozen = std::make_shared<FrozenGridCells>();
  auto key = [](int row, int col) {
    return static_cast<uint64_t>(row) << 32 | static_cast<uint32_t>(col);
  };
  frozen->source_col.assign(cols_, -1);
  if (!sparse_) {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c)
        if (const std::string& text = cells_[static_cast<size_t>(r) * cols_ + c]; !text.empty())
          frozen->own.emplace(key(r, c), text);
    return frozen;
  }
  frozen->source = source_;
  frozen->source_rows = source_rows_;
  std::unordered_map<uint32_t, int> col_of_id;
  for (int c = 0; c < cols_; ++c) {
    frozen->source_col[c] = col_info_[c].source_col;
    col_of_id[col_info_[c].id] = c;
  }
  for (const auto& [k, text] : own_)
    if (auto it = col_of_id.find(static_cast<uint32_t>(k)); it != col_of_id.end())
      frozen->own.emplace(key(static_cast<int>(k >> 32), it->second), text);
  return frozen;
}

void Grid::SetTextMatrix(int row, int col, std::string text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    BadIndex("TextMatrix(" + std::to_string(row) + "," + std::to_string(col) + ")");
  // Once a sparse grid has lost its source, the first write moves the texts set by code back into
  // a dense vector.
  if (sparse_ && !source_) {
    // Nothing left of a source: back to dense texts (all empty until now but those set).
    cells_.assign(static_cast<size_t>(rows_) * cols_, std::string());
    for (int c = 0; c < cols_; ++c)
      for (int r = 0; r < rows_ && !own_.empty(); ++r)
        if (auto it = own_.find(CellKey(r, col_info_[c].id)); it != own_.end()) {
          cells_[static_cast<size_t>(r) * cols_ + c] = std::move(it->second);
          own_.erase(it);
        }
    own_.clear();
    sparse_ = false;
  }
  // Writes to fixed rows leave the data revision as it was.
  if (row >= fixed_rows_) ++data_revision_;
  if (sparse_)
    own_[CellKey(row, col_info_[col].id)] = std::move(text);
  else
    cells_[static_cast<size_t>(row) * cols_ + col] = std::move(text);
  // With redraw_ off, the form's revision is not advanced by the write.
  if (redraw_) Touch();
}
void Grid::ClearCells() {
  ++data_revision_;
  for (auto& info : col_info_) info.footer.clear();
  footer_ = false;
  // Sparse grids drop their source and all texts set by code, and unmap every column. Dense grids
  // keep their size with each text emptied. Footers are cleared in both cases.
  if (sparse_) {
    source_.reset();
    source_rows_ = 0;
    own_.clear();
    for (auto& info : col_info_) info.source_col = -1;
  } else {
    for (auto& c : cells_) c.clear();
  }
  ++cells_revision_;
  ++rows_revision_;
  Touch();
}
void Grid::ShowCells(std::shared_ptr<const GridCellSource> source, int rows) {
  if (rows < 0) rows = 0;
  ++data_revision_;
  // Swapping with an empty vector frees the dense storage, not just its contents.
  std::vector<std::string>().swap(cells_);
  own_.clear();
  sparse_ = true;
  source_ = std::move(source);
  rows_ = rows;
  source_rows_ = source_ ? rows : 0;
  // Grid column c starts as source column c; with a null source every column is unmapped and the
  // rows are empty.
  for (int c = 0; c < cols_; ++c) col_info_[c].source_col = source_ ? c : -1;
  for (auto& info : col_info_) info.footer.clear();
  footer_ = false;
  if (row_ >= rows_) row_ = rows_ > 0 ? rows_ - 1 : 0;
  // The selection collapses to the cursor cell.
  row_sel_ = row_, col_sel_ = col_;
  ++cells_revision_;
  ++rows_revision_;
  Touch();
}
const std::string& Grid::FooterText(int col) const {
  if (col < 0 || col >= cols_) BadIndex("FooterText(" + std::to_string(col) + ")");
  return col_info_[col].footer;
}
void Grid::SetFooterText(int col, std::string text) {
  if (col < 0 || col >= cols_) BadIndex("FooterText(" + std::to_string(col) + ")");
  col_info_[col].footer = std::move(text);
  // Setting any footer text turns the footer row on.
  footer_ = true;
  Touch();
}
long Grid::ColWidth(int col) const {
  if (col < 0 || col >= cols_) BadIndex("ColWidth(" + std::to_string(col) + ")");
  return col_info_[col].width;
}
void Grid::SetColWidth(int col, long twips) {
  if (col < 0 || col >= cols_) BadIndex("ColWidth(" + std::to_string(col) + ")");
  col_info_[col].width = std::clamp(twips, -1L, kMaxTwips);  // -1: the default width
  Touch();
}
const std::string& Grid::ColKey(int col) const {
  if (col < 0 || col >= cols_) BadIndex("ColKey(" + std::to_string(col) + ")");
  return col_info_[col].key;
}
void Grid::SetColKey(int col, std::string key) {
  if (col < 0 || col >= cols_) BadIndex("ColKey(" + std::to_string(col) + ")");
  col_info_[col].key = std::move(key);
}
int Grid::ColIndex(std::string_view key) const {
  for (int c = 0; c < cols_; ++c) {
    const std::string& k = col_info_[c].key;
    // Empty keys never match, even when the search is empty.
    if (!k.empty() && EqualsNoCase(k, key)) return c;
  }
  return -1;
}
Grid::Align Grid::ColAlignment(int col) const {
  if (col < 0 || col >= cols_) BadIndex("ColAlignment(" + std::to_string(col) + ")");
  return col_info_[col].align;
}
void Grid::SetColAlignment(int col, Align a) {
  if (col < 0 || col >= cols_) BadIndex("ColAlignment(" + std::to_string(col) + ")");
  col_info_[col].align = a;
  Touch();
}
// Example with columns a b c d: moving 1 to 3 gives a c d b, and moving 3 to 1 gives a d b c.
// Sparse cells need no move, as the rotated column infos carry their ids.
void Grid::MoveColumn(int from, int to) {
  if (from < 0 || from >= cols_ || to < 0 || to >= cols_)
    BadIndex("ColPosition(" + std::to_string(from) + ")=" + std::to_string(to));
  if (from == to) return;
  ++data_revision_;
  auto rotate = [&](auto first) {
    if (from < to)
      std::rotate(first + from, first + from + 1, first + to + 1);
    else
      std::rotate(first + to, first + from, first + from + 1);
  };
  if (!sparse_)
    for (int r = 0; r < rows_; ++r) rotate(cells_.begin() + static_cast<ptrdiff_t>(r) * cols_);
  rotate(col_info_.begin());
  Touch();
}
void Grid::UserSetColWidth(int col, long twips) {
  if (!Enabled() || col < 0 || col >= cols_ || twips < 0) return;
  SetColWidth(col, twips);
}
void Grid::UserMoveColumn(int from, int to) {
  // Fixed columns neither move nor receive another column.
  if (!Enabled() || from < fixed_cols_ || to < fixed_cols_ || from >= cols_ || to >= cols_) return;
  MoveColumn(from, to);
}
void Grid::SetRowCol(int row, int col) {
  // Places the cursor and collapses the selection to it, raising no event.
  row_ = row, col_ = col;
  row_sel_ = row, col_sel_ = col;
  Touch();
}
void Grid::UserSelectCell(int row, int col) { UserSelectRange(row, col, row, col); }
void Grid::UserSelectRange(int row, int col, int row_sel, int col_sel) {
  auto inside = [this](int r, int c) { return r >= 0 && r < rows_ && c >= 0 && c < cols_; };
  // Both corners must lie inside the grid, and an unchanged selection does nothing.
  // on_row_col_change fires only when the cursor cell moves, not when only the far corner does.
  if (!Enabled() || !inside(row, col) || !inside(row_sel, col_sel)) return;
  bool moved = row != row_ || col != col_;
  if (!moved && row_sel == row_sel_ && col_sel == col_sel_) return;
  row_ = row, col_ = col;
  row_sel_ = row_sel, col_sel_ = col_sel;
  Touch();
  if (moved) Raise(on_row_col_change);
}

void ToolBar::UserClickButton(int i) {
  if (!Enabled() || i < 0 || i >= static_cast<int>(buttons_.size())) return;
  // The handler receives the stored button entry, not its index.
  if (on_button_click) on_button_click(buttons_[i]);
}

}  // namespace talvex::forms
