#pragma once
// Markers on the joints the player makes: a rivet on a weld, a pin on a hinge. The sandbox draws
// them and reads the editor's pending picks, so it sits above the editor; the editor, which makes
// joints too, reports its own through here.

namespace pz {
class Engine;
class Joint2D;
}  // namespace pz

namespace pz::game {

/// Starts showing a joint the player just made; nothing where the running scene shows no markers.
void markJoint(Engine& engine, Joint2D& joint, bool hinge);
/// How joints are marked; set by the folder that draws the markers when it registers its kinds.
void setJointMarker(void (*mark)(Engine& engine, Joint2D& joint, bool hinge));

}  // namespace pz::game
