#pragma once
// ControllerPlayer: the cursor of one extra local player, steered with a game controller. The
// player joins by moving the stick; then the stick moves the cursor and the buttons grab and drag
// bodies, spawn the catalogue's current item, delete, activate, step, draw a random item and
// mirror the spawn direction. Player2, Player3 and Player4 differ only in the input names.

#include <memory>
#include <string_view>

#include "engine/core/component.h"

namespace pz {
class AudioSource;
class Collider2D;
class LineRenderer;
class SoundClip;
}  // namespace pz

namespace pz::game {

class ItemManager;

/// The named axes and buttons of content/input.json that one player reads.
struct PlayerControls {
  std::string_view horizontal, vertical;  ///< stick axes, smoothed with dead zone
  std::string_view dpad;                  ///< horizontal D-pad, read raw
  std::string_view grab, spawn, mirror, random, activate, remove;
};

/// Shared behaviour of the three cursor kinds; Kind supplies `static constexpr PlayerControls
/// kControls`.
template <class Kind>
class ControllerPlayer : public ComponentOf<Kind> {
 public:
  bool Joined = false;                   ///< set by the first stick movement, never cleared
  Ref<GameObject> hitGB;                 ///< the held object, or none
  bool dragging = false;                 ///< a body is held
  CRef<AudioSource> audioSource;         ///< made on start, plays clipThwew
  CRef<LineRenderer> line;               ///< drawn from the cursor to the held body
  std::shared_ptr<SoundClip> clipThwew;  ///< the throw sound
  CRef<ItemManager> itemManager;         ///< the scene's catalogue
  std::shared_ptr<Sprite> AchIcon;       ///< pop-up picture of the friends achievement

  void fields(Fields& f) override;
  void start() override;
  void update() override;

  /// Throws at or above this speed (world units per second) make the throw sound.
  static constexpr float kThrowSoundSpeed = 610;
  /// Cursor speed at full stick deflection, world units per second of game time.
  static constexpr float kCursorSpeed = 5;
  /// Game seconds between two readings of the D-pad.
  static constexpr float kDPadInterval = 0.2f;

 private:
  bool join(float h, float v);
  void stepCatalogue();
  void deleteUnderCursor();
  void spawnAtCursor();
  void randomItem();
  void activate(bool normal);  // normal: the one-shot activation; else the held one
  void release();
  void grab();
  void drag();
  Collider2D* pick() const;

  float timeStamp = 0;  // game time from which the D-pad is read again
};

}  // namespace pz::game
