#pragma once
// Tintable: anything whose colour an Animator colour track may drive. SpriteRenderer colours are
// driven directly; widgets (Image, Text) implement this interface next to their component base:
//
//   class Image : public ComponentOf<Image>, public Tintable { ... };

#include "engine/core/math.h"

namespace pz {

class Tintable {
 public:
  virtual ~Tintable() = default;
  /// Sets the colour that multiplies the widget's pixels (or its text colour).
  virtual void setTint(Color c) = 0;
  virtual Color tint() const = 0;
};

}  // namespace pz
