/*
 * Builds the filter pop-up for one grid column. A FilterValuesModel holds the column's distinct
 * values, one tick per value and the subset left after narrowing, and a QTreeView lists that
 * subset under the contains box and the optional from/to boxes. Every edit (typing, ticking in the
 * list, clicking the all box) ends in SyncAllBox and SyncOk, which take the all box's state and
 * the OK button's enabling from the model and from Chosen. Accept reads Chosen, closes the pop-up
 * and only then calls on_accept; Open sizes and places the frame before showing it.
 */
#include "qt/grid_filter_popup.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

namespace talvex::qt {

namespace {
// UTF-8 both ways with an explicit length, so the std::string side needs no terminator.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

// The distinct values and their ticks. The list may be long (a column of document numbers):
// texts are made when shown, and narrowing keeps an index of the values shown.
class FilterValuesModel : public QAbstractTableModel {
 public:
  // values_ is declared before ticked_, so it is already filled when ticked_ is sized from it.
  // Every value starts ticked, which makes ticked_count_ equal to the value count.
  FilterValuesModel(std::vector<forms::GridValueCount> values, QObject* parent)
      : QAbstractTableModel(parent), values_(std::move(values)), ticked_(values_.size(), true) {
    ticked_count_ = values_.size();
    Narrow({});
  }
  int rowCount(const QModelIndex& p) const override {
    return p.isValid() ? 0 : static_cast<int>(shown_.size());
  }
  int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& i, int role) const override {
    // A row is a position in shown_, which maps it to an index in values_, so ticks belong to
    // values and survive narrowing.
    if (!i.isValid() || i.row() >= rowCount({})) return {};
    const size_t v = shown_[i.row()];
    if (i.column() == 0) {
      if (role == Qt::DisplayRole)
        return values_[v].text.empty() ? QString::fromUtf8("（空白）") : Q(values_[v].text);
      if (role == Qt::CheckStateRole) return ticked_[v] ? Qt::Checked : Qt::Unchecked;
    } else {
      if (role == Qt::DisplayRole) return QString::number(values_[v].count);
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
  }
  bool setData(const QModelIndex& i, const QVariant& value, int role) override {
    if (!i.isValid() || i.column() != 0 || role != Qt::CheckStateRole) return false;
    // Goes through Tick so ticked_count_ stays right; dataChanged then makes the pop-up resync the
    // all box and OK.
    Tick(shown_[i.row()], value.toInt() == Qt::Checked);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QString::fromUtf8("值") : QString::fromUtf8("行数");
  }
  // Shows the values that hold `text` (letters without regard to case); all for an empty text.
  void Narrow(const QString& text) {
    // A full reset, because shown_ is rebuilt from scratch. Ticks of values that narrowing hides
    // are kept. Example: values "A1", "b2", "B3" narrowed by "b" show b2 and B3.
    beginResetModel();
    shown_.clear();
    for (size_t v = 0; v < values_.size(); ++v)
      if (text.isEmpty() || Q(values_[v].text).contains(text, Qt::CaseInsensitive))
        shown_.push_back(v);
    endResetModel();
  }
  void TickShown(bool tick) {
    for (size_t v : shown_) Tick(v, tick);
    // One signal over column 0 of every shown row; nothing is sent for an empty list.
    if (!shown_.empty()) emit dataChanged(index(0, 0), index(rowCount({}) - 1, 0));
  }
  // Of the values shown: none, some or all ticked.
  Qt::CheckState ShownState() const {
    size_t ticked = 0;
    // Example: three shown, two ticked gives PartiallyChecked; an empty list gives Unchecked,
    // since ticked is 0.
    for (size_t v : shown_) ticked += ticked_[v];
    if (ticked == 0) return Qt::Unchecked;
    return ticked == shown_.size() ? Qt::Checked : Qt::PartiallyChecked;
  }
  // Counts over all values, shown or not, so a narrowed list cannot hide an unticked value from
  // Chosen.
  bool AllTicked() const { return ticked_count_ == values_.size(); }
  size_t TickedCount() const { return ticked_count_; }
  std::vector<std::string> Ticked() const {
    std::vector<std::string> out;
    for (size_t v = 0; v < values_.size(); ++v)
      if (ticked_[v]) out.push_back(values_[v].text);
    return out;
  }
  // Ticks only the values in `keep`.
  void TickOnly(const std::vector<std::string>& keep) {
    // Every value not in `keep` is unticked. Texts in `keep` that the column no longer has match
    // nothing.
    std::unordered_set<std::string> set(keep.begin(), keep.end());
    for (size_t v = 0; v < values_.size(); ++v) Tick(v, set.count(values_[v].text) > 0);
  }

 private:
  void Tick(size_t v, bool tick) {
    // Setting a value to the state it already has returns early, so ticked_count_ moves once per
    // real change; adding -1 to the size_t lowers it by one.
    if (ticked_[v] == tick) return;
    ticked_[v] = tick;
    ticked_count_ += tick ? 1 : -1;
  }
  std::vector<forms::GridValueCount> values_;
  std::vector<bool> ticked_;
  size_t ticked_count_ = 0;
  std::vector<size_t> shown_;
};

GridFilterPopup::GridFilterPopup(QWidget* parent, forms::GridColumnKind kind,
                                 std::vector<forms::GridValueCount> values,
                                 const forms::GridFilter* current)
    : QFrame(parent, Qt::Popup) {
  setObjectName("gridFilter");
  // Closing (Cancel, Accept, a click outside) also deletes the pop-up.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  model_ = new FilterValuesModel(std::move(values), this);

  auto* grid = new QGridLayout;
  auto* contains_label = new QLabel(QString::fromUtf8("包含"));
  contains_ = new QLineEdit;
  contains_->setObjectName("txtContains");
  contains_->setClearButtonEnabled(true);
  contains_label->setBuddy(contains_);
  grid->addWidget(contains_label, 0, 0);
  grid->addWidget(contains_, 0, 1, 1, 3);
  // The range boxes exist only for non-text columns; otherwise from_ and to_ stay null, and each
  // use checks from_ first.
  if (kind != forms::GridColumnKind::Text) {
    from_ = new QLineEdit;
    to_ = new QLineEdit;
    from_->setObjectName("txtFrom");
    to_->setObjectName("txtTo");
    const QString hint = kind == forms::GridColumnKind::Date ? "YYYY-MM-DD" : QString();
    from_->setPlaceholderText(hint);
    to_->setPlaceholderText(hint);
    auto* from_label = new QLabel(QString::fromUtf8("从"));
    auto* to_label = new QLabel(QString::fromUtf8("到"));
    from_label->setBuddy(from_);
    to_label->setBuddy(to_);
    grid->addWidget(from_label, 1, 0);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(to_label, 1, 2);
    grid->addWidget(to_, 1, 3);
  }

  all_ = new QCheckBox(QString::fromUtf8("全选"));
  all_->setObjectName("chkAll");
  list_ = new QTreeView;
  list_->setObjectName("lstValues");
  list_->setAccessibleName(QString::fromUtf8("筛选值"));
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->setMinimumSize(260, 220);

  ok_ = new QPushButton(QString::fromUtf8("确定"));
  ok_->setObjectName("cmdOK");
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8("取消"));
  cancel->setObjectName("cmdCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(all_, 0, Qt::AlignLeft);  // a click beside its text is no click on it
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  // The column's filter now.
  using K = forms::GridFilter::Kind;
  // The current filter fills the one control of its kind. A range is restored only where the boxes
  // exist. The list then narrows by the restored contains text.
  if (current && current->kind == K::Values) model_->TickOnly(current->values);
  if (current && current->kind == K::Contains) contains_->setText(Q(current->text));
  if (current && current->kind == K::Between && from_) {
    from_->setText(Q(current->low));
    to_->setText(Q(current->high));
  }
  model_->Narrow(contains_->text());

  connect(contains_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->Narrow(text);
    SyncAllBox();
    SyncOk();
  });
  for (QLineEdit* end : {from_, to_})
    if (end) connect(end, &QLineEdit::textChanged, this, [this] { SyncOk(); });
  // Example: with some shown values ticked, a click ticks them all; with all ticked, it clears
  // them.
  connect(all_, &QCheckBox::clicked, this, [this] {
    // A click ticks every value shown unless all are ticked: then it clears them.
    model_->TickShown(model_->ShownState() != Qt::Checked);
    SyncAllBox();
    SyncOk();
  });
  // Comes from ticks in the list and from TickShown. Narrow resets the model instead of emitting
  // this, so the textChanged handler resyncs on its own.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
    SyncAllBox();
    SyncOk();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { Accept(); });
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  // The initial state, after the current filter was restored.
  SyncAllBox();
  SyncOk();
}

GridFilterPopup::~GridFilterPopup() = default;

void GridFilterPopup::SyncAllBox() {
  const Qt::CheckState s = model_->ShownState();
  // Tristate must be on before PartiallyChecked can be set, and is off otherwise.
  all_->setTristate(s == Qt::PartiallyChecked);
  all_->setCheckState(s);
}

GridFilterPopup::Choice GridFilterPopup::Chosen() const {
  using K = forms::GridFilter::Kind;
  forms::GridFilter f;
  // Priority follows the branch order. Example: contains "x" with from "5" yields Contains and
  // ignores the range. The contains text is used untrimmed, the ends trimmed.
  const QString text = contains_->text();
  if (!text.isEmpty()) {
    f.kind = K::Contains;
    f.text = S(text);
  } else if (from_ && (!from_->text().trimmed().isEmpty() || !to_->text().trimmed().isEmpty())) {
    f.kind = K::Between;
    f.low = S(from_->text().trimmed());
    f.high = S(to_->text().trimmed());
  } else if (!model_->AllTicked()) {
    f.kind = K::Values;
    f.values = model_->Ticked();
  } else {
    return std::nullopt;
  }
  return f;
}

void GridFilterPopup::SyncOk() {
  const Choice c = Chosen();
  // Disabled only for a Values choice with nothing ticked; no filter (all ticked) stays allowed.
  ok_->setEnabled(!c || c->kind != forms::GridFilter::Kind::Values || !c->values.empty());
}

void GridFilterPopup::Accept() {
  // The Enter key comes through here too, so a disabled OK also blocks the key.
  if (!ok_->isEnabled()) return;
  Choice c = Chosen();
  // The callback and the choice are held in locals, because the pop-up is deleted once closed.
  auto accept = on_accept;
  close();  // before the grid changes under it
  if (accept) accept(c);
}

void GridFilterPopup::keyPressEvent(QKeyEvent* e) {
  // Return and Enter accept; every other key takes QFrame's handling.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Accept();
    return;
  }
  QFrame::keyPressEvent(e);
}

void GridFilterPopup::Open(const QRect& anchor) {
  // Sizes the frame first, so width() and height() are final before placement.
  adjustSize();
  QPoint at = anchor.bottomLeft() + QPoint(0, 1);
  if (QScreen* screen = QWidget::screen()) {
    const QRect room = screen->availableGeometry();
    // Keeps the right edge on screen; the max falls back to the screen's left edge for a pop-up
    // wider than the screen. Example: screen right edge 1919, width 300, anchor at x 1800 gives x
    // 1619.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    // Without room below, it opens above the anchor, but never above the screen's top.
    if (at.y() + height() > room.bottom()) at.setY(std::max(room.top(), anchor.top() - height()));
  }
  move(at);
  show();
  // Focus starts in the contains box, so typing narrows the list at once.
  contains_->setFocus();
}

}  // namespace talvex::qt
