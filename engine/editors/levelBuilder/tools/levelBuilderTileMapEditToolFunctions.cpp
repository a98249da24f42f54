// The script face of the level builder's tile map edit tool.
#include "editors/levelBuilder/tools/levelBuilderTileMapEditTool.h"
#include "base/str.h"
#include "plx/tiles/plxTileLayer.h"
#include "script/consoleConstructor.h"

// Lets scripts drive the tile map edit tool: each console method turns its text arguments into one
// call on the tool, and the state stays in the tool. A script hands over a layer with editObject,
// shapes the brush with the setters, picks one of five pointer modes and ends with finishEdit.
// Brush settings persist between calls, so they can be set in any order before a stroke or
// applyToSelection uses them. Script arguments start at argv[2], and the argument limits count the
// two entries before it.
DefineConsoleLibrary(levelBuilderTileMapEditToolFunctions)

ConsoleMethod(LevelBuilderTileMapEditTool, setIconBitmap, void, 3, 3, "(bitmapName)")
{
   object->setIconBitmap(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // An unknown name and an object of another class both give null here, so one check covers the
   // two. The tool is not called in that case, and a layer already being edited stays as it was.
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

ConsoleMethod(LevelBuilderTileMapEditTool, setImage, void, 3, 3,
              "(name) The image map or animation datablock the brush paints; \"-\" stops the brush setting the image (a "
              "name that is neither clears the cells it paints).")
{
   object->setImage(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFrame, void, 3, 3,
              "(frame) The frame of an image map the brush paints (from 0).")
{
   // Unlike the image, script and flag setters, the frame has no value that switches it off; the
   // number is simply stored.
   object->setFrame(Str::toInt(argv[2]));
}

ConsoleMethod(LevelBuilderTileMapEditTool, setTileScript, void, 3, 3,
              "(script) The script the brush gives tiles; \"-\" stops setting it.")
{
   object->setTileScript(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCustomData, void, 3, 3,
              "(text) The custom data the brush gives tiles; \"-\" stops setting it.")
{
   object->setCustomData(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFlipX, void, 3, 3,
              "(flip) Whether painted tiles are mirrored left to right; a negative number stops setting it.")
{
   // The value goes on as text because it has three meanings: "1" mirrors, "0" paints unmirrored,
   // and "-1" leaves each tile's own flip alone. Converting it to a bool here would lose the
   // third.
   object->setFlipX(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFlipY, void, 3, 3,
              "(flip) Whether painted tiles are mirrored top to bottom; a negative number stops setting it.")
{
   object->setFlipY(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCollision, void, 3, 3,
              "(on) Whether painted tiles collide; a negative number stops setting it.")
{
   object->setCollision(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setCollisionPoly, void, 3, 4,
              "(count, points) A collision polygon for painted tiles: count corners as \"x y\" pairs in the tile's own "
              "units (-1 to 1 across); an empty count stops setting it.")
{
   // With only a count given, argc is 3 and there is no argv[3] to read, so empty text stands in
   // for the points. A count of "3" needs six numbers, such as "0 -1 1 1 -1 1". The tool's false
   // result is not passed back to the script.
   object->setCollisionPoly(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(LevelBuilderTileMapEditTool, applyToSelection, void, 2, 2,
              "() With the select tool, paints the brush onto every selected cell, as one undo step.")
{
   object->applyToSelection();
}

ConsoleMethod(LevelBuilderTileMapEditTool, getTileSize, const char*, 2, 2,
              "() The edited layer's tile size, \"x y\" in world units; 0 0 when no layer is edited.")
{
   plxTileLayer* layer = object->getEditedLayer();
   const F64 x = layer ? F64(layer->getTileSizeX()) : 0.0;
   const F64 y = layer ? F64(layer->getTileSizeY()) : 0.0;
   // Sizes print with six decimals, so tiles of 8 by 4 return "8.000000 4.000000".
   return Con::formatReturnBuffer(64, "%f %f", x, y);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setSelectTool, void, 2, 2,
              "() Clicks select cells (Ctrl toggles, Shift-drag selects a rectangle, a double click selects the alike "
              "cells joined to it).")
{
   // Switching modes changes nothing else: the brush and the selected cells carry over to the next
   // tool.
   object->setMode(LevelBuilderTileMapEditTool::SELECT);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setPaintTool, void, 2, 2,
              "() Clicks and drags paint the brush (Shift-drag paints a rectangle).")
{
   object->setMode(LevelBuilderTileMapEditTool::PAINT);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setEyeTool, void, 2, 2,
              "() A click raises onTilePicked(%this, %layer, \"x y\") with the cell under the mouse.")
{
   object->setMode(LevelBuilderTileMapEditTool::EYE);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setFloodTool, void, 2, 2,
              "() A click paints the cell and the joined cells that held the same tile (or were empty alike).")
{
   object->setMode(LevelBuilderTileMapEditTool::FLOOD);
}

ConsoleMethod(LevelBuilderTileMapEditTool, setEraserTool, void, 2, 2,
              "() Clicks and drags clear cells (Shift-drag clears a rectangle).")
{
   object->setMode(LevelBuilderTileMapEditTool::ERASER);
}
