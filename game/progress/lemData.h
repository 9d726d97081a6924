#pragma once
// lemData: the editor level as it is stored in "level.lem": the positions and pictures of the
// saved objects. Built from the level holder it works on the holder's own two lists (the same
// lists, not copies); read from a file it owns lists of its own.
//
// The stream (MS-NRBF, as .NET's BinaryFormatter writes it): header, the game's library (id 2),
// the lemData object (id 1, members "positions" and "sprites"), then each list as a
// System.Collections.Generic.List`1 object (_items, _size, _version) with its element array.
// A point is a "Vector2" object (x, y as 32-bit floats); a picture is a "Sprite" object holding
// its content name, so a load finds the same picture again; an object without one is null.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"

namespace pz::game {

class lemManager;

class lemData {
 public:
  using Sprites = std::vector<std::shared_ptr<Sprite>>;
  /// Finds a picture by its content name; null when there is none.
  using SpriteFinder = std::function<std::shared_ptr<Sprite>(const std::string&)>;

  /// Empty lists of its own.
  lemData();
  /// The holder's two lists themselves; the holder must outlive this record.
  explicit lemData(lemManager& holder);

  /// The positions list (the holder's, when built from one). Copies of a record share its lists.
  std::vector<Vec2>& positions() const { return *positions_; }
  /// The sprites list, index i belonging to position i.
  Sprites& sprites() const { return *sprites_; }

  /// The level stream of this record; empty (never a valid stream) when a picture's name cannot
  /// be stored (text the format refuses).
  std::vector<std::uint8_t> encode() const;
  /// The record in bytes. Nothing when the bytes are no readable stream or not a level of this
  /// shape (error says why), or when the root object is not a lemData (error left empty).
  static std::optional<lemData> decode(std::span<const std::uint8_t> bytes, const SpriteFinder& findSprite,
                                       std::string& error);

 private:
  struct Lists {
    std::vector<Vec2> positions;
    Sprites sprites;
  };
  std::shared_ptr<Lists> own_;  // only for a record read from a file
  std::vector<Vec2>* positions_;
  Sprites* sprites_;
};

}  // namespace pz::game
