#pragma once
// The fonts rich text markup names (<font:FACE:SIZE>), shared by every rich
// text control and bounded. Text from anyone (a chat line from a peer) may
// name any face at any size, and each font costs over half a megabyte, so
// the set keeps at most Capacity fonts it made: when it needs room it drops
// the least recently used one that no laid-out text holds, and while every
// one is held it makes no more. A face the machine lacks stands for the face
// it falls back to, so such names share one font.
#include <list>
#include <memory>
#include <string>

#include "base/types.h"
#include "xgl/gFont.h"

class MarkupFonts
{
public:
   enum : U32
   {
      Capacity = 32,
   };

   /// The set every rich text control shares: made with the first, gone
   /// with the last.
   static std::shared_ptr<MarkupFonts> shared();

   MarkupFonts() = default;
   ~MarkupFonts();
   MarkupFonts(const MarkupFonts&) = delete;
   MarkupFonts& operator=(const MarkupFonts&) = delete;

   /// The font of the face at the size: one loaded already, or one made
   /// while there is room. Empty when the face leads to no font, or when
   /// Capacity fonts made here are all held. `usedFace`, when given, is set
   /// to the face whose font it is (another than asked for when the machine
   /// lacks the face).
   GFontHandle acquire(const char* face, U32 size, std::string* usedFace);

   /// Fonts made here and kept now.
   U32 getCount() const { return U32(mKept.size()); }

private:
   /// Frees the least recently used kept font that nothing else holds;
   /// false when every one is held.
   bool dropOne();

   static std::weak_ptr<MarkupFonts> smShared;
   /// The most recently used first.
   std::list<GFontHandle> mKept;
};
