#pragma once
// achData: the achievement flags as they are stored in "achievements.pzs". A plain record with the
// same eight flags as achManager, in the same order; the file's member names are these names.

#include <array>
#include <string_view>

namespace pz::game {

class achManager;

class achData {
 public:
  bool ach_Settings = false;
  bool ach_30mins = false;
  bool ach_hour = false;
  bool ach_500obj = false;
  bool ach_1000obj = false;
  bool ach_hacker = false;
  bool ach_use_editor = false;
  bool ach_better_with_friends = false;

  /// All flags false.
  achData() = default;
  /// A copy of the holder's eight flags, field by field.
  explicit achData(const achManager& holder);

  /// The member names in stored order, paired with the member they name (for the file codec).
  struct Member {
    std::string_view name;
    bool achData::*flag;
  };
  static const std::array<Member, 8>& members();

  friend bool operator==(const achData&, const achData&) = default;
};

}  // namespace pz::game
