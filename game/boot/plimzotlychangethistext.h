#pragma once
// plimzotlychangethistext: the word in front of the game's title. On start it shows a random row of
// arraymsg in message; the R key reloads the active scene, which draws a new word.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace pz {
class Text;
}

namespace pz::game {

class plimzotlychangethistext : public ComponentOf<plimzotlychangethistext> {
 public:
  /// The title prefix table the game ships with (22 rows).
  static const std::vector<std::string>& defaultPrefixes();

  CRef<Text> message;                                     ///< shows the chosen word
  std::vector<std::string> arraymsg = defaultPrefixes();  ///< the rows to choose from

  /// Draws a row with the shared random generator, shows it and writes it to the log.
  void start() override;
  /// R went down: reload the active scene.
  void update() override;

  void fields(Fields& f) override;
};

}  // namespace pz::game
