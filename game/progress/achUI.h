#pragma once
// achUI: one tile of the achievement screen. The tile's object is named after the flag it stands
// for ("ach_hacker") and carries an Image; on start the tile looks the flag up in the achievement
// holder and, when it is unlocked, shows the image in full colour. Otherwise the tile keeps its
// authored colour, which is the locked look. Tiles are set once and do not follow later unlocks.

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/progress/achManager.h"

namespace pz::game {

class achUI : public ComponentOf<achUI> {
 public:
  /// The achievement holder on "ValueHolder"; found on start, not authored.
  CRef<achManager> ach;

  /// Finds the holder and, when the flag named like this object is true, turns the tile's Image
  /// opaque white. A tile named after no flag is left alone.
  void start() override;

  /// The value of the flag called name in holder, in file order; nothing for a name that is no flag.
  static std::optional<bool> flagNamed(const achManager& holder, std::string_view name);
};

}  // namespace pz::game
