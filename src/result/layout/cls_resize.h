#pragma once
// The tag-driven layout engine of the query windows. A window makes one at load, attaches itself
// with oForm, and calls Resize from its resize handler; every control follows its Tag (or its
// type, for lines and progress bars). Layout never raises: a step that fails is skipped.
#include "forms/form.h"

namespace talvex {

class clsResize {
 public:
  // Attaches the window: remembers its inner size as the old size and its outer size as the
  // minimum, and centres it on the screen.
  void oForm(forms::Form& form);
  void Resize();
  void SetOldSize(long lngHeight, long lngWidth) {
    old_height_ = lngHeight;
    old_width_ = lngWidth;
  }

 private:
  void LayoutTabChildren(forms::Control& root, int tabs, int current);
  static double TagNumber(std::string_view part);

  forms::Form* form_ = nullptr;
  long old_height_ = 0, old_width_ = 0;
  long min_height_ = 0, min_width_ = 0;
  long dh_ = 0, dw_ = 0;
};

}  // namespace talvex
