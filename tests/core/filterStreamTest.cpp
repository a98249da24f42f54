/*
 * Tests the stream filters, which sit on an inner stream and pass reads and seeks on to it. A
 * minimal filter shows what the base class does by itself, and the rest checks ResizeFilterStream,
 * which presents a window of the inner stream as a stream of its own. The filters do not own the
 * inner stream: it must outlive their use and stays usable after they detach.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resizeFilterStream.h"
#include "support/tempDir.h"

namespace
{
/// The least filter: everything but attaching comes from FilterStream.
class PassThrough : public FilterStream
{
public:
   bool attachStream(Stream* stream) override
   {
      mInner = stream;
      setStatus(Ok);
      return true;
   }
   void detachStream() override
   {
      mInner = nullptr;
      setStatus(Closed);
   }
   Stream* getStream() override { return mInner; }

private:
   Stream* mInner = nullptr;
};

// Reads to the end in pieces of chunk bytes. The bytes are appended before the result is checked,
// since a failing read may still have delivered some. The chunk must not be 0, because a read of
// nothing succeeds even at the end and the loop would not stop.
std::string readAll(Stream& s, U32 chunk)
{
   std::string out;
   std::string buf(chunk, '\0');
   for (;;)
   {
      U32 before = s.getPosition();
      bool ok = s.read(chunk, buf.data());
      out.append(buf.data(), s.getPosition() - before);
      if (!ok)
         break;
   }
   return out;
}
}

TEST(FilterStream, ForwardsReadsPositionAndSizeButNotWrites)
{
   char mem[] = "abcdef";
   MemStream inner(6, mem, true, true);
   PassThrough f;
   char buf[8];
   EXPECT_FALSE(f.read(1, buf));   // nothing attached
   EXPECT_FALSE(f.hasCapability(Stream::StreamRead));

   ASSERT_TRUE(f.attachStream(&inner));
   EXPECT_TRUE(f.hasCapability(Stream::StreamRead));
   EXPECT_EQ(f.getStreamSize(), 6u);
   EXPECT_TRUE(f.setPosition(4));
   EXPECT_FALSE(f.read(3, buf));   // two bytes, then the inner stream's EOS
   EXPECT_EQ(f.getStatus(), Stream::EOS);
   EXPECT_EQ(std::string(buf, 2), "ef");
   EXPECT_EQ(f.getPosition(), 6u);

   EXPECT_TRUE(f.setPosition(0));
   EXPECT_FALSE(f.write(1, "x"));
   // The memory is unchanged, so the refused write did not reach the inner stream.
   EXPECT_EQ(mem[0], 'a');
   f.detachStream();
   EXPECT_EQ(inner.getStatus(), Stream::Ok);   // the inner stream lives on
}

TEST(ResizeFilterStream, WindowOverMemory)
{
   char mem[] = "0123456789";
   MemStream inner(10, mem, true, false);
   ResizeFilterStream w;
   EXPECT_EQ(w.getStatus(), Stream::Closed);
   EXPECT_FALSE(w.setStreamOffset(0, 1));   // no inner stream yet
   EXPECT_FALSE(w.setPosition(0));
   ASSERT_TRUE(w.attachStream(&inner));
   // Attaching alone leaves the state at EOS although the size is already 10; setting the window
   // below makes it Ok.
   EXPECT_EQ(w.getStatus(), Stream::EOS);
   EXPECT_EQ(w.getStreamSize(), 10u);

   ASSERT_TRUE(w.setStreamOffset(3, 4));
   EXPECT_EQ(w.getStatus(), Stream::Ok);
   EXPECT_EQ(w.getStreamSize(), 4u);
   // Moves the inner stream away to show that the window seeks for itself: its position 0 is the
   // inner byte 3.
   inner.setPosition(9);
   char buf[8] = {};
   EXPECT_TRUE(w.read(2, buf));
   EXPECT_EQ(std::string(buf, 2), "34");
   EXPECT_EQ(inner.getPosition(), 9u);   // restored for the inner stream's owner
   EXPECT_TRUE(w.read(5, buf));          // only what is left, and still true
   EXPECT_EQ(std::string(buf, 2), "56");
   EXPECT_EQ(w.getPosition(), 4u);
   EXPECT_FALSE(w.read(1, buf));
   EXPECT_EQ(w.getStatus(), Stream::EOS);
   EXPECT_TRUE(w.read(0, buf));

   EXPECT_TRUE(w.setPosition(1));
   EXPECT_EQ(w.getStatus(), Stream::Ok);
   EXPECT_TRUE(w.read(1, buf));
   EXPECT_EQ(buf[0], '4');
   // The seek reports failure but still moves to the end, so the position changes even when the
   // result is false.
   EXPECT_FALSE(w.setPosition(4));   // at or past the window's end
   EXPECT_EQ(w.getPosition(), 4u);
   EXPECT_FALSE(w.write(1, "x"));

   w.detachStream();
   EXPECT_EQ(w.getStatus(), Stream::Closed);
   EXPECT_EQ(w.getPosition(), 0u);
   EXPECT_FALSE(w.read(1, buf));
}

TEST(ResizeFilterStream, WindowLimits)
{
   char mem[] = "0123456789";
   MemStream inner(10, mem, true, false);
   // The start must lie inside the 10 bytes, even for an empty window, and the end may not pass
   // them: 9+1 fits, 9+2 does not. The last sum wraps to 0x10 in 32 bits and must be refused all
   // the same.
   struct Case
   {
      U32 start, size;
      bool ok;
   } cases[] = {
      {0, 10, true}, {9, 1, true}, {5, 0, true}, {10, 0, false}, {9, 2, false}, {0xFFFFFFF0u, 0x20, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.start << "+" << c.size);
      ResizeFilterStream w;
      ASSERT_TRUE(w.attachStream(&inner));
      EXPECT_EQ(w.setStreamOffset(c.start, c.size), c.ok);
   }

   // An empty window is at its end from the start and never reads.
   ResizeFilterStream empty;
   ASSERT_TRUE(empty.attachStream(&inner));
   ASSERT_TRUE(empty.setStreamOffset(5, 0));
   EXPECT_EQ(empty.getStatus(), Stream::EOS);
   char buf[4];
   EXPECT_FALSE(empty.read(1, buf));
   EXPECT_FALSE(empty.read(3, buf));
}

TEST(ResizeFilterStream, WindowOverFileCrossingBlocks)
{
   TempDir dir;
   std::string content(20000, '\0');
   for (std::size_t i = 0; i < content.size(); i++)
      content[i] = char(i * 31 + 7);
   dir.put("f.bin", content);
   FileStream file;
   ASSERT_TRUE(file.open((dir / "f.bin").c_str(), File::Read));
   ResizeFilterStream w;
   ASSERT_TRUE(w.attachStream(&file));
   // The window covers bytes 8000 to 16999, so it crosses the block edges at 8192 and 16384.
   ASSERT_TRUE(w.setStreamOffset(8000, 9000));
   // The pieces range from single bytes through one block and the exact window to more than the
   // window holds.
   for (U32 chunk : {1u, 1000u, 8192u, 9000u, 20000u})
   {
      SCOPED_TRACE(chunk);
      // The pass before left the window at its end, so it has to be rewound first.
      ASSERT_TRUE(w.setPosition(0));
      EXPECT_EQ(readAll(w, chunk), content.substr(8000, 9000));
      EXPECT_EQ(w.getStatus(), Stream::EOS);
      // Each read puts the file's own position back, so it is still where the open left it.
      EXPECT_EQ(file.getPosition(), 0u);
   }
}
