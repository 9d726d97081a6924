#pragma once
// ValueHolder: the global settings that every scene shares, as static fields that live for the whole
// process and are never saved, and the doll colours it redraws every frame. The component sits on
// the scene object "ValueHolder" of the boot scene, which survives every scene load.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace pz {
class Engine;
class Random;
}  // namespace pz

namespace pz::game {

class ValueHolder : public ComponentOf<ValueHolder> {
 public:
  // -- global settings (process lifetime; scene loads never reset them) --------------------------
  static inline Color shirt{};             ///< doll shirt colour: any hue, saturation and value 1, alpha 1
  static inline Color pant{};              ///< doll trouser colour: any hue, saturation, value; alpha 1
  static inline bool muted = false;        ///< CheckMuted sounds (the scenes' music) stay silent
  static inline float soundVolume = 1;     ///< every sound's volume is scaled by this, 0 to 1
  static inline bool showDrag = false;     ///< show the drag label next to the pointer
  static inline bool fpsMode = false;      ///< performance mode
  static inline float timeToSlow = 0.3f;   ///< time scale of slow motion
  static inline bool flipped = false;      ///< spawn items mirrored
  static inline bool flipped2 = false;     ///< mirror flag of the secret-item picker
  static inline bool hasFlipped = false;   ///< the player has used the flip button (tutorial)
  static inline bool hasRandomed = false;  ///< the player has used the random-item button (tutorial)
  static inline Color32 paintColor{};      ///< colour the paint tool applies

  /// Puts every setting back to its value at process start (for tests and tools).
  static void resetSettings();
  /// Hands soundVolume to the sound system, which scales every sound by it.
  static void applySoundVolume(Engine& engine);
  /// Draws a new shirt and trouser colour from random.
  static void drawDollColors(Random& random);

  /// Marks the object to survive loads as soon as it enters the scene, so a load asked for before
  /// the boot scene's first frame keeps it too.
  void awake() override;
  /// Marks the object to survive scene loads and starts the 0.1 s colour routine.
  void start() override;
  /// Draws new doll colours.
  void update() override;

 private:
  /// Draws new colours every 0.1 s of scaled time for as long as the object lives.
  Routine colourRoutine();
};

}  // namespace pz::game
