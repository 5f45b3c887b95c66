#pragma once
// Headless controls: plain state plus events. A control knows its form, name, control-array
// index, Tag, rectangle in twips, visibility, enabled state and container; each kind adds its own
// state. User actions enter through the User* methods (the Qt view, the script driver and the
// tests all take that road) and raise the events; changes made by code raise nothing, except a
// text assigned to a text box or combo box, which raises Change as the host language does.
// Every mutation bumps revision() so a view knows what to redraw.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/grid_view_state.h"
#include "util/date_time.h"

namespace talvex::forms {

// The widest a column is made, in twips: 32767 pixels, more than any screen shows.
inline constexpr long kMaxTwips = 32767L * 15;
// A length read from a file, a setting or the database, as twips a screen can show: clamped to
// 0..kMaxTwips; nullopt when it is not a number.
std::optional<long> ScreenTwips(double twips);

class Form;

enum class ControlType {
  Label,
  TextBox,
  ComboBox,
  ListBox,
  CheckBox,
  DatePicker,
  Button,
  Frame,
  TabStrip,
  ListView,
  Grid,
  ToolBar,
  Line,
  ProgressBar
};

struct Font {
  std::string name = "宋体";
  double size = 9;
  bool bold = false;
};

// Key codes of the host platform, and the masks of the Shift, Ctrl and Alt keys held with them.
inline constexpr int kKeyTab = 9, kKeyReturn = 13, kKeyEscape = 27, kKeyPageUp = 33,
                     kKeyPageDown = 34, kKeyDelete = 46;
inline constexpr int kKeyC = 67, kKeyF = 70, kKeyP = 80;
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

class Control {
 public:
  Control(Form* form, ControlType type, std::string name, int index);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlType type() const { return type_; }
  const char* TypeName() const;  // "label", "textbox", ..., "line", "progressbar"
  Form& form() const { return *form_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }  // -1 outside a control array
  std::string FullName() const;         // "chkSelect(3)" or "cmdOK"

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t), Touch(); }
  long Left() const { return left_; }
  long Top() const { return top_; }
  long Width() const { return width_; }
  long Height() const { return height_; }
  void Move(long left, long top, long width, long height);
  void SetLeft(long v) { left_ = v, Touch(); }
  void SetTop(long v) { top_ = v, Touch(); }
  void SetWidth(long v) { Move(left_, top_, v, height_); }
  void SetHeight(long v) { Move(left_, top_, width_, v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v, Touch(); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v, Touch(); }
  const Font& font() const { return font_; }
  void SetFont(Font f) { font_ = std::move(f), Touch(); }
  int ZOrder() const { return z_; }
  void BringToFront();

  // The container: a frame, or a tab strip with the page the control lives on.
  Control* Container() const { return container_; }
  int Page() const { return page_; }
  void SetContainer(Control* c, int page = -1) { container_ = c, page_ = page, Touch(); }
  // Shown: visible itself and in every container (a tab page must be the current one).
  bool Shown() const;

  virtual bool CanFocus() const { return false; }
  bool HasFocus() const;
  void SetFocus();

  uint64_t revision() const { return revision_; }

  // --- events
  std::function<void()> on_click, on_dblclick, on_change, on_lost_focus, on_got_focus;
  std::function<void(int& key, int shift)> on_keydown;
  // Raised when the control's width or height changes (composite controls lay out their parts).
  std::function<void()> on_resize;

  // --- user actions common to all
  void UserClick();
  void UserDblClick();
  // A key pressed in the control: form key preview, then the control's handler, then Enter on
  // the default button and Esc on the cancel button.
  void UserKeyDown(int key, int shift = 0);

 protected:
  void Touch();
  void Raise(const std::function<void()>& f) {
    if (f) f();
  }

 private:
  Form* form_;
  ControlType type_;
  std::string name_;
  int index_;
  std::string tag_;
  long left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true;
  Font font_;
  Control* container_ = nullptr;
  int page_ = -1;
  int z_ = 0;
  uint64_t revision_ = 1;
};

class Label : public Control {
 public:
  Label(Form* f, std::string n, int i) : Control(f, ControlType::Label, std::move(n), i) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c), Touch(); }

 private:
  std::string caption_;
};

class TextBox : public Control {
 public:
  TextBox(Form* f, std::string n, int i) : Control(f, ControlType::TextBox, std::move(n), i) {}
  const std::string& Text() const { return text_; }
  // Raises Change when the text differs (also when code assigns it).
  void SetText(std::string t);
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { locked_ = v, Touch(); }
  bool CanFocus() const override { return true; }
  void UserType(std::string t) {
    if (!locked_ && Enabled()) SetText(std::move(t));
  }

 private:
  std::string text_;
  bool locked_ = false;
};

// Items of list boxes and combo boxes. Each item carries, beside the text it shows, a text of
// data (ItemData, empty unless set) that goes wherever the item goes: a list's code reads what
// an item stands for from there rather than from the text shown.
class ItemList {
 public:
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int i) const;
  const std::string& ItemData(int i) const;
  void SetItemData(int i, std::string data);
  void AddItem(std::string s, std::string data = {}) {
    items_.push_back(std::move(s));
    data_.push_back(std::move(data));
  }
  void RemoveItem(int i);
  void ClearItems() { items_.clear(), data_.clear(); }
  const std::vector<std::string>& Items() const { return items_; }

 protected:
  std::vector<std::string> items_;
  std::vector<std::string> data_;  // one per item
};

class ComboBox : public Control, public ItemList {
 public:
  ComboBox(Form* f, std::string n, int i) : Control(f, ControlType::ComboBox, std::move(n), i) {}
  const std::string& Text() const { return text_; }
  void SetText(std::string t);  // raises Change when it differs
  int ListIndex() const { return list_index_; }
  void SetListIndex(int i);  // shows the item's text; raises nothing
  void AddItem(std::string s, std::string data = {}) {
    ItemList::AddItem(std::move(s), std::move(data)), Touch();
  }
  void SetItemData(int i, std::string data) { ItemList::SetItemData(i, std::move(data)), Touch(); }
  void RemoveItem(int i);
  void Clear();                                       // items and text
  int DropDownWidth() const { return dropdown_px_; }  // pixels; 0: as wide as the box
  void SetDropDownWidth(int px) { dropdown_px_ = px, Touch(); }
  bool CanFocus() const override { return true; }
  // A drop-down list: the text is always one of the items, or empty (a box of fixed choices).
  // Typing picks the item the typed text names; any other text is refused.
  bool ListOnly() const { return list_only_; }
  void SetListOnly(bool v) { list_only_ = v, Touch(); }
  // The user picks an item from the drop-down list: text, index, then Click.
  void UserPick(int i);
  // The user types a text: the list index follows it (the item that text is, -1 when it is none),
  // then Change when the text differs.
  void UserType(std::string t);

 private:
  std::string text_;
  int list_index_ = -1;
  int dropdown_px_ = 0;
  bool list_only_ = false;
};

class ListBox : public Control, public ItemList {
 public:
  ListBox(Form* f, std::string n, int i) : Control(f, ControlType::ListBox, std::move(n), i) {}
  void AddItem(std::string s, std::string data = {});
  void SetItemData(int i, std::string data) { ItemList::SetItemData(i, std::move(data)), Touch(); }
  void RemoveItem(int i);
  void Clear();
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  std::vector<int> SelectedIndexes() const;
  int ListIndex() const { return list_index_; }
  void SetListIndex(int i);  // selects that line only (the others are cleared)
  bool MultiSelect() const { return multi_; }
  void SetMultiSelect(bool v) { multi_ = v, Touch(); }
  int HorizontalExtent() const { return extent_px_; }
  void SetHorizontalExtent(int px) { extent_px_ = px, Touch(); }
  // The lines are columns padded in code-page units (a character below U+0080 one unit, any
  // other two): shown in a font whose CJK characters are exactly two Latin characters wide.
  bool FixedPitch() const { return fixed_pitch_; }
  void SetFixedPitch(bool v) { fixed_pitch_ = v, Touch(); }
  bool CanFocus() const override { return true; }
  // The user selects these lines (replacing the selection), then Click.
  void UserSelect(const std::vector<int>& lines);

 private:
  std::vector<char> selected_;
  int list_index_ = -1;
  bool multi_ = true;
  bool fixed_pitch_ = false;
  int extent_px_ = 0;
};

class CheckBox : public Control {
 public:
  CheckBox(Form* f, std::string n, int i) : Control(f, ControlType::CheckBox, std::move(n), i) {}
  int Value() const { return value_; }  // 0 unchecked, 1 checked
  void SetValue(int v) { value_ = v ? 1 : 0, Touch(); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c), Touch(); }
  bool CanFocus() const override { return true; }
  // The user clicks the box: the tick flips, then Click.
  void UserToggle();
  void UserSet(bool checked) {
    if (checked != (value_ == 1)) UserToggle();
  }

 private:
  int value_ = 0;
  std::string caption_;
};

// A date as a clerk types it: "2026-10-01", "2026/10/01", "2026.10.01" (months and days of one
// or two digits), "20261001", and "10-01" or "10/01" for that day of `today`'s year. Blanks
// around it are ignored. nullopt for any other text and for a day the calendar does not have.
std::optional<DateTime> ParseTypedDate(std::string_view text, const DateTime& today);

class DatePicker : public Control {
 public:
  DatePicker(Form* f, std::string n, int i);
  const DateTime& Value() const { return value_; }
  void SetValue(const DateTime& d) {
    value_ = d, value_.hour = value_.minute = value_.second = 0, Touch();
  }
  bool CanFocus() const override { return true; }
  // The user sets a date: Change when it differs.
  void UserSetDate(const DateTime& d);
  // The user typed a date into the box (ParseTypedDate, this year by the machine's clock): the
  // date is set as UserSetDate sets it. A text that is no date is refused with a message and
  // the date stays; so is an empty text, without a message. Returns whether the date was taken.
  bool UserTypeDate(std::string_view text);

 private:
  DateTime value_;
};

class Button : public Control {
 public:
  Button(Form* f, std::string n, int i) : Control(f, ControlType::Button, std::move(n), i) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c), Touch(); }
  bool Default() const { return default_; }
  void SetDefault(bool v) { default_ = v, Touch(); }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v, Touch(); }
  bool CanFocus() const override { return true; }
  void UserPress() {
    if (Enabled() && Shown()) UserClick();
  }

 private:
  std::string caption_;
  bool default_ = false, cancel_ = false;
};

class Frame : public Control {
 public:
  Frame(Form* f, std::string n, int i) : Control(f, ControlType::Frame, std::move(n), i) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c), Touch(); }
  bool Border() const { return border_; }
  void SetBorder(bool b) { border_ = b, Touch(); }

 private:
  std::string caption_;
  bool border_ = true;
};

class TabStrip : public Control {
 public:
  TabStrip(Form* f, std::string n, int i) : Control(f, ControlType::TabStrip, std::move(n), i) {}
  int Tabs() const { return static_cast<int>(captions_.size()); }
  void SetTabs(int n);
  const std::string& TabCaption(int i) const;
  void SetTabCaption(int i, std::string c);
  bool TabVisible(int i) const;
  void SetTabVisible(int i, bool v);  // hiding the current tab moves to the next visible one
  int Tab() const { return tab_; }
  void SetTab(int i);  // by code: raises nothing
  // The user clicks a tab: it becomes current, then Click.
  void UserSelectTab(int i);
  // The user steps to the next (step 1) or previous (step -1) visible tab from the keyboard,
  // round the end: it becomes current, then Click.
  void UserStepTab(int step);
  // The tab captions take the focus (the keyboard steps through the tabs from there).
  bool CanFocus() const override { return true; }
  // Height of the row of tab captions, in twips.
  static constexpr long kTabHeight = 420;

 private:
  std::vector<std::string> captions_;
  std::vector<char> visible_;
  int tab_ = 0;
};

class ListView : public Control {
 public:
  struct Column {
    std::string key, caption;
    long width = 1200;  // twips
  };
  struct Item {
    std::string text;
    std::vector<std::string> sub_items;  // columns 1...
    bool checked = false;
    bool selected = false;
  };
  ListView(Form* f, std::string n, int i) : Control(f, ControlType::ListView, std::move(n), i) {}
  // Columns
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const Column& ColumnAt(int i) const { return columns_.at(i); }
  void AddColumn(std::string key, std::string caption, long width);
  void ClearColumns();
  void SetColumnWidth(int i, long width);
  void SetColumnCaption(int i, std::string caption);
  int ColumnIndexOfKey(std::string_view key) const;  // letter case ignored; -1 when absent
  // Items
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const Item& ItemAt(int i) const { return items_.at(i); }
  int AddItem(std::string text, std::vector<std::string> sub_items = {});
  void ClearItems();
  void SetChecked(int i, bool v);
  void SetSelected(int i, bool v);
  int SelectedItem() const;  // first selected, -1 when none
  std::string Cell(int item, int column) const;
  // The text of a row in the column with that key (letter case ignored); empty when absent.
  std::string CellByKey(int item, std::string_view key) const;
  bool CheckBoxes() const { return checkboxes_; }
  void SetCheckBoxes(bool v) { checkboxes_ = v, Touch(); }
  // Sorting: by a column, ascending or descending; texts compared as texts.
  void SortBy(int column, bool descending);
  // Sorting by a column in the caller's order: `less` is a strict weak order on the column's
  // cells, applied as given (descending reverses it). Rows that compare equal keep their order.
  void SortBy(int column, bool descending,
              const std::function<bool(const std::string&, const std::string&)>& less);
  int SortKey() const { return sort_key_; }
  bool SortDescending() const { return sort_desc_; }
  bool CanFocus() const override { return true; }
  // --- events and user actions
  std::function<void(int item)> on_item_click, on_item_check;
  std::function<void(int column)> on_column_click;
  void UserClickItem(int i);
  void UserCheckItem(int i, bool checked);
  void UserClickColumn(int column);
  // The user drags a column border (twips); raises nothing.
  void UserSetColumnWidth(int column, long width);

 private:
  std::vector<Column> columns_;
  std::vector<Item> items_;
  bool checkboxes_ = false;
  int sort_key_ = -1;
  bool sort_desc_ = false;
};

// The texts a grid shows without holding them (a recordset laid out by a column plan, say): one
// cell of the rows and columns the source was given with, fixed ones included. Read only when a
// cell is read; it must stay what it was when the grid was given it.
class GridCellSource {
 public:
  virtual ~GridCellSource() = default;
  virtual std::string CellText(int row, int col) const = 0;
  // Appends the cell's text to `out`: a source that holds its texts says so without making a
  // string a cell (a copy or a search of every cell).
  virtual void AppendCellText(int row, int col, std::string& out) const {
    out += CellText(row, col);
  }
};

class Grid : public Control {
 public:
  Grid(Form* f, std::string n, int i) : Control(f, ControlType::Grid, std::move(n), i) {
    col_info_[1].id = 1;
  }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  void SetRows(int r);  // keeps the cells that remain
  void SetCols(int c);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int r) { fixed_rows_ = r, Touch(); }
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int c) { fixed_cols_ = c, Touch(); }
  std::string TextMatrix(int row, int col) const;
  // Appends TextMatrix(row, col) to `out`, without a string of its own where the cells allow.
  void AppendText(int row, int col, std::string& out) const;
  // The cells as they are now, rows and columns as the grid numbers them, kept whatever happens
  // to the grid later (new cells, moved columns): a print reads them after the grid has gone on.
  // Holds the cell source, never a copy of its cells (the texts set by code are copied).
  std::shared_ptr<const GridCellSource> FrozenCells() const;
  // A text set by code shows on top of the cell source.
  void SetTextMatrix(int row, int col, std::string text);
  // Empties every cell and lets go of the cell source.
  void ClearCells();
  // Changes whenever the grid is given its cells anew (ClearCells, ShowCells), so that a view
  // knows when to fit the columns it sizes itself to their new contents.
  uint64_t CellsRevision() const { return cells_revision_; }
  // Changes whenever a data cell may read otherwise: new cells, a text set below the fixed rows,
  // rows or columns added, taken away or moved (not the captions of the fixed rows, nor the
  // widths), so that what was read of the cells (a search's matches) knows when to go.
  uint64_t DataRevision() const { return data_revision_; }
  // The grid becomes `rows` rows whose cells `source` gives for the current columns (in their
  // current order; columns added later are empty); the grid's own texts are dropped. Moving
  // columns moves the source's columns with them.
  void ShowCells(std::shared_ptr<const GridCellSource> source, int rows);
  long ColWidth(int col) const;  // twips; -1: the default width
  void SetColWidth(int col, long twips);
  // A column's key (a bound column's field name); ColIndex finds it, letter case ignored, -1 when
  // no column has it.
  const std::string& ColKey(int col) const;
  void SetColKey(int col, std::string key);
  int ColIndex(std::string_view key) const;
  enum class Align { General, Left, Right, Center };
  Align ColAlignment(int col) const;
  void SetColAlignment(int col, Align a);
  // Moves a column with its cells, width, key and alignment to position `to` (as the grid's
  // ColPosition does); the columns between shift by one.
  void MoveColumn(int from, int to);
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetRowCol(int row, int col);  // by code: raises nothing; the selection is that cell
  // The selected block runs from (Row, Col) to (RowSel, ColSel), either way round.
  int RowSel() const { return row_sel_; }
  int ColSel() const { return col_sel_; }
  // A fixed row below the rows (a totals row): its text under each column, moving with its
  // column. Gone when the cells are cleared or given anew.
  bool HasFooter() const { return footer_; }
  const std::string& FooterText(int col) const;
  void SetFooterText(int col, std::string text);
  // A band across the top of the grid's rectangle (twips) that a bar lies in (the find bar): the
  // grid's caption row and cells show below it, so the bar covers none of them.
  long TopBand() const { return top_band_; }
  void SetTopBand(long twips) { top_band_ = twips, Touch(); }
  // Hidden while filling: the view skips redraws until it is shown again.
  bool Redraw() const { return redraw_; }
  void SetRedraw(bool v) { redraw_ = v, Touch(); }
  bool CanFocus() const override { return true; }
  std::function<void()> on_row_col_change;
  // The user moves to a cell: RowColChange when it differs.
  void UserSelectCell(int row, int col);
  // The user selects a block (a drag, Shift+click, row numbers): the current cell becomes
  // (row, col), RowColChange when it differs; (row_sel, col_sel) is the opposite corner.
  void UserSelectRange(int row, int col, int row_sel, int col_sel);
  // The user drags a column border or a column (fixed columns stay where they are).
  void UserSetColWidth(int col, long twips);
  void UserMoveColumn(int from, int to);

  // --- the view: sort, filters, grouping and frozen columns (grid_view_state.h; columns by their
  // cell source's column). The grid holds the state; the model of its rows (result/) follows it
  // on ViewChange and tells the grid its rows anew with ShowSourceRows.
  const GridViewState& View() const { return view_; }
  void SetView(GridViewState v);  // by code: raises nothing
  // The cell source's column of grid column `col` (-1: none), and the grid column showing
  // source column `source_col` (-1: none).
  int SourceCol(int col) const;
  int ColOfSource(int source_col) const;
  const std::shared_ptr<const GridCellSource>& CellSource() const { return source_; }
  // The cell source shows `rows` rows now (its view changed): the grid keeps its columns, the
  // texts set by code in its fixed rows and its footer; the other texts set by code go and the
  // current cell stays on the same row number within the new rows.
  void ShowSourceRows(int rows);
  // Changes whenever the rows shown are given anew (ShowCells, ShowSourceRows, ClearCells).
  uint64_t RowsRevision() const { return rows_revision_; }
  std::function<void()> on_view_change;
  // Sorts by grid column `col`: without `add` it becomes the only key (None: back to the
  // statement's order); with `add` it joins the keys or changes its direction in place (None
  // takes it out). Then ViewChange.
  void UserSort(int col, SortDir dir, bool add = false);
  // A click on a column's header: ascending, then descending, then no longer sorted (`add`:
  // Shift held, the column as a further key).
  void UserClickHeader(int col, bool add = false);
  // Filters grid column `col` (replacing its filter), or clears it; col -1 clears all.
  void UserFilter(int col, GridFilter filter);
  void UserClearFilter(int col);
  // Keeps the first `count` columns after the fixed ones in view (0: none).
  void UserFreeze(int count);
  // Groups by grid column `col` with a 小计 row after each group (-1: no groups).
  void UserGroup(int col);
  // The distinct values of grid column `col` among the rows the other columns' filters let
  // through, in the column's order, with their counts (for a filter's list of values); empty
  // when the grid's model gives none. The model sets `values_of` (by source column).
  std::vector<GridValueCount> DistinctValues(int col) const;
  std::function<std::vector<GridValueCount>(int source_col)> values_of;

 private:
  struct ColInfo {
    long width = -1;
    std::string key;
    Align align = Align::General;
    uint32_t id = 0;      // stays with the column when it moves
    int source_col = -1;  // the column of the cell source, -1: none
    std::string footer;
  };
  void AddColInfo(int count);
  static uint64_t CellKey(int row, uint32_t id) { return (static_cast<uint64_t>(row) << 32) | id; }
  int rows_ = 2, cols_ = 2, fixed_rows_ = 1, fixed_cols_ = 1;
  // Without a cell source the texts are held densely, row by row; with one (`sparse_`) only the
  // texts set by code are held, by row and column id.
  std::vector<std::string> cells_ = std::vector<std::string>(4);
  bool sparse_ = false;
  std::shared_ptr<const GridCellSource> source_;
  int source_rows_ = 0;
  std::unordered_map<uint64_t, std::string> own_;
  uint32_t next_col_id_ = 2;
  std::vector<ColInfo> col_info_ = std::vector<ColInfo>(2);
  int row_ = 1, col_ = 1;
  int row_sel_ = 1, col_sel_ = 1;
  bool footer_ = false;
  long top_band_ = 0;
  bool redraw_ = true;
  uint64_t cells_revision_ = 1;
  uint64_t rows_revision_ = 1;
  GridViewState view_;
  void ChangeView(GridViewState v);
  uint64_t data_revision_ = 1;
};

class ToolBar : public Control {
 public:
  struct ToolButton {
    std::string key, caption, tooltip;
    int image = -1;
  };
  ToolBar(Form* f, std::string n, int i) : Control(f, ControlType::ToolBar, std::move(n), i) {}
  void AddButton(ToolButton b) { buttons_.push_back(std::move(b)), Touch(); }
  const std::vector<ToolButton>& Buttons() const { return buttons_; }
  // Names of the images of the image list (icons of the desktop theme).
  void SetImages(std::vector<std::string> names) { images_ = std::move(names), Touch(); }
  const std::vector<std::string>& Images() const { return images_; }
  std::function<void(const ToolButton&)> on_button_click;
  void UserClickButton(int i);

 private:
  std::vector<ToolButton> buttons_;
  std::vector<std::string> images_;
};

class Line : public Control {
 public:
  Line(Form* f, std::string n, int i) : Control(f, ControlType::Line, std::move(n), i) {}
  long X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  void SetPoints(long x1, long y1, long x2, long y2) {
    X1 = x1, Y1 = y1, X2 = x2, Y2 = y2, Touch();
  }
  void SetX2(long v) { X2 = v, Touch(); }
};

class ProgressBar : public Control {
 public:
  ProgressBar(Form* f, std::string n, int i)
      : Control(f, ControlType::ProgressBar, std::move(n), i) {}
  int Min = 0, Max = 100, Value = 0;
  void SetValue(int v) { Value = v, Touch(); }
};

}  // namespace talvex::forms
