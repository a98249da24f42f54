#pragma once
// The engine as the GUI benchmarks start it: the console with every script
// library, the Sim, the GUI system and the one canvas (no window: nothing is
// drawn to a screen).
#include "game/scriptLibraries.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiSystem.h"
#include "script/console.h"
#include "sim/simBase.h"

inline GuiCanvas* startEngineWithCanvas()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
   GuiSystem::init();
   GuiCanvas* canvas = new GuiCanvas;
   Canvas = canvas;
   canvas->registerObject("Canvas");
   return canvas;
}
