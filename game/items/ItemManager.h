#pragma once
// ItemManager: the sandbox's catalogue of spawnable items: stepping, random choice, mirroring,
// search, and the spawn rule that every spawner of the current entry uses.

#include <vector>

#include "engine/core/component.h"
#include "game/items/SCOOBJ.h"

namespace pz {
class Button;
class InputField;
class SpriteRenderer;
class Text;
}  // namespace pz

namespace pz::game {

class ItemManager : public ComponentOf<ItemManager> {
 public:
  std::vector<SCOOBJ> Items;                ///< the catalogue, in stepping and search order
  int currentItemID = 0;                    ///< index of the current entry
  CRef<Text> nameDisp;                      ///< text of the search field that shows the name
  CRef<SpriteRenderer> imageDisp;           ///< the preview picture
  int itemsSpawned = 0;                     ///< copies spawned since the scene started
  std::shared_ptr<Sprite> achieveImg;       ///< icon of the 500-copy achievement
  std::shared_ptr<Sprite> achieveImg2;      ///< icon of the 1000-copy achievement
  CRef<InputField> field;                   ///< the search field
  std::vector<std::string> listedNames;     ///< names that matched the last search
  Ref<GameObject> buttonTemplate;           ///< template of one result button
  std::vector<CRef<Button>> buttonsMobile;  ///< enlarged on handheld devices
  Vec2 previewBox;                          ///< world size the preview is scaled to fit; 0: as authored

  void fields(Fields& f) override;
  void start() override;
  void update() override;

  // bound to the catalogue's buttons
  void buttonRight();
  void buttonLeft();
  void buttonRandom();
  void buttonFlip();
  void buttonReload();

  /// The search: query already in lower case.
  void CheckInputForItem(std::string Input);
  /// Shows the current entry's name in the search field and its picture in the preview.
  void showCurrent();
  /// The spawn rule: a copy of the current entry at (P.x, P.y, 0) with rotation R, counted, named
  /// after the entry and mirrored when flipped is on. Null when the entry has no template.
  GameObject* spawnCurrent(Vec3 P, Quat R);
  /// The current entry, or null when the catalogue is empty.
  const SCOOBJ* current() const;
  /// Makes entry id the current one, as stepping to it would (ignored when out of range).
  void select(int id);

 private:
  Routine DoDefocus(Ref<GameObject> layout);
  void checkAchievements();
  void fitPreview();
};

void registerItemManager();

}  // namespace pz::game
