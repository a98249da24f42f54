/*
 * Chooses video preferences for an OpenGL driver from its vendor and renderer strings. profileCard
 * first runs scripts, which may register entries through CardProfiles::add and addOS, then writes
 * the first match or a set of defaults to the settings. When the driver differs from the one
 * recorded at the last full pass, it also runs a further settings script and sets which display
 * devices are allowed. The two file-wide lists own heap copies of the entries and are emptied at
 * the end of each pass.
 */
#include "platform/cardProfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "base/tVector.h"
#include "platform/gameInterface.h"
#include "platform/platformFile.h"
#include "platform/platformGL.h"
#include "platform/platformProcessor.h"

namespace
{
Vector<CardProfile*> sCardProfiles;
Vector<OSCardProfile*> sOSCardProfiles;

// Both tests are case-sensitive substring searches, so a profile vendor "ATI" matches "ATI
// Technologies Inc.". The "*" wildcard works for the renderer only; in a vendor it is an ordinary
// character.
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

// Scores the driver by the extensions flagged in gGLState, which must be filled in before this
// runs. With every flag 0 the result is 5 * 5 = 25; with multitexture and compiled vertex arrays
// alone it is 5 * (10 + 3) = 65.
S32 performanceWeight()
{
   const GLExtensionState& s = gGLState;
   return 5 * (5 * (S32(s.extMultitexture) + 1) + 2 * S32(s.extVertexArrayRange) + 3 * S32(s.extCompiledVertexArray) +
               S32(s.extFXT1) + S32(s.extS3TC) + S32(s.extTextureCompression) + S32(s.extPackedPixels) +
               S32(s.extTexEnvCombine));
}

// Takes the first row whose limit lies above the clock: 700 MHz passes 400 and 600, stops at 800
// and gives 10. A limit itself belongs to the next row, so 400 gives 5.
S32 speedBonus(S32 mhz)
{
   const S32 rows[][2] = {{400, 0}, {600, 5}, {800, 10}, {1000, 15}};
   for (const auto& row : rows)
      if (row[0] > mhz)
         return row[1];
   return 15;
}
}

void CardProfiles::add(const CardProfile& profile)
{
   sCardProfiles.push_back(new CardProfile(profile));
}

void CardProfiles::addOS(const OSCardProfile& profile)
{
   sOSCardProfiles.push_back(new OSCardProfile(profile));
}

void runScriptFile(const char* fileName)
{
   // A file of the game's folder: read where the gate walks, so a link
   // leading out of the game is not run.
   File file;
   if (file.open(fileName, File::Read, true) != File::Ok)
      return;
   U32 size = file.getSize();
   char* text = new char[size + 1];
   U32 got = 0;
   file.read(size, text, &got);
   // A file that cannot be read whole runs as an empty script.
   text[got == size ? size : 0] = 0;
   file.close();
   // With no game object the text is read and dropped.
   if (Game)
      Game->evaluateScript(text);
   delete[] text;
}

void profileCard(const char* vendor, const char* renderer)
{
   runScriptFile("CardProfiles.cs");

   // The system version is fixed on this platform: a current NT-family one.
   const char* processorWord = std::strstr(Platform::processorInfo.name, "AMD") ? "AMD" : "Intel";
   char osFile[64];
   // Gives AMDW2KCardProfiles.cs or IntelW2KCardProfiles.cs; a processor name without "AMD" in it
   // counts as Intel.
   std::snprintf(osFile, sizeof(osFile), "%s%sCardProfiles.cs", processorWord, "W2K");
   runScriptFile(osFile);

   const CardProfile* match = nullptr;
   // The earliest registered match wins, so a "*" entry hides later ones of the same vendor.
   for (const CardProfile* profile : sCardProfiles)
      if (matches(profile->vendor, profile->renderer, vendor, renderer)) {
         match = profile;
         break;
      }

   std::string proFile;
   if (match) {
      Settings::setBool("$pref::Video::safeModeOn", match->safeMode);
      // Some profile fields say what to use while their preference says what to disable, hence the
      // negations here and below.
      Settings::setBool("$pref::OpenGL::disableEXTCompiledVertexArray", !match->lockArray);
      Settings::setBool("$pref::OpenGL::disableSubImage", !match->subImage);
      Settings::setBool("$pref::Kiln::fogTexture", match->fogTexture);
      Settings::setBool("$pref::OpenGL::noEnvColor", match->noEnvColor);
      Settings::setBool("$pref::Video::clipHigh", match->clipHigh);
      // Only one older system version wants the context kept; this platform never reports it.
      Settings::setBool("$pref::Video::deleteContext", true);
      Settings::setBool("$pref::OpenGL::disableARBTextureCompression", !match->texCompress);
      Settings::setBool("$pref::Interior::lockArrays", match->interiorLock);
      Settings::setBool("$pref::Kiln::skipFirstFog", match->skipFirstFog);
      Settings::setBool("$pref::Video::only16", match->only16);
      Settings::setBool("$pref::OpenGL::noDrawArraysAlpha", match->noArraysAlpha);
      proFile = match->proFile;
   }

   S32 weight = 0;
   // The test is on proFile, not on match: a matching profile that names no script also has its
   // values replaced by these. The weight is needed only on this path.
   if (proFile.empty()) {
      weight = performanceWeight();
      Settings::setBool("$pref::Video::safeModeOn", true);
      Settings::setBool("$pref::OpenGL::disableEXTCompiledVertexArray", false);
      Settings::setBool("$pref::OpenGL::disableSubImage", false);
      Settings::setBool("$pref::Kiln::fogTexture", false);
      Settings::setBool("$pref::OpenGL::noEnvColor", false);
      Settings::setBool("$pref::Video::clipHigh", false);
      Settings::setBool("$pref::Video::deleteContext", true);
      Settings::setBool("$pref::OpenGL::disableARBTextureCompression", false);
      Settings::setBool("$pref::Interior::lockArrays", true);
      Settings::setBool("$pref::Kiln::skipFirstFog", false);
      Settings::setBool("$pref::Video::only16", false);
      Settings::setBool("$pref::OpenGL::noDrawArraysAlpha", false);
   }

   Settings::set("$pref::Video::profiledVendor", vendor);
   Settings::set("$pref::Video::profiledRenderer", renderer);

   // A change in either string is enough to enter. Once both are recorded below, another pass with
   // the same driver skips the scripts and the device choices.
   if (!Settings::getBool("$DisableSystemProfiling") &&
       (std::strcmp(vendor, Settings::get("$pref::Video::defaultsVendor")) != 0 ||
        std::strcmp(renderer, Settings::get("$pref::Video::defaultsRenderer")) != 0)) {
      if (!proFile.empty()) {
         std::string file = proFile + ".cs";
         runScriptFile(file.c_str());
      }
      else {
         // A weight of 25 at 500 MHz totals 30 and runs the low script; at 700 MHz it totals 35
         // and runs the medium one.
         S32 total = weight + speedBonus(Platform::processorInfo.mhz);
         runScriptFile(total <= 33 ? "LowProfile.cs" : (total <= 66 ? "MediumProfile.cs" : "HighProfile.cs"));
      }

      const OSCardProfile* osMatch = nullptr;
      for (const OSCardProfile* profile : sOSCardProfiles)
         if (matches(profile->vendor, profile->renderer, vendor, renderer)) {
            osMatch = profile;
            break;
         }
      // A driver with no entry is allowed everything, although the fields of a new OSCardProfile
      // start out false.
      Settings::setBool("$pref::Video::allowOpenGL", osMatch ? osMatch->allowOpenGL : true);
      Settings::setBool("$pref::Video::allowD3D", osMatch ? osMatch->allowD3D : true);
      Settings::setBool("$pref::Video::preferOpenGL", osMatch ? osMatch->preferOpenGL : true);

      Settings::set("$pref::Video::defaultsVendor", vendor);
      Settings::set("$pref::Video::defaultsRenderer", renderer);
   }

   // This frees what match and osMatch point to, so it has to come after their last use.
   clearProfiles();
}
