#pragma once
// The font of lists whose lines are padded in code-page units (forms::ListBox::FixedPitch): one
// whose CJK characters are exactly two Latin characters wide, so that the padded columns read as
// they were laid out.
#include <QFont>
#include <string>
#include <vector>

namespace talvex::qt {

// Lists whose lines are padded in code-page units (forms::ListBox::FixedPitch) show them in a
// font whose CJK characters are exactly two Latin characters wide: the first of `families` that
// is installed and measures so ("Noto Sans Mono CJK SC" of Debian's fonts-noto-cjk by default),
// else the desktop's fixed-pitch font. Sizes in pixels.
inline constexpr int kListPixelSize = 12;  // 9 points at 96 dpi, the windows' own size
QFont FixedPitchListFont(int pixel_size);
QFont FixedPitchListFont(int pixel_size, const std::vector<std::string>& families);
// Whether a font's CJK characters are exactly two Latin characters wide (and it is fixed-pitch).
bool CjkIsTwoCells(const QFont& font);
// kListPixelSize when a line of `units` fits in `room_px`, else two pixels less (10 pixels is
// still a readable Chinese character).
int FixedPitchPixelSize(int units, int room_px);

}  // namespace talvex::qt
