/*
 * Copies a text while leaving out control characters and the markup tags it recognises. The main
 * loop looks at one position at a time: it skips a control byte, skips a whole tag when
 * droppedTagLength measures one there, or appends one complete UTF-8 character. A '<' that starts
 * no recognised tag is copied like any other character.
 */
#include "gui/richText/stripMLControlChars.h"

#include <cctype>

#include "base/str.h"

namespace
{
bool startsWithNoCase(const char* text, const char* prefix)
{
   return !Str::compareNoCaseN(text, prefix, Str::length(prefix));
}

/// The length of a droppable tag counted from its '<'; 0 when the text there
/// is no such tag.
U32 droppedTagLength(const char* at)
{
   const char* body = at + 1;
   auto toClose = [&](const char* from) -> U32 {
      const char* close = Str::findChar(from, '>');
      return close ? U32(close - at + 1) : 0;
   };
   // These entries include their '>', so the whole tag must match and its length is the entry plus
   // the '<': "spush>" has 6 characters and drops 7.
   static const char* const kWhole[] = {"spush>", "spop>", "sbreak>", "just:left>", "just:right>", "just:center>",
                                        "/a>", "/clip>"};
   for (const char* tag : kWhole)
      if (startsWithNoCase(body, tag))
         return 1 + Str::length(tag);
   if (startsWithNoCase(body, "font:")) {
      // A font tag needs a second colon before its '>' is looked for. "<font:Arial:12>" drops 15
      // characters; without that colon it stays as text.
      const char* second = Str::findChar(body + 5, ':');
      return second ? toClose(second) : 0;
   }
   if (startsWithNoCase(body, "color:")) {
      // The test stops at the first character that is no hex digit, the terminating zero included,
      // so it never reads past the end of a short text. A full tag is 1 + 6 + 6 + 1 = 14
      // characters.
      for (U32 i = 0; i < 6; i++)
         if (!std::isxdigit(U8(body[6 + i])))
            return 0;
      return body[12] == '>' ? 14 : 0;
   }
   static const char* const kToClose[] = {"tag:", "bitmap:", "a:", "lmargin%:", "lmargin:", "rmargin%:",
                                          "rmargin:", "clip:", "div:", "tab:"};
   for (const char* tag : kToClose)
      if (startsWithNoCase(body, tag))
         return toClose(body + Str::length(tag));
   return 0;
}

// Reads the length of a UTF-8 sequence from its first byte. A byte that cannot start one counts as
// 1, so the caller still moves on.
U32 sequenceLength(U8 lead)
{
   if (lead < 0x80)
      return 1;
   if ((lead & 0xE0) == 0xC0)
      return 2;
   if ((lead & 0xF0) == 0xE0)
      return 3;
   if ((lead & 0xF8) == 0xF0)
      return 4;
   return 1;
}
}

std::string stripMLControlChars(const char* text, U32 maxBytes)
{
   std::string out;
   if (!text)
      return out;
   for (const char* at = text; *at;) {
      if (U8(*at) < 32) {
         at++;
         continue;
      }
      if (*at == '<')
         if (U32 skip = droppedTagLength(at)) {
            at += skip;
            continue;
         }
      // Whole characters only: a limit never splits a sequence.
      U32 length = sequenceLength(U8(*at));
      // A text that ends inside a sequence yields the bytes that are there, never the terminator.
      U32 have = 0;
      while (have < length && at[have])
         have++;
      // The first character that does not fit ends the result, even if a shorter one follows. With
      // 62 bytes kept and a limit of 63, a two-byte character stops it at 62.
      if (maxBytes && out.size() + have > maxBytes)
         break;
      out.append(at, have);
      at += have;
   }
   return out;
}
