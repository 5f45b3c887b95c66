#pragma once
// How the windows that clsMain::ShowQuery opens are shown. One set of window services is in effect
// in a process at a time: an instance puts itself in effect when it is made and puts back the ones
// it replaced when it ends, so instances nest like scopes. Ending them in another order is safe:
// the services in effect are then those of the newest instance still alive (or, when none is,
// those in effect before the first). Both live on the host's user-interface thread.
// Part of the installed host API: includes nothing but the standard library.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace talvex {

// The windows as Qt dialogs (in libtalvex63). Needs a QApplication that outlives the instance; the
// host's build finds Qt 6 Widgets itself to make one.
class QtWindows {
 public:
  QtWindows();
  ~QtWindows();
  QtWindows(const QtWindows&) = delete;
  QtWindows& operator=(const QtWindows&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The windows without a display, run by the script driver instead of a person (batch reports,
// tests). Each window that opens is driven by the next lines of `script` until it closes; a window
// still open when the script ends is closed. The commands (one per line, '#' starts a comment)
// are those of the script driver: text, pick, tick, select, click, tab, dump, sql, answer, expect,
// close and the rest listed in the README. What they print goes to `out`, which must outlive the
// instance. A failing line raises talvex::Error out of ShowQuery, its description beginning
// "line N: "; message boxes take the default button unless the script answered them.
class ScriptedWindows {
 public:
  ScriptedWindows(const std::string& script, std::ostream& out);
  ~ScriptedWindows();
  ScriptedWindows(const ScriptedWindows&) = delete;
  ScriptedWindows& operator=(const ScriptedWindows&) = delete;

  // The texts of the message boxes shown so far, in order.
  std::vector<std::string> Messages() const;
  // True once every line of the script has run.
  bool Finished() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace talvex
