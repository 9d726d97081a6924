#include "game/items/CatalogueGrid.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/overlays.h"
#include "game/items/ItemManager.h"

namespace pz::game {

namespace {
// Index for index the same order as the list array in sortIntoGroups; build() looks titles up by
// group number, so a new group needs an entry in both.
constexpr const char* kTitles[] = {"People", "Weapons", "Explosives", "Props", "Special"};

/// A widget object under parent, its rectangle hung from the parent's top-left corner.
GameObject& widget(Scene& scene, const std::string& name, GameObject& parent, Vec2 topLeft, Vec2 size) {
  GameObject& obj = scene.create(name, &parent);
  auto& rect = obj.addComponent<RectTransform>();
  rect.setAnchor({0, 1});
  rect.pivot = {0, 1};
  rect.size = size;
  // Callers measure y downwards from the parent's top edge while local y grows upwards, hence the
  // minus: a top of 34 becomes a local y of -34.
  obj.transform().setLocalPosition({topLeft.x, -topLeft.y, 0});
  return obj;
}

Text& label(GameObject& obj, const std::string& s, int size, Color colour) {
  Text& text = obj.addComponent<Text>();
  text.setText(s);
  text.fontSize = size;
  text.color = colour;
  text.alignment = TextAnchor::MiddleCenter;
  text.wrap = false;
  text.raycastTarget = false;
  return text;
}
}  // namespace

void CatalogueGrid::fields(Fields& f) {
  f("catalogue", catalogue)("panel", panel)("cells", cells)("cellSprite", cellSprite)("people", people)(
      "weapons", weapons)("explosives", explosives)("props", props)("special", special)("open", open)(
      "cellColor", cellColor)("currentColor", currentColor);
}

void CatalogueGrid::start() {
  if (!catalogue || !cells) {
    // Without a catalogue or a parent for the cells nothing is built, but show() below still runs,
    // so the panel follows the open flag either way.
    authoringFault("no catalogue or cells");
  } else {
    sortIntoGroups();
    build();
  }
  show();
}

void CatalogueGrid::sortIntoGroups() {
  const std::vector<std::string>* named[] = {&people, &weapons, &explosives, &props, &special};
  // Every group gets a list, even an empty one, so groups_ has the same length and order as the
  // titles.
  groups_.assign(std::size(named), {});
  const auto& items = catalogue->Items;
  for (int id = 0; id < static_cast<int>(items.size()); ++id) {
    // The last group is the fallback. The lists are tried in order and the first hit wins, so a
    // name in both people and props lands in people.
    std::size_t group = std::size(named) - 1;
    for (std::size_t g = 0; g < std::size(named); ++g) {
      const auto& names = *named[g];
      if (std::find(names.begin(), names.end(), items[static_cast<std::size_t>(id)].itemName) != names.end()) {
        group = g;
        break;
      }
    }
    // Indices arrive in rising order, so each group keeps the catalogue's order.
    groups_[group].push_back(id);
  }
}

void CatalogueGrid::build() {
  // The offset where the next group starts. An empty group is passed over and takes neither a
  // heading nor space.
  float top = 0;
  for (std::size_t g = 0; g < groups_.size(); ++g)
    if (!groups_[g].empty()) top = buildGroup(kTitles[g], groups_[g], top);
}

float CatalogueGrid::buildGroup(const std::string& title, const std::vector<int>& ids, float top) {
  Scene& scene = engine().scene();
  GameObject& heading =
      widget(scene, "Group " + title, *cells, {0, top}, {kPerRow * (kCellWidth + kGap), kTitleHeight});
  label(heading, title, 28, {0.96f, 0.81f, 0.34f, 1}).alignment = TextAnchor::MiddleLeft;
  top += kTitleHeight;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const float x = static_cast<float>(i % kPerRow) * (kCellWidth + kGap);
    const float y = top + static_cast<float>(i / kPerRow) * (kCellHeight + kGap);
    cells_.emplace_back(ids[i], Ref<GameObject>(&buildCell(ids[i], {x, y})));
  }
  const auto rows = static_cast<float>((ids.size() + kPerRow - 1) / kPerRow);
  return top + rows * (kCellHeight + kGap) + kGap;
}

GameObject& CatalogueGrid::buildCell(int id, Vec2 at) {
  Scene& scene = engine().scene();
  const SCOOBJ& entry = catalogue->Items[static_cast<std::size_t>(id)];
  // Not the entry's own name: the game finds spawned items by exact name ("Colt Python").
  GameObject& cell = widget(scene, "Cell " + entry.itemName, *cells, at, {kCellWidth, kCellHeight});
  Image& back = cell.addComponent<Image>();
  back.sprite = cellSprite;
  back.sliceBorder = 4;
  back.sliceScale = 4;
  back.color = cellColor;
  // The listener holds a reference that it tests on each click, not a bare this, so a click that
  // outlives the grid does nothing.
  Ref<CatalogueGrid> self(this);
  cell.addComponent<Button>().addListener([self, id] {
    if (self) self->pick(id);
  });
  // The picture fills y 8 to 76 of the 108 high cell and the name strip y 76 to 104. Neither is a
  // raycast target, so a click on them reaches the cell's button.
  GameObject& thumb = widget(scene, "thumbnail", cell, {14, 8}, {kCellWidth - 28, kCellHeight - 40});
  Image& picture = thumb.addComponent<Image>();
  picture.sprite = entry.itemImage;
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  GameObject& name = widget(scene, "name", cell, {2, kCellHeight - 32}, {kCellWidth - 4, 28});
  label(name, entry.itemName, 17, {0.11f, 0.15f, 0.25f, 1});
  return cell;
}

// Null before start() has built the cells, and for an id outside the catalogue.
GameObject* CatalogueGrid::cellOf(int id) const {
  for (const auto& [cellId, cell] : cells_)
    if (cellId == id) return cell.get();
  return nullptr;
}

void CatalogueGrid::update() {
  const Input* input = engine().get<Input>();
  // C is a letter of item names: Input keeps it from us while the search field is typed in.
  if (!input || !input->getKeyDown(Key::C)) return;
  // Closing is tested first, so C shuts an open grid even while the world is blocked.
  if (open) Close();
  else if (!worldBlocked(engine())) Open();  // not over the pause panel
}

void CatalogueGrid::Toggle() {
  if (open) Close();
  else Open();
}

void CatalogueGrid::Open() {
  open = true;
  show();
}

void CatalogueGrid::Close() {
  open = false;
  show();
}

void CatalogueGrid::pick(int id) {
  // The selection comes before Close(), because the show() in there reads currentItemID to tint
  // the cells.
  if (catalogue) catalogue->select(id);
  Close();
}

void CatalogueGrid::show() {
  if (panel) panel->setActive(open);
  // Indices start at 0, so -1 matches no cell and all of them get the plain colour.
  const int current = catalogue ? catalogue->currentItemID : -1;
  for (const auto& [id, cell] : cells_)
    if (cell)
      if (Image* back = cell->getComponent<Image>()) back->color = id == current ? currentColor : cellColor;
}

void registerCatalogueGrid() {
  ComponentRegistry::global()
      .add<CatalogueGrid>("CatalogueGrid")
      .method("Toggle", &CatalogueGrid::Toggle)
      .method("Open", &CatalogueGrid::Open)
      .method("Close", &CatalogueGrid::Close);
}

}  // namespace pz::game
