#pragma once
// Saved condition sets (方案) of a query window. SavedSets binds a window's condition pages, its
// output-field chooser and its 按输出字段排序 box to the user's store of sets for that window
// (common/condition_sets.h): it captures them under a name, puts a set back and keeps the
// conditions of the last query as "the last used". The dialog frmConditionSets and the script
// commands work through it; every window with pages uses the same binding.
//
// The binding holds references to the window's parts: it lives as long as the window.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/condition_sets.h"
#include "forms/form.h"
#include "host/window_context.h"
#include "query/pages/page.h"

namespace talvex {

class ctlRulesOfSea;
namespace forms {
class ScriptDriver;
}

// The writing of a window's last used conditions, under way on a thread of its own
// (SavedSets::RememberLastUsed). Wait() and the destructor wait until it has ended; Wait()
// returns what to tell the user when the conditions could not be kept because another program
// held the store's file too long ("" otherwise, also on every later call). Move-only.
class LastUsedWrite {
 public:
  LastUsedWrite();
  LastUsedWrite(LastUsedWrite&&) noexcept;
  LastUsedWrite& operator=(LastUsedWrite&&) noexcept;
  ~LastUsedWrite();
  std::string Wait();

 private:
  friend class SavedSets;
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

class SavedSets {
 public:
  // `pages`: the window's pages in tab order (null entries are not pages); `chooser` and
  // `sort_box` may be null. The store is the one of the context's user and `window`'s name, in
  // the context's per-user folder (the user's data folder when the context names none).
  SavedSets(forms::Form& window, const WindowContext& context,
            const std::vector<std::unique_ptr<ConditionPage>>& pages, ctlRulesOfSea* chooser,
            forms::CheckBox* sort_box);

  forms::Form& window() const { return window_; }
  // The store, read afresh.
  ConditionSetStore OpenStore() const;
  // The window's conditions now, named; every date box's range kept as `dates`.
  ConditionSet Capture(const std::string& name, DateRangeKind dates) const;
  // Puts a set back, page by page in tab order, then the output fields and the sort box.
  // Returns what no longer exists and was left out (documents, suppliers, materials, combo
  // items, output fields, pages the window does not have or reads no longer). Raises what the
  // database raises.
  std::vector<std::string> Restore(const ConditionSet& set);
  // Keeps the window's conditions as the last used ones. They are taken now; the file is
  // read, changed and written (under the store's lock) on a thread of its own, so that its wait
  // for the disk overlaps the query the window runs meanwhile. The window waits for the returned
  // write before it goes on to show anything, and tells the user what Wait() returns. Never
  // raises: a store that cannot be written is left as it is (the dialog tells the user about its
  // file).
  [[nodiscard]] LastUsedWrite RememberLastUsed() const;
  // Adds the 方案 button at this place (twips) of the window; a click opens the dialog.
  forms::Button& AddButton(long left, long top);
  // Opens frmConditionSets over the window.
  void cmdSets_Click();

 private:
  std::string StoreFolder() const;

  forms::Form& window_;
  const WindowContext& context_;
  const std::vector<std::unique_ptr<ConditionPage>>& pages_;
  ctlRulesOfSea* chooser_;
  forms::CheckBox* sort_box_;
};

// A window that keeps saved condition sets.
class HasSavedSets {
 public:
  virtual ~HasSavedSets() = default;
  virtual SavedSets& ConditionSets() = 0;
};

// What the user is told after loading a set that lost something: "" when nothing was dropped.
// It lists at most kDroppedLinesShown lines, each cut to kDroppedLineWidth units, and then says
// how many more were not listed, so that a set that lost thousands of entries stays readable.
inline constexpr size_t kDroppedLinesShown = 20;
inline constexpr int64_t kDroppedLineWidth = 80;
std::string DroppedMessage(const std::string& name, const std::vector<std::string>& dropped);

// The script commands of saved sets, acting through the dialog as the user does: sets,
// sets-save, sets-load, sets-last, sets-rename, sets-delete.
void AddSavedSetCommands(forms::ScriptDriver& driver);

}  // namespace talvex
