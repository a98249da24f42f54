/*
 * Builds zip archives with the fixture's Archive and Entry, writes most of them to a temporary
 * folder and checks what ZipAggregate makes of them. After openAggregate succeeds, the entries
 * carry path, name, size, offset and flags, and describeLeftOut sums up the records that were not
 * taken. After it fails there are no entries and no path, and getFailure gives the reason. Some
 * tests damage the archive's bytes by hand, so they depend on the field offsets of the zip
 * records. The last test drives the two header readers directly over a memory stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "base/stringTable.h"
#include "core/zipAggregate.h"
#include "core/zipCryptRStream.h"
#include "core/zipHeaders.h"
#include "support/tempDir.h"
#include "support/zipTestArchive.h"

using namespace zipfixture;

TEST(ZipAggregate, RecordsBecomePathsUnderTheArchiveName)
{
   TempDir dir;
   Archive a;
   // An entry is given as name, data and method: 0, the default, is stored and 8 is deflate.
   a.entries.push_back({"images/a.png", "PNGDATA"});
   a.entries.push_back({"b.txt", sampleText(5000), 8});
   a.entries.push_back({"sub\\win.txt", "backslashes"});
   // Directory records are neither kept nor counted as left out.
   a.entries.push_back({"dir/", ""});               // directory record
   a.entries.push_back({"m12.bin", "xx", 12});      // unsupported method
   Entry commented{"notes.txt", "n"};
   commented.fileComment = "a file comment";
   a.entries.push_back(commented);
   a.entries.push_back({"ok..name.txt", "dots inside a name are fine"});
   for (const char* unsafe : {"../evil.txt", "a/../../evil.txt", "/abs.txt", "c:/win.txt", "..\\back.txt"})
      a.entries.push_back({unsafe, "no"});
   // Marks the limit on names: 1024 characters are refused, while the 1023 of the next entry are
   // kept.
   a.entries.push_back({std::string(1024, 'n'), "too long"});
   a.entries.push_back({std::string(1023, 'k'), "longest kept"});
   a.entries.push_back({"last.txt", "after the odd ones"});
   dir.put("game/data.zip", a.build());

   std::string path = dir / "game/data.zip";
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(path.c_str()));
   EXPECT_STREQ(zip.getPath(), path.c_str());

   // Entries appear under the archive's path without its extension, as if it were a folder.
   std::string base = dir / "game/data";
   struct Expect
   {
      const char* name;
      std::string dir;
      U32 size;
      U32 flags;
   } expected[] = {
      {"a.png", base + "/images", 7, ZipAggregate::FileEntry::Uncompressed},
      {"b.txt", base, 5000, ZipAggregate::FileEntry::Compressed},
      {"win.txt", base + "/sub", 11, ZipAggregate::FileEntry::Uncompressed},
      {"notes.txt", base, 1, ZipAggregate::FileEntry::Uncompressed},
      {"ok..name.txt", base, 27, ZipAggregate::FileEntry::Uncompressed},
      {"last.txt", base, 18, ZipAggregate::FileEntry::Uncompressed},
   };
   // The six listed above and the name of 1023 letters.
   ASSERT_EQ(zip.entries().size(), 7u);
   for (const Expect& x : expected)
   {
      const ZipAggregate::FileEntry* e = findEntry(zip, x.name);
      ASSERT_NE(e, nullptr) << x.name;
      // The expected strings go through the string table too, so entries of that table are
      // compared here.
      EXPECT_EQ(e->path, StringTable->insert(x.dir.c_str(), true)) << x.name;
      EXPECT_EQ(e->fileName, StringTable->insert(x.name, true)) << x.name;
      EXPECT_EQ(e->fileSize, x.size) << x.name;
      EXPECT_EQ(e->flags, x.flags) << x.name;
   }
   EXPECT_NE(findEntry(zip, std::string(1023, 'k').c_str()), nullptr);
   // The unsupported method, the five names that lead outside and the one that is too long make
   // seven; the example is the first of them in the archive.
   EXPECT_EQ(zip.describeLeftOut(),
             "7 entries are not read (compressed with BZip2; named outside the archive's folder, or too long), "
             "such as m12.bin");
   EXPECT_LT(findEntry(zip, "b.txt")->compressedFileSize, 5000u);

   // Opening again replaces the contents; closing empties it.
   ASSERT_TRUE(zip.openAggregate(path.c_str()));
   EXPECT_EQ(zip.entries().size(), 7u);
   zip.closeAggregate();
   EXPECT_EQ(zip.entries().size(), 0u);
   EXPECT_EQ(zip.getPath(), nullptr);
}

TEST(ZipAggregate, RefusesArchivesItCannotRead)
{
   TempDir dir;
   // Every call builds a fresh archive, so the damage done for one case does not reach the next.
   auto one = [] {
      Archive a;
      a.entries.push_back({"a.txt", "alpha"});
      a.entries.push_back({"b.txt", "beta"});
      return a;
   };
   struct Case
   {
      const char* what;
      std::string bytes;
   };
   std::vector<Case> cases;
   {
      Archive a = one();
      a.badSignature = true;
      cases.push_back({"end signature", a.build()});
   }
   {
      Archive a = one();
      a.diskMismatch = true;
      cases.push_back({"disk mismatch", a.build()});
   }
   {
      Archive a = one();
      a.countMismatch = true;
      cases.push_back({"count mismatch", a.build()});
   }
   {
      Archive a = one();
      a.extraRecordsClaimed = 3;
      cases.push_back({"more records claimed than present", a.build()});
   }
   {
      // With no comment the end record is the last 22 bytes, so its field at offset 16 starts six
      // bytes before the end. The low bytes F0 FF make the directory offset at least 65,520, far
      // past two tiny entries.
      std::string b = one().build();
      // Central directory offset (end record offset 16) pointing past the file.
      b[b.size() - 6] = char(0xF0);
      b[b.size() - 5] = char(0xFF);
      cases.push_back({"directory offset beyond the end", b});
   }
   {
      std::string b = one().build();
      // First record's name length made huge: runs off the end of the file.
      size_t dirAt = b.find("PK\x01\x02");
      // The name length is a little-endian 16-bit field at offset 28 of a directory record, so FF
      // 7F claims 32,767 bytes. Local headers carry another signature, which is why the search
      // above lands on the directory.
      b[dirAt + 28] = char(0xFF);
      b[dirAt + 29] = char(0x7F);
      cases.push_back({"name length beyond the end", b});
   }
   cases.push_back({"shorter than an end record", std::string("PK\x05\x06", 4)});
   cases.push_back({"empty file", ""});

   for (const Case& c : cases)
   {
      dir.put("bad.zip", c.bytes);
      ZipAggregate zip;
      EXPECT_FALSE(zip.openAggregate((dir / "bad.zip").c_str())) << c.what;
      // A refused archive must leave nothing behind: no partial entries from before the bad
      // record, no path, but always a reason.
      EXPECT_EQ(zip.entries().size(), 0u) << c.what;
      EXPECT_EQ(zip.getPath(), nullptr) << c.what;
      EXPECT_NE(zip.getFailure(), nullptr) << c.what;
   }
   ZipAggregate zip;
   EXPECT_FALSE(zip.openAggregate((dir / "missing.zip").c_str()));
   EXPECT_STREQ(zip.getFailure(), "it cannot be opened");

   // Stream positions are 32-bit: a sparse file past 4 GB says so.
   dir.put("huge.zip", one().build());
   // The size is 4,294,967,396 bytes, whose low 32 bits are just 100. Cut to 32 bits it would pass
   // for a very small file and give a misleading reason.
   std::filesystem::resize_file(dir / "huge.zip", (U64(1) << 32) + 100);
   EXPECT_FALSE(zip.openAggregate((dir / "huge.zip").c_str()));
   EXPECT_STREQ(zip.getFailure(), "it is 4 GB or larger, and archives that big are not read");
   std::filesystem::remove(dir / "huge.zip");
}

TEST(ZipAggregate, FindsTheEndRecordBeforeAnyComment)
{
   TempDir dir;
   // A comment may itself hold the end record's signature.
   std::string fake("PK\x05\x06", 4);
   // This completes a 22-byte imitation of an end record whose last field claims a comment of
   // 32,767 bytes. The file does not have that many left after it, which tells it apart from the
   // real record further back.
   fake += std::string(16, '\0') + "\xFF\x7F";
   struct Case
   {
      const char* what;
      std::string comment;
      std::string trailer;
   } cases[] = {
      {"a short comment", "Made by a test.", ""},
      {"the longest comment", std::string(65535, 'c'), ""},
      {"a signature inside the comment", "before " + fake + " after", ""},
      {"stray bytes after the comment", "commented", "\r\n"},
   };
   // The longest comment fills the 16-bit length field. The stray bytes show that a comment may
   // end before the file does, so only one reaching past the end can rule a record out.
   for (const Case& c : cases)
   {
      Archive a;
      a.entries.push_back({"a.txt", "alpha"});
      a.entries.push_back({"b.txt", sampleText(3000), 8});
      a.archiveComment = c.comment;
      dir.put("c.zip", a.build() + c.trailer);
      ZipAggregate zip;
      ASSERT_TRUE(zip.openAggregate((dir / "c.zip").c_str())) << c.what << ": " << zip.getFailure();
      EXPECT_EQ(zip.entries().size(), 2u) << c.what;
      ASSERT_NE(findEntry(zip, "b.txt"), nullptr) << c.what;
      EXPECT_EQ(findEntry(zip, "b.txt")->fileSize, 3000u) << c.what;
   }

   // A comment one byte longer than any can be leaves the record out of reach.
   Archive a;
   a.entries.push_back({"a.txt", "alpha"});
   // The record now starts 65,558 bytes before the end, one more than the 22 bytes of the record
   // and the 65,535 of the longest comment.
   dir.put("far.zip", a.build() + std::string(65536 - 0, 'x'));
   ZipAggregate zip;
   EXPECT_FALSE(zip.openAggregate((dir / "far.zip").c_str()));
   EXPECT_STREQ(zip.getFailure(),
                "no end record in its last 65,557 bytes: it is no zip archive, or it was cut short");
}

TEST(ZipAggregate, EntriesItCannotReadAreLeftOutAndCounted)
{
   TempDir dir;
   Archive a;
   a.entries.push_back({"plain.txt", "readable"});
   a.entries.push_back({"first.bz2.txt", "x", 12});
   a.entries.push_back({"lzma.txt", "x", 14});
   a.entries.push_back({"second.bz2.txt", "x", 12});
   a.entries.push_back({"aes.txt", "x", 99});
   a.entries.push_back({"odd.txt", "x", 77});
   // The password is already tried while the directory is read, so an entry with another one is
   // left out rather than failing when it is opened.
   a.entries.push_back(Entry{"other.txt", "wrong password", 8, true, "notTheKey1"});
   Entry right{"right.txt", "right password", 8, true, Zip::getArchivePassword()};
   a.entries.push_back(right);
   Entry descriptor{"described.txt", "right password, data descriptor", 0, true, Zip::getArchivePassword()};
   // With a descriptor after the data, the password check cannot use the CRC and takes its byte
   // from the time, so this covers the other way of checking.
   descriptor.dataDescriptor = true;
   a.entries.push_back(descriptor);
   Entry huge{"huge.bin", std::string(1000, 'z'), 8};
   huge.claimedSize = U64(5) << 30; // a Zip64 size past 4 GB
   a.entries.push_back(huge);
   Entry liar{"liar.bin", std::string(100, 'z'), 8};
   liar.claimedSize = 50000000; // far more than deflate makes of its few bytes
   a.entries.push_back(liar);
   Entry storedLiar{"storedLiar.bin", "short"};
   // Stored data is as long as its entry, so a claim of 6 for five bytes is one too many.
   storedLiar.claimedSize = 6;
   a.entries.push_back(storedLiar);
   // Deflate packs at most about 1,032 bytes into one, and a long run of a single letter comes
   // close to that. A stricter limit on claimed sizes would wrongly drop this entry.
   Entry dense{"dense.bin", std::string(200000, 'z'), 8}; // as dense as deflate gets
   a.entries.push_back(dense);
   dir.put("mixed.zip", a.build());

   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate((dir / "mixed.zip").c_str()));
   std::vector<std::string> kept;
   for (const ZipAggregate::FileEntry& e : zip)
      kept.push_back(e.fileName);
   EXPECT_EQ(kept, (std::vector<std::string>{"plain.txt", "right.txt", "described.txt", "dense.bin"}));
   // Nine entries but fewer reasons: both BZip2 entries share one, and a method without a known
   // name is given by its number.
   EXPECT_EQ(zip.describeLeftOut(),
             "9 entries are not read (compressed with BZip2, LZMA, method 77; encrypted with AES; encrypted with "
             "another password; past 4 GB; claiming more bytes than their data holds), such as first.bz2.txt");

   // Reading the directory again starts the count afresh.
   dir.put("plain.zip", [] {
      Archive p;
      p.entries.push_back({"a.txt", "alpha"});
      return p.build();
   }());
   ASSERT_TRUE(zip.openAggregate((dir / "plain.zip").c_str()));
   EXPECT_EQ(zip.describeLeftOut(), "");
}

TEST(ZipAggregate, LinksReadAsTheFileTheyNameInsideTheArchive)
{
   TempDir dir;
   Archive a;
   // A link's data is the path of its target, read relative to the folder of the link.
   auto link = [&a](const char* name, const std::string& target, U16 method = 0) {
      Entry e{name, target, method};
      e.link = true;
      a.entries.push_back(e);
   };
   // The path resolves to second.txt although the archive has no folder called deep, and from
   // there a second link leads on to sub/data.txt.
   link("first.txt", "deep/../second.txt", 8); // deflated, and before what it leads to
   link("second.txt", "sub/data.txt");
   a.entries.push_back({"sub/data.txt", sampleText(3000), 8});
   link("sub/self.txt", "./data.txt");
   a.entries.push_back({"sub/", ""});
   link("folder.txt", "sub");
   // The target is 14 bytes long with a zero after the twelfth. Reading it as a C string would
   // find sub/data.txt, so the full length has to count.
   link("nul.txt", std::string("sub/data.txt\0x", 14));
   // An encrypted link is not followed, even though its password is the right one.
   Entry secret{"secret.txt", "sub/data.txt", 0, true, Zip::getArchivePassword()};
   secret.link = true;
   a.entries.push_back(secret);
   // One step up from sub reaches the archive's root, and the second leaves it.
   link("up.txt", "sub/../../data.txt");
   const std::string bytes = a.build();
   // The same archive with a stub in front: every offset is further on.
   for (const std::string& stub : {std::string(), std::string("#!/bin/sh\nexit 0\n")})
   {
      // The stub shifts everything by 17 bytes while the offsets written in the archive stay as
      // they were, so the reader has to work out the difference.
      dir.put("links.zip", stub + bytes);
      ZipAggregate zip;
      ASSERT_TRUE(zip.openAggregate((dir / "links.zip").c_str())) << zip.getFailure();
      const ZipAggregate::FileEntry* data = findEntry(zip, "data.txt");
      ASSERT_NE(data, nullptr);
      for (const char* name : {"first.txt", "second.txt", "self.txt"})
      {
         const ZipAggregate::FileEntry* e = findEntry(zip, name);
         ASSERT_NE(e, nullptr) << name;
         // A link keeps its own name but takes the place, size and flags of the data it ends at.
         // So second.txt, itself stored, reports Compressed.
         EXPECT_EQ(e->fileOffset, data->fileOffset) << name;
         EXPECT_EQ(e->fileSize, 3000u) << name;
         EXPECT_EQ(e->flags, ZipAggregate::FileEntry::Compressed) << name;
      }
      EXPECT_EQ(findEntry(zip, "self.txt")->path, data->path);
      EXPECT_EQ(zip.entries().size(), 4u);
      // The four are folder.txt, nul.txt, secret.txt and up.txt. The example is nul.txt although
      // folder.txt stands before it, so it need not be the first in the directory.
      EXPECT_EQ(zip.describeLeftOut(),
                "4 entries are not read (links that lead to no file inside the archive), such as nul.txt");

      EntryReader reader;
      ASSERT_TRUE(reader.open((dir / "links.zip").c_str(), *findEntry(zip, "first.txt"), nullptr));
      std::string text(3000, '\0');
      EXPECT_TRUE(reader.top->read(3000, text.data()));
      EXPECT_EQ(text, sampleText(3000));
   }
}

TEST(ZipAggregate, NamesWithoutTheUtf8FlagAreCodePage437UnlessUtf8)
{
   TempDir dir;
   Archive a;
   a.entries.push_back({"caf\x82.txt", "code page 437"});
   // In code page 437 these bytes are a capital N with tilde, a sharp s and a full block, as the
   // expected name spells out.
   a.entries.push_back({"\xA5\xE1\xDB.txt", "three of its characters"});
   // Bytes that form valid UTF-8 are taken as such even without the flag; read as code page 437
   // they would become two wrong characters.
   a.entries.push_back({"na\xC3\xAFve.txt", "UTF-8 without the flag"});
   Entry flagged{"\xC3\xBC.txt", "flagged UTF-8"};
   flagged.extraFlags = Zip::Utf8Names;
   a.entries.push_back(flagged);
   // C3 must be followed by a continuation byte, and a bracket is none. With the flag set the name
   // is kept byte for byte, not converted from the code page.
   Entry bad{"\xC3(.txt", "flagged, not UTF-8"};
   bad.extraFlags = Zip::Utf8Names;
   a.entries.push_back(bad);
   dir.put("names.zip", a.build());
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate((dir / "names.zip").c_str()));
   std::vector<std::string> names;
   for (const ZipAggregate::FileEntry& e : zip)
      names.push_back(e.fileName);
   EXPECT_EQ(names, (std::vector<std::string>{"caf\u00e9.txt", "\u00d1\u00df\u2588.txt", "na\u00efve.txt",
                                              "\u00fc.txt", "\xC3(.txt"}));
}

TEST(ZipAggregate, HeaderReadersRestoreThePositionOnFailure)
{
   Archive a;
   a.entries.push_back({"x.txt", "data"});
   std::string bytes = a.build();
   MemStream mem(U32(bytes.size()), bytes.data());

   ZipDirFileHeader dirHeader;
   mem.setPosition(3);
   EXPECT_FALSE(dirHeader.readFromStream(mem)); // no signature there
   // The reader may take bytes before it sees that the signature is wrong, so it has to go back to
   // where it began.
   EXPECT_EQ(mem.getPosition(), 3u);

   ZipLocalFileHeader local;
   mem.setPosition(0);
   ASSERT_TRUE(local.readFromStream(mem));
   EXPECT_STREQ(local.fileName, "x.txt");
   // The fixed part of a local header is 30 bytes, the name 5 and the extra field 4, so the stream
   // stands at the entry's data.
   EXPECT_EQ(mem.getPosition(), 30u + 5 + 4); // after name and extra field
   // Without a data descriptor, the byte that checks the password is the top byte of the CRC.
   EXPECT_EQ(local.getCryptCheckByte(), U8(local.crc32 >> 24));

   // Cut inside the name: no half-read record.
   MemStream cut(32, bytes.data());
   // The 32 bytes hold the whole fixed part and two letters of the name, so the failure comes
   // late, after fields have been read.
   EXPECT_FALSE(local.readFromStream(cut));
   EXPECT_EQ(cut.getPosition(), 0u);
}
