/*
 * Mixes four sliders into one Color32, which update() puts on the preview and UpdateValueHolder()
 * copies to the shared ValueHolder::paintColor. Confirming moves the panel away without
 * deactivating it.
 */
#include "game/sandbox/PaintColor.h"

#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

namespace {
std::uint8_t channel(const CRef<Slider>& slider) {
  if (!slider) return 0;
  // The wide integer lets values beyond a byte wrap instead of overflowing the cast: 255.9 gives
  // 255, 256 gives 0 and -1 gives 255.
  return static_cast<std::uint8_t>(static_cast<long long>(slider->value) & 0xff);
}

std::string describe(Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

void PaintColor::fields(Fields& f) { f("r", r)("g", g)("b", b)("a", a)("rend", rend)("panelEnabled", panelEnabled); }

Color32 PaintColor::sliderColor() const { return {channel(r), channel(g), channel(b), channel(a)}; }

void PaintColor::update() {
  if (rend) rend->color = sliderColor().toColor();
}

void PaintColor::UpdateValueHolder() {
  engine().log().info(describe(transform().localPosition()));
  ValueHolder::paintColor = sliderColor();
  transform().setLocalPosition(kHiddenPosition);
  // Cleared along with the move, since the paint tool waits while this is true.
  panelEnabled = false;
}

void registerPaintColor() {
  ComponentRegistry::global().add<PaintColor>("PaintColor").method("UpdateValueHolder", &PaintColor::UpdateValueHolder);
}

}  // namespace pz::game
