#pragma once
// SecretItemCheck: reveals a scene object once the secret items are unlocked (the preference
// "secretUnlocked" is exactly 1). It never hides it again.

#include <string_view>

#include "engine/core/component.h"

namespace pz::game {

/// The preference that unlocks the secret items when it holds 1.
inline constexpr std::string_view SecretUnlockedKey = "secretUnlocked";

class SecretItemCheck : public ComponentOf<SecretItemCheck> {
 public:
  Ref<GameObject> obj;  ///< the object to reveal

  void fields(Fields& f) override { f("obj", obj); }
  /// Activates obj while "secretUnlocked" (0 when absent) equals 1.
  void update() override;
};

}  // namespace pz::game
