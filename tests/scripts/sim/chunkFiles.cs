// Chunk files: a tree of chunks saved with saveChunkFile and loaded back with
// loadChunkFile, and the messages of trees and files that cannot be used.

new SimChunk(ChunkRoot) {
   new TextChunk() { textData = "first text"; };
   new SimChunk() {
      new TextChunk() { textData = "nested"; };
   };
   new TextChunk() { textData = "last"; };
};
%file = checkPath("tree.chunk");
check("saveChunkFile", saveChunkFile(ChunkRoot, %file));
check("writes the file", fileSize(%file) > 0);

%root = loadChunkFile(%file);
check("loadChunkFile gives a new root", isObject(%root) && %root != nameToID(ChunkRoot));
checkEq("of the saved class", %root.getClassName(), "SimChunk");
checkEq("with its children in order", %root.getCount() SPC %root.getObject(0).getClassName() SPC
        %root.getObject(1).getClassName() SPC %root.getObject(2).getClassName(), "3 TextChunk SimChunk TextChunk");
checkEq("and their texts", %root.getObject(0).textData @ "|" @ %root.getObject(1).getObject(0).textData @ "|" @
        %root.getObject(2).textData, "first text|nested|last");
checkEq("a second load gives the cached tree", loadChunkFile(%file), %root);

checkEq("saving an object that is no chunk", captureOutput("echo(saveChunkFile(RootGroup, \"" @ %file @ "\"));"),
        "writeChunkFile - Unable to locate root chunk 'RootGroup'\n0\n");
checkEq("saving nothing", captureOutput("echo(saveChunkFile(NoChunkHere, \"" @ %file @ "\"));"),
        "writeChunkFile - Unable to locate root chunk 'NoChunkHere'\n0\n");
%missing = checkPath("missing.chunk");
checkEq("loading a missing file", captureOutput("echo(loadChunkFile(\"" @ %missing @ "\"));"),
        "loadChunkFile - failed to open '" @ %missing @ "'\n0\n");

ChunkRoot.delete();
%root.delete();
checkDone();
