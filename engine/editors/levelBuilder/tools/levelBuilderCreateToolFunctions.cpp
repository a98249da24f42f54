// The script face of the create tools: creating objects at a point or
// starting a drag from script, the settings every create tool shares, each
// tool's own setting, and the list of installed fonts the text tool offers.
#include <cstdio>
#include <string>

#include "base/str.h"
#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilder3DShapeTool.h"
#include "editors/levelBuilder/tools/levelBuilderAnimatedSpriteTool.h"
#include "editors/levelBuilder/tools/levelBuilderChunkedSpriteTool.h"
#include "editors/levelBuilder/tools/levelBuilderParticleTool.h"
#include "editors/levelBuilder/tools/levelBuilderPathTool.h"
#include "editors/levelBuilder/tools/levelBuilderSceneObjectTool.h"
#include "editors/levelBuilder/tools/levelBuilderScrollerTool.h"
#include "editors/levelBuilder/tools/levelBuilderStaticSpriteTool.h"
#include "editors/levelBuilder/tools/levelBuilderTextObjectTool.h"
#include "editors/levelBuilder/tools/levelBuilderTileMapTool.h"
#include "editors/levelBuilder/tools/levelBuilderTriggerTool.h"
#include "platform/platformFont.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderCreateToolFunctions)

namespace
{
Point2F readPosition(const char* text)
{
   // The zeros stand in for numbers that are not read: "5" gives (5, 0), and text without a number
   // gives the origin.
   F32 x = 0.0f, y = 0.0f;
   std::sscanf(text, "%f %f", &x, &y);
   return Point2F(x, y);
}
}

// ==========================================================================
// LevelBuilderCreateTool
// ==========================================================================
ConsoleMethod(LevelBuilderCreateTool, createObject, S32, 4, 4, "sceneWindow, position")
{
   // An unknown name and an object of another class both end as null here, and the script gets 0
   // as it does for a failed creation.
   LevelBuilderSceneWindow* window = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject(argv[2]));
   if (!window)
      return 0;
   plxSceneObject* created = object->createObject(window, readPosition(argv[3]));
   // The id is read from the pointer createObject returned, since the tool has already let go of
   // its own reference to the finished object.
   return created ? S32(created->getId()) : 0;
}

ConsoleMethod(LevelBuilderCreateTool, startCreate, void, 4, 4, "sceneWindow, position")
{
   LevelBuilderSceneWindow* window = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject(argv[2]));
   if (!window)
      return;
   // Only the world point is filled in; the other fields keep what LevelBuilderMouseStatus starts
   // with. The press makes a hidden object, and the window's own drag and release events then go
   // on to size and finish it.
   LevelBuilderMouseStatus status;
   status.worldPoint = readPosition(argv[3]);
   object->onMouseDown(window, status);
}

ConsoleMethod(LevelBuilderCreateTool, setAcquireCreatedObjects, void, 3, 3,
              "(on) Whether an object the tool creates becomes the selection in place of what was selected.")
{
   // The flag is read while an object is being created, so a change affects the next press or
   // createObject call and leaves the current selection alone.
   object->setAcquireCreatedObjects(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderCreateTool, getAcquireCreatedObjects, bool, 2, 2,
              "() Whether created objects become the selection.")
{
   return object->getAcquireCreatedObjects();
}

ConsoleMethod(LevelBuilderCreateTool, setConfigDatablock, void, 3, 3,
              "Sets the script class namespace to link the created object to.")
{
   object->setConfigDatablock(argv[2]);
}

ConsoleMethod(LevelBuilderCreateTool, setClassName, void, 3, 3,
              "Sets the script class namespace to link the created object to.")
{
   // The name is only stored. beginCreate links it to objects made from then on, and those already
   // placed keep their class. An empty name turns the linking off.
   object->setClassName(argv[2]);
}

ConsoleMethod(LevelBuilderCreateTool, setSuperClassName, void, 3, 3,
              "Sets the script super class namespace to link the created object to.")
{
   object->setSuperClassName(argv[2]);
}

// ==========================================================================
// The create tools' own settings
// ==========================================================================
ConsoleMethod(LevelBuilder3DShapeTool, setShape, void, 3, 3, "Sets the shape for the created 3D shapes.")
{
   object->setShape(argv[2]);
}

ConsoleMethod(LevelBuilderAnimatedSpriteTool, setAnimation, void, 3, 3,
              "Sets the animation for the created animated sprites.")
{
   object->setAnimation(argv[2]);
}

ConsoleMethod(LevelBuilderChunkedSpriteTool, setImageMap, void, 3, 3,
              "Sets the image map for the created chunked sprites.")
{
   // The result is dropped, so a script learns of a refused name only from the console warning,
   // and new sprites go on using the image set before.
   object->setImageMap(argv[2]);
}

ConsoleMethod(LevelBuilderParticleTool, setEffect, void, 3, 3, "Sets the effect file for the created particle effects.")
{
   object->setEffect(argv[2]);
}

ConsoleMethod(LevelBuilderScrollerTool, setImageMap, void, 3, 3, "Sets the image map for the created scrollers.")
{
   object->setImageMap(argv[2]);
}

ConsoleMethod(LevelBuilderStaticSpriteTool, setImageMap, void, 3, 4,
              "Sets the image map for the created static sprites.")
{
   // argc also counts the method name and the object, so a count above 3 means that the optional
   // second argument was given; without it 0 is passed.
   object->setImageMap(argv[2], argc > 3 ? Str::toInt(argv[3]) : 0);
}

ConsoleMethod(LevelBuilderTextObjectTool, setFontDB, void, 3, 3, "Sets font Datablock for the Text Object.")
{
   // Text objects carry their own font; the tool has nothing to keep.
}

ConsoleMethod(LevelBuilderTileMapTool, setTileLayerFile, void, 3, 3,
              "Sets the tile layer file for the created tile layers.")
{
   object->setTileLayerFile(argv[2]);
}

ConsoleMethod(LevelBuilderTileMapTool, setTileMap, void, 3, 3, "Sets the tile map to place created layers in")
{
   // The object is looked up now, not when a layer is created, so the name must already exist at
   // the time of this call. No type check is made here.
   object->setTileMap(Sim::findObject(argv[2]));
}

// ==========================================================================
// Fonts
// ==========================================================================
ConsoleFunction(enumerateFonts, const char*, 1, 1,
                "() Retrieves a list of all fonts on the system.\n@return A tab delimited list of the fonts.")
{
   Vector<InternedString> fonts;
   enumeratePlatformFonts(fonts, nullptr);
   std::string joined;
   // The tab goes before each name but the first, so two fonts give one tab and none at the end,
   // and no fonts give an empty text. Names that contain spaces stay whole when a script splits
   // the list on tabs.
   for (U32 i = 0; i < fonts.size(); i++) {
      if (i)
         joined += '\t';
      joined += fonts[i];
   }
   // joined is destroyed when the function returns, so its text is copied into the console's
   // return buffer. The extra byte holds the terminating zero.
   char* ret = Con::getReturnBuffer(joined.size() + 1);
   Str::copy(ret, joined.c_str());
   return ret;
}
