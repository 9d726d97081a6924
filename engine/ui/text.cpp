/*
 * Converts a label's settings into a drawing style for a given pixel scale.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace pz {

TextAlign horizontalOf(TextAnchor a) {
  // Anchors count row by row, three to a row: LowerCenter is 7, so 7 % 3 = 1 is Centre and 7 / 3 =
  // 2 is Bottom.
  switch (static_cast<int>(a) % 3) {
    case 1: return TextAlign::Centre;
    case 2: return TextAlign::Right;
    default: return TextAlign::Left;
  }
}

TextVAlign verticalOf(TextAnchor a) {
  switch (std::clamp(static_cast<int>(a), 0, 8) / 3) {
    case 1: return TextVAlign::Middle;
    case 2: return TextVAlign::Bottom;
    default: return TextVAlign::Top;
  }
}

TextStyle Text::style(float pixelsPerReference) const {
  TextStyle s;
  s.size = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerReference)));
  s.color = color;
  s.align = horizontalOf(alignment);
  s.valign = verticalOf(alignment);
  s.wrap = wrap;
  s.markup = richText;
  s.lineSpacing = lineSpacing;
  return s;
}

}  // namespace pz
