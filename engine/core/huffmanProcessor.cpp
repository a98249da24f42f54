/*
 * Packs short texts into a bit stream with a fixed prefix code and unpacks them again. The
 * constructor does all the preparation: build merges the weighted bytes into a tree, and
 * assignCodes turns each path through it into a code. After that the tables do not change, so
 * writing looks codes up in mLeaves while reading walks mNodes bit by bit, and no state passes
 * from one text to the next.
 */
#include "core/huffmanProcessor.h"

#include <cstring>

#include "core/bitStream.h"
#include "base/platformAssert.h"

namespace
{
// How often each character occurs in typical game text; unlisted codes are 0.
// Every leaf weighs its count plus one, so every byte has a code.
const U32 sCharFreqs[256] = {
   0, 0, 0, 0, 0, 0, 0, 0, 0, 329, 21, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   2809, 68, 0, 27, 0, 58, 3, 62, 4, 7, 0, 0, 15, 65, 554, 3,
   394, 404, 189, 117, 30, 51, 27, 15, 34, 32, 80, 1, 142, 3, 142, 39,
   0, 144, 125, 44, 122, 275, 70, 135, 61, 127, 8, 12, 113, 246, 122, 36,
   185, 1, 149, 309, 335, 12, 11, 14, 54, 151, 0, 0, 2, 0, 0, 211,
   0, 2090, 344, 736, 993, 2872, 701, 605, 646, 1552, 328, 305, 1240, 735, 1533, 1713,
   562, 3, 1775, 1149, 1469, 979, 407, 553, 59, 279, 31, 0, 0, 0, 68, 0,
};

// A subtree still waiting to be merged. ref follows the child convention of Node, so the leaf of
// byte 97 is -98.
struct WorkEntry
{
   S16 ref;
   U32 weight;
};
}

HuffmanProcessor& HuffmanProcessor::get()
{
   static HuffmanProcessor processor;
   return processor;
}

HuffmanProcessor::HuffmanProcessor()
{
   build();
}

void HuffmanProcessor::build()
{
   for (U32 i = 0; i < 256; i++)
      mLeaves[i] = Leaf{sCharFreqs[i] + 1, 0, U8(i), 0};

   // Node 0 is kept for the root. The merge order below decides every code,
   // so it must stay exactly as it is for peers to understand each other.
   mNodeCount = 1;
   WorkEntry work[256];
   U32 count = 256;
   for (U32 i = 0; i < 256; i++)
      work[i] = WorkEntry{S16(-S32(i) - 1), mLeaves[i].weight};

   // 255 merges turn 256 leaves into one tree and fill nodes 1 to 255, which is exactly the room
   // mNodes has.
   while (count > 1)
   {
      U32 min1 = 0xFFFFFFFE, min2 = 0xFFFFFFFF;
      S32 index1 = -1, index2 = -1;
      for (U32 i = 0; i < count; i++)
      {
         // Both comparisons are strict, so among equal weights the earlier slot wins. Many bytes
         // share weight 1, and resolving their ties differently would change the codes.
         if (work[i].weight < min1)
         {
            min2 = min1;
            index2 = index1;
            min1 = work[i].weight;
            index1 = S32(i);
         }
         else if (work[i].weight < min2)
         {
            min2 = work[i].weight;
            index2 = S32(i);
         }
      }
      AssertFatal(index1 >= 0 && index2 >= 0, "HuffmanProcessor: weights out of range");

      Node& node = mNodes[mNodeCount];
      node.weight = work[index1].weight + work[index2].weight;
      node.child0 = work[index1].ref;
      node.child1 = work[index2].ref;

      // The merged tree takes the lower slot and the last entry fills the higher one. That keeps
      // the list dense, and these positions also settle later ties.
      U32 lower = U32(index1 < index2 ? index1 : index2);
      U32 higher = U32(index1 < index2 ? index2 : index1);
      work[lower] = WorkEntry{S16(mNodeCount), node.weight};
      if (higher != count - 1)
         work[higher] = work[count - 1];
      count--;
      mNodeCount++;
   }
   // Reading starts at ref 0, so the last merged node is copied there. Its children are indices
   // and stay valid in the copy.
   mNodes[0] = mNodes[work[0].ref];
   assignCodes(0, 0, 0);
}

// Descends depth first and sets bit number depth for child1, so the branch at the root is the
// lowest bit. The path child1, child0, child1 gives code 5 with 3 bits.
void HuffmanProcessor::assignCodes(S16 ref, U32 code, U32 depth)
{
   if (ref < 0)
   {
      AssertFatal(depth <= 32, "HuffmanProcessor: code longer than 32 bits");
      Leaf& leaf = mLeaves[-(ref + 1)];
      leaf.code = code;
      leaf.numBits = U8(depth);
      return;
   }
   const Node& node = mNodes[ref];
   assignCodes(node.child0, code, depth + 1);
   assignCodes(node.child1, code | (1u << depth), depth + 1);
}

bool HuffmanProcessor::writeHuffBuffer(BitStream* stream, const char* text, S32 maxLength)
{
   if (!text)
   {
      stream->writeFlag(false);
      stream->writeInt(0, 8);
      return !stream->hasError();
   }
   // The count travels in 8 bits, so 255 is the largest that fits. A negative limit becomes 0
   // before the cast below could make it huge.
   if (maxLength > 255)
      maxLength = 255;
   if (maxLength < 0)
      maxLength = 0;
   U32 length = U32(::strnlen(text, U32(maxLength)));

   U32 bits = 0;
   for (U32 i = 0; i < length; i++)
      bits += mLeaves[U8(text[i])].numBits;

   // Coding must save at least one bit. A tie goes raw, as with an empty text, where both sides
   // are 0.
   if (bits < length * 8)
   {
      stream->writeFlag(true);
      stream->writeInt(S32(length), 8);
      for (U32 i = 0; i < length; i++)
      {
         const Leaf& leaf = mLeaves[U8(text[i])];
         // Shifts lay the code out low byte first whatever the machine's byte order. The reader
         // needs bit 0 first, as it picks the branch at the root.
         const U8 code[4] = {U8(leaf.code), U8(leaf.code >> 8), U8(leaf.code >> 16), U8(leaf.code >> 24)};
         stream->writeBits(leaf.numBits, code);
      }
   }
   else
   {
      stream->writeFlag(false);
      stream->writeInt(S32(length), 8);
      stream->writeBits(length * 8, text);
   }
   return !stream->hasError();
}

bool HuffmanProcessor::readHuffBuffer(BitStream* stream, char* buffer, U32 capacity)
{
   AssertFatal(capacity > 0, "HuffmanProcessor::readHuffBuffer: no room for the terminator");
   bool coded = stream->readFlag();
   U32 length = U32(stream->readInt(8));
   if (length >= capacity)
   {
      // This count arrives from a peer: it must never decide how far we write.
      stream->setErrorFlag();
      buffer[0] = 0;
      return false;
   }

   if (coded)
   {
      for (U32 i = 0; i < length; i++)
      {
         S16 ref = 0;
         // Every bit goes one level down a finite tree, so this ends at a leaf even when the
         // stream has run out.
         while (ref >= 0)
         {
            const Node& node = mNodes[ref];
            ref = stream->readFlag() ? node.child1 : node.child0;
         }
         buffer[i] = char(mLeaves[-(ref + 1)].symbol);
      }
   }
   else
      stream->readBits(length * 8, buffer);
   buffer[length] = 0;

   // A text cut short (or read after an earlier overrun) is not handed on.
   if (stream->hasError())
   {
      buffer[0] = 0;
      return false;
   }
   return true;
}
