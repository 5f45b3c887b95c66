/*
 * Binds a query window's condition pages, output-field chooser and sort box to the user's store of
 * named condition sets, and registers the script commands that drive its dialog. Capture walks the
 * pages in tab order into a ConditionSet. Restore matches stored page states back to pages by
 * state name and collects, as text, whatever could not be put back. RememberLastUsed captures on
 * the caller's thread and writes the file on a worker thread, whose outcome LastUsedWrite::Wait
 * hands back. The 方案 button and every script command open frmConditionSets over this binding.
 */
#include "query/frame/saved_sets.h"

#include <algorithm>
#include <ostream>
#include <system_error>
#include <thread>

#include "common/settings.h"
#include "forms/script.h"
#include "query/frame/frm_condition_sets.h"
#include "rules/ctl_rules_of_sea.h"
#include "util/atomic_file.h"
#include "util/date_time.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex {

SavedSets::SavedSets(forms::Form& window, const WindowContext& context,
                     const std::vector<std::unique_ptr<ConditionPage>>& pages,
                     ctlRulesOfSea* chooser, forms::CheckBox* sort_box)
    : window_(window), context_(context), pages_(pages), chooser_(chooser), sort_box_(sort_box) {}

// An empty user_folder in the context falls back to the user's data folder.
std::string SavedSets::StoreFolder() const {
  return context_.user_folder.empty() ? UserDataFolderPath() : context_.user_folder;
}

// Built on each call, so every caller sees the file as it is now. It is keyed by folder, user
// number and window name.
ConditionSetStore SavedSets::OpenStore() const {
  return ConditionSetStore(StoreFolder(), context_.user_no, window_.name());
}

ConditionSet SavedSets::Capture(const std::string& name, DateRangeKind dates) const {
  ConditionSet set;
  set.name = std::string(TrimBlanks(name));
  set.saved_at = DateTime::Now().Format();
  for (const auto& page : pages_) {
    if (!page) continue;
    // A page hidden on this window captures nothing, so it is not stored; Restore skips the same
    // pages.
    std::optional<PageState> state = page->Capture();
    if (!state) continue;
    // Every date box takes the one range passed in; RememberLastUsed passes Fixed.
    for (auto& d : state->dates) d.range = dates;
    set.pages.push_back(std::move(*state));
  }
  if (chooser_)
    for (auto& [column, caption] : chooser_->ChosenColumns())
      set.fields.push_back({column, caption});
  // True only when the box exists, is visible and is checked; a hidden box always stores false.
  set.sort_by_fields = sort_box_ && sort_box_->Visible() && sort_box_->Value() != 0;
  return set;
}

std::vector<std::string> SavedSets::Restore(const ConditionSet& set) {
  std::vector<std::string> dropped;
  // Relative ranges are resolved against the server's date, not the workstation's. An unreadable
  // date raises before any page has been changed.
  auto today = DateTime::Parse(GetServerDate(context_.Connection()));
  if (!today) throw Error(13, "SavedSets", "服务器日期无法识别。");
  // Marks stored states already handed to a page. Two pages with the same state name therefore
  // take different entries, in order, and whatever stays unmarked is reported at the end.
  std::vector<bool> used(set.pages.size(), false);
  for (const auto& page : pages_) {
    if (!page || !page->Capture()) continue;  // no page, or one hidden on this window
    for (size_t i = 0; i < set.pages.size(); ++i) {
      const PageState& state = set.pages[i];
      if (used[i] || state.page != page->StateName()) continue;
      used[i] = true;
      // A state written by a newer page version is not read. It is reported and stays marked used,
      // so it is not reported a second time as missing.
      if (state.version > page->StateVersion()) {
        dropped.push_back("条件页：" + state.page + "（由较新的版本保存）");
        break;
      }
      // The page appends to `dropped` whatever entries no longer exist.
      page->Restore(state, *today, dropped);
      break;
    }
  }
  for (size_t i = 0; i < set.pages.size(); ++i)
    if (!used[i]) dropped.push_back("条件页：" + set.pages[i].page + "（本窗口没有）");
  if (chooser_) {
    std::vector<std::string> columns;
    for (const auto& f : set.fields) columns.push_back(f.column);
    // ChooseColumns returns the columns it could not choose; each one is reported under the
    // caption of its first matching field.
    for (const std::string& missing : chooser_->ChooseColumns(columns))
      for (const auto& f : set.fields)
        if (f.column == missing) {
          dropped.push_back("输出字段：" + f.caption);
          break;
        }
  }
  // A hidden box keeps its current value.
  if (sort_box_ && sort_box_->Visible()) sort_box_->SetValue(set.sort_by_fields ? 1 : 0);
  return dropped;
}

struct LastUsedWrite::Writer {
  std::thread thread;
  // Only the worker writes this before it ends, and Wait reads it only after join, so no lock is
  // needed.
  std::string told;  // written by the thread, read after it has ended
};

LastUsedWrite::LastUsedWrite() = default;
LastUsedWrite::LastUsedWrite(LastUsedWrite&&) noexcept = default;
// The current write is joined first: destroying or overwriting a joinable std::thread calls
// std::terminate.
LastUsedWrite& LastUsedWrite::operator=(LastUsedWrite&& other) noexcept {
  if (this != &other) {
    Wait();
    writer_ = std::move(other.writer_);
  }
  return *this;
}
LastUsedWrite::~LastUsedWrite() { Wait(); }

// The writer is reset after the join, so the message is returned once and every later call returns
// "".
std::string LastUsedWrite::Wait() {
  std::string told;
  if (writer_) {
    if (writer_->thread.joinable()) writer_->thread.join();
    told = std::move(writer_->told);
  }
  writer_.reset();
  return told;
}

// The folder, user, window name and conditions are copied into the lambda now, so the user may
// change the pages while the write runs. Any std::exception on the way yields an empty
// LastUsedWrite, whose Wait returns "".
LastUsedWrite SavedSets::RememberLastUsed() const {
  LastUsedWrite pending;
  try {
    auto writer = std::make_unique<LastUsedWrite::Writer>();
    // The conditions are taken here; the thread only reads, changes and writes the file.
    auto write = [folder = StoreFolder(), user = context_.user_no, window = window_.name(),
                  set = Capture("", DateRangeKind::Fixed), told = &writer->told]() mutable {
      try {
        ConditionSetStore(folder, user, window).PutLastUsed(std::move(set));
      } catch (const Error& e) {
        // Another program held the file too long: the user is told. Any other problem is the
        // file's, which the dialog tells about.
        if (e.Number() == kErrFileLocked) *told = "上次查询的条件没有保存：" + e.Description();
      } catch (...) {
      }
    };
    try {
      // std::thread copies `write`, so the local lambda is still intact for the fallback call
      // below.
      writer->thread = std::thread(write);
    } catch (const std::system_error&) {
      // Run synchronously. `told` is already filled when the writer is handed over, so Wait still
      // returns it.
      write();  // no thread to be had: written now
    }
    // The writer is handed over only after the thread exists (or the write has run), so Wait
    // always joins what was started.
    pending.writer_ = std::move(writer);
  } catch (const std::exception&) {
    // As above: the query goes on.
  }
  return pending;
}

forms::Button& SavedSets::AddButton(long left, long top) {
  auto& b = window_.Add<forms::Button>("cmdSets");
  // A key no other caption of these windows has (S is 过滤纪录's on the material page).
  b.SetCaption("方案(&T)...");
  b.Move(left, top, 1095, 375);
  // Stays beside the window's lower left corner.
  b.SetTag("Top");
  // Captures `this`; the binding has to outlive the button, which holds while it lives as long as
  // the window.
  b.on_click = [this] { cmdSets_Click(); };
  return b;
}

void SavedSets::cmdSets_Click() {
  frmConditionSets dialog(*this);
  // The dialog is modal, owned by the query window.
  window_.ui().ShowModal(dialog, &window_);
}

std::string DroppedMessage(const std::string& name, const std::vector<std::string>& dropped) {
  if (dropped.empty()) return "";
  // One line each, each of a line's length, and no more lines than a message box shows.
  std::string m = "方案“" + OneLineExcerpt(name, 40) + "”已载入，以下 " +
                  std::to_string(dropped.size()) + " 项已不存在，没有载入：";
  // With 25 dropped and 20 lines allowed, listed drops to 19 and the last line says 6 more. With
  // exactly 20, all 20 are listed and no count line is added.
  size_t listed = std::min(dropped.size(), kDroppedLinesShown);
  if (listed < dropped.size()) --listed;  // the last line says how many more there are
  for (size_t i = 0; i < listed; ++i) m += "\n" + OneLineExcerpt(dropped[i], kDroppedLineWidth);
  if (listed < dropped.size())
    m += "\n……另有 " + std::to_string(dropped.size() - listed) + " 项没有列出。";
  return m;
}

// ------------------------------------------------------------------ script commands
namespace {
using forms::ScriptLine;

SavedSets& SetsOf(ScriptLine& l) {
  // Only windows that implement HasSavedSets carry sets; on any other window the line fails.
  auto* w = dynamic_cast<HasSavedSets*>(&l.form());
  if (!w) l.Fail(l.form().name() + " keeps no saved condition sets");
  return w->ConditionSets();
}

// Runs `act` on the dialog of the line's window, opened as the 方案 button opens it (without
// showing it), and closes it afterwards.
template <class F>
void OnDialog(ScriptLine& l, F act) {
  SavedSets& sets = SetsOf(l);
  frmConditionSets dialog(sets);
  // The ui is set before Load, so the dialog's message boxes go through the script's form ui, and
  // the dialog is never shown.
  dialog.SetUi(&l.form().ui());
  dialog.Load();
  act(dialog);
  dialog.Close();
  dialog.Unload();
}

std::string Words(const ScriptLine& l, size_t from, size_t to) {
  std::string s;
  // Joins the words in [from, to) with single spaces. For "sets-load Q1 report", Words(l, 1, 3)
  // gives "Q1 report".
  for (size_t i = from; i < to && i < l.size(); ++i) s += (s.empty() ? "" : " ") + l.words()[i];
  return s;
}

std::string NameFrom1(const ScriptLine& l) {
  std::string name = Words(l, 1, l.size());
  if (name.empty()) l.Fail(l.command() + ": a set name is missing");
  return name;
}

// Presses a button of the dialog; one the user could not press fails the line.
void Press(ScriptLine& l, frmConditionSets& d, const char* name) {
  auto& b = d.Get<forms::Button>(name);
  // A disabled button fails the line, naming the store's Problem as the reason when there is one.
  if (!b.Enabled()) {
    std::string why = d.Store().Problem();
    l.Fail(l.command() + ": " + b.Caption() + " is not available" +
           (why.empty() ? std::string() : " (" + why + ")"));
  }
  b.UserPress();
}

void SelectSet(ScriptLine& l, frmConditionSets& d, const std::string& name) {
  forms::ListBox& list = d.lstSets();
  for (int i = 0; i < list.ListCount(); ++i)
    if (EqualsNoCase(TrimBlanks(list.List(i)), TrimBlanks(name))) {
      list.UserSelect({i});
      return;
    }
  l.Fail(l.command() + ": no saved set " + name);
}
}  // namespace

void AddSavedSetCommands(forms::ScriptDriver& driver) {
  using Scope = forms::ScriptCommand::Scope;
  driver.AddCommand({"sets", "", "prints the window's saved condition sets: name and date range",
                     Scope::kForm, [](ScriptLine& l) {
                       OnDialog(l, [&](frmConditionSets& d) {
                         for (const auto& s : d.Store().Sets())
                           l.driver().out()
                               << forms::Escape(s.name) << "\t" << DateRangeName(s.Dates()) << "\n";
                       });
                     }});
  driver.AddCommand({"sets-save", "NAME [fixed|this-month|last-month|last-7-days]",
                     "saves the window's conditions as a set (dates fixed or relative to today)",
                     Scope::kForm, [](ScriptLine& l) {
                       std::optional<DateRangeKind> range;
                       size_t end = l.size();
                       // The last word is read as a range only when a name word comes before it.
                       // So "sets-save this-month" saves a set named this-month with no range
                       // chosen.
                       if (l.size() > 2) range = DateRangeFromName(l.words().back());
                       if (range) --end;
                       std::string name = Words(l, 1, end);
                       if (name.empty()) l.Fail("sets-save: a set name is missing");
                       OnDialog(l, [&](frmConditionSets& d) {
                         d.txtName().UserType(name);
                         // Picks the combo item whose caption matches the range, as the user
                         // would.
                         if (range)
                           for (int i = 0; i < d.cmbDates().ListCount(); ++i)
                             if (d.cmbDates().List(i) == DateRangeCaption(*range))
                               d.cmbDates().UserPick(i);
                         Press(l, d, "cmdSave");
                       });
                     }});
  driver.AddCommand({"sets-load", "NAME",
                     "loads a saved set into the window (what no longer exists is reported)",
                     Scope::kForm, [](ScriptLine& l) {
                       std::string name = NameFrom1(l);
                       OnDialog(l, [&](frmConditionSets& d) {
                         SelectSet(l, d, name);
                         Press(l, d, "cmdLoad");
                       });
                     }});
  driver.AddCommand(
      {"sets-last", "", "loads the conditions of the window's last query", Scope::kForm,
       [](ScriptLine& l) { OnDialog(l, [&](frmConditionSets& d) { Press(l, d, "cmdLast"); }); }});
  driver.AddCommand(
      {"sets-rename", "OLD NEW", "renames a saved set", Scope::kForm, [](ScriptLine& l) {
         // Exactly two words are required, so this command cannot rename a set whose name contains
         // a space.
         if (l.size() != 3) l.Fail("sets-rename: OLD and NEW expected");
         OnDialog(l, [&](frmConditionSets& d) {
           SelectSet(l, d, l.words()[1]);
           d.txtName().UserType(l.words()[2]);
           Press(l, d, "cmdRename");
         });
       }});
  driver.AddCommand({"sets-delete", "NAME",
                     "deletes a saved set (the question takes the next `answer`)", Scope::kForm,
                     [](ScriptLine& l) {
                       std::string name = NameFrom1(l);
                       OnDialog(l, [&](frmConditionSets& d) {
                         SelectSet(l, d, name);
                         Press(l, d, "cmdDelete");
                       });
                     }});
}

}  // namespace talvex
