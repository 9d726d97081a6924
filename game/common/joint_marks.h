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
/// Whether the joint shows a marker: a copy of it (undo, redo, a saved world) shows one too.
bool jointMarked(Engine& engine, const Joint2D& joint);
/// Marks a copy of a joint as the original was marked: a pin on a hinge, a rivet on anything else.
void markCopyOfJoint(Engine& engine, Joint2D& copy);
/// How joints are marked and asked about; set by the folder that draws the markers when it
/// registers its kinds.
void setJointMarker(void (*mark)(Engine& engine, Joint2D& joint, bool hinge),
                    bool (*marked)(Engine& engine, const Joint2D& joint));

}  // namespace pz::game
