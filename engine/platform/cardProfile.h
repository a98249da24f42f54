#pragma once
// Card profiles: script-registered settings per graphics driver, applied when
// the OpenGL device meets a driver it has not profiled yet.
#include <string>

#include "base/types.h"

/// The settings one driver wants; registered by the profile scripts.
struct CardProfile
{
   std::string vendor;
   std::string renderer;
   bool safeMode = false, lockArray = false, subImage = false, fogTexture = false, noEnvColor = false,
        clipHigh = false, deleteContext = false, texCompress = false, interiorLock = false, skipFirstFog = false,
        only16 = false, noArraysAlpha = false;
   std::string proFile; // empty: none
};

/// Which display devices one driver may use.
struct OSCardProfile
{
   std::string vendor;
   std::string renderer;
   bool allowOpenGL = false, allowD3D = false, preferOpenGL = false;
};

namespace CardProfiles
{
/// Held until the next profiling pass ends.
void add(const CardProfile& profile);
void addOS(const OSCardProfile& profile);
}

/// Runs the profile scripts and applies the first profile matching the
/// driver's vendor and renderer strings (or the defaults).
void profileCard(const char* vendor, const char* renderer);

/// Reads a file whole (the path as given) and has the game evaluate it; a
/// file that does not open is skipped silently.
void runScriptFile(const char* fileName);
