#include "game/common/joint_marks.h"

namespace pz::game {

namespace {
void (*marker)(Engine&, Joint2D&, bool) = nullptr;
}

void markJoint(Engine& engine, Joint2D& joint, bool hinge) {
  if (marker) marker(engine, joint, hinge);
}

void setJointMarker(void (*mark)(Engine& engine, Joint2D& joint, bool hinge)) { marker = mark; }

}  // namespace pz::game
