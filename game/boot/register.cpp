/*
 * Enters this folder's component types in the global registry under text names equal to their
 * class names. The menu class also lists its operations by name, which is how buttons are bound to
 * them. No component is created here.
 */
#include "game/boot/register.h"

#include "engine/core/registry.h"
#include "game/boot/CheckMuted.h"
#include "game/boot/GameManager.h"
#include "game/boot/OPCode.h"
#include "game/boot/YOUSPINMERIGHTROUND.h"
#include "game/boot/fpsModeWorker.h"
#include "game/boot/plimzotlychangethistext.h"

namespace pz::game {

void registerBootKinds() {
  auto& registry = ComponentRegistry::global();
  registry.add<OPCode>("OPCode");
  registry.add<GameManager>("GameManager");
  registry.add<CheckMuted>("CheckMuted");
  registry.add<plimzotlychangethistext>("plimzotlychangethistext");
  // Bindings go by these strings and not by the C++ names, so renaming a method leaves them intact
  // while changing a string does not.
  registry.add<YOUSPINMERIGHTROUND>("YOUSPINMERIGHTROUND")
      .method("Play", &YOUSPINMERIGHTROUND::Play)
      .method("PayPalDonation", &YOUSPINMERIGHTROUND::PayPalDonation)
      .method("Controls", &YOUSPINMERIGHTROUND::Controls)
      .method("Exit", &YOUSPINMERIGHTROUND::Exit)
      .method("Settings", &YOUSPINMERIGHTROUND::Settings)
      .method("Achieve", &YOUSPINMERIGHTROUND::Achieve)
      .method("Chamber", &YOUSPINMERIGHTROUND::Chamber)
      .method("Custom", &YOUSPINMERIGHTROUND::Custom)
      .method("UncheckedMenu", &YOUSPINMERIGHTROUND::UncheckedMenu)
      .method("PointsMode", &YOUSPINMERIGHTROUND::PointsMode)
      .method("Tutorial", &YOUSPINMERIGHTROUND::Tutorial)
      .method("Menu", &YOUSPINMERIGHTROUND::Menu);
  // This kind is registered from its own source, together with its FindAll operation.
  registerFpsModeWorker();
}

}  // namespace pz::game
