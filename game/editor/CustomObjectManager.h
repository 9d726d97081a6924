#pragma once
// CustomObjectManager: the custom object editor ("Worlds/CustomItems"). A cursor object shows the
// shape about to be placed under the pointer with the size, colour, rotation and draw order of
// the menus; the left button places a copy under the build holder, the right button removes an
// "editor" object, Q shows or hides the menus, W welds and R hinges two "editor" objects.
// PlayGame turns the build into bodies and carries it into the sandbox; SaveEditor and
// LoadEditor store and restore positions and pictures in the level file.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace pz {
class InputField;
class Slider;
class SpriteRenderer;
class Text;
class Toggle;
}  // namespace pz

namespace pz::game {

class CustomObjectManager : public ComponentOf<CustomObjectManager> {
 public:
  Vec2 mousePos;        ///< the pointer world point, refreshed each frame
  bool squareB = true;  ///< the last shape button was the square
  bool inMenus = true;  ///< the menus are shown
  bool triB = false;
  bool hexaB = false;
  bool circleB = false;
  Ref<GameObject> parent;                       ///< the build holder: every placed object becomes its child
  std::shared_ptr<Sprite> currentObjectSprite;  ///< the shape's picture
  Ref<GameObject> cursorObjectSprite;           ///< the cursor object, copied by a click
  CRef<Text> layerText;                         ///< shows the draw order
  CRef<Slider> orderSlider;                     ///< draw order of the shape
  Ref<GameObject> Canvas;                       ///< the menu canvas (a world canvas), moved away when hidden
  std::shared_ptr<Sprite> square, triangle, hexa, circle;
  CRef<InputField> sizeX, sizeY;        ///< scale of the shape along x and y
  CRef<InputField> gravity;             ///< gravity scale in play
  CRef<InputField> mass;                ///< mass in play, kilograms
  CRef<Toggle> staticToggle;            ///< the whole build stays fixed in play
  CRef<Toggle> collidable;              ///< the shape is frozen: held fixed in the editor and in play
  CRef<Toggle> collidableTrue;          ///< the shape collides (off: layer 10, no collider in play)
  CRef<SpriteRenderer> spriteForColor;  ///< colour preview
  CRef<Slider> R, G, B, A;              ///< colour channels 0..255
  CRef<Slider> rotX, rotY, rotZ;        ///< rotation in degrees
  Ref<GameObject> rotImage;             ///< rotation preview (carries a SpriteRenderer)
  Ref<GameObject> WeldObject;           ///< first object picked for a weld
  bool Welding = false;
  Ref<GameObject> WeldRotObject;  ///< first object picked for a hinge
  bool WeldingRot = false;
  std::vector<Ref<GameObject>> presets;  ///< ready-made objects; index 0 is never placed
  bool usingPreset = false;              ///< derived each frame from presetID
  int presetID = 0;                      ///< the chosen preset; 0 is the custom shape

  void fields(Fields& f) override;
  void update() override;

  // -- buttons -----------------------------------------------------------------------------------
  void SquareButton();
  void TriButton();
  void HexaButton();
  void CircleButton();
  /// Sets the three rotation sliders to 0.
  void ResetRotButton();
  /// Chooses a preset by index (0: the custom shape).
  void ChangeID(int ID);
  /// Back to the main menu; the build is dropped.
  void Leave();
  /// Turns the build into bodies and carries it into "Worlds/Default".
  void PlayGame();
  /// Puts the position and picture of every active "editor" object into the level holder on
  /// "ValueHolder" (in place of an earlier save's) and writes the level file.
  void SaveEditor();
  /// Places a copy of the cursor object at each stored position with the stored picture.
  void LoadEditor();

 private:
  void chooseShape(bool CustomObjectManager::*flag, const std::shared_ptr<Sprite>& sprite);
  Color currentColor() const;
  Vec3 currentRotation() const;
  void refreshCursor();
  void refreshPreviews(Color colour);
  void place();
  void removeUnderPointer();
  void join(Ref<GameObject>& first, bool& pending, bool hinge);
  void convertToBodies();

  bool reportedNoCursor_ = false;  // the missing cursor object is reported once, not every frame
};

void registerCustomObjectManager();

}  // namespace pz::game
