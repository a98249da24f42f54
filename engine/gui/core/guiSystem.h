#pragma once
// What the game's start-up does for the GUI once the Sim runs.
namespace GuiSystem
{
/// Adds the named root groups "GuiGroup" (controls not placed in another
/// control) and "GuiDataGroup" (profiles and cursors), and lets dynamic
/// textures draw controls.
void init();
}
