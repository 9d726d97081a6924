/*
 * Forwards joint marking and its query to two function pointers set through setJointMarker, so
 * callers need not know who draws the markers. Until they are set, marking does nothing and the
 * query answers false.
 */
#include "game/common/joint_marks.h"

#include "engine/physics/hinge_joint_2d.h"

namespace pz::game {

namespace {
void (*marker)(Engine&, Joint2D&, bool) = nullptr;
bool (*query)(Engine&, const Joint2D&) = nullptr;
}  // namespace

void markJoint(Engine& engine, Joint2D& joint, bool hinge) {
  if (marker) marker(engine, joint, hinge);
}

bool jointMarked(Engine& engine, const Joint2D& joint) { return query && query(engine, joint); }

void markCopyOfJoint(Engine& engine, Joint2D& copy) {
  // The cast gives null for a joint that is not a hinge.
  markJoint(engine, copy, dynamic_cast<const HingeJoint2D*>(&copy) != nullptr);
}

void setJointMarker(void (*mark)(Engine& engine, Joint2D& joint, bool hinge),
                    bool (*marked)(Engine& engine, const Joint2D& joint)) {
  marker = mark;
  query = marked;
}

}  // namespace pz::game
