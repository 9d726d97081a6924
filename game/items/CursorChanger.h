#pragma once
// CursorChanger: shows the chamber's cursor picture that belongs to the chamber picker's choice.

#include <array>

#include "engine/core/component.h"
#include "game/items/SelectItems.h"

namespace pz::game {

class CursorChanger : public ComponentOf<CursorChanger> {
 public:
  std::array<Ref<GameObject>, SelectItems::kLast> cursors{};  ///< s1 ... s7, the cursor pictures

  void fields(Fields& f) override;
  /// Shows s<k> for the choice k and hides the other six; a choice outside 1 to 7 changes nothing.
  void update() override;
};

}  // namespace pz::game
