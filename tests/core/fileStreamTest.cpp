/*
 * Exercises FileStream on real files in a temporary directory, comparing what the stream reports
 * with what is on disk. The difference between the two shows the block buffer at work: written
 * bytes count in the stream's size before they reach the file. The tests cover buffering, end of
 * stream, seeking, open modes, text helpers and the replace mode, where a new file takes its name
 * only on close. One FileStream is often opened again without a close in between, which must
 * finish the earlier file first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "support/tempDir.h"

namespace
{
// Makes n letters that repeat every 26 bytes, as 7 and 26 share no factor; seed 1 starts with 'b',
// then 'i'. As 8192 is not a multiple of 26, data misplaced by one block shows up as a mismatch.
std::string pattern(std::size_t n, unsigned seed = 1)
{
   std::string s(n, '\0');
   for (std::size_t i = 0; i < n; i++)
      s[i] = char('a' + (i * 7 + seed) % 26);
   return s;
}
}

TEST(FileStream, SmallWritesAreBufferedLargeOnesAreNot)
{
   TempDir dir;
   FileStream s;
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   ASSERT_TRUE(s.open((dir / "f.bin").c_str(), File::Write));
   std::string big = pattern(10000);
   EXPECT_TRUE(s.write(U32(big.size()), big.data()));
   EXPECT_EQ(dir.get("f.bin"), big);   // straight to the file

   EXPECT_TRUE(s.write(10, "0123456789"));
   // The size is the 10000 bytes in the file plus the 10 still buffered. The flush below must move
   // those bytes without counting them twice.
   EXPECT_EQ(s.getStreamSize(), 10010u);
   EXPECT_EQ(dir.get("f.bin").size(), 10000u);   // still in the block buffer
   EXPECT_TRUE(s.flush());
   EXPECT_EQ(s.getStreamSize(), 10010u);
   EXPECT_EQ(dir.get("f.bin"), big + "0123456789");

   ASSERT_TRUE(s.open((dir / "ten.bin").c_str(), File::Write));
   EXPECT_TRUE(s.write(10, "0123456789"));
   // The same check on a new file, where the whole size comes from the buffer.
   EXPECT_EQ(s.getStreamSize(), 10u);
   EXPECT_TRUE(s.flush());
   EXPECT_EQ(s.getStreamSize(), 10u);
   s.close();
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   EXPECT_EQ(dir.get("ten.bin"), "0123456789");
}

TEST(FileStream, ReadingPastTheEnd)
{
   // Each case: file size, then reads; the read that gets nothing must fail.
   struct Case
   {
      // A read that gets fewer bytes than asked still succeeds; only one that gets none fails.
      // With 9000 bytes, the first read takes 8000, the second asks for 2000 and gets 1000 with
      // true, and the third gets nothing and returns false.
      std::size_t fileSize;
      std::vector<U32> reads;
      std::vector<bool> results;
   } cases[] = {
      {0, {1}, {false}},
      {5, {10, 1}, {true, false}},
      {5, {5, 1}, {true, false}},
      {8192, {8192, 1}, {true, false}},
      {100, {10000, 1}, {true, false}},          // straight from the file
      {100, {100, 10000}, {true, false}},        // nothing left for a straight read
      {9000, {8000, 2000, 1}, {true, true, false}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fileSize);
      TempDir dir;
      std::string content = pattern(c.fileSize);
      dir.put("f.bin", content);
      FileStream s;
      ASSERT_TRUE(s.open((dir / "f.bin").c_str(), File::Read));
      std::string got;
      for (std::size_t i = 0; i < c.reads.size(); i++)
      {
         std::vector<char> buf(c.reads[i]);
         // The result of read does not tell how many bytes came, so the count is taken from how
         // far the position moved.
         U32 before = s.getPosition();
         EXPECT_EQ(s.read(c.reads[i], buf.data()), c.results[i]) << "read " << i;
         got.append(buf.data(), s.getPosition() - before);
      }
      EXPECT_EQ(s.getStatus(), Stream::EOS);
      EXPECT_EQ(got, content);
      // Seeking back makes the stream usable again.
      EXPECT_TRUE(s.setPosition(0));
      // In an empty file position 0 is also the end, so the seek succeeds but the state stays EOS.
      EXPECT_EQ(s.getStatus(), c.fileSize > 0 ? Stream::Ok : Stream::EOS);
      if (c.fileSize > 0)
      {
         char first;
         EXPECT_TRUE(s.read(1, &first));
         EXPECT_EQ(first, content[0]);
      }
   }
}

TEST(FileStream, RandomAccessMatchesModel)
{
   TempDir dir;
   std::string path = dir / "model.bin";
   std::string model = pattern(20000, 3);
   dir.put("model.bin", model);

   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), File::ReadWrite));
   // The fixed seed gives the same sequence of steps in every run, so a failing step number can be
   // reproduced.
   std::mt19937 rng(12345);
   std::size_t pos = 0;
   const U32 sizes[] = {1, 2, 7, 100, 4000, 8191, 8192, 8193, 12000};
   for (int step = 0; step < 3000; step++)
   {
      SCOPED_TRACE(step);
      U32 op = rng() % 3;
      if (op == 0)
      {
         // Seek anywhere, including exactly to the end.
         pos = rng() % (model.size() + 1);
         // Setting the low 13 bits moves to the last byte of an 8192-byte block, and the
         // subtraction may step one further back: 9000 becomes 16383 or 16382. This can pass the
         // end of the model, so the clamp must follow.
         if (rng() % 4 == 0)
            pos = (pos | 8191) - (rng() % 2);   // around block edges
         if (pos > model.size())
            pos = model.size();
         EXPECT_TRUE(s.setPosition(U32(pos)));
      }
      else if (op == 1)
      {
         U32 n = sizes[rng() % QUESSA_ARRAY_COUNT(sizes)];
         std::string data = pattern(n, rng());
         ASSERT_TRUE(s.write(n, data.data()));
         // A write may overlap the end and grow the file: 100 bytes at 19990 in a 20000-byte model
         // make it 20090 long.
         if (pos + n > model.size())
            model.resize(pos + n);
         model.replace(pos, n, data);
         pos += n;
      }
      else
      {
         U32 n = sizes[rng() % QUESSA_ARRAY_COUNT(sizes)];
         // Reads are cut to what is left, so each must deliver its full count. With nothing left
         // the step is skipped, because a read at the end would fail.
         if (pos + n > model.size())
            n = U32(model.size() - pos);
         if (n == 0)
            continue;
         // Seek first so an earlier end-of-stream state does not refuse the read.
         ASSERT_TRUE(s.setPosition(U32(pos)));
         std::string buf(n, '\0');
         ASSERT_TRUE(s.read(n, buf.data()));
         ASSERT_EQ(buf, model.substr(pos, n));
         pos += n;
      }
      ASSERT_EQ(s.getPosition(), pos);
      ASSERT_EQ(s.getStreamSize(), model.size());
   }
   // Bytes may still be buffered here; the file can be compared with the model only after the
   // close has written them.
   s.close();
   EXPECT_EQ(dir.get("model.bin"), model);
}

TEST(FileStream, ModesAndCapabilities)
{
   TempDir dir;
   dir.put("f.txt", "hello");
   FileStream s;
   char buf[8];

   ASSERT_TRUE(s.open((dir / "f.txt").c_str(), File::Read));
   EXPECT_TRUE(s.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(s.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(s.hasCapability(Stream::StreamWrite));
   EXPECT_FALSE(s.write(1, "x"));
   // A call the open mode does not allow fails with IllegalCall, and a new open clears that state.
   EXPECT_EQ(s.getStatus(), Stream::IllegalCall);

   // Appending: the stream opens at 0; seek to the size to add at the end.
   ASSERT_TRUE(s.open((dir / "f.txt").c_str(), File::WriteAppend));
   EXPECT_EQ(s.getPosition(), 0u);
   EXPECT_FALSE(s.read(1, buf));
   EXPECT_EQ(s.getStatus(), Stream::IllegalCall);
   EXPECT_TRUE(s.setPosition(s.getStreamSize()));
   // EOS at the end of the file stops reads only; the write that follows must still succeed.
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_TRUE(s.write(6, " world"));

   // Reopening keeps what was still buffered, on a line of its own: the
   // file's last line had no line end.
   ASSERT_TRUE(s.open((dir / "f.txt").c_str(), File::Read));
   EXPECT_EQ(dir.get("f.txt"), "hello\r\n world");

   // A failed open also lets go of the file that was open before, so no capability is left. The
   // close afterwards still leads to Closed.
   EXPECT_FALSE(s.open((dir / "missing.txt").c_str(), File::Read));
   EXPECT_EQ(s.getStatus(), Stream::IOError);
   EXPECT_FALSE(s.hasCapability(Stream::StreamRead));
   s.close();
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   EXPECT_FALSE(s.read(1, buf));
   EXPECT_FALSE(s.setPosition(0));
}

TEST(FileStream, LinesAndStringsThroughTheBuffer)
{
   TempDir dir;
   FileStream s;
   ASSERT_TRUE(s.open((dir / "t.txt").c_str(), File::ReadWrite));
   EXPECT_TRUE(s.writeLine(reinterpret_cast<const U8*>("first")));
   EXPECT_TRUE(s.writeString("second"));
   EXPECT_TRUE(s.write(U32(0xDEADBEEF)));
   EXPECT_TRUE(s.setPosition(0));
   // Four bytes hold three characters and the terminator, so "first" arrives as "fir" and "st".
   // The second call also has to consume the line end, or readString below would start in the
   // wrong place.
   U8 line[4];
   s.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "fir");
   s.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "st");
   char text[256];
   s.readString(text);
   EXPECT_STREQ(text, "second");
   U32 value = 0;
   EXPECT_TRUE(s.read(&value));
   EXPECT_EQ(value, 0xDEADBEEFu);
   EXPECT_FALSE(s.read(&value));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
}

TEST(FileStream, AReplacementTakesTheNameOnlyOnceKeptWhole)
{
   TempDir dir;
   dir.put("save.txt", "old");
   // Lists every entry of the directory, sorted, so a leftover working file would show as an extra
   // name.
   const auto names = [&] {
      std::vector<std::string> out;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
         out.push_back(entry.path().filename().string());
      std::sort(out.begin(), out.end());
      return out;
   };
   FileStream s;

   // Kept: the name holds the old text until the close, then only the new.
   ASSERT_TRUE(s.open((dir / "save.txt").c_str(), File::WriteReplace));
   bool kept = false;
   // The callback is set after the open and again for each later open. It holds kept by reference,
   // so kept must outlive its use.
   s.setOnKept([&] { kept = true; });
   EXPECT_TRUE(s.write(3, "new"));
   // A flush writes the bytes out but does not hand over the name; only close does that.
   EXPECT_TRUE(s.flush());
   EXPECT_EQ(dir.get("save.txt"), "old");
   // The old file and the unfinished new one lie side by side in the directory.
   EXPECT_EQ(names().size(), 2u);
   EXPECT_TRUE(s.close());
   EXPECT_TRUE(kept);
   EXPECT_EQ(dir.get("save.txt"), "new");
   EXPECT_EQ(names(), std::vector<std::string>{"save.txt"});

   // Discarded: the old file stays and nothing of the new one is left;
   // a new name never appears.
   for (const char* name : {"save.txt", "fresh.txt"}) {
      ASSERT_TRUE(s.open((dir / name).c_str(), File::WriteReplace));
      kept = false;
      s.setOnKept([&] { kept = true; });
      EXPECT_TRUE(s.write(5, "torn!"));
      // Discarding closes the stream without running the callback, unlike close above.
      s.discard();
      EXPECT_FALSE(kept);
      EXPECT_EQ(s.getStatus(), Stream::Closed);
      EXPECT_EQ(dir.get("save.txt"), "new");
      EXPECT_EQ(names(), std::vector<std::string>{"save.txt"}) << name;
   }
}
