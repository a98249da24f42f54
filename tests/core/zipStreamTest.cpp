/*
 * Reads zip entries back through a stack of streams and checks content, seeking and failures.
 * ZipAggregate supplies the entry, EntryReader opens the archive file and sets up the layers for
 * it, and its top is the stream to read from. The readAll helper drains any such stream in pieces
 * of a chosen size. Damaged data and the deflating writer are tested without an archive, over
 * memory streams.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/memStream.h"
#include "core/zipAggregate.h"
#include "core/zipCryptRStream.h"
#include "core/zipSubStream.h"
#include "support/tempDir.h"
#include "support/zipTestArchive.h"

using namespace zipfixture;

namespace
{
// A true result does not say how many bytes came, so the count is the change in position, and a
// short last piece is kept before the loop ends. The guard bounds the loop for a stream that never
// reports its end.
std::string readAll(Stream& s, U32 chunk)
{
   std::string out, buf(chunk, '\0');
   for (U32 guard = 0; guard < 100000; guard++)
   {
      U32 before = s.getPosition();
      if (!s.read(chunk, buf.data()))
         break;
      U32 got = s.getPosition() - before;
      out.append(buf.data(), got);
      if (got == 0 || s.getStatus() == Stream::EOS)
         break;
   }
   return out;
}

/// Every kind of entry the reader supports, in one archive.
struct Fixture
{
   TempDir dir;
   std::string path;
   std::string big = sampleText(150000, 7);
   std::string small = "a short stored text";

   Fixture()
   {
      Archive a;
      a.scratchPath = dir / "scratch.bin";
      a.entries.push_back({"stored.txt", small, 0});
      a.entries.push_back({"zlib.txt", big, 8});
      Entry ours{"ours.txt", big, 8};
      ours.engineWriter = true;
      a.entries.push_back(ours);
      Entry es{"enc-stored.txt", small, 0, true, "quessak204"};
      a.entries.push_back(es);
      Entry ed{"enc-deflated.txt", big, 8, true, "quessak204"};
      ed.dataDescriptor = true; // check byte taken from the time
      a.entries.push_back(ed);
      a.entries.push_back({"empty.txt", "", 8});
      dir.put("pack.zip", a.build());
      path = dir / "pack.zip";
   }
};
}

TEST(ZipSubStream, EveryKindOfEntryReadsBack)
{
   Fixture f;
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(f.path.c_str()));
   struct Case
   {
      const char* name;
      const std::string* data;
   } cases[] = {{"stored.txt", &f.small}, {"zlib.txt", &f.big}, {"ours.txt", &f.big},
                {"enc-stored.txt", &f.small}, {"enc-deflated.txt", &f.big}};
   for (const Case& c : cases)
   {
      // The 150,000 bytes make exactly 150 pieces of 1000, so the end shows only on a further
      // read. Pieces of 4096 leave a last one of 2,544 bytes, and pieces of 65,536 leave 18,928.
      for (U32 chunk : {1000u, 4096u, 65536u})
      {
         EntryReader r;
         ASSERT_TRUE(r.open(f.path.c_str(), *findEntry(zip, c.name), "quessak204")) << c.name;
         EXPECT_EQ(readAll(*r.top, chunk), *c.data) << c.name << " in pieces of " << chunk;
      }
   }

   EntryReader empty;
   ASSERT_TRUE(empty.open(f.path.c_str(), *findEntry(zip, "empty.txt"), ""));
   char byte;
   // An empty entry fails on its first read, unlike one read to its end, which first returns true
   // with EOS.
   EXPECT_FALSE(empty.top->read(1, &byte));
}

TEST(ZipSubStream, InflateEndAndSeeking)
{
   Fixture f;
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(f.path.c_str()));
   for (const char* name : {"zlib.txt", "enc-deflated.txt"})
   {
      EntryReader r;
      ASSERT_TRUE(r.open(f.path.c_str(), *findEntry(zip, name), "quessak204"));
      Stream& s = *r.top;
      EXPECT_EQ(s.getStreamSize(), f.big.size());

      // The whole entry in one call, then a read at the end: true with EOS.
      std::string all(f.big.size(), '\0');
      EXPECT_TRUE(s.read(U32(all.size()), all.data()));
      EXPECT_EQ(all, f.big);
      // Delivering the last byte is not yet the end: EOS appears only when a read finds nothing
      // left, and the read after that one fails.
      EXPECT_EQ(s.getStatus(), Stream::Ok);
      char more[16];
      EXPECT_TRUE(s.read(sizeof(more), more));
      EXPECT_EQ(s.getStatus(), Stream::EOS);
      EXPECT_FALSE(s.read(sizeof(more), more));

      // Back, forward, to 0, past the end.
      struct Seek
      {
         U32 to;
         bool ok;
      } seeks[] = {{100000, true}, {5, true}, {90000, true}, {0, true}, {U32(f.big.size()) + 1, false}};
      // Deflate data can only be decoded forward, so a step back means starting over and inflating
      // up to the target. In the encrypted entry the keys depend on every earlier byte and must
      // restart as well. The first seek also shows that a stream which has reached its end can be
      // used again.
      for (const Seek& k : seeks)
      {
         EXPECT_EQ(s.setPosition(k.to), k.ok) << name << " to " << k.to;
         if (!k.ok)
            continue;
         EXPECT_EQ(s.getPosition(), k.to);
         char got[32];
         ASSERT_TRUE(s.read(sizeof(got), got));
         EXPECT_EQ(std::string(got, sizeof(got)), f.big.substr(k.to, sizeof(got))) << name << " at " << k.to;
      }
   }
}

TEST(ZipCryptRStream, RestartsAndRefusesWrongPasswords)
{
   Fixture f;
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(f.path.c_str()));

   // An encrypted stored entry: back to 0 gives the same bytes again.
   EntryReader r;
   ASSERT_TRUE(r.open(f.path.c_str(), *findEntry(zip, "enc-stored.txt"), "quessak204"));
   // Pieces of 7 and then 5 split the 19 bytes at different places, so decryption must not depend
   // on how the reads are cut.
   std::string first = readAll(*r.top, 7);
   ASSERT_TRUE(r.top->setPosition(0));
   EXPECT_EQ(readAll(*r.top, 5), first);
   EXPECT_EQ(first, f.small);
   // The decrypting layer never reads past its entry.
   EXPECT_FALSE(r.crypt.setPosition(r.file.getStreamSize()));

   for (const char* name : {"enc-stored.txt", "enc-deflated.txt"})
   {
      EntryReader wrong;
      // A wrong password is refused when the entry is opened, before any data is handed out.
      EXPECT_FALSE(wrong.open(f.path.c_str(), *findEntry(zip, name), "quessak205")) << name;
   }
}

TEST(ZipCryptRStream, PasswordComesFromTheEnvironment)
{
   const char* saved = std::getenv("QUESSA_ZIP_PASSWORD");
   // Copied at once, because the pointer from getenv may no longer hold once the environment is
   // changed below.
   std::string keep = saved ? saved : "";
   unsetenv("QUESSA_ZIP_PASSWORD");
   std::string fallback = Zip::getArchivePassword();
   ASSERT_EQ(fallback.size(), 10u);
   // Without the variable a built-in password applies, of which only the form is checked: seven
   // letters, then three digits.
   for (size_t i = 0; i < 10; i++)
      EXPECT_TRUE(i < 7 ? std::isalpha(U8(fallback[i])) : std::isdigit(U8(fallback[i]))) << fallback;

   setenv("QUESSA_ZIP_PASSWORD", "another1", 1);
   EXPECT_STREQ(Zip::getArchivePassword(), "another1");
   // The environment belongs to the whole process, so later tests would see the change. A variable
   // that was not set is removed again, not left empty.
   if (saved)
      setenv("QUESSA_ZIP_PASSWORD", keep.c_str(), 1);
   else
      unsetenv("QUESSA_ZIP_PASSWORD");
}

TEST(ZipSubStream, DamagedDeflateDataFailsInsteadOfHanging)
{
   std::string good = zlibDeflate(sampleText(20000));
   std::string bad = good;
   // Starting at byte 10 leaves the beginning intact, so the error is met after decoding is under
   // way.
   for (size_t i = 10; i < bad.size(); i += 97)
      bad[i] = char(bad[i] ^ 0x5A);
   std::string truncated = good.substr(0, good.size() / 2);
   // The low bits of FF announce a block of type 3, which deflate reserves, so this fails at the
   // very first block.
   std::string junk(300, '\xFF');
   for (const std::string* data : {&bad, &truncated, &junk})
   {
      MemStream mem(U32(data->size()), const_cast<char*>(data->data()), true, false);
      ZipSubRStream z;
      ASSERT_TRUE(z.attachStream(&mem));
      // The declared size promises more than the truncated data can give, so running out of input
      // has to count as an error and not as the end.
      z.setUncompressedSize(20000);
      std::string out(20000, '\0');
      EXPECT_FALSE(z.read(20000, out.data()));
      EXPECT_EQ(z.getStatus(), Stream::IOError);
      EXPECT_FALSE(z.read(1, out.data())); // stays failed
      // The target lies within the declared size, so the refusal comes from the failure and not
      // from the range.
      EXPECT_FALSE(z.setPosition(19999));
   }
}

TEST(ZipSubStream, WriterDeflatesAcrossItsBufferAndRefusesReads)
{
   // More than the 2 MB output buffer, even compressed: random-ish bytes.
   std::string data;
   U32 x = 99;
   for (U32 i = 0; i < 3u * 1024 * 1024; i++)
   {
      x = x * 1664525u + 1013904223u;
      // The top byte is used because the low byte of this generator repeats every 256 steps and
      // would compress to almost nothing.
      data += char(x >> 24);
   }
   TempDir dir;
   std::string deflated = engineDeflate(data, dir / "w.bin");
   // Guards the premise: output that fitted the buffer would never make the writer empty it
   // midway.
   ASSERT_GT(deflated.size(), size_t(ZipSubWStream::OutputBufferSize));

   MemStream mem(U32(deflated.size()), deflated.data(), true, false);
   ZipSubRStream z;
   ASSERT_TRUE(z.attachStream(&mem));
   z.setUncompressedSize(U32(data.size()));
   EXPECT_EQ(readAll(z, 1 << 20), data);

   U8 out[16];
   MemStream sink(sizeof(out), out);
   ZipSubWStream w;
   ASSERT_TRUE(w.attachStream(&sink));
   char c;
   // The writer is one-way: a read is an illegal call, and even going to position 0 is refused.
   EXPECT_FALSE(w.read(1, &c));
   EXPECT_EQ(w.getStatus(), Stream::IllegalCall);
   EXPECT_FALSE(w.setPosition(0));
   EXPECT_TRUE(w.hasCapability(Stream::StreamWrite));
   EXPECT_FALSE(w.hasCapability(Stream::StreamRead));
}

TEST(ZipAggregate, ReadsArchivesMadeByInfoZip)
{
   if (std::system("command -v zip >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "the zip tool is not installed";
   TempDir dir;
   std::string text = sampleText(30000, 3);
   dir.put("src/docs/readme.txt", text);
   dir.put("src/tiny.txt", "tiny");
   // Run from inside src so that the names start at docs. The first archive is encrypted and the
   // second stored by -0, while -X drops extra file attributes. Joined by &&, a failure of either
   // shows in the result.
   std::string cmd = "cd '" + dir.path() + "/src' && zip -q -X -r -P quessak204 ../enc.zip docs tiny.txt && zip -q -X -r -0 ../plain.zip docs tiny.txt";
   ASSERT_EQ(std::system(cmd.c_str()), 0);

   for (const char* archive : {"enc.zip", "plain.zip"})
   {
      std::string path = dir / archive;
      ZipAggregate zip;
      ASSERT_TRUE(zip.openAggregate(path.c_str())) << archive;
      EXPECT_EQ(zip.entries().size(), 2u) << archive; // the docs/ directory record is skipped
      for (auto [name, expected] : {std::pair<const char*, std::string>{"readme.txt", text}, {"tiny.txt", "tiny"}})
      {
         const ZipAggregate::FileEntry* e = findEntry(zip, name);
         ASSERT_NE(e, nullptr) << archive << " " << name;
         EntryReader r;
         // The password is given for both archives; the entries of the plain one must read the
         // same with it.
         ASSERT_TRUE(r.open(path.c_str(), *e, "quessak204")) << archive << " " << name;
         EXPECT_EQ(readAll(*r.top, 3000), expected) << archive << " " << name;
      }
   }
}
