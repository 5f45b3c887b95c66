#include "qt/list_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <map>

namespace talvex::qt {

bool CjkIsTwoCells(const QFont& font) {
  QFontMetrics m(font);
  int latin = m.horizontalAdvance(QLatin1Char('0'));
  return latin > 0 && m.inFont(QChar(0x4E2D)) && m.horizontalAdvance(QChar(0x4E2D)) == 2 * latin &&
         m.horizontalAdvance(QLatin1Char('i')) == latin &&
         m.horizontalAdvance(QLatin1Char('W')) == latin;
}

namespace {

// A list font of `family`; empty: the desktop's fixed-pitch font.
QFont ListFont(int pixel_size, const QString& family) {
  if (family.isEmpty()) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(pixel_size);
    return f;
  }
  QFont f(family);
  f.setPixelSize(pixel_size);
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

// Latin characters of one width, as the font is drawn (not as it calls itself).
bool LatinIsFixedPitch(const QFont& font) {
  QFontMetrics m(font);
  int cell = m.horizontalAdvance(QLatin1Char('0'));
  return cell > 0 && QFontInfo(font).fixedPitch() &&
         m.horizontalAdvance(QLatin1Char('i')) == cell &&
         m.horizontalAdvance(QLatin1Char('W')) == cell;
}

// The family of a fixed-pitch font at that size: the desktop's own when it is one, else the first
// installed family that is (a desktop's "monospace" may resolve to a proportional face when some
// fonts are installed: a fallback face for CJK, say); empty when there is none at all.
QString FixedPitchFamily(int pixel_size) {
  QFont desktop = ListFont(pixel_size, QString());
  if (LatinIsFixedPitch(desktop)) return QFontInfo(desktop).family();
  QStringList candidates = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Noto Mono"};
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family)) candidates.append(family);
  for (const QString& family : candidates) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont f = ListFont(pixel_size, family);
    if (QFontInfo(f).family() == family && LatinIsFixedPitch(f)) return family;
  }
  return QString();
}

// The first of `families` installed whose CJK characters are two Latin cells at that size; else
// a fixed-pitch family (its Latin characters line up, CJK ones come from a fallback font of
// another width: the list still places every column at its unit).
QString ListFamily(int pixel_size, const std::vector<std::string>& families) {
  for (const auto& family : families) {
    QString name = QString::fromStdString(family);
    if (QFontDatabase::hasFamily(name) && CjkIsTwoCells(ListFont(pixel_size, name))) return name;
  }
  return FixedPitchFamily(pixel_size);
}

}  // namespace

QFont FixedPitchListFont(int pixel_size, const std::vector<std::string>& families) {
  return ListFont(pixel_size, ListFamily(pixel_size, families));
}

QFont FixedPitchListFont(int pixel_size) {
  // Debian's fonts-noto-cjk; the others are fonts of the same kind some desktops have.
  static const std::vector<std::string> kFamilies = {
      "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC", "Noto Sans Mono CJK JP", "Sarasa Mono SC",
      "WenQuanYi Zen Hei Mono"};
  // The family found for a size is kept for the rest of the program: finding it asks the font
  // configuration about each family, which every fixed-pitch list paid for at every update.
  static std::map<int, QString> found;
  auto it = found.find(pixel_size);
  if (it == found.end()) it = found.emplace(pixel_size, ListFamily(pixel_size, kFamilies)).first;
  return ListFont(pixel_size, it->second);
}

int FixedPitchPixelSize(int units, int room_px) {
  // Even sizes only: an odd one gives a Latin character half a pixel, which the glyphs round.
  // Too wide either way, the smaller size shows more of every line.
  int cell = QFontMetrics(FixedPitchListFont(kListPixelSize)).horizontalAdvance(QLatin1Char('0'));
  return units * cell <= room_px ? kListPixelSize : kListPixelSize - 2;
}

}  // namespace talvex::qt
