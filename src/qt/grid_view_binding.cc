/*
 * Connects a forms::Grid to a GridTable: the constructor fills the header's callbacks, adds
 * context menus on cells and header, and hooks Ctrl+Shift keys into the table. Marks and buttons
 * come from the grid's view state, with each shown column translated to its source column; every
 * user action runs a grid User* call through act_. Update pushes the view's frozen count into the
 * table and repaints both headers, so it has to follow each change of the view state. RowLook and
 * IsDataRow set subtotal rows apart only when the grid has a view source.
 */
#include "qt/grid_view_binding.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

#include "forms/grid_view_source.h"
#include "qt/grid_filter_popup.h"
#include "qt/grid_table.h"

namespace talvex::qt {

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}  // namespace

GridViewBinding::GridViewBinding(forms::Grid& grid, GridTable* table,
                                 std::function<void(const std::function<void()>&)> act)
    : g_(grid), table_(table), act_(std::move(act)) {
  GridHeader* header = table->Header();
  header->mark_of = [this](int col) {
    GridHeader::Mark m;
    const int source = g_.SourceCol(col);
    // A column not taken from the source gets an empty mark: no sort mark, no bold caption.
    if (source < 0) return m;
    m.rank = g_.View().SortRank(source);
    m.descending = g_.View().SortOf(source) == forms::SortDir::Descending;
    m.filtered = g_.View().FilterOf(source) != nullptr;
    return m;
  };
  header->has_button = [this](int col) {
    // Buttons only with a view source, right of the fixed columns, on columns mapped to the
    // source.
    return CanView() && col >= g_.FixedCols() && g_.SourceCol(col) >= 0;
  };
  header->on_sort_click = [this](int col, bool add) {
    // Without a view source a header click does nothing.
    if (CanView()) act_([&] { g_.UserClickHeader(col, add); });
  };
  header->on_filter_click = [this](int col) { OpenFilter(col); };

  auto menu_at = [this](QWidget* w, const QPoint& pos, int col) {
    QMenu* menu = MakeMenu(col);
    // Deleted when closed, so each request builds a fresh menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(w->mapToGlobal(pos));
  };
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(table, &QWidget::customContextMenuRequested, table,
                   [this, menu_at](const QPoint& pos) {
                     // A point outside any cell gives an invalid index, whose column is -1.
                     menu_at(table_->viewport(), pos, table_->indexAt(pos).column());
                   });
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(header, &QWidget::customContextMenuRequested, header,
                   [this, menu_at](const QPoint& pos) {
                     menu_at(table_->Header(), pos, table_->Header()->logicalIndexAt(pos));
                   });

  // The keys, with the table's focus (the menu shows them).
  table->on_key = [this](const QKeyEvent& e) {
    // The exact pair is required; with Alt also held, the key goes on to the table.
    if (e.modifiers() != (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    if (e.key() == Qt::Key_D) {
      ToggleFreeze();
      return true;
    }
    if (e.key() == Qt::Key_L) {
      act_([&] { g_.UserClearFilter(-1); });
      return true;
    }
    return false;
  };
}

bool GridViewBinding::CanView() const { return forms::ViewSourceOf(g_) != nullptr; }

void GridViewBinding::ToggleFreeze() {
  // The columns left of the current one; frozen ones are freed again.
  const int count = g_.View().frozen > 0 ? 0 : g_.Col() - g_.FixedCols();
  // Nothing to do while the current column is the first data column and nothing is frozen.
  if (count == 0 && g_.View().frozen == 0) return;
  act_([&] { g_.UserFreeze(count); });
}

QMenu* GridViewBinding::MakeMenu(int col) {
  auto* menu = new QMenu(table_);
  menu->setObjectName("gridMenu");
  const forms::GridViewState& v = g_.View();
  QAction* freeze =
      menu->addAction(v.frozen > 0 ? T("取消冻结") : T("冻结列"), [this] { ToggleFreeze(); });
  freeze->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  // Enabled only while columns are frozen or the current column lies right of the fixed ones.
  freeze->setEnabled(v.frozen > 0 || g_.Col() > g_.FixedCols());
  QAction* clear =
      menu->addAction(T("清除全部筛选"), [this] { act_([&] { g_.UserClearFilter(-1); }); });
  clear->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  clear->setEnabled(!v.filters.empty());
  if (CanView()) {
    menu->addSeparator();
    const bool data_col = col >= g_.FixedCols() && g_.SourceCol(col) >= 0;
    // Grouping is offered only on a data column that is not already the grouped one.
    if (data_col && g_.SourceCol(col) != v.group)
      menu->addAction(T("按本列小计"), [this, col] { act_([&] { g_.UserGroup(col); }); });
    if (v.group >= 0) menu->addAction(T("取消小计"), [this] { act_([&] { g_.UserGroup(-1); }); });
  }
  return menu;
}

GridFilterPopup* GridViewBinding::OpenFilter(int col) {
  const forms::GridViewSource* source = forms::ViewSourceOf(g_);
  const int source_col = g_.SourceCol(col);
  // Null without a view source, on a fixed column, or on a column not mapped to the source.
  if (!source || col < g_.FixedCols() || source_col < 0) return nullptr;
  auto* popup = new GridFilterPopup(table_, source->KindOf(source_col), g_.DistinctValues(col),
                                    g_.View().FilterOf(source_col));
  popup->on_accept = [this, source_col](const GridFilterPopup::Choice& choice) {
    // The column by its source: the user may have moved it meanwhile.
    const int c = g_.ColOfSource(source_col);
    // The column is no longer shown: the choice is dropped.
    if (c < 0) return;
    act_([&] {
      // An empty choice clears the column's filter instead of setting one.
      if (choice)
        g_.UserFilter(c, *choice);
      else
        g_.UserClearFilter(c);
    });
  };
  // Below the column's caption (the frozen columns' own header where it shows).
  QHeaderView* header = table_->Header();
  // A frozen column's section in the main header lies under the overlay, so its own header places
  // the pop-up.
  if (table_->FrozenView() && table_->FrozenView()->isVisible() && col < table_->Frozen())
    header = table_->FrozenView()->horizontalHeader();
  QRect section(header->sectionViewportPosition(col), 0, header->sectionSize(col),
                header->height());
  // Moved into screen coordinates for the pop-up.
  section.moveTopLeft(header->viewport()->mapToGlobal(section.topLeft()));
  popup->Open(section);
  return popup;
}

void GridViewBinding::Update() {
  const int frozen = g_.View().frozen;
  // The view counts frozen data columns; the table counts from column 0, so fixed columns are
  // added, e.g. 1 fixed and 2 frozen give SetFrozen(3).
  table_->SetFrozen(frozen > 0 ? g_.FixedCols() + frozen : 0);
  // Header viewports are repainted so marks and buttons show the new state.
  table_->Header()->viewport()->update();
  if (QTableView* f = table_->FrozenView()) f->horizontalHeader()->viewport()->update();
}

QVariant RowLook(const forms::Grid& grid, int row, int role, const QFont& font) {
  // Other roles get an invalid value, so the model's own answer stands.
  if (role != Qt::FontRole && role != Qt::BackgroundRole) return {};
  const forms::GridViewSource* source = forms::ViewSourceOf(grid);
  if (!source || !source->IsSubtotalRow(row)) return {};
  if (role == Qt::FontRole) {
    QFont bold = font;
    bold.setBold(true);
    return bold;
  }
  // Subtotal rows get the palette's button colour as background.
  return QApplication::palette().color(QPalette::Button);
}

bool IsDataRow(const forms::Grid& grid, int row) {
  const forms::GridViewSource* source = forms::ViewSourceOf(grid);
  // Without a view source there are no subtotal rows, so every row is data.
  return !source || !source->IsSubtotalRow(row);
}

}  // namespace talvex::qt
