#pragma once
// The fixed Huffman code of compressed texts on bit streams. The code is built
// once from a table of character frequencies typical of game text; both ends
// of a connection build the same tree, so nothing of it travels.
#include "base/types.h"

class BitStream;

class HuffmanProcessor
{
public:
   /// The shared processor, built on first use.
   static HuffmanProcessor& get();

   /// A flag (Huffman coded or raw), the byte count with 8 bits, then the
   /// text. A null text writes flag 0 and count 0. maxLength is at most 255.
   bool writeHuffBuffer(BitStream* stream, const char* text, S32 maxLength);
   /// Decodes into buffer and terminates it. A count that does not fit
   /// capacity - 1 bytes, or a text cut short by the end of the stream, sets
   /// the stream's error flag and leaves "" (false).
   bool readHuffBuffer(BitStream* stream, char* buffer, U32 capacity);

   U8 getCodeLength(U8 symbol) const { return mLeaves[symbol].numBits; }
   U32 getCode(U8 symbol) const { return mLeaves[symbol].code; }

private:
   HuffmanProcessor();
   void build();
   void assignCodes(S16 ref, U32 code, U32 depth);

   struct Leaf
   {
      U32 weight;
      U8 numBits;
      U8 symbol;
      U32 code;
   };
   struct Node
   {
      U32 weight;
      S16 child0; ///< 0 or more: a node index; negative: -(leaf index + 1)
      S16 child1;
   };

   Leaf mLeaves[256];
   Node mNodes[256];
   U32 mNodeCount = 0;
};
