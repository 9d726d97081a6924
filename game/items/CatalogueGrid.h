#pragma once
// CatalogueGrid: every catalogue entry at once, as a thumbnail with its name, in groups (people,
// weapons, explosives, props, special). It opens from a button beside the catalogue's arrows or the
// C key; a click on an entry makes it the current one exactly as stepping to it would, and closes
// the grid. The cells are built on start from the catalogue, so a new entry needs no layout work:
// an entry that no group names lands in the last group.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {
class Image;
}

namespace pz::game {

class ItemManager;

class CatalogueGrid : public ComponentOf<CatalogueGrid> {
 public:
  CRef<ItemManager> catalogue;         ///< the entries, and the selection a click makes
  Ref<GameObject> panel;               ///< shown while open
  Ref<GameObject> cells;               ///< the cells and group titles are built under it
  std::shared_ptr<Sprite> cellSprite;  ///< each cell's backing, drawn nine-sliced
  std::vector<std::string> people, weapons, explosives, props, special;  ///< entry names per group
  bool open = false;
  Color cellColor{0.98f, 0.97f, 0.93f, 1};     ///< a cell
  Color currentColor{0.96f, 0.81f, 0.34f, 1};  ///< the current entry's cell

  // layout, reference pixels
  static constexpr float kCellWidth = 146, kCellHeight = 108, kGap = 8, kTitleHeight = 34;
  static constexpr int kPerRow = 8;

  void fields(Fields& f) override;
  void start() override;
  void update() override;

  // bound to buttons
  void Toggle();
  void Open();
  void Close();

  /// The entry indices of each group, in the order shown (after start).
  const std::vector<std::vector<int>>& groups() const { return groups_; }
  /// The cell of entry id, or null.
  GameObject* cellOf(int id) const;
  /// What a click on the cell of entry id does.
  void pick(int id);

 private:
  void sortIntoGroups();
  void build();
  float buildGroup(const std::string& title, const std::vector<int>& ids, float top);
  GameObject& buildCell(int id, Vec2 at);
  void show();

  std::vector<std::vector<int>> groups_;
  std::vector<std::pair<int, Ref<GameObject>>> cells_;
};

void registerCatalogueGrid();

}  // namespace pz::game
