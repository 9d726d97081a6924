#pragma once
// Registers the physics component kinds: Rigidbody2D, the three colliders, the two joints and the
// point effector.

namespace pz {

/// Adds the physics kinds to the global component registry; safe to call more than once.
void registerPhysicsComponents();

}  // namespace pz
