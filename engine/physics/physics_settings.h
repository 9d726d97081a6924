#pragma once
// The physics set-up read from content/physics.json: gravity, solver iterations, sleep, query
// options, the floor of the world, the 32 layer names and the layer collision matrix.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace pz {

class Log;

/// Layer 2: shapes that pointer picks and ray casts leave out.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but kIgnoreRaycastLayer: the layers a pick or a ray cast looks at by default.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
/// All 32 layers.
inline constexpr std::uint32_t kAllLayers = ~0u;

struct PhysicsSettings {
  Vec2 gravity{0, -9.81f};              ///< metres per second squared
  int velocityIterations = 8;           ///< solver passes per step for velocities
  int positionIterations = 3;           ///< solver passes per step for overlap correction
  bool allowSleep = true;               ///< resting bodies stop being simulated until touched
  bool queriesHitTriggers = true;       ///< picks and ray casts report trigger shapes too
  bool queriesStartInColliders = true;  ///< a ray starting inside a shape hits it at distance 0
  /// Metres: a body that falls below it has left the world for good (past the end of the ground,
  /// out of sight) and is removed with its object. None: bodies fall until the world's bounds.
  std::optional<float> worldFloor;
  std::array<std::string, 32> layerNames;
  /// Bit j of collides[i] is set when shapes on layers i and j touch; kept symmetric.
  std::array<std::uint32_t, 32> collides;

  /// Box2D's defaults and 32 unnamed layers that all collide with each other. The layers a game
  /// names and keeps apart come from its physics.json alone.
  PhysicsSettings();

  bool layersCollide(int a, int b) const { return (collides[a & 31] >> (b & 31)) & 1u; }
  void setLayersCollide(int a, int b, bool on);
  /// The layer with this name, or -1.
  int nameToLayer(std::string_view name) const;

  /// Reads a settings file; what it leaves out keeps the defaults. A missing or bad file writes
  /// one error line to log and yields the defaults; nothing of a bad file is used.
  static PhysicsSettings load(const std::filesystem::path& file, Log& log);
  /// Parses settings JSON text; the error message when it is not valid.
  static PhysicsSettings parse(const std::string& text, std::string* error);
};

}  // namespace pz
