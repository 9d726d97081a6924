#include "game/progress/achUI.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/progress/achData.h"
#include "game/progress/unlock.h"

namespace pz::game {

std::optional<bool> achUI::flagNamed(const achManager& holder, std::string_view name) {
  // achData's member table names the eight flags in file order; the holder uses the same names.
  const achData flags(holder);
  for (const achData::Member& member : achData::members())
    if (member.name == name) return flags.*member.flag;
  return std::nullopt;
}

void achUI::start() {
  ach = findAchievementHolder(engine());
  const achManager* holder = ach.get();
  if (!holder) return;  // findAchievementHolder wrote the error line
  const std::optional<bool> unlocked = flagNamed(*holder, gameObject().name());
  if (!unlocked.value_or(false)) return;
  if (Image* image = gameObject().getComponent<Image>()) image->color = Color{1, 1, 1, 1};
  else authoringFault("no Image to show");
}

}  // namespace pz::game
