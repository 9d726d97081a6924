#include "game/register.h"

namespace pz::game {

void registerComponents() {}

}  // namespace pz::game
