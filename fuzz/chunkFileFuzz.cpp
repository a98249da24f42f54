// libFuzzer target: the input is a chunk file. It is loaded into the Sim the
// way the resource manager loads one, then the tree is saved and deleted.
#include <cstdint>

#include "game/scriptLibraries.h"
#include "script/console.h"
#include "sim/simBase.h"
#include "sim/chunkFile.h"
#include "core/memStream.h"
#include "base/stringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started) {
      StringTable::create();
      Con::setTerminalEcho(false);
      Con::init();
      ScriptLibraries::registerAll();
      Sim::init();
      initChunkMappings();
      started = true;
   }
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   ChunkFile file;
   if (file.load(stream)) {
      U8 out[4096];
      MemStream sink(sizeof(out), out, false, true);
      ChunkFile::saveInner(sink, file.getRoot());
      file.getRoot()->deleteObject();
   }
   return 0;
}
