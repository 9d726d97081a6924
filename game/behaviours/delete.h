#pragma once
// delete: turns off its object's circle collider on start. The kind is named "delete" in content;
// the C++ class carries a trailing underscore only because delete is a keyword.

#include "engine/core/component.h"

namespace pz::game {

class delete_ : public ComponentOf<delete_> {
 public:
  void start() override;
};

}  // namespace pz::game
