#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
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
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <optional>

#include "qt/binding.h"
#include "qt/grid_binding.h"
#include "qt/item_models.h"
#include "qt/list_delegates.h"
#include "qt/list_font.h"

namespace talvex::qt {

namespace {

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

// ------------------------------------------------------------------ bindings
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
    DateTime today;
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
    DateTime d;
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

}  // namespace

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

}  // namespace talvex::qt
