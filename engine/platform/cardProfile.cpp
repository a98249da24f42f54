#include "platform/cardProfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "core/fileStream.h"
#include "base/tVector.h"
#include "platform/platformGL.h"
#include "platform/platformProcessor.h"
#include "base/str.h"

DefineConsoleLibrary(cardProfile)

namespace
{
struct CardProfile
{
   std::string vendor;
   std::string renderer;
   bool safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, texCompress, interiorLock,
      skipFirstFog, only16, noArraysAlpha;
   std::string proFile; // empty: none
};

struct OSCardProfile
{
   std::string vendor;
   std::string renderer;
   bool allowOpenGL, allowD3D, preferOpenGL;
};

Vector<CardProfile*> sCardProfiles;
Vector<OSCardProfile*> sOSCardProfiles;

bool matches(const std::string& profileVendor, const std::string& profileRenderer, const char* vendor, const char* renderer)
{
   return std::strstr(vendor, profileVendor.c_str()) &&
          (profileRenderer == "*" || std::strstr(renderer, profileRenderer.c_str()));
}

void clearProfiles()
{
   for (CardProfile* profile : sCardProfiles)
      delete profile;
   sCardProfiles.clear();
   for (OSCardProfile* profile : sOSCardProfiles)
      delete profile;
   sOSCardProfiles.clear();
}

S32 performanceWeight()
{
   const GLExtensionState& s = gGLState;
   return 5 * (5 * (S32(s.extMultitexture) + 1) + 2 * S32(s.extVertexArrayRange) + 3 * S32(s.extCompiledVertexArray) +
               S32(s.extFXT1) + S32(s.extS3TC) + S32(s.extTextureCompression) + S32(s.extPackedPixels) +
               S32(s.extTexEnvCombine));
}

S32 speedBonus(S32 mhz)
{
   const S32 rows[][2] = {{400, 0}, {600, 5}, {800, 10}, {1000, 15}};
   for (const auto& row : rows)
      if (row[0] > mhz)
         return row[1];
   return 15;
}
}

void runScriptFile(const char* fileName)
{
   FileStream stream;
   if (!stream.open(fileName, File::Read))
      return;
   U32 size = stream.getStreamSize();
   char* text = new char[size + 1];
   bool ok = stream.read(size, text);
   text[ok ? size : 0] = 0;
   stream.close();
   Con::executef(2, "eval", text);
   delete[] text;
}

void profileCard(const char* vendor, const char* renderer)
{
   runScriptFile("CardProfiles.cs");

   // The system version is fixed on this platform: a current NT-family one.
   const char* processorWord = std::strstr(Platform::processorInfo.name, "AMD") ? "AMD" : "Intel";
   char osFile[64];
   std::snprintf(osFile, sizeof(osFile), "%s%sCardProfiles.cs", processorWord, "W2K");
   runScriptFile(osFile);

   const CardProfile* match = nullptr;
   for (const CardProfile* profile : sCardProfiles)
      if (matches(profile->vendor, profile->renderer, vendor, renderer)) {
         match = profile;
         break;
      }

   std::string proFile;
   if (match) {
      Con::setBoolVariable("$pref::Video::safeModeOn", match->safeMode);
      Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", !match->lockArray);
      Con::setBoolVariable("$pref::OpenGL::disableSubImage", !match->subImage);
      Con::setBoolVariable("$pref::Kiln::fogTexture", match->fogTexture);
      Con::setBoolVariable("$pref::OpenGL::noEnvColor", match->noEnvColor);
      Con::setBoolVariable("$pref::Video::clipHigh", match->clipHigh);
      // Only one older system version wants the context kept; this platform never reports it.
      Con::setBoolVariable("$pref::Video::deleteContext", true);
      Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", !match->texCompress);
      Con::setBoolVariable("$pref::Interior::lockArrays", match->interiorLock);
      Con::setBoolVariable("$pref::Kiln::skipFirstFog", match->skipFirstFog);
      Con::setBoolVariable("$pref::Video::only16", match->only16);
      Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", match->noArraysAlpha);
      proFile = match->proFile;
   }

   S32 weight = 0;
   if (proFile.empty()) {
      weight = performanceWeight();
      Con::setBoolVariable("$pref::Video::safeModeOn", true);
      Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", false);
      Con::setBoolVariable("$pref::OpenGL::disableSubImage", false);
      Con::setBoolVariable("$pref::Kiln::fogTexture", false);
      Con::setBoolVariable("$pref::OpenGL::noEnvColor", false);
      Con::setBoolVariable("$pref::Video::clipHigh", false);
      Con::setBoolVariable("$pref::Video::deleteContext", true);
      Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", false);
      Con::setBoolVariable("$pref::Interior::lockArrays", true);
      Con::setBoolVariable("$pref::Kiln::skipFirstFog", false);
      Con::setBoolVariable("$pref::Video::only16", false);
      Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", false);
   }

   Con::setVariable("$pref::Video::profiledVendor", vendor);
   Con::setVariable("$pref::Video::profiledRenderer", renderer);

   if (!Con::getBoolVariable("$DisableSystemProfiling") &&
       (std::strcmp(vendor, Con::getVariable("$pref::Video::defaultsVendor")) != 0 ||
        std::strcmp(renderer, Con::getVariable("$pref::Video::defaultsRenderer")) != 0)) {
      if (!proFile.empty()) {
         std::string file = proFile + ".cs";
         runScriptFile(file.c_str());
      }
      else {
         S32 total = weight + speedBonus(Platform::processorInfo.mhz);
         runScriptFile(total <= 33 ? "LowProfile.cs" : (total <= 66 ? "MediumProfile.cs" : "HighProfile.cs"));
      }

      const OSCardProfile* osMatch = nullptr;
      for (const OSCardProfile* profile : sOSCardProfiles)
         if (matches(profile->vendor, profile->renderer, vendor, renderer)) {
            osMatch = profile;
            break;
         }
      Con::setBoolVariable("$pref::Video::allowOpenGL", osMatch ? osMatch->allowOpenGL : true);
      Con::setBoolVariable("$pref::Video::allowD3D", osMatch ? osMatch->allowD3D : true);
      Con::setBoolVariable("$pref::Video::preferOpenGL", osMatch ? osMatch->preferOpenGL : true);

      Con::setVariable("$pref::Video::defaultsVendor", vendor);
      Con::setVariable("$pref::Video::defaultsRenderer", renderer);
   }

   clearProfiles();
}

ConsoleFunction(addCardProfile, void, 16, 16,
                "(string vendor, string renderer,bool safeMode, bool lockArray, bool subImage, bool fogTexture,"
                "bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompress"
                "bool interiorLock, bool skipFirstFog, bool only16,bool noArraysAlpha, string proFile)"
                "Register a card profile with the card profile manager.\n\n"
                "Most of the parameters are fairly self-explanatory and very internal to the rendering code; however "
                "there are a few of note:\n"
                "@param vendor   The vendor string the card claims.\n"
                "@param renderer The renderer string the card claims.\n"
                "@param proFile  Name of the file where further configuration information is kept.")
{
   CardProfile* profile = new CardProfile;
   profile->vendor = argv[1];
   profile->renderer = argv[2];
   bool* flags[] = {&profile->safeMode,      &profile->lockArray,    &profile->subImage,   &profile->fogTexture,
                    &profile->noEnvColor,    &profile->clipHigh,     &profile->deleteContext, &profile->texCompress,
                    &profile->interiorLock,  &profile->skipFirstFog, &profile->only16,     &profile->noArraysAlpha};
   for (S32 i = 0; i < 12; i++)
      *flags[i] = Str::toBool(argv[3 + i]);
   profile->proFile = argv[15];
   sCardProfiles.push_back(profile);
}

ConsoleFunction(addOSCardProfile, void, 6, 6,
                "(string vendor, string renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL) Register with the "
                "profile manager what rendering mode is preferred with the specified card.")
{
   OSCardProfile* profile = new OSCardProfile;
   profile->vendor = argv[1];
   profile->renderer = argv[2];
   profile->allowOpenGL = Str::toBool(argv[3]);
   profile->allowD3D = Str::toBool(argv[4]);
   profile->preferOpenGL = Str::toBool(argv[5]);
   sOSCardProfiles.push_back(profile);
}
