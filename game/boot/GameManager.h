#pragma once
// GameManager: a kind with no fields and no behaviour; scenes may carry it.

#include "engine/core/component.h"

namespace pz::game {

class GameManager : public ComponentOf<GameManager> {};

}  // namespace pz::game
