#pragma once
// EditorValues: the play settings every editor shape carries (copied from the cursor object).

#include "engine/core/component.h"

namespace pz::game {

class EditorValues : public ComponentOf<EditorValues> {
 public:
  float gravityScale = 1;  ///< gravity scale of the shape's body in play
  float massScale = 1;     ///< mass of the shape's body in play, kilograms
  bool frozen = false;     ///< the shape is held fixed in play

  /// Gives the Rigidbody2D on this object these values. The object must already have a body;
  /// without one this writes an error line and changes nothing.
  void UpdateRigidbody();

  void fields(Fields& f) override { f("gravityScale", gravityScale)("massScale", massScale)("frozen", frozen); }
};

}  // namespace pz::game
