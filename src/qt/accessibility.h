#pragma once
// What a screen reader says for a window's widgets. A control with a caption of its own (a
// button, a check box, a frame) is spoken by it; a text box, list, date box, combo box or grid is
// spoken by the label that stands before it on the same line (or just above it), else by the
// frame or tab page it sits in. A toolbar's icon-only buttons are spoken by their tooltips (Zoom:
// 放大显示). A plain widget that hands its focus to a part (a date box) is a group to a reader,
// its part the control that takes the focus. Qt announces focus changes and exposes the lines of
// lists and the cells, headers and shape of grids through their item models.
#include <QString>

#include "forms/controls.h"

class QWidget;

namespace talvex::qt {

// The text a screen reader speaks for `c`: its own caption, else its label's, else its
// container's; empty when none of them has one.
QString SpokenName(const forms::Control& c);
// The label that stands before `c` (to its left on the same line, else just above it), in the
// same container and page; null when none does.
const forms::Control* LabelBefore(const forms::Control& c);
// Gives `w` (the widget that shows `c`) and its parts their accessible names; cheap when nothing
// changed.
void NameForScreenReaders(const forms::Control& c, QWidget* w);

}  // namespace talvex::qt
