/*
 * Expands one list of names twice: first inside ConsoleLibraries, to declare a function for each
 * name, then in registerAll, to call each of those functions in list order. Because both passes
 * read the same list, adding a library takes one new X entry here and a function of that name
 * defined in its binding file. The list is a single macro, so each line but the last needs its
 * trailing backslash, and notes between entries must be block comments: a line comment would
 * swallow the entries that follow.
 */
#include "game/scriptLibraries.h"

// Every binding file of the engine, floor by floor. A file's records reach
// scripts only through this list, so a library left out here is missing from
// every game (the script suite checks one function of each).
#define QUESSA_SCRIPT_LIBRARIES(X) \
   /* script */ \
   X(console) \
   X(consoleDoc) \
   X(consoleExec) \
   /* script/lib */ \
   X(consoleFunctions) \
   X(consoleFileFunctions) \
   X(resourceFunctions) \
   X(mathFunctions) \
   X(videoFunctions) \
   X(cardProfileFunctions) \
   X(glFunctions) \
   X(mathInitFunctions) \
   X(memoryFunctions) \
   X(profilerFunctions) \
   X(consoleWindowFunctions) \
   X(redbookFunctions) \
   /* sim */ \
   X(simObject) \
   X(simSet) \
   X(simDictionary) \
   X(simEvent) \
   X(consoleLogger) \
   X(fileObject) \
   X(chunkFile) \
   /* input, xgl, audio, remote, net */ \
   X(actionMap) \
   X(inputFunctions) \
   X(dglFunctions) \
   X(gFontFunctions) \
   X(materialPropertyMapFunctions) \
   X(textureManagerFunctions) \
   X(audioFunctions) \
   X(tcpObjectFunctions) \
   X(httpObjectFunctions) \
   X(banListFunctions) \
   X(telnetConsole) \
   X(telnetDebugger) \
   X(netConnectionFunctions) \
   X(netFunctions) \
   X(gameConnectionFunctions) \
   X(serverQueryFunctions) \
   /* gui */ \
   X(guiControlFunctions) \
   X(guiCanvasFunctions) \
   X(screenShotFunctions) \
   X(langTableFunctions) \
   X(guiTextCtrlFunctions) \
   X(guiBitmapCtrlFunctions) \
   X(guiChunkedBitmapCtrlFunctions) \
   X(guiTheoraCtrlFunctions) \
   X(guiEffectCanvasFunctions) \
   X(guiButtonFunctions) \
   X(guiDragAndDropControlFunctions) \
   X(guiScrollCtrlFunctions) \
   X(guiStackCtrlFunctions) \
   X(guiTextListCtrlFunctions) \
   X(guiListBoxCtrlFunctions) \
   X(guiDirectoryFileListFunctions) \
   X(guiDirectoryTreeFunctions) \
   X(guiPopUpMenuFunctions) \
   X(guiTreeViewCtrlFunctions) \
   X(guiTextEditCtrlFunctions) \
   X(guiTickCtrlFunctions) \
   X(guiColorPickerCtrlFunctions) \
   X(guiMLTextCtrlFunctions) \
   X(guiTabBookCtrlFunctions) \
   X(guiFrameSetCtrlFunctions) \
   X(guiMessageVectorFunctions) \
   X(guiFormFunctions) \
   /* plx */ \
   X(plxUtilityFunctions) \
   X(plxBaseDatablockFunctions) \
   X(plxSceneGraphFunctions) \
   X(plxSceneObjectFunctions) \
   X(plxCollisionFunctions) \
   X(plxImageMapDatablockFunctions) \
   X(plxSceneObjectSetFunctions) \
   X(plxStaticSpriteFunctions) \
   X(plxAnimatedSpriteFunctions) \
   X(plxChunkedSpriteFunctions) \
   X(plxScrollerFunctions) \
   X(plxTileMapFunctions) \
   X(plxTileLayerFunctions) \
   X(plxGunTurretFunctions) \
   X(plxSceneWindowFunctions) \
   X(plxParticleEffectFunctions) \
   X(plxParticleEmitterFunctions) \
   X(plxTriggerFunctions) \
   X(plxShapeVectorFunctions) \
   X(plxPathFunctions) \
   X(plxTextObjectFunctions) \
   X(plxShape3DFunctions) \
   /* editors */ \
   X(guiEditCtrlFunctions) \
   X(guiMenuBarFunctions) \
   X(guiParticleGraphCtrlFunctions) \
   X(plxEditorControlsFunctions) \
   X(undoFunctions) \
   X(levelBuilderFunctions) \
   X(guiInspectorFunctions) \
   X(dbgFileViewFunctions) \
   X(guiFilterCtrlFunctions) \
   X(guiGraphCtrlFunctions) \
   X(guiImageListFunctions) \
   X(levelBuilderPathEditToolFunctions) \
   X(levelBuilderPolyToolFunctions) \
   X(levelBuilderCreateToolFunctions) \
   X(levelBuilderLinkPointToolFunctions) \
   X(levelBuilderMountToolFunctions) \
   X(levelBuilderSortPointToolFunctions) \
   X(levelBuilderWorldLimitToolFunctions) \
   X(levelBuilderSelectionToolFunctions) \
   X(levelBuilderCameraToolFunctions) \
   X(levelBuilderTextEditToolFunctions) \
   X(levelBuilderTileMapEditToolFunctions) \
   /* game */ \
   X(gameFunctions)

namespace ConsoleLibraries
{
// For gameFunctions this yields "void gameFunctions();", which the enclosing namespace makes
// ConsoleLibraries::gameFunctions. The semicolon belongs to the macro because the list puts
// nothing between its entries.
#define QUESSA_DECLARE_LIBRARY(name) void name();
// These are declarations only. A name in the list with no matching definition still compiles here
// and then fails at link time as an unresolved symbol, because registerAll calls it.
QUESSA_SCRIPT_LIBRARIES(QUESSA_DECLARE_LIBRARY)
#undef QUESSA_DECLARE_LIBRARY
}

// The explicit calls also give the linker a reference to each binding file. If such a file sits in
// a static library, that reference pulls it in, where an object file nothing refers to would be
// left out.
void ScriptLibraries::registerAll()
{
#define QUESSA_REGISTER_LIBRARY(name) ConsoleLibraries::name();
   // Becomes one call after another, from console first to gameFunctions last, so moving an entry
   // in the list also moves its registration.
   QUESSA_SCRIPT_LIBRARIES(QUESSA_REGISTER_LIBRARY)
#undef QUESSA_REGISTER_LIBRARY
}
