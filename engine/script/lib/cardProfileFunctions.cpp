// The script face of the card profiles: the profile scripts register what
// each graphics driver wants.
#include "base/str.h"
#include "platform/cardProfile.h"
#include "script/consoleConstructor.h"

// Turns script calls into driver profiles: each function fills a local profile from its text
// arguments and hands it to CardProfiles, addCardProfile for the rendering flags and
// addOSCardProfile for the choice between OpenGL and Direct3D.
DefineConsoleLibrary(cardProfileFunctions)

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
   CardProfile profile;
   profile.vendor = argv[1];
   profile.renderer = argv[2];
   // The table follows the order of the script's arguments: entry i takes argv[3 + i], so safeMode
   // reads argv[3] and noArraysAlpha, entry 11, reads argv[14]. Swapping two entries would
   // silently swap two settings.
   bool* flags[] = {&profile.safeMode,     &profile.lockArray,    &profile.subImage,      &profile.fogTexture,
                    &profile.noEnvColor,   &profile.clipHigh,     &profile.deleteContext, &profile.texCompress,
                    &profile.interiorLock, &profile.skipFirstFog, &profile.only16,        &profile.noArraysAlpha};
   // A flag added to the table also needs this bound, the declared argument count and the index of
   // proFile moved.
   for (S32 i = 0; i < 12; i++)
      *flags[i] = Str::toBool(argv[3 + i]);
   // argv[0] is the function's name, so the 15 script arguments end at argv[15].
   profile.proFile = argv[15];
   CardProfiles::add(profile);
}

ConsoleFunction(addOSCardProfile, void, 6, 6,
                "(string vendor, string renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL) Register with the "
                "profile manager what rendering mode is preferred with the specified card.")
{
   OSCardProfile profile;
   profile.vendor = argv[1];
   profile.renderer = argv[2];
   profile.allowOpenGL = Str::toBool(argv[3]);
   profile.allowD3D = Str::toBool(argv[4]);
   profile.preferOpenGL = Str::toBool(argv[5]);
   CardProfiles::addOS(profile);
}
