#pragma once
// Registers every component kind of the game with the engine's kind table.

namespace pz::game {

void registerComponents();
void registerHelperComponents();  ///< wearables, ragdoll helpers, impact sounds, spikes, clean-up
void registerPlayerComponents();  ///< the controller players' cursors
void registerExplosivesComponents();  ///< grenades, contact bombs, the eraser, explosions, fire
void registerEditorComponents();  ///< custom object editor, shape values, level holder
void registerSandboxComponents();  ///< pointer controller, tool bar, catalogue, doll helpers
void registerItemComponents();  ///< numbered picker, chamber pickers, doll keys, secret items
void registerToolComponents();  ///< tool panels, paint colour, time toggles, performance mode
void registerAchievementTriggerComponents();  ///< achievement timers, achievement screen tiles, console
void registerModeComponents();  ///< points mode and tutorial
void registerFirearmComponents();  ///< item activation, bullets, self-firing guns, arms crate
void registerPowerComponents();  ///< undo and redo, world files, fast-forward

}  // namespace pz::game
