#pragma once
// TutorialText: the tutorial's dialogue. Each step shows a text and plays a clip; Return (or the
// continue button) moves on once the step's task is done: a drag, a right click, a spawned
// revolver, a fired bullet, the flip and random buttons, the delete tool, the doll's head torn off.
// The last step marks the tutorial done and returns to the main menu.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace pz {
class AudioSource;
class Button;
class InputField;
class Joint2D;
class SoundClip;
class Text;
}  // namespace pz

namespace pz::game {

class DragDetect;
class ItemManager;
class ToolBar;

class TutorialText : public ComponentOf<TutorialText> {
 public:
  CRef<Text> tText;                                    ///< the own object's text label; found on start
  int textId = 0;                                      ///< the current step
  std::vector<std::string> strings;                    ///< text of each step
  std::vector<std::shared_ptr<SoundClip>> audioClips;  ///< clip of each step
  CRef<DragDetect> dragger;                            ///< the pointer controller; its dragging is read
  bool allowedToContinue = true;                       ///< Return is accepted
  Ref<GameObject> buttonEnter;                         ///< the on-screen continue button
  bool startedTimer = false;                           ///< the step 6 timer has been started
  CRef<Button> b1, b2, b3, b4;                         ///< faded buttons made opaque at steps 6 and 11
  CRef<InputField> field;                              ///< the search field, editable from step 8
  CRef<ToolBar> toolBar;                               ///< its delete tool flag is read
  CRef<Joint2D> head;                                  ///< holds the tutorial doll's head on
  Ref<GameObject> headMarker;                          ///< points at the doll of step 19 while it waits
  CRef<ItemManager> catalogue;                         ///< its spawn count opens step 3 on touch devices

  /// World positions of the continue button: up while Return is accepted, one unit lower otherwise.
  static constexpr Vec3 kButtonUp{7.4f, -4.6f, 90};
  static constexpr Vec3 kButtonDown{7.4f, -5.6f, 90};
  /// Step 6 lets the player go on after this many seconds.
  static constexpr float kReadingSeconds = 15;
  /// The head marker floats this far above the head, world units.
  static constexpr float kMarkerHeight = 0.8f;

  void fields(Fields& f) override;
  /// Takes the own text label, then plays the current step's clip.
  void start() override;
  /// The step conditions, the Return key and the text, in that order.
  void update() override;

  /// Advances the dialogue by one step (does not test allowedToContinue). At step 20 it stores
  /// "doneTutorial" = 1 and loads the menu; at 21 it loads the menu.
  void DoDialogUp();

 private:
  void frameSteps();
  void dialogUp();
  void playClip();
  void enterStep(int id);
  bool headGone();
  void placeHeadMarker();
  bool spawnedByTouch();
  void fadeIn(CRef<Button>& button, const char* name);
  Routine TimerToEnableContinue(float Seconds, int id);
  Routine TimerForNextDialogue(float Seconds, int id);
  template <class Step>
  void guarded(Step step);

  CRef<AudioSource> audio_;
  bool headWasMade_ = false;  // a joint not yet made is not a broken one
  int spawnsAtStep3_ = -1;    // the catalogue's count when step 3 was entered; -1 before
  std::string lastFault_;     // the last authoring fault written, so a frame loop does not repeat it
};

void registerTutorialText();

}  // namespace pz::game
