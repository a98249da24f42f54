#pragma once
// What the game object and the time event need of the one GUI canvas; the
// canvas replaces the bodies.
struct InputEvent;
struct MouseMoveEvent;

namespace CanvasHooks
{
/// True once the canvas has been made.
bool exists();
/// One frame; with `preRenderOnly` only the preparation pass runs.
void renderFrame(bool preRenderOnly, bool swapBuffers);
/// True when a control took the event.
bool processInputEvent(const InputEvent* event);
void processMouseMoveEvent(const MouseMoveEvent* event);
/// The next frame repaints everything.
void repaintAll();
/// Adds the GUI's named root groups (after Sim::init): "GuiGroup" for
/// controls not placed in another control, "GuiDataGroup" for profiles and
/// cursors.
void addRootGroups();
}
