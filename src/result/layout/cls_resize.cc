/*
 * Moves and stretches a window's controls by how much its inner size changed since the last
 * layout, each control following its lower-cased Tag. oForm must come first: it records the
 * starting inner size, takes the outer size as a floor, and centres the window. Resize then
 * applies the change (dh_, dw_) to every control. When a control tagged scale|...|root is a tab
 * strip, Resize also lays out that strip's tagged children in two columns through
 * LayoutTabChildren. Each Resize stores the new inner size, so the next call adds only what
 * changed after it.
 */
#include "result/layout/cls_resize.h"

#include <cmath>
#include <vector>

#include "db/value.h"
#include "util/text.h"

namespace talvex {

namespace {
std::vector<std::string> SplitBar(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find('|', start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}
long Round(double v) { return static_cast<long>(std::lround(v)); }
}  // namespace

void clsResize::oForm(forms::Form& form) {
  form_ = &form;
  old_height_ = form.ScaleHeight();
  old_width_ = form.ScaleWidth();
  min_height_ = form.Height();
  min_width_ = form.Width();
  forms::ScreenSize screen;
  try {
    screen = form.ui().Screen();
  } catch (...) {
  }
  // Centred by the inner size; when Screen raises, a default-constructed ScreenSize is used
  // instead.
  form.SetPosition((screen.width - form.ScaleWidth()) / 2,
                   (screen.height - form.ScaleHeight()) / 2);
}

// Reads the number after the last underscore, or the whole part when there is none, as
// db::LeadingNumber reads it.
double clsResize::TagNumber(std::string_view part) {
  size_t p = part.rfind('_');
  std::string_view t = p == std::string_view::npos ? part : part.substr(p + 1);
  return db::LeadingNumber(t);
}

void clsResize::Resize() {
  if (!form_) return;
  forms::Form& f = *form_;
  if (f.State() == forms::WindowState::Minimized) return;
  // A window made smaller than it was at attach time is set back to that size before the change is
  // measured.
  if (f.Height() <= min_height_) f.SetSize(f.Width(), min_height_);
  if (f.Width() <= min_width_) f.SetSize(min_width_, f.Height());
  dh_ = f.ScaleHeight() - old_height_;
  dw_ = f.ScaleWidth() - old_width_;
  forms::Control* root = nullptr;
  for (const auto& cp : f.Controls()) {
    forms::Control& c = *cp;
    std::string tag = AsciiLower(c.Tag());
    if (c.type() == forms::ControlType::Line) {
      // Lines only lengthen to the right; progress bars, below, move down and widen whatever their
      // tag says.
      if (tag != "fix") static_cast<forms::Line&>(c).SetX2(static_cast<forms::Line&>(c).X2 + dw_);
      continue;
    }
    if (c.type() == forms::ControlType::ProgressBar) {
      c.SetTop(c.Top() + dh_);
      c.SetWidth(c.Width() + dw_);
      continue;
    }
    auto parts = SplitBar(tag);
    if (tag == "fix") continue;
    if (tag == "all") {
      c.SetTop(c.Top() + dh_);
      c.SetLeft(c.Left() + dw_);
    } else if (tag == "top") {
      c.SetTop(c.Top() + dh_);
    } else if (tag == "left") {
      c.SetLeft(c.Left() + dw_);
    } else if (tag == "height") {
      c.SetHeight(c.Height() + dh_);
    } else if (tag == "width") {
      c.SetWidth(c.Width() + dw_);
    } else if (parts.size() > 1 && parts[0] == "scale" && parts.back() == "root") {
      c.SetHeight(c.Height() + dh_);
      c.SetWidth(c.Width() + dw_);
      root = &c;
    } else if (parts.size() == 4 && parts[0] == "scale" &&
               (parts[2] == "leftfix" || parts[2] == "left")) {
      // Children of a root are laid out by LayoutTabChildren.
    } else {
      // Every other tag, the empty one included, stretches the control by both changes.
      c.SetHeight(c.Height() + dh_);
      c.SetWidth(c.Width() + dw_);
    }
  }
  if (root) {
    if (auto* strip = dynamic_cast<forms::TabStrip*>(root))
      LayoutTabChildren(*root, strip->Tabs(), strip->Tab());
  }
  old_height_ = f.ScaleHeight();
  old_width_ = f.ScaleWidth();
}

void clsResize::LayoutTabChildren(forms::Control& root, int tabs, int current) {
  double W = root.Width(), H = root.Height();
  auto parts = SplitBar(AsciiLower(root.Tag()));
  if (static_cast<int>(parts.size()) < tabs + 6) return;
  const std::string& name = parts[1];
  double r = TagNumber(parts[tabs + 2]), b = TagNumber(parts[tabs + 3]);
  double i = TagNumber(parts[tabs + 4]), m = TagNumber(parts[tabs + 5]);
  // The root's tag parts are: [0] scale, [1] the name its children carry, [2..tabs+1] one entry
  // per tab, then r, b, i, m. Each of the two columns is c wide, starting from a left edge of 120.
  // For example, W 6000, r 240 and i 120 give c 2760: the left column starts at 120 and the right
  // at 3000, ending 240 short of W.
  double c = (W - (120 + r + i)) / 2;
  bool any = false;
  std::vector<forms::Control*> buttons;
  for (const auto& cp : form_->Controls()) {
    auto p = SplitBar(AsciiLower(cp->Tag()));
    if (p.size() != 4 || p[0] != "scale" || p[1] != name) continue;
    // A child inside a page frame that starts below the tab captions keeps the bottom margin
    // from the strip's bottom, not from the frame's.
    forms::Control* holder = cp->Container();
    double below = holder && holder != &root && holder->Container() == &root ? holder->Top() : 0;
    if (p[2] == "leftfix" && p[3] == "size") {
      cp->Move(120, cp->Top(), Round(c), Round(H - below - cp->Top() - b));
      any = true;
    } else if (p[2] == "left" && p[3] == "size") {
      cp->Move(Round(120 + c + i), cp->Top(), Round(c), Round(H - below - cp->Top() - b));
      any = true;
    } else if (p[2] == "left" && p[3] == "sizefix") {
      buttons.push_back(cp.get());
    }
  }
  // Fixed-size buttons stand m right of the second column's start, or m right of 120 when no sized
  // child was found.
  for (auto* bt : buttons) bt->SetLeft(Round(any ? 120 + c + m : 120 + m));
  if (current < 0 || current + 2 >= static_cast<int>(parts.size())) return;
  std::string e(TrimBlanks(parts[current + 2]));
  bool numeric = !e.empty() && e.find_first_not_of("0123456789") == std::string::npos;
  // This is the current tab's entry: a tab number in range brings nothing to the front, and any
  // other text names the control to raise.
  if (numeric && std::stol(e) >= 0 && std::stol(e) < tabs) return;
  if (forms::Control* front = form_->Find(e)) front->BringToFront();
}

}  // namespace talvex
