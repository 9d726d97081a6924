#pragma once
// DragDetect: the sandbox's pointer controller. The primary button grabs a body, which chases the
// pointer and is thrown on release; the middle button pins, Q deletes, R welds and T hinges the
// body under the pointer; Space and Right Alt stop and slow time.

#include "engine/core/component.h"

namespace pz {
class AudioSource;
class InputField;
class LineRenderer;
class Rigidbody2D;
class SoundClip;
}  // namespace pz

namespace pz::game {

class ToolBar;

class DragDetect : public ComponentOf<DragDetect> {
 public:
  Ref<GameObject> hitGB;                 ///< the held body's object; none when nothing is held
  bool dragging = false;                 ///< a body is held (the tutorial reads it)
  Ref<GameObject> text;                  ///< the drag label, in the world, with a text label
  CRef<LineRenderer> line;               ///< the drag line, two points
  Ref<GameObject> jointKeep;             ///< carries the anchor body of pins
  Ref<GameObject> clock;                 ///< the time indicator; its sprite colour shows the time state
  Ref<GameObject> pinObject;             ///< template of the pin marker
  CRef<InputField> itemInput;            ///< while focused, the keyboard shortcuts are ignored
  Ref<GameObject> WeldObject;            ///< first body of a weld or hinge
  std::shared_ptr<SoundClip> clipThwew;  ///< the throw sound
  CRef<AudioSource> audioSource;         ///< made on start, plays clipThwew
  bool Welding = false;                  ///< a first body of a weld or hinge is chosen
  CRef<ToolBar> toolBar;                 ///< source of the drag tool flag
  float throwMult = 100;                 ///< throw strength
  float dividend = 2;                    ///< throw distance divisor

  void fields(Fields& f) override;
  void start() override;
  void update() override;

  /// Speed at or above which a throw makes its sound, world units per second.
  static constexpr float kThrowSoundSpeed = 610;

 private:
  void dragBlock(Vec3 pointer);
  void release(Vec3 pointer);
  void grab(Vec3 pointer);
  void follow(Vec3 pointer);
  void pin(Vec3 pointer);
  void timeKeys();
  void deleteKey(Vec3 pointer);
  void joinKey(Vec3 pointer, bool hinge);
  void setLabel(const std::string& s);
};

void registerDragDetect();

}  // namespace pz::game
