/*
 * Runs the item catalogue: currentItemID picks an entry of Items, and stepping, random choice and
 * an exact search match change that index and then call showCurrent to refresh name and picture.
 * start hooks the search field so that an edit runs CheckInputForItem, which rebuilds the result
 * buttons. update handles the right click and the arrow keys, moves the result list in and out of
 * view, and checks the achievements against the count that spawnCurrent raises.
 */
#include "game/items/ItemManager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/common/overlays.h"
#include "game/common/pointer.h"
#include "game/common/world_changes.h"
#include "game/items/PredictingButtonID.h"
#include "game/items/numbered.h"
#include "game/progress/unlock.h"

namespace pz::game {

namespace {
constexpr int kRightButton = 1;
constexpr float kListShownY = -180.6f;
constexpr float kListHiddenY = -10000;

std::string lowerCase(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which bytes above 127 become where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

/// The search field that nameDisp belongs to: the input field on nameDisp's parent.
InputField* fieldOf(const CRef<Text>& nameDisp) {
  // The result is also null when nameDisp has no parent or the parent carries no InputField;
  // showCurrent then skips the name.
  if (!nameDisp) return nullptr;
  GameObject* parent = nameDisp->transform().parent();
  return parent ? parent->getComponent<InputField>() : nullptr;
}
}  // namespace

void ItemManager::fields(Fields& f) {
  f("Items", Items)("currentItemID", currentItemID)("nameDisp", nameDisp)("imageDisp", imageDisp);
  f("itemsSpawned", itemsSpawned)("achieveImg", achieveImg)("achieveImg2", achieveImg2)("field", field);
  f("listedNames", listedNames)("buttonTemplate", buttonTemplate)("buttonsMobile", buttonsMobile)("previewBox",
                                                                                                  previewBox);
}

const SCOOBJ* ItemManager::current() const {
  // currentItemID is a public field and can lie outside the catalogue, so both ends are checked
  // before indexing. The pointer returned goes into Items and must not be kept while that vector
  // changes.
  if (currentItemID < 0 || currentItemID >= static_cast<int>(Items.size())) return nullptr;
  return &Items[static_cast<std::size_t>(currentItemID)];
}

void ItemManager::start() {
  if (engine().deviceType() != DeviceType::Desktop)
    for (auto& b : buttonsMobile)
      if (b) {
        Transform& t = b->transform();
        const Vec3 s = t.localScale();
        // Adds a fixed 0.2 rather than a factor: a scale of 1 becomes 1.2, and 0.5 becomes 0.7.
        t.setLocalScale({s.x + 0.2f, s.y + 0.2f, s.z});
      }
  if (field) {
    InputField* f = field.get();
    // The listener holds a Ref and tests it on each call, so an edit after this component is gone
    // does nothing.
    Ref<ItemManager> self(this);
    f->addValueChangedListener([self, f](const std::string&) {
      if (self) self->CheckInputForItem(lowerCase(f->text));
    });
  }
  engine().log().info(std::to_string(static_cast<int>(Items.size()) - 1));
  fitPreview();
}

void ItemManager::update() {
  Engine& e = engine();
  GameObject* list = e.scene().find("VLayoutGroup");
  if (list) {
    if (field && field->isFocused()) {
      const Vec3 world = list->transform().position();
      list->transform().setLocalPosition({world.x, kListShownY, world.y});
    } else {
      // Starts on every frame without focus, and each routine waits by itself, so the list stays
      // put for about 0.15 s after focus goes.
      startRoutine(DoDefocus(list));
    }
  }
  const Input* input = e.get<Input>();
  if (input && !worldBlocked(e)) {
    if (input->getMouseButtonDown(kRightButton)) spawnCurrent(pointerWorldPoint(e), transform().rotation());
    // The arrow keys step like the arrow buttons; while a field is typed in, Input keeps them.
    if (input->getKeyDown(Key::Left)) buttonLeft();
    if (input->getKeyDown(Key::Right)) buttonRight();
  }
  if (imageDisp) imageDisp->flipX = ValueHolder::flipped;
  checkAchievements();
}

Routine ItemManager::DoDefocus(Ref<GameObject> layout) {
  co_await wait(0.15f);
  // The list can be destroyed during the wait, so the Ref is tested again before use.
  if (!layout) co_return;
  const Vec3 world = layout->transform().position();
  layout->transform().setLocalPosition({world.x, kListHiddenY, world.y});
}

void ItemManager::checkAchievements() {
  // update calls this every frame, so from 500 copies on unlockAchievement runs again each time;
  // from 1000 on both calls are made.
  if (itemsSpawned < 500) return;
  unlockAchievement(engine(), &achManager::ach_500obj, achieveImg);
  if (itemsSpawned < 1000) return;
  unlockAchievement(engine(), &achManager::ach_1000obj, achieveImg2);
}

// ---- stepping --------------------------------------------------------------------------------

void ItemManager::showCurrent() {
  const SCOOBJ* entry = current();
  if (!entry) return;
  if (InputField* f = fieldOf(nameDisp)) f->setText(entry->itemName);
  if (imageDisp) imageDisp->sprite = entry->itemImage;
  // Must follow the sprite change, because fitHolder works out the scale from the picture that is
  // set at that moment.
  fitPreview();
}

// Item pictures differ tenfold in size: a pistol at the doll's scale is a speck, a plank overflows.
void ItemManager::fitPreview() {
  if (imageDisp) fitHolder(&imageDisp->gameObject(), previewBox);
}

void ItemManager::select(int id) {
  if (id < 0 || id >= static_cast<int>(Items.size())) return;
  currentItemID = id;
  showCurrent();
}

void ItemManager::buttonRight() {
  if (Items.empty()) return;
  // The empty check above also keeps this from dividing by zero. With 4 entries, index 3 goes to
  // (3 + 1) % 4 = 0.
  currentItemID = (currentItemID + 1) % static_cast<int>(Items.size());
  showCurrent();
}

void ItemManager::buttonLeft() {
  if (Items.empty()) return;
  // A negative index wraps to the last entry, just as 0 does.
  currentItemID = currentItemID <= 0 ? static_cast<int>(Items.size()) - 1 : currentItemID - 1;
  showCurrent();
}

void ItemManager::buttonRandom() {
  // The upper bound is exclusive and one short: the last entry never comes up.
  currentItemID = engine().random().range(0, static_cast<int>(Items.size()) - 1);
  showCurrent();
  ValueHolder::hasRandomed = true;
}

void ItemManager::buttonFlip() {
  ValueHolder::flipped = !ValueHolder::flipped;
  ValueHolder::hasFlipped = true;
}

void ItemManager::buttonReload() { engine().reloadActiveScene(); }

// ---- spawning --------------------------------------------------------------------------------

GameObject* ItemManager::spawnCurrent(Vec3 P, Quat R) {
  const SCOOBJ* entry = current();
  if (!entry || !entry->itemTemplate) {
    authoringFault("the current entry has no template");
    return nullptr;
  }
  GameObject& copy = engine().scene().spawn(*entry->itemTemplate, {P.x, P.y, 0}, R, entry->itemName);
  ++itemsSpawned;
  if (ValueHolder::flipped) {
    const Vec3 s = copy.transform().localScale();
    // Changing only the sign of x keeps the copy's size: an x-scale of 1.5 becomes -1.5.
    copy.transform().setLocalScale({-s.x, s.y, s.z});
  }
  if (WorldChanges* history = WorldChanges::of(engine())) history->spawned(copy);
  return &copy;
}

// ---- search ----------------------------------------------------------------------------------

void ItemManager::CheckInputForItem(std::string Input) {
  Engine& e = engine();
  listedNames.clear();
  GameObject* list = e.scene().find("VLayoutGroup");
  if (list)
    for (GameObject* child : list->transform().children()) e.scene().destroy(*child);
  // An empty query is found in every name, so listedNames then holds the whole catalogue, although
  // no button is built for it.
  for (const SCOOBJ& entry : Items)
    if (lowerCase(entry.itemName).find(Input) != std::string::npos) {
      e.log().info(entry.itemName);
      listedNames.push_back(entry.itemName);
    }
  const bool buildButtons = Input != "" && Input != " ";
  if (buildButtons && !list) authoringFault("no \"VLayoutGroup\" for the search results");
  if (buildButtons && !buttonTemplate) authoringFault("no buttonTemplate for the search results");
  if (buildButtons && list && buttonTemplate) {
    for (const std::string& name : listedNames) {
      GameObject& button = e.scene().spawn(*buttonTemplate, *list);
      button.transform().setLocalScale({1, 1, 1});
      if (GameObject* label = button.transform().child(0))
        if (Text* t = label->getComponent<Text>()) t->setText(name);
      // Turns the name back into an index. The loop runs to the end, so of several entries with
      // equal names the last one is taken.
      if (auto* id = button.getComponent<PredictingButtonID>())
        for (std::size_t i = 0; i < Items.size(); ++i)
          if (Items[i].itemName == name) id->buttonItemId = static_cast<int>(i);
    }
  }
  // Only an exact match of the (lower-case) query selects; entries with capitals never match.
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].itemName == Input) {
      currentItemID = static_cast<int>(i);
      showCurrent();
    }
}

void registerItemManager() {
  // Ties each name to the method that a button calls; select, showCurrent and spawnCurrent are not
  // registered here.
  ComponentRegistry::global()
      .add<ItemManager>("ItemManager")
      .method("buttonRight", &ItemManager::buttonRight)
      .method("buttonLeft", &ItemManager::buttonLeft)
      .method("buttonRandom", &ItemManager::buttonRandom)
      .method("buttonFlip", &ItemManager::buttonFlip)
      .method("buttonReload", &ItemManager::buttonReload)
      .method("CheckInputForItem", &ItemManager::CheckInputForItem);
}

}  // namespace pz::game
