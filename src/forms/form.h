#pragma once
// A headless form: its controls in control order (the tab order and the layout engine's walk
// order), caption, size, window state and handlers. Handlers are member functions named after
// the control and event; a form wires them to its controls' events when it builds them.
// Lengths are twips. The form reaches window services through ui().
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/ui.h"

namespace talvex::forms {

enum class WindowState { Normal, Minimized, Maximized };

class Form {
 public:
  explicit Form(std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { caption_ = std::move(c), ++revision_; }

  // Outer size (with border and title) and inner size (the client area) in twips.
  static constexpr long kBorderWidth = 120, kBorderHeight = 510;
  long Width() const { return inner_width_ + kBorderWidth; }
  long Height() const { return inner_height_ + kBorderHeight; }
  long ScaleWidth() const { return inner_width_; }
  long ScaleHeight() const { return inner_height_; }
  void SetSize(long outer_width, long outer_height);       // no Resize event
  void SetInnerSize(long inner_width, long inner_height);  // no Resize event
  long Left() const { return left_; }
  long Top() const { return top_; }
  void SetPosition(long left, long top) { left_ = left, top_ = top, ++revision_; }
  WindowState State() const { return state_; }
  void SetState(WindowState s) { state_ = s, ++revision_; }
  bool Resizable() const { return resizable_; }
  void SetResizable(bool v) { resizable_ = v; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool v) { key_preview_ = v; }

  // --- controls, owned by the form, in control order
  template <class T>
  T& Add(std::string name, int index = -1) {
    auto c = std::make_unique<T>(this, std::move(name), index);
    T& ref = *c;
    controls_.push_back(std::move(c));
    ++revision_;
    return ref;
  }
  // Adds a control inside `container` at a place (twips) with a layout tag.
  template <class T>
  T& Place(Control* container, const std::string& tag, long left, long top, long width, long height,
           std::string name, int index = -1) {
    T& c = Add<T>(std::move(name), index);
    c.SetContainer(container);
    c.Move(left, top, width, height);
    c.SetTag(tag);
    return c;
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  // A control array by index: element i is the control with index i (nullptr where none).
  template <class T>
  std::vector<T*> Array(std::string_view name) const {
    std::vector<T*> out;
    for (const auto& c : controls_) {
      if (c->index() < 0 || !EqualsNoCaseName(c->name(), name)) continue;
      if (out.size() <= static_cast<size_t>(c->index())) out.resize(c->index() + 1, nullptr);
      out[c->index()] = dynamic_cast<T*>(c.get());
    }
    return out;
  }
  Control* Find(std::string_view name, int index = -1) const;  // letter case ignored
  // "chkSelect(3)" or "cmdOK"
  Control* FindByFullName(std::string_view full_name) const;
  template <class T>
  T& Get(std::string_view name, int index = -1) const {
    auto* c = dynamic_cast<T*>(Find(name, index));
    if (!c) throw std::logic_error("no control " + std::string(name));
    return *c;
  }

  // --- life cycle, driven by Ui::ShowModal
  void Load();    // once; runs Form_Load
  void Unload();  // runs Form_Unload unless the form is already unloaded
  bool Loaded() const { return loaded_; }
  // Asks the form to close (as Unload Me or the window's close box): Form_QueryUnload may
  // refuse; true when the form is closed.
  bool Close();
  bool Closed() const { return closed_; }
  // The window was resized (by the user or by the view): runs Form_Resize.
  void NotifyResize();

  // --- focus and keys
  Control* FocusedControl() const { return focus_; }
  void SetFocusTo(Control* c);
  void MoveFocusNext();  // the next shown, enabled, focusable control in control order
  Button* DefaultButton() const;
  Button* CancelButton() const;
  // A key reaches the form from a control (see Control::UserKeyDown). Besides the control's own
  // handling: Enter presses the default button (a button itself), Esc the cancel button, Tab
  // moves the focus on, and Ctrl+Tab / Ctrl+PgDn (Ctrl+Shift+Tab / Ctrl+PgUp) show the next
  // (previous) visible page of the control's tab strip and give it the focus.
  void DispatchKeyDown(Control& source, int key, int shift);
  // The tab strip that holds a control (the control itself when it is one), else the form's
  // first tab strip; nullptr when the form has none.
  TabStrip* TabStripOf(const Control& c) const;

  Ui& ui() const;
  static bool EqualsNoCaseName(std::string_view a, std::string_view b);
  void SetUi(Ui* ui) { ui_ = ui; }

  // The statement of a query window, for the script driver; nullopt for other forms.
  virtual std::optional<std::string> GetSQL() { return std::nullopt; }

  uint64_t revision() const { return revision_; }
  void Touch() { ++revision_; }

 protected:
  virtual void Form_Load() {}
  virtual void Form_Resize() {}
  // Return false to keep the window open.
  virtual bool Form_QueryUnload() { return true; }
  virtual void Form_Unload() {}
  virtual void Form_KeyDown(int& key, int shift) { (void)key, (void)shift; }

 private:
  std::string name_;
  std::string caption_;
  long inner_width_ = 4800, inner_height_ = 3600;
  long left_ = 0, top_ = 0;
  WindowState state_ = WindowState::Normal;
  bool resizable_ = true;
  bool key_preview_ = false;
  std::vector<std::unique_ptr<Control>> controls_;
  Control* focus_ = nullptr;
  bool loaded_ = false, closed_ = false, unloaded_ = false;
  Ui* ui_ = nullptr;
  uint64_t revision_ = 1;
};

// The window's keys as a short text for its help button: page switching when it has a tab strip,
// Tab, the `extra` lines, the Alt access key of each button and tool bar button that shows, Esc
// for the cancel button, and every access key that two captions share where they show together
// (buttons and check boxes).
std::string KeyboardHelp(const Form& form, const std::vector<std::string>& extra = {});

// The Ui used by forms that have none of their own (set by the host or the tests).
void SetDefaultUi(Ui* ui);
Ui* DefaultUi();

// Puts `ui` in effect as the default for the scope's life (the host's window services). Scopes
// may end in any order: one that ends under a newer scope hands what it replaced to that scope, so
// the services in effect are always those of the newest living scope, or those in effect before
// the oldest began; none ever points at services that have ended. UI thread only.
class DefaultUiScope {
 public:
  explicit DefaultUiScope(Ui* ui);
  ~DefaultUiScope();
  DefaultUiScope(const DefaultUiScope&) = delete;
  DefaultUiScope& operator=(const DefaultUiScope&) = delete;

 private:
  Ui* ui_;
  Ui* replaced_;
  DefaultUiScope* older_;
  DefaultUiScope* newer_ = nullptr;
};

}  // namespace talvex::forms
