#pragma once
// Attachable: a wearable item (a hat). When it touches a suitable body it puts a copy of its look
// onto that body as a child, plays the attach sound and disappears.

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace pz {
class AudioSource;
class SoundClip;
}  // namespace pz

namespace pz::game {

class Attachable : public ComponentOf<Attachable> {
 public:
  Ref<GameObject> itemToAdd;           ///< template of the worn copy; it carries a sprite renderer
  std::string onlySpecificName;        ///< when set, only an object of exactly this name is worn on
  bool isHat = false;                  ///< hat placement (one unit up, ×1.4) instead of centred ×1.5
  std::shared_ptr<SoundClip> addItem;  ///< the attach sound, loaded on start
  CRef<AudioSource> source;            ///< made on start, plays addItem

  void fields(Fields& f) override;
  void start() override;
  void onCollisionEnter(const Collision2D& collision) override;

  /// The resource path of the attach sound.
  static constexpr const char* kAttachSound = "Sound/putonitem";

 private:
  bool accepts(const GameObject& wearer) const;
  void playAttachSound();
  static void seatPieces(GameObject& worn, GameObject& wearer);
};

}  // namespace pz::game
