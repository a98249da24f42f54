#pragma once
// What the game start and the input handler need of the action maps; the
// action maps replace the bodies.
struct InputEvent;

namespace ActionMapHooks
{
/// Creates the map "GlobalActionMap" and makes it the first active one.
void createGlobalActionMap();
/// The global map's look at an event; true when it took it.
bool handleGlobalEvent(const InputEvent* event);
/// The other active maps, most recently pushed first; true when one took it.
bool handleEvent(const InputEvent* event);
}
