#pragma once
// The pop-up that a column header's filter button opens, as spreadsheet users know it: the
// column's distinct values with their row counts, each ticked while its rows show (全选 ticks or
// clears them all), a 包含 box (typing in it narrows the list to the values that hold the text),
// and for number and date columns a range 从/到. 确定 hands the choice to `on_accept` and closes;
// 取消, Esc or a click outside closes it and changes nothing.
//
// What 确定 chooses: the 包含 text when there is one; else the range when either end is given;
// else the ticked values, or no filter when every value is ticked. 确定 is disabled while that
// would show no row at all (nothing ticked, nothing typed).
#include <QFrame>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/grid_view_source.h"
#include "forms/grid_view_state.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace talvex::qt {

class FilterValuesModel;

class GridFilterPopup : public QFrame {
 public:
  // No filter: every row shows.
  using Choice = std::optional<forms::GridFilter>;
  // `values`: the column's distinct texts as the grid shows them, with their row counts, in the
  // order to list them. `current`: the column's filter now (its ticks, text or range show).
  GridFilterPopup(QWidget* parent, forms::GridColumnKind kind,
                  std::vector<forms::GridValueCount> values, const forms::GridFilter* current);
  ~GridFilterPopup() override;
  std::function<void(const Choice&)> on_accept;
  // Opens below `anchor` (global coordinates of the header section), kept on its screen.
  void Open(const QRect& anchor);
  // What 确定 would choose now.
  Choice Chosen() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void SyncAllBox();
  void SyncOk();
  void Accept();
  FilterValuesModel* model_;
  QCheckBox* all_;
  QLineEdit* contains_;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QTreeView* list_;
  QPushButton* ok_;
};

}  // namespace talvex::qt
