// Browsing the catalogue in the real sandbox scene: the arrow keys, the fitted preview, the search
// field's look, and the grid panel whose clicks select as stepping does.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/items/CatalogueGrid.h"
#include "game/items/ItemManager.h"
#include "game/sandbox/DragDetect.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::CatalogueGrid;
using game::ItemManager;

void tap(SandboxWorld& s, Key key) {
  Input& input = *s.engine().get<Input>();
  input.pressKey(key, true);
  s.frames(1);
  input.pressKey(key, false);
  s.frames(1);
}

CatalogueGrid& gridOf(SandboxWorld& s) {
  auto* grid = s.scene().findComponent<CatalogueGrid>();
  if (!grid) throw std::runtime_error("no CatalogueGrid");
  return *grid;
}

/// What a selection shows: the entry, the field's text and the preview picture.
struct Shown {
  int id;
  std::string field;
  std::string preview;  // two engines load their own copies of a picture: compare by name
  Vec3 previewScale;
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& v, std::ostream* os) { *os << v.id << " " << v.field << " " << v.preview; }
Shown shownBy(SandboxWorld& s) {
  ItemManager& items = s.items();
  return {items.currentItemID, items.field->text, items.imageDisp->sprite->name,
          items.imageDisp->transform().localScale()};
}

TEST(CatalogueKeys, LeftAndRightStepLikeTheArrowButtons) {
  SandboxWorld s;
  ItemManager& items = s.items();
  const int n = static_cast<int>(items.Items.size());
  tap(s, Key::Right);
  EXPECT_EQ(items.currentItemID, 1);
  EXPECT_EQ(items.field->text, items.Items[1].itemName);
  tap(s, Key::Left);
  tap(s, Key::Left);
  EXPECT_EQ(items.currentItemID, n - 1) << "wraps round like buttonLeft";
}

TEST(CatalogueKeys, WhileTypingTheArrowKeysStepNothing) {
  SandboxWorld s("3 click Canvas/ItemField\n");
  s.runTo(4);
  ItemManager& items = s.items();
  ASSERT_TRUE(items.field->isFocused());
  const int before = items.currentItemID;
  tap(s, Key::Right);
  tap(s, Key::Left);
  tap(s, Key::C);
  EXPECT_EQ(items.currentItemID, before);
  EXPECT_FALSE(gridOf(s).open) << "C is a letter while typing";
}

TEST(CataloguePreview, EveryPictureIsScaledToFitItsBox) {
  SandboxWorld s;
  ItemManager& items = s.items();
  ASSERT_GT(items.previewBox.x, 0);
  for (std::size_t i = 0; i < items.Items.size(); ++i) {
    items.select(static_cast<int>(i));
    const Vec2 size = items.imageDisp->sprite->size();
    const float scale = items.imageDisp->transform().localScale().x;
    SCOPED_TRACE(items.Items[i].itemName);
    EXPECT_LE(size.x * scale, items.previewBox.x + 1e-4f);
    EXPECT_LE(size.y * scale, items.previewBox.y + 1e-4f);
    // It fills the box one way: a pistol is not a speck.
    EXPECT_NEAR(std::max(size.x * scale / items.previewBox.x, size.y * scale / items.previewBox.y), 1, 1e-4);
  }
}

TEST(CatalogueSearch, TheFieldShowsItsPlaceholderWhenEmpty) {
  SandboxWorld s;
  InputField& field = *s.items().field;
  ASSERT_TRUE(field.placeholder);
  EXPECT_EQ(field.placeholder->text, "Search\u2026");
  s.frames(1);
  EXPECT_FALSE(field.placeholder->enabled()) << "the current name fills the field";
  field.setText("");
  s.frames(1);
  EXPECT_TRUE(field.placeholder->enabled());
}

TEST(CatalogueGrid, CAndItsButtonOpenItAndEveryEntryHasOneCellInAGroup) {
  SandboxWorld s;
  CatalogueGrid& grid = gridOf(s);
  EXPECT_FALSE(grid.panel->activeSelf());
  tap(s, Key::C);
  EXPECT_TRUE(grid.panel->activeSelf());
  tap(s, Key::C);
  EXPECT_FALSE(grid.panel->activeSelf());
  s.scene().find("Canvas/buttonGrid")->getComponent<Button>()->click();
  s.frames(1);
  EXPECT_TRUE(grid.panel->activeSelf());

  std::multiset<int> seen;
  for (const auto& group : grid.groups()) seen.insert(group.begin(), group.end());
  ItemManager& items = s.items();
  for (int id = 0; id < static_cast<int>(items.Items.size()); ++id) {
    EXPECT_EQ(seen.count(id), 1u) << items.Items[static_cast<std::size_t>(id)].itemName;
    ASSERT_NE(grid.cellOf(id), nullptr);
  }
  // Each entry is placed in a group by name; none falls through to the last group unnamed.
  std::set<std::string> named;
  for (const auto* list : {&grid.people, &grid.weapons, &grid.explosives, &grid.props, &grid.special})
    named.insert(list->begin(), list->end());
  for (const auto& entry : items.Items) EXPECT_TRUE(named.count(entry.itemName)) << entry.itemName;
  EXPECT_EQ(grid.groups()[0].size(), 3u) << "the three dolls are the people";
}

TEST(CatalogueGrid, ClickingACellSelectsExactlyAsSteppingToIt) {
  SandboxWorld stepped, picked;
  const int n = static_cast<int>(stepped.items().Items.size());
  for (int id = 0; id < n; ++id) {
    SCOPED_TRACE(stepped.items().Items[static_cast<std::size_t>(id)].itemName);
    if (id > 0) stepped.items().buttonRight();
    stepped.frames(1);
    CatalogueGrid& grid = gridOf(picked);
    grid.Open();
    picked.frames(1);
    // A real click on the cell: the pointer over it, pressed and released.
    const Rect cell = *picked.engine().get<UISystem>()->screenRectOf(*grid.cellOf(id));
    Input& input = *picked.engine().get<Input>();
    input.setMousePosition(cell.centre());
    picked.frames(1);
    input.pressMouseButton(0, true);
    picked.frames(1);
    input.pressMouseButton(0, false);
    picked.frames(1);
    EXPECT_FALSE(shownBy(picked).preview.empty());
    EXPECT_EQ(shownBy(picked), shownBy(stepped));
    EXPECT_FALSE(grid.open) << "a pick closes the grid";
  }
}

TEST(CatalogueGrid, AClickOnTheGridReachesNothingBeneathIt) {
  SandboxWorld s;
  CatalogueGrid& grid = gridOf(s);
  grid.Open();
  s.frames(1);
  const Rect cell = *s.engine().get<UISystem>()->screenRectOf(*grid.cellOf(5));
  Input& input = *s.engine().get<Input>();
  input.setMousePosition(cell.centre());
  const std::size_t before = s.scene().objects().size();
  input.pressMouseButton(1, true);  // a right click on the grid spawns nothing
  s.frames(1);
  input.pressMouseButton(1, false);
  s.frames(1);
  EXPECT_EQ(s.items().itemsSpawned, 0);
  EXPECT_EQ(s.scene().objects().size(), before);
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

TEST(CatalogueGrid, ItsCellsDoNotPassForSpawnedItems) {
  SandboxWorld s;
  game::CatalogueGrid& grid = gridOf(s);
  grid.Open();
  s.frames(1);
  // The tutorial waits for an object named "Colt Python"; an open grid must not give it one.
  for (const auto& entry : s.items().Items) EXPECT_EQ(s.scene().find(entry.itemName), nullptr) << entry.itemName;
}

// A grid left without its catalogue or its cells in a scene says so and builds nothing, whichever
// of the two is missing, and the game runs on.
TEST(CatalogueGrid, AGridMissingItsCatalogueOrCellsIsReportedAndBuildsNothing) {
  struct Case {
    const char* name;
    bool catalogue, cells;
  };
  for (const Case& c :
       {Case{"no cells", true, false}, Case{"no catalogue", false, true}, Case{"neither", false, false}}) {
    SCOPED_TRACE(c.name);
    SandboxWorld s;
    GameObject& holder = s.scene().create("Broken grid");
    GameObject& cells = s.scene().create("Broken cells", &holder);
    auto& grid = holder.addComponent<CatalogueGrid>();
    if (c.catalogue) grid.catalogue.reset(&s.items());
    if (c.cells) grid.cells.reset(&cells);
    s.frames(2);
    EXPECT_EQ(s.logLines("CatalogueGrid on Broken grid: no catalogue or cells"), 1);
    EXPECT_TRUE(grid.groups().empty());
    EXPECT_TRUE(cells.transform().children().empty());
  }
}

}  // namespace
}  // namespace pz::test
