#include "qt/form_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindowStateChangeEvent>
#include <map>
#include <optional>

#include "qt/accessibility.h"
#include "qt/grid_footer.h"
#include "qt/grid_table.h"
#include "qt/grid_view_binding.h"
#include "qt/qt_ui.h"
#include "util/error.h"

namespace talvex::qt {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// "确定(&O)": the host's accelerator mark is Qt's too.
QString Caption(const std::string& s) { return Q(s); }

QFont FontOf(const forms::Font& f) {
  QFont q = QApplication::font();
  q.setPointSizeF(f.size > 0 ? f.size : 9);
  q.setBold(f.bold);
  return q;
}
// Setting a font propagates it to the widget's children: only when it changes.
void SetFontOf(QWidget* w, const forms::Font& f) {
  QFont q = FontOf(f);
  if (!w->testAttribute(Qt::WA_SetFont) || w->font() != q) w->setFont(q);
}

}  // namespace

bool CjkIsTwoCells(const QFont& font) {
  QFontMetrics m(font);
  int latin = m.horizontalAdvance(QLatin1Char('0'));
  return latin > 0 && m.inFont(QChar(0x4E2D)) && m.horizontalAdvance(QChar(0x4E2D)) == 2 * latin &&
         m.horizontalAdvance(QLatin1Char('i')) == latin &&
         m.horizontalAdvance(QLatin1Char('W')) == latin;
}

namespace {

// A list font of `family`; empty: the desktop's fixed-pitch font.
QFont ListFont(int pixel_size, const QString& family) {
  if (family.isEmpty()) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(pixel_size);
    return f;
  }
  QFont f(family);
  f.setPixelSize(pixel_size);
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

// Latin characters of one width, as the font is drawn (not as it calls itself).
bool LatinIsFixedPitch(const QFont& font) {
  QFontMetrics m(font);
  int cell = m.horizontalAdvance(QLatin1Char('0'));
  return cell > 0 && QFontInfo(font).fixedPitch() &&
         m.horizontalAdvance(QLatin1Char('i')) == cell &&
         m.horizontalAdvance(QLatin1Char('W')) == cell;
}

// The family of a fixed-pitch font at that size: the desktop's own when it is one, else the first
// installed family that is (a desktop's "monospace" may resolve to a proportional face when some
// fonts are installed: a fallback face for CJK, say); empty when there is none at all.
QString FixedPitchFamily(int pixel_size) {
  QFont desktop = ListFont(pixel_size, QString());
  if (LatinIsFixedPitch(desktop)) return QFontInfo(desktop).family();
  QStringList candidates = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Noto Mono"};
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family)) candidates.append(family);
  for (const QString& family : candidates) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont f = ListFont(pixel_size, family);
    if (QFontInfo(f).family() == family && LatinIsFixedPitch(f)) return family;
  }
  return QString();
}

// The first of `families` installed whose CJK characters are two Latin cells at that size; else
// a fixed-pitch family (its Latin characters line up, CJK ones come from a fallback font of
// another width: the list still places every column at its unit).
QString ListFamily(int pixel_size, const std::vector<std::string>& families) {
  for (const auto& family : families) {
    QString name = QString::fromStdString(family);
    if (QFontDatabase::hasFamily(name) && CjkIsTwoCells(ListFont(pixel_size, name))) return name;
  }
  return FixedPitchFamily(pixel_size);
}

}  // namespace

QFont FixedPitchListFont(int pixel_size, const std::vector<std::string>& families) {
  return ListFont(pixel_size, ListFamily(pixel_size, families));
}

QFont FixedPitchListFont(int pixel_size) {
  // Debian's fonts-noto-cjk; the others are fonts of the same kind some desktops have.
  static const std::vector<std::string> kFamilies = {
      "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC", "Noto Sans Mono CJK JP", "Sarasa Mono SC",
      "WenQuanYi Zen Hei Mono"};
  // The family found for a size is kept for the rest of the program: finding it asks the font
  // configuration about each family, which every fixed-pitch list paid for at every update.
  static std::map<int, QString> found;
  auto it = found.find(pixel_size);
  if (it == found.end()) it = found.emplace(pixel_size, ListFamily(pixel_size, kFamilies)).first;
  return ListFont(pixel_size, it->second);
}

int FixedPitchPixelSize(int units, int room_px) {
  // Even sizes only: an odd one gives a Latin character half a pixel, which the glyphs round.
  // Too wide either way, the smaller size shows more of every line.
  int cell = QFontMetrics(FixedPitchListFont(kListPixelSize)).horizontalAdvance(QLatin1Char('0'));
  return units * cell <= room_px ? kListPixelSize : kListPixelSize - 2;
}

namespace {

// ------------------------------------------------------------------ models
class ItemsModel : public QAbstractListModel {
 public:
  ItemsModel(const forms::ItemList& items, QObject* parent)
      : QAbstractListModel(parent), items_(items) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : items_.ListCount();
  }
  // The edit role too: an editable combo box shows an item's edit text in its edit line, and
  // compares the line with it when the focus leaves (without it, every pick showed an empty line
  // and leaving the box emptied it).
  QVariant data(const QModelIndex& i, int role) const override {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || i.row() >= items_.ListCount())
      return {};
    return Q(items_.List(i.row()));
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const forms::ItemList& items_;
};

class GridModel : public QAbstractTableModel {
 public:
  GridModel(const forms::Grid& g, QTableView* view)
      : QAbstractTableModel(view), g_(g), view_(view) {}
  int rowCount(const QModelIndex& p) const override {
    return p.isValid() ? 0 : std::max(0, g_.Rows() - g_.FixedRows());
  }
  int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : g_.Cols(); }
  QVariant data(const QModelIndex& i, int role) const override {
    int r = i.row() + g_.FixedRows();
    if (r >= g_.Rows() || i.column() >= g_.Cols()) return {};
    switch (role) {
      case Qt::DisplayRole:
        return Q(g_.TextMatrix(r, i.column()));
      case Qt::TextAlignmentRole: {
        using A = forms::Grid::Align;
        switch (g_.ColAlignment(i.column())) {
          case A::Right:
            return int(Qt::AlignRight | Qt::AlignVCenter);
          case A::Center:
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
          default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
      }
      case Qt::FontRole:
      case Qt::BackgroundRole:
        return RowLook(g_, r, role, view_->font());  // a 小计 row stands out
      case Qt::ToolTipRole: {
        // The whole text of a cell that its column clips.
        const std::string& text = g_.TextMatrix(r, i.column());
        if (text.empty()) return {};
        QString q = Q(text);
        int room = view_->columnWidth(i.column()) - 2 * kCellMargin;
        if (QFontMetrics(view_->font()).horizontalAdvance(q) <= room) return {};
        return q;
      }
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // A caption over numbers stands right, over its numbers (as on paper).
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section < g_.Cols() &&
        g_.ColAlignment(section) == forms::Grid::Align::Right)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && o == Qt::Vertical)
      return RowLook(g_, section + g_.FixedRows(), role, view_->font());
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) {
      // The fixed column (row numbers) is the vertical header: it stays in place when the grid
      // scrolls sideways and is as wide as its widest text.
      int r = section + g_.FixedRows();
      if (g_.FixedCols() > 0 && r < g_.Rows()) return Q(g_.TextMatrix(r, 0));
      return section + 1;
    }
    if (g_.FixedRows() == 0 || section >= g_.Cols()) return {};
    return Q(g_.TextMatrix(0, section));
  }
  // A 小计 row is no data: its cells are not selected.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.isValid() && !IsDataRow(g_, i.row() + g_.FixedRows())) f &= ~Qt::ItemIsSelectable;
    return f;
  }
  // Shows the grid as it is now: a new shape resets the model; the same shape only repaints, so
  // that the current cell and the selected block stay as the user left them.
  void Refresh() {
    int rows = rowCount({}), cols = columnCount({});
    if (rows != rows_ || cols != cols_) {
      beginResetModel();
      rows_ = rows, cols_ = cols;
      endResetModel();
      return;
    }
    if (rows > 0 && cols > 0) emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
    if (cols > 0) emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
    if (rows > 0) emit headerDataChanged(Qt::Vertical, 0, rows - 1);
  }
  static constexpr int kCellMargin = 4;

 private:
  const forms::Grid& g_;
  QTableView* view_;
  int rows_ = -1, cols_ = -1;  // the shape the view was last given
};

class ListViewModel : public QAbstractTableModel {
 public:
  ListViewModel(forms::ListView& lv, QObject* parent) : QAbstractTableModel(parent), lv_(lv) {}
  int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : lv_.ItemCount(); }
  int columnCount(const QModelIndex& p) const override {
    return p.isValid() ? 0 : std::max(1, lv_.ColumnCount());
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (i.row() >= lv_.ItemCount()) return {};
    if (role == Qt::DisplayRole) return Q(lv_.Cell(i.row(), i.column()));
    if (role == Qt::CheckStateRole && i.column() == CheckColumn() && lv_.CheckBoxes())
      return lv_.ItemAt(i.row()).checked ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::CheckStateRole || i.column() != CheckColumn()) return false;
    lv_.UserCheckItem(i.row(), v.toInt() == Qt::Checked);
    emit dataChanged(i, i);
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.column() == CheckColumn() && lv_.CheckBoxes()) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section >= lv_.ColumnCount()) return {};
    return Q(lv_.ColumnAt(section).caption);
  }
  // Shows the list as it is now: a new shape resets the model; the same shape only repaints, so
  // that the view keeps its current row and a click in progress (a double-click's first click
  // repaints the list) stays on its row.
  void Refresh() {
    int rows = rowCount({}), cols = columnCount({});
    if (rows != rows_ || cols != cols_) {
      beginResetModel();
      rows_ = rows, cols_ = cols;
      endResetModel();
      return;
    }
    if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
    emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
  }

 private:
  // The row's check box goes with the first column on show (a key column may be hidden).
  int CheckColumn() const {
    for (int c = 0; c < lv_.ColumnCount(); ++c)
      if (lv_.ColumnAt(c).width > 0) return c;
    return 0;
  }
  forms::ListView& lv_;
  int rows_ = -1, cols_ = -1;  // the shape the view was last given
};

class LineWidget : public QWidget {
 public:
  LineWidget(forms::Line& l, QWidget* parent) : QWidget(parent), l_(l) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    long x0 = std::min(l_.X1, l_.X2), y0 = std::min(l_.Y1, l_.Y2);
    p.drawLine(Px(l_.X1 - x0), Px(l_.Y1 - y0), Px(l_.X2 - x0), Px(l_.Y2 - y0));
  }

 private:
  forms::Line& l_;
};

}  // namespace

// ------------------------------------------------------------------ bindings
class Binding {
 public:
  Binding(FormView& view, forms::Control& c) : view_(view), c_(c) {}
  virtual ~Binding() = default;
  QWidget* widget() const { return w_; }
  forms::Control& control() const { return c_; }
  // Brings the widget up to date; `force` after creation.
  void Sync(bool force) {
    SyncShown();
    SyncState(force);
  }
  // Hides or shows the widget as its control shows now. Whether a control shows depends on its
  // containers too (the current tab page).
  void SyncShown() {
    const bool shown = c_.Shown();
    if (w_->isVisibleTo(w_->parentWidget()) == shown) return;
    w_->setVisible(shown);
  }
  // Everything but whether it shows.
  void SyncState(bool force) {
    if (!force && c_.revision() == seen_) return;
    seen_ = c_.revision();
    Place();
    w_->setEnabled(c_.Enabled());
    Update();
  }

 protected:
  virtual void Place() { PlaceRect(c_.Left(), c_.Top(), c_.Width(), c_.Height()); }
  void PlaceRect(long l, long t, long w, long h) {
    w_->setGeometry(Px(l), Px(t), std::max(1, Px(w)), std::max(1, Px(h)));
  }
  virtual void Update() = 0;
  // Runs a user action on the control, then lets the whole view catch up.
  template <class F>
  void Act(F&& f) {
    if (view_.property("talvex_syncing").toBool()) return;
    // An exception a handler lets escape must not reach Qt's event loop (and end the host):
    // it becomes the window's error message.
    try {
      f();
    } catch (const Error& e) {
      ShowError(e.Description());
    } catch (const std::exception& e) {
      ShowError(e.what());
    } catch (...) {
      ShowError("未知错误");
    }
    view_.Sync();
  }

  void ShowError(const std::string& text) {
    try {
      view_.form().ui().MsgBox(text, forms::MsgButtons::Ok, forms::MsgIcon::Critical);
    } catch (...) {
    }
  }

  FormView& view_;
  forms::Control& c_;
  QWidget* w_ = nullptr;
  uint64_t seen_ = 0;
};

namespace {

class LabelBinding : public Binding {
 public:
  LabelBinding(FormView& v, forms::Label& c, QWidget* parent) : Binding(v, c), l_(c) {
    w_ = label_ = new QLabel(parent);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  void Update() override {
    label_->setText(Q(l_.Caption()));
    SetFontOf(label_, l_.font());
  }

 private:
  forms::Label& l_;
  QLabel* label_;
};

class TextBinding : public Binding {
 public:
  TextBinding(FormView& v, forms::TextBox& c, QWidget* parent) : Binding(v, c), t_(c) {
    w_ = edit_ = new QLineEdit(parent);
    QObject::connect(edit_, &QLineEdit::textEdited,
                     [this](const QString& s) { Act([&] { t_.UserType(S(s)); }); });
  }
  void Update() override {
    if (S(edit_->text()) != t_.Text()) edit_->setText(Q(t_.Text()));
    edit_->setReadOnly(t_.Locked());
    SetFontOf(edit_, t_.font());
  }

 private:
  forms::TextBox& t_;
  QLineEdit* edit_;
};

class ComboBinding : public Binding {
 public:
  ComboBinding(FormView& v, forms::ComboBox& c, QWidget* parent) : Binding(v, c), cb_(c) {
    w_ = box_ = new QComboBox(parent);
    // The model first: made editable, the box gives its line's completer and its drop-down list
    // this model at once instead of a default one to be replaced.
    model_ = new ItemsModel(c, box_);  // owned by the widget
    box_->setModel(model_);
    SetEditable();
    box_->setInsertPolicy(QComboBox::NoInsert);
    // A pick from the list, with the mouse or the keyboard (the arrow keys on the closed box
    // pick too). Whatever the edit line shows reaches the control as typed text, a pick's text
    // included: the control's list index follows its text, so the two never disagree.
    QObject::connect(box_, QOverload<int>::of(&QComboBox::activated),
                     [this](int i) { Act([&] { cb_.UserPick(i); }); });
    QObject::connect(box_, &QComboBox::editTextChanged, [this](const QString& s) {
      if (!updating_ && S(s) != cb_.Text()) Act([&] { cb_.UserType(S(s)); });
    });
  }
  void Update() override {
    updating_ = true;
    SetEditable();
    if (model_->rowCount({}) != cb_.ListCount() || items_seen_ != cb_.Items()) {
      items_seen_ = cb_.Items();
      model_->Reset();
    }
    box_->setCurrentIndex(cb_.ListIndex());
    box_->setEditText(Q(cb_.Text()));
    // Show a long text from its beginning (a code and its name) unless the user is typing.
    if (box_->lineEdit() && !box_->lineEdit()->hasFocus()) box_->lineEdit()->setCursorPosition(0);
    if (cb_.DropDownWidth() > 0) box_->view()->setMinimumWidth(cb_.DropDownWidth());
    SetFontOf(box_, cb_.font());
    updating_ = false;
  }

 private:
  // A list-only box has no edit line (typed letters pick the item they begin); another one has,
  // and its keys go through the view as the box's own do.
  void SetEditable() {
    const bool editable = !cb_.ListOnly();
    if (box_->isEditable() == editable) return;
    box_->setEditable(editable);
    if (editable) box_->lineEdit()->installEventFilter(&view_);
  }

  forms::ComboBox& cb_;
  QComboBox* box_;
  ItemsModel* model_;
  std::vector<std::string> items_seen_;
  bool updating_ = false;
};

// Width of a line in code-page units: a character below U+0080 one unit, any other two.
int UnitsOf(const QString& text) {
  int units = 0;
  for (QChar c : text)
    if (!c.isLowSurrogate()) units += c.unicode() < 0x80 ? 1 : 2;
  return units;
}

// Draws lines padded in code-page units (document lists): each stretch of text between pad
// characters (U+E009, a blank two units wide) starts at its own unit, one unit being a Latin
// character of the list's font. In a font whose CJK characters are two Latin characters wide
// that is the text as it reads; in any other font the columns still stand in line.
class UnitCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The widest line of the list, in units: every line is as wide, so the list scrolls to it.
  void SetWidestUnits(int units) { widest_units_ = units; }
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    QString text = o.text;
    o.text.clear();
    const QWidget* w = o.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
    int cell = CellOf(o.font);
    p->save();
    p->setFont(o.font);
    p->setPen(o.state & QStyle::State_Selected ? o.palette.highlightedText().color()
                                               : o.palette.text().color());
    int units = 0;
    for (qsizetype i = 0; i < text.size();) {
      if (text.at(i) == QChar(0xE009)) {
        units += 2;
        ++i;
        continue;
      }
      qsizetype end = text.indexOf(QChar(0xE009), i);
      if (end < 0) end = text.size();
      QString run = text.mid(i, end - i);
      p->drawText(
          QRect(room.left() + units * cell, room.top(), UnitsOf(run) * cell + cell, room.height()),
          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
      units += UnitsOf(run);
      i = end;
    }
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    int units = std::max(widest_units_, UnitsOf(index.data().toString()));
    return {units * CellOf(option.font) + 2 * kMargin, s.height()};
  }
  static int CellOf(const QFont& f) {
    return std::max(1, QFontMetrics(f).horizontalAdvance(QLatin1Char('0')));
  }
  // Room the item's frame takes beside its text, per side.
  static constexpr int kMargin = 4;

 private:
  int widest_units_ = 0;
};

// Draws lines whose fields are separated by tabs (the goods lists: 货号, a tab, 货品名称) with
// each field where the widest of the fields before it ends, plus a gap, rather than at Qt's tab
// stops every 80 pixels, which push the last field past the list's edge.
class TabCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Where each field starts (pixels from the text's left) and the widest line, from all lines.
  void Fit(const std::vector<std::string>& items, const QFont& font) {
    QFontMetrics m(font);
    std::vector<int> widest;
    std::vector<QStringList> lines;
    for (const auto& item : items) {
      QStringList fields = Q(item).split(QLatin1Char('\t'));
      for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
        if (widest.size() <= static_cast<size_t>(k)) widest.push_back(0);
        widest[k] = std::max(widest[k], m.horizontalAdvance(fields[k]));
      }
      lines.push_back(std::move(fields));
    }
    starts_ = {0};
    for (int w : widest)
      starts_.push_back(starts_.back() + w + m.horizontalAdvance(QLatin1Char('0')) * 2);
    widest_line_ = 0;
    for (const auto& fields : lines) {
      size_t last = std::min(static_cast<size_t>(fields.size()) - 1, starts_.size() - 1);
      widest_line_ = std::max(widest_line_, starts_[last] + m.horizontalAdvance(fields.back()));
    }
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    if (!o.text.contains(QLatin1Char('\t'))) return QStyledItemDelegate::paint(p, option, index);
    const QStringList fields = o.text.split(QLatin1Char('\t'));
    o.text.clear();
    const QWidget* w = o.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
    p->save();
    p->setFont(o.font);
    p->setPen(o.state & QStyle::State_Selected ? o.palette.highlightedText().color()
                                               : o.palette.text().color());
    for (qsizetype k = 0; k < fields.size(); ++k) {
      int x = room.left() + starts_[std::min(static_cast<size_t>(k), starts_.size() - 1)];
      p->drawText(QRect(x, room.top(), std::max(0, room.right() + 1 - x), room.height()),
                  Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[k]);
    }
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Every line as wide as the widest (the list's lines are of one size).
    return {widest_line_ + 2 * UnitCellDelegate::kMargin, s.height()};
  }

 private:
  std::vector<int> starts_ = {0};
  int widest_line_ = 0;
};

class ListBinding : public Binding {
 public:
  ListBinding(FormView& v, forms::ListBox& c, QWidget* parent) : Binding(v, c), l_(c) {
    w_ = list_ = new QListView(parent);
    model_ = new ItemsModel(c, list_);
    list_->setModel(model_);
    if (c.FixedPitch()) {
      units_ = new UnitCellDelegate(list_);
      list_->setItemDelegate(units_);
    } else {
      tabs_ = new TabCellDelegate(list_);
      list_->setItemDelegate(tabs_);
    }
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(c.MultiSelect() ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
    QObject::connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
      if (updating_) return;
      std::vector<int> rows;
      for (const auto& i : list_->selectionModel()->selectedRows()) rows.push_back(i.row());
      std::sort(rows.begin(), rows.end());
      Act([&] { l_.UserSelect(rows); });
    });
    QObject::connect(list_, &QListView::doubleClicked, [this] { Act([&] { l_.UserDblClick(); }); });
  }
  void Update() override {
    updating_ = true;
    // New lines reset the list; a new selection alone keeps the line the keyboard stands on, so
    // that the arrow keys go on from there.
    bool new_items = items_seen_ != l_.Items();
    if (new_items) {
      items_seen_ = l_.Items();
      model_->Reset();
    }
    QItemSelection sel;
    for (int i : l_.SelectedIndexes()) sel.select(model_->index(i), model_->index(i));
    list_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    if (l_.HorizontalExtent() > 0) list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (units_) {
      FitFixedPitch();
    } else {
      SetFontOf(list_, l_.font());
      if (new_items || fitted_font_ != list_->font()) {
        fitted_font_ = list_->font();
        tabs_->Fit(l_.Items(), fitted_font_);
      }
    }
    updating_ = false;
  }

 private:
  // The padded lines in the list font, as large as lets the widest line show whole.
  void FitFixedPitch() {
    int widest = 0;
    for (const auto& item : l_.Items()) widest = std::max(widest, UnitsOf(Q(item)));
    units_->SetWidestUnits(widest);
    int room = list_->width() - 2 * list_->frameWidth() - 2 * UnitCellDelegate::kMargin -
               list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    QFont f = FixedPitchListFont(FixedPitchPixelSize(widest, room));
    if (list_->font() != f) list_->setFont(f);
  }
  forms::ListBox& l_;
  QListView* list_;
  ItemsModel* model_;
  UnitCellDelegate* units_ = nullptr;
  TabCellDelegate* tabs_ = nullptr;
  QFont fitted_font_;  // the font tabs_ measured the lines in
  std::vector<std::string> items_seen_;
  bool updating_ = false;
};

class CheckBinding : public Binding {
 public:
  CheckBinding(FormView& v, forms::CheckBox& c, QWidget* parent) : Binding(v, c), k_(c) {
    w_ = box_ = new QCheckBox(parent);
    QObject::connect(box_, &QCheckBox::clicked, [this] { Act([&] { k_.UserToggle(); }); });
  }
  void Update() override {
    box_->setText(Caption(k_.Caption()));
    box_->setChecked(k_.Value() != 0);
    SetFontOf(box_, k_.font());
  }

 private:
  forms::CheckBox& k_;
  QCheckBox* box_;
};

// A date box is one line to type a date into, as clerks type them (2026-10-01, 2026/10/01,
// 20261001, 10-01), and a button beside it that opens a calendar: one Tab stop. The typed text
// is taken when the box is left or Enter is pressed; Up and Down step a day; Alt+Down and F4
// open the calendar.
class DateBinding : public Binding {
 public:
  DateBinding(FormView& v, forms::DatePicker& c, QWidget* parent) : Binding(v, c), d_(c) {
    w_ = new QWidget(parent);
    auto* row = new QHBoxLayout(w_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit_ = new QLineEdit(w_);
    edit_->setMaxLength(20);
    button_ = new QToolButton(w_);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAccessibleName(QStringLiteral("日历"));
    row->addWidget(edit_, 1);
    row->addWidget(button_);
    w_->setFocusProxy(edit_);
    w_->setFocusPolicy(Qt::StrongFocus);
    keys_ = std::make_unique<KeyFilter>(this);
    QObject::connect(edit_, &QLineEdit::editingFinished, [this] { Take(false); });
    QObject::connect(button_, &QToolButton::clicked, [this] { OpenCalendar(); });
  }
  ~DateBinding() override { edit_->removeEventFilter(keys_.get()); }
  void Update() override {
    // The view's own filter (keys to the form) is installed on the line once the binding is
    // made; this one comes later and so sees Enter first: the typed date is taken before Enter
    // moves on as Tab.
    if (!keys_installed_) edit_->installEventFilter(keys_.get()), keys_installed_ = true;
    edit_->setText(Shown());
    SetFontOf(w_, d_.font());
    button_->setFixedWidth(std::max(12, w_->height() - 2));
  }

 private:
  class KeyFilter : public QObject {
   public:
    explicit KeyFilter(DateBinding* b) : b_(b) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return false;
      return b_->Key(*static_cast<QKeyEvent*>(e));
    }

   private:
    DateBinding* b_;
  };

  QString Shown() const { return Q(d_.Value().FormatDate()); }

  // Whether the key was handled here (it goes no further).
  bool Key(const QKeyEvent& e) {
    switch (e.key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // A date that is refused keeps the focus here, to be typed again.
        return !Take(true);
      case Qt::Key_Up:
      case Qt::Key_Down:
        if (e.modifiers() & Qt::AltModifier) {
          if (e.key() == Qt::Key_Down) OpenCalendar();
          return true;
        }
        if (Take(true)) StepDays(e.key() == Qt::Key_Up ? 1 : -1);
        return true;
      case Qt::Key_F4:
        OpenCalendar();
        return true;
      default:
        return false;
    }
  }

  // Takes what was typed; false when it was refused. A refusal that happens while the focus is
  // leaving the box is told once the focus has gone where it was going.
  bool Take(bool now) {
    QString text = edit_->text();
    if (text == Shown() || text.trimmed().isEmpty()) {
      edit_->setText(Shown());
      return true;
    }
    db::DateTime today;
    QDate q = QDate::currentDate();
    today.year = q.year(), today.month = q.month(), today.day = q.day();
    const bool valid = forms::ParseTypedDate(S(text), today).has_value();
    edit_->setText(Shown());  // the date the control keeps until it takes the new one
    if (valid && !now) {
      // The focus is on its way to another widget: the date is taken before that widget's
      // focus reaches the form (where this box's lost-focus handling lists by it), and without
      // bringing the view up to date now, which would put the focus back here.
      std::string error;
      try {
        d_.UserTypeDate(S(text));
      } catch (const Error& e) {
        error = e.Description();
      } catch (const std::exception& e) {
        error = e.what();
      }
      edit_->setText(Shown());
      if (!error.empty())
        QMetaObject::invokeMethod(
            w_, [this, error] { ShowError(error); }, Qt::QueuedConnection);
      return true;
    }
    if (now) {
      bool taken = false;
      Act([&] { taken = d_.UserTypeDate(S(text)); });
      if (!taken) edit_->selectAll();
      return taken;
    }
    QMetaObject::invokeMethod(
        w_, [this, text] { Act([&] { d_.UserTypeDate(S(text)); }); }, Qt::QueuedConnection);
    return false;
  }

  void StepDays(int days) {
    const auto& v = d_.Value();
    QDate q = QDate(v.year, v.month, v.day).addDays(days);
    if (!q.isValid()) return;
    SetDate(q);
  }

  void SetDate(const QDate& q) {
    db::DateTime d;
    d.year = q.year(), d.month = q.month(), d.day = q.day();
    Act([&] { d_.UserSetDate(d); });
  }

  void OpenCalendar() {
    if (!d_.Enabled()) return;
    if (!Take(true)) return;
    if (!calendar_) {
      // Made now rather than with the box: the view's key filter is for the box, not for the
      // calendar's own keys (Enter picks a day there).
      calendar_ = new QCalendarWidget(w_);
      calendar_->setWindowFlags(Qt::Popup);
      calendar_->setGridVisible(true);
      QObject::connect(calendar_, &QCalendarWidget::activated, [this](const QDate& q) {
        calendar_->hide();
        edit_->setFocus(Qt::PopupFocusReason);
        SetDate(q);
      });
      QObject::connect(calendar_, &QCalendarWidget::clicked, [this](const QDate& q) {
        calendar_->hide();
        edit_->setFocus(Qt::PopupFocusReason);
        SetDate(q);
      });
    }
    const auto& v = d_.Value();
    calendar_->setSelectedDate(QDate(v.year, v.month, v.day));
    calendar_->setFont(w_->font());
    calendar_->adjustSize();
    calendar_->move(w_->mapToGlobal(QPoint(0, w_->height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
  }

  forms::DatePicker& d_;
  QLineEdit* edit_;
  QToolButton* button_;
  std::unique_ptr<KeyFilter> keys_;
  bool keys_installed_ = false;
  QCalendarWidget* calendar_ = nullptr;
};

class ButtonBinding : public Binding {
 public:
  ButtonBinding(FormView& v, forms::Button& c, QWidget* parent) : Binding(v, c), b_(c) {
    w_ = button_ = new QPushButton(parent);
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, [this] { Act([&] { b_.UserPress(); }); });
  }
  void Update() override {
    button_->setText(Caption(b_.Caption()));
    button_->setDefault(b_.Default());
    SetFontOf(button_, b_.font());
  }
  void Place() override {
    Binding::Place();
    // A button laid over a text box's right end (the goods box's "…") sits inside the box's
    // frame, and the box's text stops before it: neither covers the other.
    for (const auto& c : view_.form().Controls()) {
      if (c->type() != forms::ControlType::TextBox || c->Container() != b_.Container() ||
          c->Page() != b_.Page() || b_.Left() < c->Left() || b_.Top() < c->Top() ||
          b_.Left() + b_.Width() > c->Left() + c->Width() ||
          b_.Top() + b_.Height() > c->Top() + c->Height())
        continue;
      auto* edit = qobject_cast<QLineEdit*>(view_.WidgetOf(*c));
      if (!edit) return;
      const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
      const QRect inner = edit->geometry().adjusted(frame, frame, -frame, -frame);
      QRect r = w_->geometry();
      r.setTop(inner.top());
      r.setBottom(inner.bottom());
      if (r.right() > inner.right()) r.moveRight(inner.right());
      w_->setGeometry(r);
      edit->setTextMargins(0, 0, edit->geometry().right() - r.left(), 0);
      return;
    }
  }

 private:
  forms::Button& b_;
  QPushButton* button_;
};

// A group box that draws no frame when borderless (its caption still shows). Drawn here rather
// than with a style sheet: a style sheet restyles the box and every widget inside it, and the page
// frames of a window hold all of its controls.
class FrameBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;
  void SetBorder(bool border) {
    if (border == border_) return;
    border_ = border;
    setFlat(!border);
    // A bordered frame is opaque (one laid over a grid, the find bar, hides the cells under it);
    // a borderless one only groups: what lies under it shows (a tab page's own edge).
    setAutoFillBackground(border);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (border_) return QGroupBox::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
  }

 private:
  bool border_ = true;
};

class FrameBinding : public Binding {
 public:
  FrameBinding(FormView& v, forms::Frame& c, QWidget* parent) : Binding(v, c), f_(c) {
    w_ = box_ = new FrameBox(parent);
    box_->setAutoFillBackground(true);
  }
  void Update() override {
    box_->setTitle(Q(f_.Caption()));
    box_->SetBorder(f_.Border());
    // Setting a font restyles the box and all it holds: only when it changes.
    SetFontOf(box_, f_.font());
  }

 private:
  forms::Frame& f_;
  FrameBox* box_;
};

class TabBinding : public Binding {
 public:
  TabBinding(FormView& v, forms::TabStrip& c, QWidget* parent) : Binding(v, c), t_(c) {
    w_ = new QWidget(parent);
    page_ = new QFrame(w_);
    page_->setFrameShape(QFrame::StyledPanel);
    bar_ = new QTabBar(w_);
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
    // Tab reaches the captions; the strip's focus is theirs, and the arrow keys switch pages.
    bar_->setFocusPolicy(Qt::TabFocus);
    w_->setFocusProxy(bar_);
    QObject::connect(bar_, &QTabBar::tabBarClicked, [this](int i) {
      if (updating_ || i < 0) return;
      Act([&] { t_.UserSelectTab(i); });
    });
    QObject::connect(bar_, &QTabBar::currentChanged, [this](int i) {
      if (updating_ || i < 0 || i == t_.Tab()) return;  // a click has already told the strip
      Act([&] { t_.UserSelectTab(i); });
    });
  }
  void Update() override {
    updating_ = true;
    while (bar_->count() < t_.Tabs()) bar_->addTab(QString());
    for (int i = 0; i < t_.Tabs(); ++i) {
      bar_->setTabText(i, Caption(t_.TabCaption(i)));
      bar_->setTabVisible(i, t_.TabVisible(i));
    }
    bar_->setCurrentIndex(t_.Tab());
    SetFontOf(bar_, t_.font());
    int h = Px(forms::TabStrip::kTabHeight);
    bar_->setGeometry(0, 0, w_->width(), h);
    page_->setGeometry(0, h - 1, w_->width(), std::max(1, w_->height() - h + 1));
    page_->lower();
    updating_ = false;
  }

 private:
  forms::TabStrip& t_;
  QTabBar* bar_;
  QFrame* page_;
  bool updating_ = false;
};

class ListViewBinding : public Binding {
 public:
  ListViewBinding(FormView& v, forms::ListView& c, QWidget* parent) : Binding(v, c), lv_(c) {
    w_ = tree_ = new QTreeView(parent);
    model_ = new ListViewModel(c, tree_);
    tree_->setModel(model_);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->header()->setSectionsClickable(true);
    QObject::connect(tree_->header(), &QHeaderView::sectionClicked,
                     [this](int col) { Act([&] { lv_.UserClickColumn(col); }); });
    QObject::connect(tree_, &QTreeView::clicked,
                     [this](const QModelIndex& i) { Act([&] { lv_.UserClickItem(i.row()); }); });
    QObject::connect(tree_, &QTreeView::doubleClicked,
                     [this] { Act([&] { lv_.UserDblClick(); }); });
    // The arrow keys select a row as a click does (a click's own selection waits for the
    // click; the current row that the focus alone gives selects nothing).
    QObject::connect(
        tree_->selectionModel(), &QItemSelectionModel::selectionChanged,
        [this](const QItemSelection& selected) {
          if (updating_ || selected.isEmpty() || QApplication::mouseButtons() != Qt::NoButton)
            return;
          const int row = selected.indexes().front().row();
          if (row != lv_.SelectedItem()) Act([&] { lv_.UserClickItem(row); });
        });
    // A dragged border reaches the list, so its owner can keep the user's widths.
    QObject::connect(tree_->header(), &QHeaderView::sectionResized, [this](int col, int, int size) {
      if (updating_ || size <= 0 || view_.property("talvex_syncing").toBool()) return;
      // The last column stretches with the view: that is not a width the user chose.
      if (tree_->header()->stretchLastSection() && col == tree_->header()->count() - 1) return;
      lv_.UserSetColumnWidth(col, Twips(size));
      seen_ = lv_.revision();  // no redraw in the middle of a drag
    });
  }
  void Update() override {
    updating_ = true;
    model_->Refresh();
    for (int i = 0; i < lv_.ColumnCount(); ++i) {
      long w = lv_.ColumnAt(i).width;
      tree_->setColumnHidden(i, w <= 0);
      if (w > 0) tree_->setColumnWidth(i, Px(w));
    }
    int sel = lv_.SelectedItem();
    if (sel >= 0 && tree_->currentIndex().row() != sel)
      tree_->setCurrentIndex(model_->index(sel, 0));
    else if (sel < 0 && tree_->selectionModel()->hasSelection())
      tree_->selectionModel()->clearSelection();
    updating_ = false;
    SetFontOf(tree_, lv_.font());
  }

 private:
  forms::ListView& lv_;
  QTreeView* tree_;
  ListViewModel* model_;
  bool updating_ = false;
};

class GridBinding : public Binding {
 public:
  GridBinding(FormView& v, forms::Grid& c, QWidget* parent) : Binding(v, c), g_(c) {
    w_ = table_ = new GridTable(parent);
    model_ = new GridModel(c, table_);
    table_->setModel(model_);
    view_binding_ = std::make_unique<GridViewBinding>(
        c, table_, [this](const std::function<void()>& f) { Act(f); });
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // One block of cells (a drag, Shift+click, row numbers), for copying.
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->setWordWrap(false);
    footer_ = new GridFooter(c, table_, parent);
    footer_->hide();
    // Tab leaves the grid for the next control (the arrow keys move between cells).
    table_->setTabKeyNavigation(false);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsMovable(true);
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged,
                     [this](const QModelIndex&) { SelectionToGrid(); });
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [this](const QItemSelection&, const QItemSelection&) { SelectionToGrid(); });
    // A dragged border (or a double-click on it, which fits the column) and a dragged column
    // reach the grid, so its owner sees and keeps the user's layout.
    QObject::connect(header, &QHeaderView::sectionResized, [this](int col, int, int size) {
      if (updating_ || size <= 0 || view_.property("talvex_syncing").toBool()) return;
      // Recorded without a redraw: a redraw would reset the header in the middle of a drag.
      g_.UserSetColWidth(col, Twips(size));
      seen_ = g_.revision();
    });
    QObject::connect(header, &QHeaderView::sectionMoved, [this](int, int from, int to) {
      if (updating_) return;
      updating_ = true;
      table_->horizontalHeader()->moveSection(to, from);  // the grid itself moves the column
      updating_ = false;
      Act([&] { g_.UserMoveColumn(from, to); });
    });
  }
  void Place() override {
    const int strip = g_.HasFooter() ? footer_->StripHeight() : 0;
    const int band = Px(g_.TopBand());  // a bar lies there (the find bar)
    const int height = std::max(1, Px(g_.Height()) - band);
    table_->setGeometry(Px(g_.Left()), Px(g_.Top()) + band, std::max(1, Px(g_.Width())),
                        std::max(1, height - strip));
    if (strip > 0)
      footer_->setGeometry(table_->x(), table_->geometry().bottom() + 1, table_->width(), strip);
    footer_->setVisible(strip > 0 && table_->isVisibleTo(table_->parentWidget()));
    footer_->update();
  }
  void Update() override {
    if (!g_.Redraw()) return;  // hidden while filling
    updating_ = true;
    model_->Refresh();
    table_->verticalHeader()->setVisible(g_.FixedCols() > 0);
    bool new_cells = cells_seen_ != g_.CellsRevision();
    cells_seen_ = g_.CellsRevision();
    for (int c = 0; c < g_.Cols(); ++c) {
      long w = g_.ColWidth(c);
      table_->setColumnHidden(c, w == 0 || c < g_.FixedCols());
      // A column of a given width is still as wide as its sum: a sum is never cut.
      if (w > 0) table_->setColumnWidth(c, std::max(Px(w), FooterWidth(c)));
      // A column the grid leaves to its default width is as wide as its caption and texts
      // (dates with their times, numbers with their decimals) and its sum in the totals row
      // (bold), up to a limit: a sum cut at the left would read as another number.
      if (w < 0 && new_cells && c >= g_.FixedCols()) {
        table_->resizeColumnToContents(c);
        int want = std::min(table_->columnWidth(c) + 2 * GridModel::kCellMargin, kMaxFittedWidth);
        table_->setColumnWidth(c, std::max(want, FooterWidth(c)));
      }
    }
    int r = g_.Row() - g_.FixedRows();
    if (r >= 0 && r < model_->rowCount({}) && table_->currentIndex() != model_->index(r, g_.Col()))
      table_->setCurrentIndex(model_->index(r, g_.Col()));
    // A cell that code moves to (the find bar's) is scrolled into view, also when it was the
    // current one already.
    if (r >= 0 && r < model_->rowCount({}) &&
        (g_.Row() != row_seen_ || g_.Col() != col_seen_ || g_.TopBand() != band_seen_))
      table_->scrollTo(model_->index(r, g_.Col()));
    row_seen_ = g_.Row(), col_seen_ = g_.Col(), band_seen_ = g_.TopBand();
    // The selected block, also one chosen by code (a script), shows as the user's would.
    int r2 = g_.RowSel() - g_.FixedRows();
    if (r >= 0 && r < model_->rowCount({}) && r2 >= 0 && r2 < model_->rowCount({}) &&
        g_.Col() < g_.Cols() && g_.ColSel() < g_.Cols()) {
      QItemSelection block(model_->index(std::min(r, r2), std::min(g_.Col(), g_.ColSel())),
                           model_->index(std::max(r, r2), std::max(g_.Col(), g_.ColSel())));
      if (table_->selectionModel()->selection() != block)
        table_->selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
    }
    SetFontOf(table_, g_.font());
    view_binding_->Update();
    footer_->Refresh();
    updating_ = false;
  }

 private:
  static constexpr int kMaxFittedWidth = 320;
  // The width column `c` needs to show its sum whole (bold, within the cell's margins); 0 without.
  int FooterWidth(int c) const {
    if (!g_.HasFooter() || c < g_.FixedCols() || g_.FooterText(c).empty()) return 0;
    QFont bold = table_->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(Q(g_.FooterText(c))) + 2 * GridModel::kCellMargin;
  }
  // The current cell and the selected block reach the grid: the current cell is one corner,
  // the opposite corner of the block the other.
  void SelectionToGrid() {
    QModelIndex cur = table_->currentIndex();
    if (updating_ || !cur.isValid()) return;
    int top = cur.row(), bottom = cur.row(), left = cur.column(), right = cur.column();
    for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
      top = std::min(top, range.top()), bottom = std::max(bottom, range.bottom());
      left = std::min(left, range.left()), right = std::max(right, range.right());
    }
    int row_sel = cur.row() == top ? bottom : top;
    int col_sel = cur.column() == left ? right : left;
    const int fixed = g_.FixedRows();
    Act([&] { g_.UserSelectRange(cur.row() + fixed, cur.column(), row_sel + fixed, col_sel); });
  }

  forms::Grid& g_;
  GridTable* table_;
  GridModel* model_;
  GridFooter* footer_;
  std::unique_ptr<GridViewBinding> view_binding_;
  uint64_t cells_seen_ = 0;
  int row_seen_ = -1, col_seen_ = -1;
  long band_seen_ = 0;
  bool updating_ = false;
};

class ToolBinding : public Binding {
  // The theme's icon of that name, else the style's; looked up (and its image decoded) once a
  // name for every window.
  QIcon IconNamed(const QString& name) const {
    // Kept for the life of the process (never destroyed after the application object).
    static auto& icons = *new QHash<QString, QIcon>;
    auto it = icons.find(name);
    if (it == icons.end())
      it = icons.insert(
          name,
          QIcon::fromTheme(name, bar_->style()->standardIcon(QStyle::SP_FileDialogContentsView)));
    return *it;
  }

 public:
  ToolBinding(FormView& v, forms::ToolBar& c, QWidget* parent) : Binding(v, c), t_(c) {
    w_ = bar_ = new QToolBar(parent);
    // The buttons are made with the bar, so that they take its place in the focus order.
    Update();
  }
  void Update() override {
    // Made anew only when the buttons change: a button that has the focus keeps it.
    if (shown_ == Shown(t_)) return;
    shown_ = Shown(t_);
    bar_->clear();
    const auto& buttons = t_.Buttons();
    QWidget* prev = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
      const auto& b = buttons[i];
      QIcon icon;
      if (b.image >= 0 && b.image < static_cast<int>(t_.Images().size()))
        icon = IconNamed(Q(t_.Images()[b.image]));
      QAction* a = bar_->addAction(icon, Q(b.caption.empty() ? b.key : b.caption));
      bar_->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
      // A button's access key ("&Zoom": Alt+Z) presses it, as a push button's does.
      QKeySequence key = QKeySequence::mnemonic(a->text());
      if (!key.isEmpty()) a->setShortcut(key);
      a->setToolTip(Q(b.tooltip) + (key.isEmpty() ? QString() : " (" + key.toString() + ")"));
      QObject::connect(a, &QAction::triggered,
                       [this, i] { Act([&] { t_.UserClickButton(static_cast<int>(i)); }); });
      // A Tab stop in its place in the window's order (Space presses it), and the form learns
      // when it has the focus.
      if (QWidget* button = bar_->widgetForAction(a)) {
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(&view_);
        if (prev) QWidget::setTabOrder(prev, button);
        prev = button;
      }
    }
  }

 private:
  // What the bar shows: its buttons and images.
  static std::vector<std::string> Shown(const forms::ToolBar& t) {
    std::vector<std::string> out = t.Images();
    for (const auto& b : t.Buttons())
      out.insert(out.end(), {b.key, b.caption, b.tooltip, std::to_string(b.image)});
    return out;
  }
  forms::ToolBar& t_;
  QToolBar* bar_;
  std::optional<std::vector<std::string>> shown_;
};

class LineBinding : public Binding {
 public:
  LineBinding(FormView& v, forms::Line& c, QWidget* parent) : Binding(v, c), l_(c) {
    w_ = new LineWidget(c, parent);
  }
  void Place() override {
    long x0 = std::min(l_.X1, l_.X2), y0 = std::min(l_.Y1, l_.Y2);
    PlaceRect(x0, y0, std::abs(l_.X2 - l_.X1) + 15, std::abs(l_.Y2 - l_.Y1) + 15);
  }
  void Update() override { w_->update(); }

 private:
  forms::Line& l_;
};

class ProgressBinding : public Binding {
 public:
  ProgressBinding(FormView& v, forms::ProgressBar& c, QWidget* parent) : Binding(v, c), p_(c) {
    w_ = bar_ = new QProgressBar(parent);
  }
  void Update() override {
    bar_->setRange(p_.Min, p_.Max);
    bar_->setValue(p_.Value);
  }

 private:
  forms::ProgressBar& p_;
  QProgressBar* bar_;
};

std::unique_ptr<Binding> MakeBinding(FormView& v, forms::Control& c, QWidget* parent) {
  using T = forms::ControlType;
  switch (c.type()) {
    case T::Label:
      return std::make_unique<LabelBinding>(v, static_cast<forms::Label&>(c), parent);
    case T::TextBox:
      return std::make_unique<TextBinding>(v, static_cast<forms::TextBox&>(c), parent);
    case T::ComboBox:
      return std::make_unique<ComboBinding>(v, static_cast<forms::ComboBox&>(c), parent);
    case T::ListBox:
      return std::make_unique<ListBinding>(v, static_cast<forms::ListBox&>(c), parent);
    case T::CheckBox:
      return std::make_unique<CheckBinding>(v, static_cast<forms::CheckBox&>(c), parent);
    case T::DatePicker:
      return std::make_unique<DateBinding>(v, static_cast<forms::DatePicker&>(c), parent);
    case T::Button:
      return std::make_unique<ButtonBinding>(v, static_cast<forms::Button&>(c), parent);
    case T::Frame:
      return std::make_unique<FrameBinding>(v, static_cast<forms::Frame&>(c), parent);
    case T::TabStrip:
      return std::make_unique<TabBinding>(v, static_cast<forms::TabStrip&>(c), parent);
    case T::ListView:
      return std::make_unique<ListViewBinding>(v, static_cast<forms::ListView&>(c), parent);
    case T::Grid:
      return std::make_unique<GridBinding>(v, static_cast<forms::Grid&>(c), parent);
    case T::ToolBar:
      return std::make_unique<ToolBinding>(v, static_cast<forms::ToolBar&>(c), parent);
    case T::Line:
      return std::make_unique<LineBinding>(v, static_cast<forms::Line&>(c), parent);
    case T::ProgressBar:
      return std::make_unique<ProgressBinding>(v, static_cast<forms::ProgressBar&>(c), parent);
  }
  return nullptr;
}

// Whether `c` lies on a tab page that is not the strip's current one (its widgets can wait).
bool OnHiddenPage(const forms::Control& c) {
  for (const forms::Control* x = &c; x->Container(); x = x->Container()) {
    const forms::Control* strip = x->Container();
    if (strip->type() == forms::ControlType::TabStrip && x->Page() >= 0 &&
        static_cast<const forms::TabStrip*>(strip)->Tab() != x->Page())
      return true;
  }
  return false;
}

// The host's key code of a key the forms handle (0 for any other), and its shift state. Tab and
// the page keys count only with Ctrl: alone they are Qt's (focus, scrolling).
int HostKeyOf(const QKeyEvent& e, int& shift) {
  shift = (e.modifiers() & Qt::ShiftModifier ? forms::kShiftMask : 0) |
          (e.modifiers() & Qt::ControlModifier ? forms::kCtrlMask : 0) |
          (e.modifiers() & Qt::AltModifier ? forms::kAltMask : 0);
  const bool ctrl = (shift & forms::kCtrlMask) != 0;
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return forms::kKeyReturn;
    case Qt::Key_Escape:
      return forms::kKeyEscape;
    case Qt::Key_Delete:
      return forms::kKeyDelete;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return ctrl ? forms::kKeyTab : 0;
    case Qt::Key_PageDown:
      return ctrl ? forms::kKeyPageDown : 0;
    case Qt::Key_PageUp:
      return ctrl ? forms::kKeyPageUp : 0;
    default:
      return 0;
  }
}

}  // namespace

// ------------------------------------------------------------------ view
FormView::FormView(forms::Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(Q(form.Caption()));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  if (form.Resizable()) {
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(false);
  }
  resize(Px(form.ScaleWidth()), Px(form.ScaleHeight()));
  // Widgets are made in control order, which is also the focus order; those of the pages not
  // shown yet wait (Sync makes them when their page is shown).
  slots_.reserve(form.Controls().size());
  for (const auto& c : form.Controls()) slots_.push_back({c.get(), nullptr});
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!OnHiddenPage(*slots_[i].control)) Make(i);
  Sync();
  built_ = true;
}

Binding* FormView::Make(size_t i) {
  Slot& s = slots_[i];
  if (s.tried) return s.binding.get();
  s.tried = true;
  QWidget* parent = ParentFor(*s.control);  // the container's widget is made first
  const qsizetype before = parent->children().size();
  auto b = MakeBinding(*this, *s.control, parent);
  if (!b) return nullptr;
  // What the binding made: its widget and any sibling of it (a grid's totals row).
  std::vector<QWidget*> made;
  const QObjectList& children = parent->children();
  for (qsizetype k = before; k < children.size(); ++k)
    if (auto* w = qobject_cast<QWidget*>(children[k])) made.push_back(w);
  for (QWidget* w : made) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  b->widget()->setProperty("talvex_control", QString::fromStdString(s.control->FullName()));
  s.binding = std::move(b);
  if (built_ && !made.empty()) {
    StackInPlace(i, made);
    FocusInPlace(i, made.front());
    if (syncing_) {
      made_now_.push_back(s.binding.get());  // Sync brings it up to date with the others
    } else {
      // Asked for outside Sync: shown as its control is now; the widget's own signals must not
      // reach the control.
      setProperty("talvex_syncing", true);
      s.binding->SyncState(true);
      s.binding->SyncShown();
      setProperty("talvex_syncing", false);
    }
  }
  return s.binding.get();
}

void FormView::StackInPlace(size_t i, const std::vector<QWidget*>& made) {
  // Made at once, the widgets would lie under those of the later controls beside them (a
  // control brought to the front is raised again by every Sync).
  QWidget* parent = made.front()->parentWidget();
  QWidget* above = nullptr;
  for (size_t k = i + 1; k < slots_.size() && !above; ++k) {
    const Slot& s = slots_[k];
    if (s.binding && s.control->ZOrder() == 0 && s.binding->widget()->parentWidget() == parent)
      above = s.binding->widget();
  }
  if (!above) {
    for (QObject* o : parent->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && w->property("talvex_z").toBool()) {
        above = w;
        break;
      }
  }
  if (!above) return;  // the last of its siblings: on top, where it is
  for (QWidget* w : made) w->stackUnder(above);
}

void FormView::FocusInPlace(size_t i, QWidget* first_made) {
  // The focus chain is where Tab goes; a widget made now joined it at its end. Made at once, it
  // would come before the first stop of the later controls: its stops move there.
  auto stop = [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); };
  std::vector<QWidget*> stops;
  for (QWidget* w = first_made; w && w != this; w = w->nextInFocusChain())
    if (stop(w)) stops.push_back(w);
  if (stops.empty()) return;
  QWidget* next = nullptr;
  for (size_t k = i + 1; k < slots_.size() && !next; ++k) {
    if (!slots_[k].binding) continue;
    QWidget* w = slots_[k].binding->widget();
    for (QWidget* x = w; x && (x == w || w->isAncestorOf(x)); x = x->nextInFocusChain())
      if (stop(x)) {
        next = x;
        break;
      }
  }
  if (!next) return;  // after every other stop: at the end, where it is
  QWidget* prev = next->previousInFocusChain();
  while (prev != this && !stop(prev)) prev = prev->previousInFocusChain();
  if (prev == this) return;
  for (QWidget* w : stops) {
    QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

FormView::~FormView() {
  // The widgets outlive the bindings (Qt deletes them after this body): they must not call back
  // into bindings that are gone, for example a combo box telling its text is cleared.
  for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
}

QWidget* FormView::ParentFor(const forms::Control& c) {
  if (c.Container())
    if (QWidget* w = WidgetOf(*c.Container())) return w;
  return this;
}

QWidget* FormView::WidgetOf(const forms::Control& c) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].control == &c) {
      Binding* b = Make(i);
      return b ? b->widget() : nullptr;
    }
  return nullptr;
}

void FormView::Sync() {
  if (syncing_) return;
  syncing_ = true;
  setProperty("talvex_syncing", true);
  bool all = seen_revision_ == 0;
  {
    seen_revision_ = form_.revision();
    setWindowTitle(Q(form_.Caption()));
    QSize want(Px(form_.ScaleWidth()), Px(form_.ScaleHeight()));
    // A maximised window takes the screen's size; the form learns it from the resize.
    bool maximised = windowState() & Qt::WindowMaximized;
    if (!in_resize_ && !maximised && size() != want) resize(want);
    // A page shown for the first time gets its widgets. As the widgets made with the window,
    // they are brought up to date while hidden (a change costs no layout or repaint there), and
    // what is not to show is hidden before the page shows all the rest at once.
    made_now_.clear();
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].tried && !OnHiddenPage(*slots_[i].control)) Make(i);
    for (Binding* b : made_now_) b->SyncState(true);
    for (Binding* b : made_now_)
      if (!b->control().Shown()) b->SyncShown();
    made_now_.clear();
    for (auto& s : slots_)
      if (s.binding) {
        s.binding->Sync(all);
        NameForScreenReaders(*s.control, s.binding->widget());
      }
    // Stacking follows the controls' z-order (BringToFront).
    std::vector<Binding*> order;
    for (auto& s : slots_)
      if (s.binding && s.control->ZOrder() > 0) order.push_back(s.binding.get());
    std::stable_sort(order.begin(), order.end(), [](Binding* a, Binding* b) {
      return a->control().ZOrder() < b->control().ZOrder();
    });
    for (auto* b : order) {
      b->widget()->setProperty("talvex_z", true);
      b->widget()->raise();
    }
    // The focus goes to a control that shows (whose widget this Sync has made).
    // A widget inside the control's own (a tool bar's button) keeps it.
    if (forms::Control* f = form_.FocusedControl(); f && isVisible() && f->Shown())
      if (QWidget* w = WidgetOf(*f);
          w && !w->hasFocus() && !w->isAncestorOf(QApplication::focusWidget()))
        w->setFocus();
  }
  setProperty("talvex_syncing", false);
  syncing_ = false;
  if (form_.Closed() && isVisible()) done(0);
}

void FormView::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (syncing_) return;
  in_resize_ = true;
  form_.SetInnerSize(Twips(width()), Twips(height()));
  form_.NotifyResize();
  Sync();
  in_resize_ = false;
}

void FormView::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  forms::WindowState s = isMinimized()   ? forms::WindowState::Minimized
                         : isMaximized() ? forms::WindowState::Maximized
                                         : forms::WindowState::Normal;
  if (s != form_.State()) {
    form_.SetState(s);
    form_.NotifyResize();
    Sync();
  }
}

void FormView::closeEvent(QCloseEvent* e) {
  if (form_.Closed() || form_.Close()) {
    e->accept();
    QDialog::closeEvent(e);
  } else {
    e->ignore();
  }
}

void FormView::reject() {
  // The close box and Esc both end here; Esc has already reached the form as a key.
  if (form_.Closed() || form_.Close()) QDialog::reject();
}

Binding* FormView::BindingAt(QObject* watched) const {
  // The control's own widget, or the nearest one above an inner widget (a combo's edit line).
  for (auto* w = qobject_cast<QWidget*>(watched); w && w != this; w = w->parentWidget())
    for (const auto& s : slots_)
      if (s.binding && s.binding->widget() == w) return s.binding.get();
  return nullptr;
}

namespace {
// Ctrl+C, Ctrl+F and Ctrl+P go to a grid as host keys: its owner copies, finds and prints.
int GridKeyOf(const QKeyEvent& e) {
  if (!(e.modifiers() & Qt::ControlModifier)) return 0;
  switch (e.key()) {
    case Qt::Key_C:
      return forms::kKeyC;
    case Qt::Key_F:
      return forms::kKeyF;
    case Qt::Key_P:
      return forms::kKeyP;
    default:
      return 0;
  }
}
}  // namespace

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    Binding* b = BindingAt(watched);
    if (b && !syncing_ && form_.FocusedControl() != &b->control()) {
      form_.SetFocusTo(&b->control());
      Sync();
    }
  } else if (event->type() == QEvent::KeyPress) {
    // An open drop-down list keeps its keys: Enter picks the line and Esc closes the list, as
    // the box's own; neither is the window's Enter or Esc.
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window()->windowType() == Qt::Popup)
      return QDialog::eventFilter(watched, event);
    const auto& e = *static_cast<QKeyEvent*>(event);
    int shift = 0;
    int key = HostKeyOf(e, shift);
    Binding* b = BindingAt(watched);
    if (!key && b && b->control().type() == forms::ControlType::Grid) key = GridKeyOf(e);
    if (key && b) {
      b->control().UserKeyDown(key, shift);
      Sync();
      return key != forms::kKeyDelete;  // Delete also reaches the box itself
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FormView::keyPressEvent(QKeyEvent* e) {
  // A key that no control's widget took (the dialog itself has the focus): the page keys still
  // reach the form, from the control that has the focus or the form's first control.
  int shift = 0;
  int key = HostKeyOf(*e, shift);
  if (key == forms::kKeyTab || key == forms::kKeyPageDown || key == forms::kKeyPageUp) {
    forms::Control* from = form_.FocusedControl();
    if (!from && !form_.Controls().empty()) from = form_.Controls().front().get();
    if (from) {
      from->UserKeyDown(key, shift);
      Sync();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}

}  // namespace talvex::qt
