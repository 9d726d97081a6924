/*
 * Picks a random string for a text label at start and logs it; pressing R reloads the active
 * scene, whose new start draws again.
 */
#include "game/boot/plimzotlychangethistext.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace pz::game {

const std::vector<std::string>& plimzotlychangethistext::defaultPrefixes() {
  static const std::vector<std::string> rows = {
      "Plimzotly",    "Harmfully",  "Rudely",    "Horrifically",     "Badly",      "Greatly",
      "Explode and",  "Ruin and",   "Burn and",  "Fortnightly",      "ZA WARUDO,", "Zobeku o motte",
      "Run over and", "Sonic Sez:", "JJBA:",     "hambergur chiken", "Eat and",    "Throw and",
      "Build and",    "Slap and",   "Paint and", "Texture and",
  };
  return rows;
}

void plimzotlychangethistext::fields(Fields& f) { f("message", message)("arraymsg", arraymsg); }

void plimzotlychangethistext::start() {
  // Without rows there is no valid index, so this has to return before the draw.
  if (arraymsg.empty()) {
    authoringFault("no rows to choose from");
    return;
  }
  // The upper bound must be exclusive for the index to stay valid: 22 rows give 0 to 21.
  const int index = engine().random().range(0, static_cast<int>(arraymsg.size()));
  const std::string& row = arraymsg[static_cast<std::size_t>(index)];
  if (Text* label = message.get()) label->setText(row);
  else authoringFault("no message text");
  // The row is logged even when there is no label to show it.
  engine().log().info(row);
}

void plimzotlychangethistext::update() {
  const Input* input = engine().get<Input>();
  if (input && input->getKeyDown(Key::R)) engine().reloadActiveScene();
}

}  // namespace pz::game
