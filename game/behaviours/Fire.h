#pragma once
// Fire: the object burns as it is spawned (a looping fire sound and a flame effect as a child),
// and 3 seconds of game time later the flames die and its sprite turns a flat dark grey.
// The object needs a sprite renderer and must not carry a particle emitter itself: the first
// emitter on it or below it is taken to be the flame effect.

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pz::game {

class Fire : public ComponentOf<Fire> {
 public:
  /// Seconds of scaled game time a burn lasts.
  static constexpr float kBurnTime = 3;

  Ref<GameObject> fireSystem;       ///< particle emitter template: the flames
  bool burning = false;             ///< true while the object burns
  bool burnt = false;               ///< true once a burn has run its course
  float colorReduction = 50;        ///< grey level of the charred sprite, 0..255 (taken modulo 256)
  std::shared_ptr<SoundClip> clip;  ///< the fire sound, looped while burning
  CRef<AudioSource> src;            ///< the audio source added on start
  double burnEndsAt = -1;           ///< scaled clock time the burn under way ends at

  /// Adds the fire's audio source (a copy keeps the one it has), then lights the object.
  void start() override;
  /// Lights the object: replaces any flames left from before with fresh ones, plays the sound and
  /// starts the 3-second burn.
  void FireE();
  /// Seconds of game time left of the burn under way, or −1 when not burning.
  float burnLeft() const;
  /// Makes a copy of a fire object go on as the original stood when its start comes: burning
  /// with secondsLeft to go, or (secondsLeft < 0) as it was, without lighting afresh.
  void carryBurn(float secondsLeft);

  void fields(Fields& f) override {
    f("fireSystem", fireSystem)("burning", burning)("burnt", burnt)("colorReduction", colorReduction)("clip", clip)(
        "src", src);
  }

 private:
  void light(float seconds);
  Routine Burn(float seconds);
  /// Removes the object of the first particle emitter on this object or below; false (and an
  /// error line) when there is none.
  bool removeFlames();
  bool carried_ = false;  // start carries a copied state on instead of lighting
  float carriedLeft_ = -1;
};

/// The charred colour for a grey level: (c, c, c, 255) with c = level truncated, modulo 256.
Color charredColor(float colorReduction);

/// Adds the kind (and its button operations) to the component registry.
void registerFire();

}  // namespace pz::game
