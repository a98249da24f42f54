// Every script library of the engine is registered: one function or method of
// each, called with too many arguments, answers with its usage (an unknown
// name would answer "Unknown command" instead).

function checkRegistered(%library, %call)
{
   %out = captureOutput(%call @ ";");
   check(%library @ " is registered (" @ %call @ ")", strstr(%out, "wrong number of arguments") >= 0);
}

new SimSet(ProbeSet);
new ScriptObject(ProbeObject);
new FileObject(ProbeFile);
new ActionMap(ProbeMap);
new TCPObject(ProbeTCP);
new HTTPObject(ProbeHTTP);
new ConsoleLogger(ProbeLogger, checkPath("probe.log"), false);
new plxSceneGraph(ProbeScene);
new plxSceneObject(ProbeSceneObject);
new GuiControl(ProbeControl);
new GuiTextCtrl(ProbeText);
new GuiBitmapCtrl(ProbeBitmap);
new GuiChunkedBitmapCtrl(ProbeChunkedBitmap);
new GuiTheoraCtrl(ProbeVideo);
new GuiButtonCtrl(ProbeButton);
new GuiDragAndDropControl(ProbeDrag);
new GuiScrollCtrl(ProbeScroll);
new GuiStackControl(ProbeStack);
new GuiTextListCtrl(ProbeTextList);
new GuiListBoxCtrl(ProbeListBox);
new LangTable(ProbeLanguages);
new plxSceneObjectSet(ProbeSceneObjectSet);
new plxStaticSprite(ProbeStaticSprite);
new plxAnimatedSprite(ProbeAnimatedSprite);
new plxChunkedSprite(ProbeChunkedSprite);
new plxScroller(ProbeScroller);
new plxTileMap(ProbeTileMap);
new plxTileLayer(ProbeTileLayer);

%x = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19";
checkRegistered("console", "isPackage(" @ %x @ ")");
checkRegistered("consoleDoc", "dumpConsoleClasses(" @ %x @ ")");
checkRegistered("consoleExec", "compile(" @ %x @ ")");
checkRegistered("consoleFunctions", "strcmp(" @ %x @ ")");
checkRegistered("consoleFileFunctions", "isFile(" @ %x @ ")");
checkRegistered("resources", "setModPaths(" @ %x @ ")");
checkRegistered("math", "VectorAdd(" @ %x @ ")");
checkRegistered("card profiles", "addCardProfile(" @ %x @ ")");
checkRegistered("math init", "mathInit(" @ %x @ ")");
checkRegistered("memory", "FreeMemoryDump(" @ %x @ ")");
checkRegistered("video", "setDisplayDevice(" @ %x @ ")");
checkRegistered("profiler", "profilerMarkerEnable(" @ %x @ ")");
checkRegistered("console window", "enableWinConsole(" @ %x @ ")");
checkRegistered("GL binding", "GLEnableOutline(" @ %x @ ")");
checkRegistered("input", "deactivateDirectInput(" @ %x @ ")");
checkRegistered("sim objects", "ProbeObject.save(" @ %x @ ")");
checkRegistered("sim sets", "ProbeSet.listObjects(" @ %x @ ")");
checkRegistered("sim dictionary", "nameToID(" @ %x @ ")");
checkRegistered("sim events", "cancel(" @ %x @ ")");
checkRegistered("console logger", "ProbeLogger.detach(" @ %x @ ")");
checkRegistered("file objects", "ProbeFile.openForRead(" @ %x @ ")");
checkRegistered("chunk files", "loadChunkFile(" @ %x @ ")");
checkRegistered("action maps", "ProbeMap.bind(" @ %x @ ")");
checkRegistered("drawing", "png2jpg(" @ %x @ ")");
checkRegistered("fonts", "populateFontCacheString(" @ %x @ ")");
checkRegistered("material map", "addMaterialMapping()");
checkRegistered("screen shots", "screenShot(" @ %x @ ")");
checkRegistered("textures", "setOpenGLMipReduction(" @ %x @ ")");
checkRegistered("audio", "alxStopAll(" @ %x @ ")");
checkRegistered("TCP objects", "ProbeTCP.connect(" @ %x @ ")");
checkRegistered("HTTP objects", "ProbeHTTP.get(" @ %x @ ")");
checkRegistered("ban list", "BanList::isBanned(" @ %x @ ")");
checkRegistered("CD audio", "redbookClose(" @ %x @ ")");
checkRegistered("telnet console", "telnetSetParameters(" @ %x @ ")");
checkRegistered("telnet debugger", "dbgSetParameters(" @ %x @ ")");
checkRegistered("net connections", "allowConnections(" @ %x @ ")");
checkRegistered("net strings and commands", "addTaggedString(" @ %x @ ")");
checkRegistered("game connections", "createDirectory(" @ %x @ ")");
checkRegistered("server query", "querySingleServer(" @ %x @ ")");
checkRegistered("canvas", "createCanvas(" @ %x @ ")");
checkRegistered("controls", "ProbeControl.getExtent(" @ %x @ ")");
checkRegistered("language tables", "ProbeLanguages.getNumLang(" @ %x @ ")");
checkRegistered("text controls", "ProbeText.setText(" @ %x @ ")");
checkRegistered("bitmap controls", "ProbeBitmap.setBitmap(" @ %x @ ")");
checkRegistered("chunked bitmap controls", "ProbeChunkedBitmap.setBitmap(" @ %x @ ")");
checkRegistered("video controls", "ProbeVideo.getCurrentTime(" @ %x @ ")");
checkRegistered("effect canvas", "createEffectCanvas(" @ %x @ ")");
checkRegistered("buttons", "ProbeButton.performClick(" @ %x @ ")");
checkRegistered("drag and drop", "ProbeDrag.startDragging(" @ %x @ ")");
checkRegistered("scroll controls", "ProbeScroll.scrollToTop(" @ %x @ ")");
checkRegistered("stacks and arrays", "ProbeStack.updateStack(" @ %x @ ")");
checkRegistered("text lists", "ProbeTextList.rowCount(" @ %x @ ")");
checkRegistered("list boxes", "ProbeListBox.getItemCount(" @ %x @ ")");
checkRegistered("2D utilities", "bits(" @ %x @ ")");
checkRegistered("2D datablocks", "getPLXDatablockSet(" @ %x @ ")");
checkRegistered("scene graphs", "ProbeScene.getSceneTime(" @ %x @ ")");
checkRegistered("scene objects", "ProbeSceneObject.getPosition(" @ %x @ ")");
checkRegistered("collision queries", "ProbeSceneObject.castCollision(" @ %x @ ")");
checkRegistered("image maps", "recompileAllImageMaps(" @ %x @ ")");
checkRegistered("scene object sets", "ProbeSceneObjectSet.getPosition(" @ %x @ ")");
checkRegistered("static sprites", "ProbeStaticSprite.getFrame(" @ %x @ ")");
checkRegistered("animated sprites", "ProbeAnimatedSprite.playAnimation(" @ %x @ ")");
checkRegistered("chunked sprites", "ProbeChunkedSprite.setRepeat(" @ %x @ ")");
checkRegistered("scrollers", "ProbeScroller.setScrollPolar(" @ %x @ ")");
checkRegistered("tile maps", "ProbeTileMap.getTileLayerCount(" @ %x @ ")");
checkRegistered("tile layers", "ProbeTileLayer.getTileCountX(" @ %x @ ")");
checkRegistered("game", "lockMouse(" @ %x @ ")");

ProbeTCP.delete();
ProbeHTTP.delete();
ProbeLogger.delete();
fileDelete(checkPath("probe.log"));

checkDone();
