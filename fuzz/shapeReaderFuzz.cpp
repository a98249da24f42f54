// libFuzzer target: shape files (".kln") and sequence files come with mods
// and downloads. The first byte picks the reader. A shape that loads is
// played: an instance animates every sequence at a few positions and counts
// its polygons. A sequence file is imported into a small shape that has
// nodes to map onto, and the shape is played the same way.
#include <cstdint>

#include "../tests/kiln/kilnShapeFile.h"
#include "base/stringTable.h"
#include "core/memStream.h"
#include "kiln/kilnMesh.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeInstance.h"
#include "kiln/kilnThread.h"
#include "script/console.h"

namespace
{
void play(KilnShape& shape)
{
   KilnShapeInstance instance(&shape, false);
   for (S32 d = -1; d <= instance.getNumDetails(); d++) {
      instance.setCurrentDetail(d, 0.5f);
      instance.animate();
   }
   for (KilnMesh* mesh : shape.meshes)
      if (mesh)
         mesh->getNumPolys();
   KilnThread* thread = instance.addThread();
   if (!thread)
      return;
   for (U32 s = 0; s < shape.sequences.size(); s++) {
      instance.setSequence(thread, S32(s), 0.3f);
      instance.setCurrentDetail(0, 1.0f);
      instance.animate();
      instance.advanceTime(0.7f, thread);
      instance.animate();
      instance.transitionToSequence(thread, 0, 0.9f, 0.25f, true);
      instance.advanceTime(-0.1f, thread);
      instance.animate();
   }
}

KilnShape* baseShape()
{
   kilnfile::Shape s = kilnfile::squareShape();
   s.nodes = {{0, -1}, {3, 0}, {4, 1}};
   s.names = {"root", "square", "detail64", "arm", "hand"};
   kilnfile::Bytes bytes = kilnfile::writeShape(s);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   KilnShape* shape = new KilnShape;
   if (!shape->read(stream))
      __builtin_trap();
   return shape;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started) {
      StringTable::create();
      Con::setTerminalEcho(false);
      Con::init();
      started = true;
   }
   if (size < 1 || size > (1u << 22))
      return 0;
   MemStream in(U32(size - 1), const_cast<uint8_t*>(data + 1), true, false);
   if (data[0] % 2 == 0) {
      KilnShape shape;
      if (shape.read(in))
         play(shape);
   } else {
      KilnShape* shape = baseShape();
      if (shape->importSequences(in))
         play(*shape);
      delete shape;
   }
   return 0;
}
