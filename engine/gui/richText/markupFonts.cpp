#include "gui/richText/markupFonts.h"

#include <vector>

#include "core/resManager.h"
#include "script/console.h"

std::weak_ptr<MarkupFonts> MarkupFonts::smShared;

std::shared_ptr<MarkupFonts> MarkupFonts::shared()
{
   std::shared_ptr<MarkupFonts> set = smShared.lock();
   if (!set) {
      set = std::make_shared<MarkupFonts>();
      smShared = set;
   }
   return set;
}

MarkupFonts::~MarkupFonts()
{
   // What only this set held is freed now, not left for a purge that may
   // never come while the game runs.
   std::vector<ResourceObject*> entries;
   for (const GFontHandle& font : mKept)
      entries.push_back(font.getObject());
   mKept.clear();
   if (ResourceManager)
      for (ResourceObject* entry : entries)
         ResourceManager->purge(entry);
}

bool MarkupFonts::dropOne()
{
   for (auto font = mKept.end(); font != mKept.begin();) {
      --font;
      ResourceObject* entry = font->getObject();
      if (entry && entry->lockCount > 1)
         continue;
      mKept.erase(font);
      if (ResourceManager)
         ResourceManager->purge(entry);
      return true;
   }
   return false;
}

GFontHandle MarkupFonts::acquire(const char* face, U32 size, std::string* usedFace)
{
   const char* directory = Con::getVariable("$GUI::fontCacheDirectory");
   GFontHandle font = GFont::getLoaded(face, size, directory);
   if (font) {
      if (usedFace)
         *usedFace = face;
   }
   else {
      while (mKept.size() >= Capacity)
         if (!dropOne())
            return GFontHandle();
      font = GFont::createOrFallBack(face, size, directory, usedFace);
      if (!font)
         return font;
   }
   for (auto kept = mKept.begin(); kept != mKept.end(); ++kept)
      if (kept->getObject() == font.getObject()) {
         mKept.splice(mKept.begin(), mKept, kept);
         return font;
      }
   // A font nothing else holds was made for markup (or lay unused): the set
   // keeps it while it has room.
   if (font.getObject()->lockCount == 1 && mKept.size() < Capacity)
      mKept.push_front(font);
   return font;
}
