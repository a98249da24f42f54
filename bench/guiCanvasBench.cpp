#include <benchmark/benchmark.h>

#include "benchCanvas.h"
#include "gui/controls/guiTextCtrl.h"

// The canvas's per-frame and per-event work over a screen of many controls:
// the pre-render pass that visits every awake control on every frame
// (skipped frames included), and routing mouse moves, which hit-tests the
// tree and tracks the control under the cursor.
namespace
{
GuiCanvas* sCanvas = nullptr;

void start()
{
   sCanvas = startEngineWithCanvas();
}

/// A content of `count` controls in rows of 20 panels, each panel holding a
/// text bound to a script global, as a menu or a list of entries would.
void buildScreen(int count)
{
   GuiControl* screen = new GuiControl;
   screen->registerObject();
   screen->resizeControl(Point2I(0, 0), Point2I(800, 600));
   Con::setVariable("$Bench::text", "entry");
   for (int i = 0; i < count; i++) {
      GuiControl* panel = new GuiControl;
      panel->registerObject();
      panel->resizeControl(Point2I((i % 20) * 40, (i / 20) * 12), Point2I(38, 10));
      GuiTextCtrl* text = new GuiTextCtrl;
      text->registerObject();
      text->setVariableName("$Bench::text");
      panel->addObject(text);
      screen->addObject(panel);
   }
   sCanvas->resizeControl(Point2I(0, 0), Point2I(800, 600));
   sCanvas->setContentControl(screen);
}

void clearScreen()
{
   if (GuiControl* content = sCanvas->getContentControl())
      content->deleteObject();
}
}

static void BM_CanvasPreRender(benchmark::State& state)
{
   buildScreen(int(state.range(0)));
   for (auto _ : state)
      sCanvas->preRender();
   state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
   clearScreen();
}
BENCHMARK(BM_CanvasPreRender)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_CanvasMouseMoves(benchmark::State& state)
{
   buildScreen(int(state.range(0)));
   MouseMoveEvent move;
   S32 step = 0;
   for (auto _ : state) {
      move.xPos = (step * 7) % 800;
      move.yPos = (step * 3) % 600;
      step++;
      sCanvas->processMouseMoveEvent(&move);
   }
   state.SetItemsProcessed(state.iterations());
   clearScreen();
}
BENCHMARK(BM_CanvasMouseMoves)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   start();
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   Sim::shutdown();
   return 0;
}
