/*
 * Implements a form's control lookup, its load, unload and close steps, focus tracking and
 * keyboard dispatch (Tab, Enter, Esc and Ctrl+Tab paging), and the KeyboardHelp text. It also
 * keeps the process-wide default Ui used by any form that has no Ui of its own. DefaultUiScope
 * objects form a chain through the globals here, linked by older_ and newer_, and each one
 * restores the default it replaced when it ends. revision_ is bumped when the size, closed state
 * or focus changes.
 */
#include "forms/form.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "util/error.h"
#include "util/text.h"

namespace talvex::forms {

namespace {
Ui* g_default_ui = nullptr;
// Head of the chain of live scopes; older scopes are reached through older_.
DefaultUiScope* g_newest_scope = nullptr;
}  // namespace
// Sets the default without touching the scope chain. A scope that ends later restores its saved
// value only if the default is still that scope's ui.
void SetDefaultUi(Ui* ui) { g_default_ui = ui; }
Ui* DefaultUi() { return g_default_ui; }

// Saves the current default in replaced_, links itself as the newest scope, then installs its ui.
// Nested scopes that end in reverse order restore each default in turn.
DefaultUiScope::DefaultUiScope(Ui* ui) : ui_(ui), replaced_(g_default_ui), older_(g_newest_scope) {
  if (older_) older_->newer_ = this;
  g_newest_scope = this;
  g_default_ui = ui_;
}

// For example, scope A is made over null and scope B over A's ui. If A ends first, B's replaced_
// becomes null, so when B ends the default returns to null rather than to A's ui.
DefaultUiScope::~DefaultUiScope() {
  if (newer_) {
    // Ended out of order: the newer scope puts back what this one replaced, not this one's ui.
    if (newer_->replaced_ == ui_) newer_->replaced_ = replaced_;
    newer_->older_ = older_;
  } else {
    g_newest_scope = older_;
    // A default changed since this scope began, by SetDefaultUi or another scope, is left in
    // place.
    if (g_default_ui == ui_) g_default_ui = replaced_;
  }
  if (older_) older_->newer_ = newer_;
}

void Ui::SendTab(Form& form) { form.MoveFocusNext(); }

Form::Form(std::string name) : name_(std::move(name)) {}
Form::~Form() = default;

// The border is subtracted here, and SetInnerSize clamps negative results to 0.
void Form::SetSize(long w, long h) { SetInnerSize(w - kBorderWidth, h - kBorderHeight); }
void Form::SetInnerSize(long w, long h) {
  inner_width_ = w < 0 ? 0 : w;
  inner_height_ = h < 0 ? 0 : h;
  ++revision_;
}

bool Form::EqualsNoCaseName(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

// Returns the first control in control order with this exact index and the name compared
// case-insensitively. Callers pass -1 for a name without an index.
Control* Form::Find(std::string_view name, int index) const {
  for (const auto& c : controls_)
    if (c->index() == index && EqualsNoCase(c->name(), name)) return c.get();
  return nullptr;
}

// "Text1(3)" looks up Text1 with index 3, and "Text1" looks it up with index -1. "Text1()",
// "Text1(x)" or a missing ')' give nullptr, and any text after ')' is ignored.
Control* Form::FindByFullName(std::string_view full) const {
  size_t p = full.find('(');
  if (p == std::string_view::npos) return Find(TrimBlanks(full), -1);
  size_t e = full.find(')', p);
  if (e == std::string_view::npos) return nullptr;
  std::string idx(TrimBlanks(full.substr(p + 1, e - p - 1)));
  if (idx.empty() || idx.find_first_not_of("0123456789") != std::string::npos) return nullptr;
  return Find(TrimBlanks(full.substr(0, p)), std::stoi(idx));
}

void Form::Load() {
  if (loaded_) return;
  // The flag is set before the handler runs, so a Load call from within Form_Load returns at once.
  loaded_ = true;
  Form_Load();
}

void Form::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Unload also marks the form closed, so a later Close returns true without asking
  // Form_QueryUnload.
  closed_ = true;
  Form_Unload();
}

bool Form::Close() {
  if (closed_) return true;
  // Form_QueryUnload can veto the close, and then nothing changes.
  if (!Form_QueryUnload()) return false;
  closed_ = true;
  ++revision_;
  return true;
}

void Form::NotifyResize() { Form_Resize(); }

void Form::SetFocusTo(Control* c) {
  if (c == focus_) return;
  Control* old = focus_;
  // Focus changes before the handlers run. The got-focus handler is skipped if the lost-focus
  // handler moved the focus elsewhere, and passing nullptr just clears the focus.
  focus_ = c;
  ++revision_;
  if (old && old->on_lost_focus) old->on_lost_focus();
  if (focus_ == c && c && c->on_got_focus) c->on_got_focus();
}

void Form::MoveFocusNext() {
  if (controls_.empty()) return;
  size_t start = 0;
  // Starts after the focused control, or at 0 when none has focus. With four controls and focus on
  // index 2, it tries 3, 0, 1, then 2. If nothing qualifies, the focus is unchanged.
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].get() == focus_) start = i + 1;
  for (size_t k = 0; k < controls_.size(); ++k) {
    Control* c = controls_[(start + k) % controls_.size()].get();
    if (c->CanFocus() && c->Enabled() && c->Shown()) {
      SetFocusTo(c);
      return;
    }
  }
}

Button* Form::DefaultButton() const {
  for (const auto& c : controls_)
    if (auto* b = dynamic_cast<Button*>(c.get()); b && b->Default()) return b;
  return nullptr;
}
Button* Form::CancelButton() const {
  for (const auto& c : controls_)
    if (auto* b = dynamic_cast<Button*>(c.get()); b && b->Cancel()) return b;
  return nullptr;
}

TabStrip* Form::TabStripOf(const Control& c) const {
  // Prefers the nearest tab strip among the control and its containers. Otherwise it takes the
  // form's first strip, so paging works from controls outside any strip.
  for (const Control* k = &c; k; k = k->Container())
    if (k->type() == ControlType::TabStrip) return static_cast<TabStrip*>(const_cast<Control*>(k));
  for (const auto& k : controls_)
    if (k->type() == ControlType::TabStrip) return static_cast<TabStrip*>(k.get());
  return nullptr;
}

void Form::DispatchKeyDown(Control& source, int key, int shift) {
  // With key preview on, the form sees the key before the control's own handler does.
  if (key_preview_) Form_KeyDown(key, shift);
  if (key != 0 && source.on_keydown) source.on_keydown(key, shift);
  const bool ctrl = (shift & kCtrlMask) != 0;
  // Paging is checked first and returns, so Ctrl+Tab never also moves the focus the way Tab does.
  if (ctrl && (key == kKeyTab || key == kKeyPageDown || key == kKeyPageUp)) {
    // Ctrl+Tab / Ctrl+PgDn: the next page; Ctrl+Shift+Tab / Ctrl+PgUp: the previous one. The
    // focus goes to the tab captions, from where Tab enters the page.
    TabStrip* strip = TabStripOf(source);
    // A missing, disabled or hidden strip drops the key without moving the focus.
    if (!strip || !strip->Enabled() || !strip->Shown()) return;
    bool back = key == kKeyPageUp || (key == kKeyTab && (shift & kShiftMask) != 0);
    strip->UserStepTab(back ? -1 : 1);
    SetFocusTo(strip);
    return;
  }
  // Enter presses the default button unless the source is a button, in which case that button
  // itself is pressed.
  if (key == kKeyReturn && source.type() != ControlType::Button) {
    if (Button* b = DefaultButton()) b->UserPress();
  } else if (key == kKeyReturn) {
    static_cast<Button&>(source).UserPress();
  } else if (key == kKeyEscape) {
    if (Button* b = CancelButton()) b->UserPress();
  } else if (key == kKeyTab) {
    MoveFocusNext();
  }
}

namespace {

// "确定(&O)" reads 确定; "&A.开单日期" reads A.开单日期.
std::string PlainCaption(const std::string& caption) {
  // Removes the first "(&X)" group, then every remaining '&'.
  std::string s = caption;
  size_t open = s.find("(&");
  if (open != std::string::npos && s.find(')', open) != std::string::npos)
    s.erase(open, s.find(')', open) - open + 1);
  std::erase(s, '&');
  return std::string(TrimBlanks(s));
}

// The access key of a caption ("确定(&O)": 'O'), 0 without one.
char AccessKey(const std::string& caption) {
  // Skips each "&&" pair. Only an ASCII letter or digit counts, and it is upper-cased, so "A&&B&c"
  // gives 'C'. A trailing '&' or a non-ASCII character after '&' gives 0.
  for (size_t amp = caption.find('&'); amp != std::string::npos && amp + 1 < caption.size();
       amp = caption.find('&', amp + 2)) {
    unsigned char c = static_cast<unsigned char>(caption[amp + 1]);
    if (c == '&') continue;
    return c < 0x80 && std::isalnum(c) ? static_cast<char>(std::toupper(c)) : 0;
  }
  return 0;
}

// Where a control shows: the tab page it lies on (strip and page), or no strip when it shows
// with every page. Nullopt when it never shows (hidden itself or on a hidden page).
struct Place {
  // A null strip means the control lies on no tab page.
  const Control* strip = nullptr;
  int page = -1;
};
// Checks the control's own Visible flag and every container's flag. The loop runs outward, so with
// nested strips the outermost strip and page are the ones kept.
std::optional<Place> PlaceOf(const Control& c) {
  if (!c.Visible()) return std::nullopt;
  Place place;
  for (const Control* x = &c; x->Container(); x = x->Container()) {
    if (!x->Container()->Visible()) return std::nullopt;
    const auto* strip = dynamic_cast<const TabStrip*>(x->Container());
    if (strip && x->Page() >= 0) {
      if (!strip->TabVisible(x->Page())) return std::nullopt;
      place = {strip, x->Page()};
    }
  }
  return place;
}
bool ShowTogether(const Place& a, const Place& b) {
  // False only when both places are on the same strip on different pages, for example pages 0 and
  // 1 of one strip.
  return !a.strip || !b.strip || a.strip != b.strip || a.page == b.page;
}

}  // namespace

std::string KeyboardHelp(const Form& form, const std::vector<std::string>& extra) {
  std::string out;
  auto line = [&out](const std::string& keys, const std::string& what) {
    // Each line is "keys：what", with a full-width colon. The final line feed is dropped at the
    // end.
    out += keys + "：" + what + "\n";
  };
  bool strip = false;
  for (const auto& c : form.Controls()) strip = strip || c->type() == ControlType::TabStrip;
  if (strip) {
    line("Ctrl+Tab 或 Ctrl+PgDn", "下一页");
    line("Ctrl+Shift+Tab 或 Ctrl+PgUp", "上一页");
  }
  line("Tab / Shift+Tab", "下一个 / 上一个输入项（表格中也一样）");
  // Caller-supplied lines are added verbatim after the Tab line.
  for (const auto& e : extra) out += e + "\n";
  // Every access key that shows: buttons, tool bar buttons and check boxes.
  struct Keyed {
    char key;
    std::string name;
    Place place;
  };
  std::vector<Keyed> keyed;
  for (const auto& c : form.Controls()) {
    std::optional<Place> place = PlaceOf(*c);
    if (!place) continue;
    if (const auto* b = dynamic_cast<const Button*>(c.get())) {
      if (char k = AccessKey(b->Caption())) {
        line(std::string("Alt+") + k, PlainCaption(b->Caption()));
        keyed.push_back({k, PlainCaption(b->Caption()), *place});
      }
      if (b->Cancel()) line("Esc", PlainCaption(b->Caption()) + "（关闭窗口）");
    } else if (const auto* t = dynamic_cast<const ToolBar*>(c.get())) {
      for (const auto& button : t->Buttons())
        if (char k = AccessKey(button.caption)) {
          std::string name = PlainCaption(button.caption);
          line(std::string("Alt+") + k,
               name + (button.tooltip.empty() ? "" : "（" + button.tooltip + "）"));
          keyed.push_back({k, name, *place});
        }
    } else if (const auto* x = dynamic_cast<const CheckBox*>(c.get())) {
      // Check boxes get no Alt line of their own, so their keys appear only in the shared-key
      // lines below.
      if (char k = AccessKey(x->Caption()))
        keyed.push_back({k, PlainCaption(x->Caption()), *place});
    }
  }
  // Keys that two captions share where they show together: each press moves the focus to the
  // next of them, Space presses it.
  std::vector<char> done;
  // For each key's first entry, it collects the distinct names that use the key, in first-seen
  // order. The key counts as shared only if two entries with different names show together. For
  // example, a button "保存(&S)" and a check box "&S.显示" on the same page give "Alt+S：保存、S.显示 共用…".
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (std::find(done.begin(), done.end(), keyed[i].key) != done.end()) continue;
    std::vector<std::string> names;
    bool shared = false;
    for (size_t j = i; j < keyed.size(); ++j) {
      if (keyed[j].key != keyed[i].key) continue;
      for (size_t k = i; k < j; ++k)
        if (keyed[k].key == keyed[i].key && keyed[k].name != keyed[j].name &&
            ShowTogether(keyed[k].place, keyed[j].place))
          shared = true;
      if (std::find(names.begin(), names.end(), keyed[j].name) == names.end())
        names.push_back(keyed[j].name);
    }
    done.push_back(keyed[i].key);
    if (!shared) continue;
    std::string joined;
    for (const auto& n : names) joined += (joined.empty() ? "" : "、") + n;
    line(std::string("Alt+") + keyed[i].key,
         joined + " 共用（在同一页时每按一次移到下一个，再按空格）");
  }
  if (!out.empty()) out.pop_back();
  return out;
}

Ui& Form::ui() const {
  // The form's own Ui is used first, then the process default. With neither set, it throws.
  Ui* u = ui_ ? ui_ : g_default_ui;
  if (!u) throw Error(kErrGeneric, name_, "no window services for this form");
  return *u;
}

}  // namespace talvex::forms
