#pragma once
// Text: a label. Its text may colour spans with <color=red>…</color> or <color=#rrggbb>…</color>
// (richText); it is laid out inside the widget's rectangle at fontSize reference pixels, wrapped at
// the rectangle's width unless wrap is off, and placed by alignment.

#include <string>

#include "engine/core/component.h"
#include "engine/render/text.h"
#include "engine/render/tintable.h"

namespace pz {

/// Where text (or a layout group's children) sits inside a rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public ComponentOf<Text>, public Tintable {
 public:
  std::string text;
  int fontSize = 32;                             ///< reference pixels
  Color color{0.196f, 0.196f, 0.196f, 1};        ///< colour outside markup tags
  TextAnchor alignment = TextAnchor::UpperLeft;  ///< in content a number, 0 UpperLeft .. 8 LowerRight
  bool richText = true;                          ///< read <color> tags
  bool wrap = true;                              ///< break lines to fit the width
  float lineSpacing = 1;
  bool raycastTarget = true;  ///< counts as a widget under the pointer

  void fields(Fields& f) override {
    f("text", text)("fontSize", fontSize)("color", color)("alignment", alignment)("richText", richText)("wrap", wrap)(
        "lineSpacing", lineSpacing)("raycastTarget", raycastTarget);
  }

  void setText(std::string value) { text = std::move(value); }
  void setTint(Color c) override { color = c; }
  Color tint() const override { return color; }

  /// The drawing style at pixelsPerReference window pixels per reference pixel.
  TextStyle style(float pixelsPerReference) const;
};

/// The horizontal and vertical parts of an anchor.
TextAlign horizontalOf(TextAnchor a);
TextVAlign verticalOf(TextAnchor a);

}  // namespace pz
