#pragma once
// YOUSPINMERIGHTROUND: drives the main menu and the settings scene. Its operations are bound to the
// menu's buttons and load the other scenes; in the settings scene its widgets edit four global
// settings, stored by Menu. On each physics step it spins its own body (the menu's logo) and, while
// the menu is the active scene, removes the objects tagged "editor" that the editor carried over.

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {
class Toggle;
class Slider;
}  // namespace pz

namespace pz::game {

class YOUSPINMERIGHTROUND : public ComponentOf<YOUSPINMERIGHTROUND> {
 public:
  // settings widgets (may be empty, as in the main menu)
  Ref<GameObject> drawDrag;          ///< object with the Toggle for showDrag
  Ref<GameObject> muteToggle;        ///< object with the Toggle for muted
  Ref<GameObject> fpsToggle;         ///< object with the Toggle for fpsMode
  Ref<GameObject> draggableSlider1;  ///< object with the Slider for timeToSlow
  Ref<GameObject> volumeSlider;      ///< object with the Slider for soundVolume
  // achievement icons
  std::shared_ptr<Sprite> achieveImg;   ///< icon of the settings achievement
  std::shared_ptr<Sprite> achieveImg2;  ///< icon of the editor achievement

  /// Slowest and fastest logo spin, degrees per second; each step draws anew between them.
  static constexpr float kMinSpin = 5000;
  static constexpr float kMaxSpin = 100000;
  /// The tag of the editor's objects.
  static constexpr const char* kEditorTag = "editor";

  // -- button operations (each load takes effect at the start of the next frame) ---------------
  void Play();            ///< the sandbox
  void PayPalDonation();  ///< opens GameConfig::donationUrl in the browser (not in headless runs)
  void Controls();
  void Exit();      ///< quits the game
  void Settings();  ///< then grants ach_Settings with achieveImg
  void Achieve();
  void Chamber();
  void Custom();         ///< then grants ach_use_editor with achieveImg2
  void UncheckedMenu();  ///< the menu, leaving the global settings as they are
  void PointsMode();
  void Tutorial();  ///< the tutorial for the device type
  void Menu();      ///< stores the settings widgets, then the menu

  /// Shows the current global settings in the widgets that are set.
  void start() override;
  /// Spins the own body; clears "editor" objects while the menu is active.
  void fixedUpdate() override;

  void fields(Fields& f) override {
    f("drawDrag", drawDrag)("muteToggle", muteToggle)("fpsToggle", fpsToggle)("draggableSlider1", draggableSlider1)(
        "volumeSlider", volumeSlider)("achieveImg", achieveImg)("achieveImg2", achieveImg2);
  }

 private:
  void load(std::string_view path);
  /// The Toggle on widget, or null: an empty field silently, a field without a Toggle with an error.
  Toggle* toggleOf(const Ref<GameObject>& widget, const char* field);
  Slider* sliderOf(const Ref<GameObject>& widget, const char* field);
  void spinBody();
  void clearEditorObjects();
};

}  // namespace pz::game
