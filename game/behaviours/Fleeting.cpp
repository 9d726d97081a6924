/*
 * Effects that drift, fade and remove themselves, timed on the unscaled clock so the game's time
 * scale does not stretch or shorten them. start records the birth time and the full colours,
 * update works from those records, and floatWords and flashBeam build objects that carry the
 * component.
 */
#include "game/behaviours/Fleeting.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace pz::game {

void Fleeting::fields(Fields& f) { f("lifetime", lifetime)("rise", rise); }

void Fleeting::start() {
  born_ = engine().clock().unscaledTime;
  // Kept as the reference for fading: scaling the current alpha each frame would compound and fade
  // out too early.
  if (auto* text = gameObject().getComponent<Text>()) startText_ = text->color;
  if (auto* line = gameObject().getComponent<LineRenderer>()) {
    startLine0_ = line->startColor;
    startLine1_ = line->endColor;
  }
}

void Fleeting::update() {
  const Clock& clock = engine().clock();
  const float age = static_cast<float>(clock.unscaledTime - born_);
  // Returning here also keeps a lifetime of 0 out of the division below.
  if (age >= lifetime) {
    engine().scene().destroy(gameObject());
    return;
  }
  const Vec3 p = transform().position();
  transform().setPosition({p.x, p.y + rise * clock.unscaledDeltaTime, p.z});
  // Full strength for the first half, then gone by the end.
  const float alpha = std::clamp(2 * (1 - age / lifetime), 0.0f, 1.0f);
  // At lifetime 0.9 and age 0.675, the factor is 2 * (1 - 0.75) = 0.5, half the starting alpha.
  if (auto* text = gameObject().getComponent<Text>())
    text->color = {startText_.r, startText_.g, startText_.b, startText_.a * alpha};
  if (auto* line = gameObject().getComponent<LineRenderer>()) {
    line->startColor = {startLine0_.r, startLine0_.g, startLine0_.b, startLine0_.a * alpha};
    line->endColor = {startLine1_.r, startLine1_.g, startLine1_.b, startLine1_.a * alpha};
  }
}

// The object destroys itself after 0.9 unscaled seconds, about 1.26 units higher, so callers must
// not hold the returned reference beyond that.
GameObject& floatWords(Engine& engine, Vec2 at, const std::string& words, Color colour) {
  GameObject& obj = engine.scene().create("Floating " + words);
  obj.transform().setPosition({at.x, at.y + 0.4f, 0});
  auto& canvas = obj.addComponent<Canvas>();
  canvas.worldSpace = true;
  canvas.pixelsPerUnit = 100;
  canvas.sortingOrder = 60;
  obj.addComponent<RectTransform>().size = {240, 70};
  auto& text = obj.addComponent<Text>();
  text.setText(words);
  text.fontSize = 46;
  text.color = colour;
  text.alignment = TextAnchor::MiddleCenter;
  text.wrap = false;
  text.raycastTarget = false;
  auto& fleeting = obj.addComponent<Fleeting>();
  fleeting.lifetime = 0.9f;
  fleeting.rise = 1.4f;
  return obj;
}

GameObject& flashBeam(Engine& engine, Vec2 from, Vec2 to, Color colour) {
  GameObject& obj = engine.scene().create("Beam");
  auto& line = obj.addComponent<LineRenderer>();
  line.setPositions({{from.x, from.y, 0}, {to.x, to.y, 0}});
  line.startWidth = 0.18f;
  line.endWidth = 0.08f;
  line.startColor = colour;
  // The far end starts at 40% of the given alpha; both ends fade by the same factor, so that ratio
  // holds.
  line.endColor = {colour.r, colour.g, colour.b, colour.a * 0.4f};
  line.useWorldSpace = true;
  line.sortingOrder = 60;
  obj.addComponent<Fleeting>().lifetime = 0.22f;
  return obj;
}

void registerFleeting() { ComponentRegistry::global().add<Fleeting>("Fleeting"); }

}  // namespace pz::game
