// The script face of the level builder's tile map edit tool.
#include "editors/levelBuilder/tools/levelBuilderTileMapEditTool.h"
#include "base/str.h"
#include "plx/tiles/plxTileLayer.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderTileMapEditToolFunctions)

ConsoleMethod(LevelBuilderTileMapEditTool, setIconBitmap, void, 3, 3, "(bitmapName)")
{
   object->setIconBitmap(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   plxTileLayer* layer = dynamic_cast<plxTileLayer*>(Sim::findObject(argv[2]));
   if (!layer) {
      Con::warnf("Invalid object passed to LevelBuilderTileMapEditTool::editObject");
      return;
   }
   object->editObject(layer);
}

ConsoleMethod(LevelBuilderTileMapEditTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}

ConsoleMethod(LevelBuilderTileMapEditTool, setAutoPanSettings, void, 2, 2,
              "() - Egregious hack for getting layers to save auto pan correctly.")
{
   object->setAutoPanSettings();
}

ConsoleMethod(LevelBuilderTileMapEditTool, resetAutoPanSettings, void, 2, 2,
              "() - Egregious hack for getting layers to save auto pan correctly.")
{
   object->resetAutoPanSettings();
}

ConsoleMethod(LevelBuilderTileMapEditTool, setImage, void, 3, 3, "")
{
   object->setImage(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFrame, void, 3, 3, "")
{
   object->setFrame(Str::toInt(argv[2]));
}

ConsoleMethod(LevelBuilderTileMapEditTool, setTileScript, void, 3, 3, "")
{
   object->setTileScript(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCustomData, void, 3, 3, "")
{
   object->setCustomData(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFlipX, void, 3, 3, "")
{
   object->setFlipX(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFlipY, void, 3, 3, "")
{
   object->setFlipY(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCollision, void, 3, 3, "")
{
   object->setCollision(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCollisionPoly, void, 3, 4, "")
{
   object->setCollisionPoly(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(LevelBuilderTileMapEditTool, applyToSelection, void, 2, 2, "")
{
   object->applyToSelection();
}

ConsoleMethod(LevelBuilderTileMapEditTool, getTileSize, const char*, 2, 2, "")
{
   plxTileLayer* layer = object->getEditedLayer();
   const F64 x = layer ? F64(layer->getTileSizeX()) : 0.0;
   const F64 y = layer ? F64(layer->getTileSizeY()) : 0.0;
   return Con::formatReturnBuffer(64, "%f %f", x, y);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setSelectTool, void, 2, 2, "")
{
   object->setMode(LevelBuilderTileMapEditTool::SELECT);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setPaintTool, void, 2, 2, "")
{
   object->setMode(LevelBuilderTileMapEditTool::PAINT);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setEyeTool, void, 2, 2, "")
{
   object->setMode(LevelBuilderTileMapEditTool::EYE);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFloodTool, void, 2, 2, "")
{
   object->setMode(LevelBuilderTileMapEditTool::FLOOD);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setEraserTool, void, 2, 2, "")
{
   object->setMode(LevelBuilderTileMapEditTool::ERASER);
}
