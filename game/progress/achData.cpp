/*
 * Copies the flags out of the live holder and pairs each flag's name with a member pointer, so
 * other code can loop over them.
 */
#include "game/progress/achData.h"

#include "game/progress/achManager.h"

namespace pz::game {

achData::achData(const achManager& holder)
    : ach_Settings(holder.ach_Settings),
      ach_30mins(holder.ach_30mins),
      ach_hour(holder.ach_hour),
      ach_500obj(holder.ach_500obj),
      ach_1000obj(holder.ach_1000obj),
      ach_hacker(holder.ach_hacker),
      ach_use_editor(holder.ach_use_editor),
      ach_better_with_friends(holder.ach_better_with_friends) {}

const std::array<achData::Member, 8>& achData::members() {
  // Built on the first call and then shared. Entry order is the order of values in the file, and a
  // renamed entry makes older files read that flag as false.
  static const std::array<Member, 8> table{{
      {"ach_Settings", &achData::ach_Settings},
      {"ach_30mins", &achData::ach_30mins},
      {"ach_hour", &achData::ach_hour},
      {"ach_500obj", &achData::ach_500obj},
      {"ach_1000obj", &achData::ach_1000obj},
      {"ach_hacker", &achData::ach_hacker},
      {"ach_use_editor", &achData::ach_use_editor},
      {"ach_better_with_friends", &achData::ach_better_with_friends},
  }};
  return table;
}

}  // namespace pz::game
