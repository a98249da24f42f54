#pragma once
// Builds zip archives byte by byte for the archive tests: stored, deflated
// and encrypted entries, odd records and broken end records. Deflated data
// comes from zlib directly or, when asked, from the engine's ZipSubWStream.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/crc.h"
#include "core/fileStream.h"
#include "core/zipSubStream.h"
#include "support/deflated.h"

namespace zipfixture
{
inline void put16(std::string& s, U32 v)
{
   s += char(v & 0xFF);
   s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, U32 v)
{
   put16(s, v & 0xFFFF);
   put16(s, v >> 16);
}

/// Raw deflate through zlib, no header.
inline std::string zlibDeflate(const std::string& data)
{
   return deflated(data, -15);
}

/// Raw deflate through the engine's writer, into a scratch file.
inline std::string engineDeflate(const std::string& data, const std::string& scratchPath)
{
   {
      FileStream file;
      file.open(scratchPath.c_str(), File::Write);
      ZipSubWStream w;
      w.attachStream(&file);
      // Uneven pieces, so the writer sees many calls.
      for (size_t at = 0; at < data.size();)
      {
         size_t n = std::min<size_t>(data.size() - at, 70001);
         w.write(U32(n), data.data() + at);
         at += n;
      }
      w.detachStream();
   }
   std::string out;
   if (FILE* f = std::fopen(scratchPath.c_str(), "rb"))
   {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
         out.append(buf, n);
      std::fclose(f);
   }
   std::remove(scratchPath.c_str());
   return out;
}

/// The traditional zip encryption, as an archiver applies it.
class Encryptor
{
public:
   explicit Encryptor(const std::string& password)
   {
      for (char c : password)
         update(U8(c));
   }
   std::string encrypt(const std::string& plain)
   {
      std::string out = plain;
      for (char& c : out)
      {
         U8 p = U8(c);
         U32 t = (mKeys[2] & 0xFFFF) | 2;
         c = char(p ^ U8((t * (t ^ 1)) >> 8));
         update(p);
      }
      return out;
   }

private:
   void update(U8 c)
   {
      mKeys[0] = calculateCRC(&c, 1, mKeys[0]);
      mKeys[1] = (mKeys[1] + (mKeys[0] & 0xFF)) * 134775813u + 1;
      U8 top = U8(mKeys[1] >> 24);
      mKeys[2] = calculateCRC(&top, 1, mKeys[2]);
   }
   U32 mKeys[3] = {0x12345678, 0x23456789, 0x34567890};
};

struct Entry
{
   Entry(std::string name_, std::string data_, U16 method_ = 0, bool encrypted_ = false, std::string password_ = "")
      : name(std::move(name_)), data(std::move(data_)), method(method_), encrypted(encrypted_), password(std::move(password_))
   {
   }

   std::string name;
   std::string data;
   U16 method = 0;               ///< 0 stored, 8 deflated, anything else as given
   bool encrypted = false;
   std::string password;
   bool engineWriter = false;    ///< deflate with ZipSubWStream instead of zlib
   std::string fileComment;
   bool dataDescriptor = false;  ///< flag bit 3: check byte from the time
   U16 modTime = 0x6A5B;
   /// The uncompressed size the directory record claims when not 0; one
   /// past 32 bits goes into a Zip64 extra field.
   U64 claimedSize = 0;
   /// A symbolic link made on Unix: its data is the target.
   bool link = false;
   /// General purpose flag bits added to those the entry needs.
   U16 extraFlags = 0;
};

struct Archive
{
   std::vector<Entry> entries;
   std::string archiveComment;
   std::string scratchPath = "/tmp/quessa-zip-scratch";

   // Set to break the end record.
   bool badSignature = false;
   bool diskMismatch = false;
   bool countMismatch = false;
   int extraRecordsClaimed = 0;

   std::string build() const
   {
      std::string out, dir;
      for (const Entry& e : entries)
      {
         U32 crc = ~calculateCRC(e.data.data(), e.data.size());
         std::string payload = e.data;
         if (e.method == 8)
            payload = e.engineWriter ? engineDeflate(e.data, scratchPath) : zlibDeflate(e.data);
         U16 flags = e.extraFlags;
         if (e.dataDescriptor)
            flags |= 8;
         if (e.encrypted)
         {
            flags |= 1;
            std::string header = "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB";
            header += char(e.dataDescriptor ? (e.modTime >> 8) : (crc >> 24));
            Encryptor enc(e.password);
            payload = enc.encrypt(header + payload);
         }
         U32 offset = U32(out.size());
         put32(out, 0x04034B50);
         put16(out, 20);
         put16(out, flags);
         put16(out, e.method);
         put16(out, e.modTime);
         put16(out, 0x5A21);
         put32(out, crc);
         put32(out, U32(payload.size()));
         put32(out, U32(e.data.size()));
         put16(out, U32(e.name.size()));
         put16(out, 4);
         out += e.name;
         out += std::string("\xCA\xFE\x00\x00", 4); // an extra field to step over
         out += payload;

         put32(dir, 0x02014B50);
         put16(dir, e.link ? 0x0317 : 20);
         put16(dir, 20);
         put16(dir, flags);
         put16(dir, e.method);
         put16(dir, e.modTime);
         put16(dir, 0x5A21);
         put32(dir, crc);
         put32(dir, U32(payload.size()));
         const U64 claimed = e.claimedSize ? e.claimedSize : e.data.size();
         const bool zip64 = claimed >= 0xFFFFFFFF;
         put32(dir, zip64 ? 0xFFFFFFFF : U32(claimed));
         put16(dir, U32(e.name.size()));
         put16(dir, zip64 ? 12 : 0);
         put16(dir, U32(e.fileComment.size()));
         put16(dir, 0);
         put16(dir, 0);
         put32(dir, e.link ? 0120777u << 16 : 0);
         put32(dir, offset);
         dir += e.name;
         if (zip64)
         {
            put16(dir, 0x0001);
            put16(dir, 8);
            put32(dir, U32(claimed));
            put32(dir, U32(claimed >> 32));
         }
         dir += e.fileComment;
      }
      U32 dirOffset = U32(out.size());
      out += dir;
      U32 count = U32(entries.size()) + U32(extraRecordsClaimed);
      put32(out, badSignature ? 0x06054B51 : 0x06054B50);
      put16(out, 0);
      put16(out, diskMismatch ? 1 : 0);
      put16(out, countMismatch ? count + 1 : count);
      put16(out, count);
      put32(out, U32(dir.size()));
      put32(out, dirOffset);
      put16(out, U32(archiveComment.size()));
      out += archiveComment;
      return out;
   }
};
}

#include <memory>

#include "core/resizeFilterStream.h"
#include "core/zipAggregate.h"
#include "core/zipCryptRStream.h"
#include "core/zipHeaders.h"

namespace zipfixture
{
/// The read chain the resource manager builds for an archive entry:
/// file, optional decryption, then a window (stored) or inflation.
struct EntryReader
{
   FileStream file;
   ZipCryptRStream crypt;
   ResizeFilterStream window;
   ZipSubRStream inflate;
   Stream* top = nullptr;
   ZipLocalFileHeader header;

   bool open(const char* archive, const ZipAggregate::FileEntry& e, const char* password)
   {
      if (!file.open(archive, File::Read) || !file.setPosition(e.fileOffset) || !header.readFromStream(file))
         return false;
      Stream* below = &file;
      if (header.flags & Zip::Encrypted)
      {
         crypt.setPassword(password);
         crypt.setCheckByte(header.getCryptCheckByte());
         crypt.setFileEndPos(file.getPosition() + e.compressedFileSize);
         if (!crypt.attachStream(&file))
            return false;
         below = &crypt;
      }
      if (header.compressMethod == 0 || e.fileSize == 0)
      {
         if (!window.attachStream(below) || !window.setStreamOffset(below->getPosition(), e.fileSize))
            return false;
         top = &window;
      }
      else if (header.compressMethod == 8)
      {
         if (!inflate.attachStream(below))
            return false;
         inflate.setUncompressedSize(e.fileSize);
         top = &inflate;
      }
      return top != nullptr;
   }
};

inline const ZipAggregate::FileEntry* findEntry(const ZipAggregate& zip, const char* name)
{
   for (const ZipAggregate::FileEntry& e : zip)
      if (std::string(e.fileName) == name)
         return &e;
   return nullptr;
}

/// Text that compresses but not trivially, long enough to cross many 4 KB
/// input windows.
inline std::string sampleText(size_t size, U32 seed = 1)
{
   std::string s;
   U32 x = seed;
   while (s.size() < size)
   {
      x = x * 1103515245u + 12345u;
      s += "word";
      s += char('a' + (x >> 16) % 26);
      s += (x >> 8) % 7 ? ' ' : '\n';
   }
   s.resize(size);
   return s;
}
}
