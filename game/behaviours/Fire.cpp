#include "game/behaviours/Fire.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"

namespace pz::game {

namespace {
/// The fire's level: loud enough to hear, quiet beside the impacts and explosions.
constexpr float kFireVolume = 0.4f;
}  // namespace

Color charredColor(float colorReduction) {
  // Truncate, then wrap like an 8-bit channel: 300 gives 44. Out-of-range levels stay defined.
  const double level = std::trunc(static_cast<double>(colorReduction));
  // fmod keeps the sign, so 256 is added before the last modulo: -10.7 truncates to -10 and gives
  // 246.
  const auto wrapped = static_cast<std::uint8_t>(static_cast<long long>(std::fmod(level, 256.0) + 256.0) % 256);
  return Color32{wrapped, wrapped, wrapped, 255}.toColor();
}

void Fire::start() {
  // A copy of a fire that had started (undo, a saved world) brings the source it added along.
  AudioSource* own = src.get();
  AudioSource& source = own && &own->gameObject() == &gameObject() ? *own : gameObject().addComponent<AudioSource>();
  source.clip = clip;
  source.loop = true;
  source.volume = kFireVolume;
  src = Ref<AudioSource>(&source);
  if (!carried_) {
    FireE();
    return;
  }
  carried_ = false;
  if (!burning) return;
  // A copy of a template has no flames yet to replace; a copy of a burning object has.
  if (!gameObject().getComponentInChildren<ParticleEmitter>(true)) burning = false;
  light(carriedLeft_);
}

float Fire::burnLeft() const {
  if (!burning || burnEndsAt < 0 || !isLive()) return -1;
  // Lit at 10 for 3 seconds, the burn ends at 13, so at 11 this gives 2. The floor of 0 keeps a
  // burn that is just ending apart from the -1 of no burn.
  return static_cast<float>(std::max(0.0, burnEndsAt - engine().clock().time));
}

void Fire::carryBurn(float secondsLeft) {
  carried_ = true;
  carriedLeft_ = secondsLeft;
  // Zero still counts as burning, which matches what burnLeft returns.
  burning = secondsLeft >= 0;
}

bool Fire::removeFlames() {
  auto* flames = gameObject().getComponentInChildren<ParticleEmitter>(true);
  if (!flames) {
    authoringFault("no flame effect to put out");
    return false;
  }
  engine().scene().destroy(flames->gameObject());
  return true;
}

void Fire::FireE() { light(kBurnTime); }

void Fire::light(float seconds) {
  if (burning) {
    burning = false;
    if (!removeFlames()) return;
  }
  burning = true;
  if (src) src->play();
  if (!fireSystem) {
    authoringFault("no fireSystem template");
    return;
  }
  GameObject& flames = engine().scene().spawn(*fireSystem, gameObject());
  flames.transform().setLocalPosition({0, 0, 0});
  flames.transform().setLocalScale({1, 1, 1});
  burnEndsAt = engine().clock().time + seconds;
  startRoutine(Burn(seconds));
}

Routine Fire::Burn(float seconds) {
  co_await wait(seconds);
  // If burning was cleared during the wait, the routine ends without charring the sprite.
  if (!burning) co_return;
  burning = false;
  burnt = true;
  if (src) src->stop();
  if (!removeFlames()) co_return;
  auto* sprite = gameObject().getComponent<SpriteRenderer>();
  if (!sprite) {
    authoringFault("no sprite renderer to char");
    co_return;
  }
  sprite->color = charredColor(colorReduction);
}

void registerFire() { ComponentRegistry::global().add<Fire>("Fire").method("FireE", &Fire::FireE); }

}  // namespace pz::game
