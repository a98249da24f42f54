// libFuzzer target: the input is a zip archive. Its central directory is read,
// then every entry is opened the way the resource manager opens it (local
// header, decryption, window or inflation), read to the end and sought about.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/fileStream.h"
#include "core/resizeFilterStream.h"
#include "base/stringTable.h"
#include "core/zipAggregate.h"
#include "core/zipCryptRStream.h"
#include "core/zipHeaders.h"
#include "core/zipSubStream.h"

namespace
{
// Stacks streams over the archive, each attached to the one below: the file, decryption if
// flagged, then a window or an inflater on top. A step that fails while the stack is built
// abandons the entry. Sizes come from e, but flags and method from the local header.
void readEntry(const char* archive, const ZipAggregate::FileEntry& e)
{
   // Declared before the streams that attach to it, so it is destroyed after them.
   FileStream file;
   ZipLocalFileHeader header;
   if (!file.open(archive, File::Read) || !file.setPosition(e.fileOffset) || !header.readFromStream(file))
      return;
   ZipCryptRStream crypt;
   ResizeFilterStream window;
   ZipSubRStream inflate;
   Stream* below = &file;
   if (header.flags & Zip::Encrypted)
   {
      crypt.setPassword(Zip::getArchivePassword());
      crypt.setFileEndPos(file.getPosition() + e.compressedFileSize);
      if (!crypt.attachStream(&file))
         return;
      below = &crypt;
   }
   Stream* top = nullptr;
   // An empty entry takes the window whatever its method, so the inflater is never given a size of
   // zero.
   if (header.compressMethod == Zip::Stored || e.fileSize == 0)
   {
      if (window.attachStream(below) && window.setStreamOffset(below->getPosition(), e.fileSize))
         top = &window;
   }
   else if (header.compressMethod == Zip::Deflated && inflate.attachStream(below))
   {
      inflate.setUncompressedSize(e.fileSize);
      top = &inflate;
   }
   if (!top)
      return;
   static char buffer[65536];
   U32 total = 0;
   // Stops after 64 full reads, 4 MiB, however large the entry claims to be.
   while (total < (4u << 20) && top->read(sizeof(buffer), buffer) && top->getStatus() == Stream::Ok)
      total += sizeof(buffer);
   top->setPosition(0);
   top->read(100, buffer);
   // Seeks to the middle unless that is 1 MiB or more: size 3000 gives 1500, size 3 MiB gives 0.
   top->setPosition(e.fileSize / 2 < (1u << 20) ? e.fileSize / 2 : 0);
   top->read(100, buffer);
}
}

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size)
{
   // The process id in the name keeps parallel runs from overwriting each other's archive.
   static std::string path = [] {
      StringTable::create();
      return "/tmp/quessa-zip-fuzz-" + std::to_string(::getpid()) + ".zip";
   }();
   FILE* f = std::fopen(path.c_str(), "wb");
   if (!f)
      return 0;
   std::fwrite(data, 1, size, f);
   // Closing flushes the buffered bytes before the archive is opened again by name.
   std::fclose(f);

   ZipAggregate zip;
   if (zip.openAggregate(path.c_str()))
      for (const ZipAggregate::FileEntry& e : zip)
         readEntry(path.c_str(), e);
   return 0;
}
