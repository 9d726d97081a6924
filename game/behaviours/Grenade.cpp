#include "game/behaviours/Grenade.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/explosive_spawn.h"
#include "game/behaviours/FuseSpark.h"
#include "game/behaviours/Fleeting.h"

namespace pz::game {

Routine Grenade::Explode() { return Explode(TimeUntilExplosion); }

float Grenade::fuseLeft() const {
  if (fuseEndsAt < 0 || !isLive()) return -1;
  return static_cast<float>(std::max(0.0, fuseEndsAt - engine().clock().time));
}

Routine Grenade::Explode(float fuseSeconds) {
  // The owner of this routine may be another object's component: hold the grenade by Ref so a
  // removed grenade is noticed instead of touched.
  const Ref<Grenade> self(this);
  Engine& eng = engine();
  eng.log().info("kabooming");
  auto* sprite = gameObject().getComponent<SpriteRenderer>();
  if (!sprite) {
    authoringFault("no sprite renderer");
    co_return;
  }
  sprite->sprite = GrenadeLitSprite;
  // The burning fuse, a child of the template, shows for as long as the fuse burns.
  if (GameObject* fuse = transform().find("fuse")) fuse->setActive(true);
  fuseEndsAt = eng.clock().time + fuseSeconds;
  co_await wait(fuseSeconds);
  if (!self) co_return;
  replaceWithCopy(*self, self->Explosion, "Explosion");
}

void registerGrenade() {
  ComponentRegistry::global().add<Grenade>("Grenade");
  registerFuseSpark();
  registerFleeting();
}

}  // namespace pz::game
