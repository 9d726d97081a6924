#include "game/common/register.h"

#include "engine/core/registry.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

void registerCommonKinds() { ComponentRegistry::global().add<ValueHolder>("ValueHolder"); }

}  // namespace pz::game
