// Card profiling: scripts register profiles, the first match sets the
// preferences, and the performance weight picks a profile script otherwise.
#include <unistd.h>

#include <cstring>
#include <string>

#include "game/engineGame.h"
#include "platform/cardProfile.h"
#include "platform/platformGL.h"
#include "platform/platformProcessor.h"
#include "support/tempDir.h"
#include "videoFixture.h"

namespace
{
// argv[0] is the command's own name, so the script text to run is argv[1]; the 2, 2 at its
// registration admits exactly that one argument.
const char* evalCmd(SimObject*, S32, const char** argv)
{
   return Con::evaluate(argv[1]);
}

// Gives each case the same starting card: no extensions, a 300 MHz processor, no remembered
// driver, and a working directory of its own that holds the three weight scripts.
class CardProfileTest : public VideoConsoleTest
{
protected:
   void SetUp() override
   {
      VideoConsoleTest::SetUp();
      // The console lives as long as the process, so a later case finds eval already registered.
      if (!Con::isFunction("eval"))
         Con::addCommand("eval", &evalCmd, "eval(text)", 2, 2);
      // These outlive a case as well. A vendor and renderer remembered from an earlier case could
      // make profileCard take the card for a known one and run no script.
      for (const char* name : {"$pref::Video::profiledVendor", "$pref::Video::profiledRenderer",
                               "$pref::Video::defaultsVendor", "$pref::Video::defaultsRenderer", "$ran",
                               "$DisableSystemProfiling"})
         Con::setVariable(name, "");
      std::memset(&gGLState, 0, sizeof(gGLState));
      Platform::processorInfo.mhz = 300; // no speed bonus
      // With a null buffer getcwd allocates the string itself, which is why TearDown frees it.
      mOldDir = getcwd(nullptr, 0);
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      // Each script appends its name and a space to $ran, so a case sees which scripts ran and how
      // often: Low run twice would leave "Low Low ".
      for (const char* level : {"Low", "Medium", "High"})
         mDir.put(std::string(level) + "Profile.cs", std::string("$ran = $ran @ \"") + level + " \";");
   }
   void TearDown() override
   {
      // The working directory belongs to the whole process. It is put back here, before mDir is
      // destroyed along with the fixture.
      EXPECT_EQ(chdir(mOldDir), 0);
      free(mOldDir);
      VideoConsoleTest::TearDown();
   }
   TempDir mDir;
   char* mOldDir = nullptr;
   // The game runs the profile scripts.
   EngineGame mGame;
};
}

TEST_F(CardProfileTest, WithoutProfileScriptsTheWeightChoosesSilently)
{
   profileCard("Acme", "Rocket 1");
   EXPECT_STREQ(Con::getVariable("$ran"), "Low "); // 25
   EXPECT_TRUE(lines().empty());
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::safeModeOn"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowOpenGL"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::preferOpenGL"));
   EXPECT_STREQ(Con::getVariable("$pref::Video::profiledRenderer"), "Rocket 1");
   EXPECT_STREQ(Con::getVariable("$pref::Video::defaultsVendor"), "Acme");

   // The same driver again: the profile script does not run twice.
   Con::setVariable("$ran", "");
   profileCard("Acme", "Rocket 1");
   EXPECT_STREQ(Con::getVariable("$ran"), "");

   struct Case
   {
      bool multitexture, compiledArrays, texCompression, s3tc;
      S32 mhz;
      const char* script;
   };
   // The first row is the bare card. Multitexture alone or a 2000 MHz processor alone lifts it to
   // Medium, and all four extensions together reach High at the same 300 MHz.
   const Case table[] = {
      {false, false, false, false, 300, "Low "},
      {true, false, false, false, 300, "Medium "},
      {true, true, true, true, 300, "High "},
      {false, false, false, false, 2000, "Medium "},
   };
   S32 n = 0;
   for (const Case& c : table) {
      gGLState.extMultitexture = c.multitexture;
      gGLState.extCompiledVertexArray = c.compiledArrays;
      gGLState.extTextureCompression = c.texCompression;
      gGLState.extS3TC = c.s3tc;
      Platform::processorInfo.mhz = c.mhz;
      Con::setVariable("$ran", "");
      // Every row needs a renderer name not seen before, "Model 0" to "Model 3", since a repeated
      // driver runs no profile script.
      std::string renderer = "Model " + std::to_string(n++);
      profileCard("Acme", renderer.c_str());
      EXPECT_STREQ(Con::getVariable("$ran"), c.script) << renderer;
   }
}

TEST_F(CardProfileTest, FirstMatchingProfileSetsThePreferences)
{
   // The first profile fails on its renderer, as "Nope" is not in "Rocket 2". The second matches
   // because "cme" occurs inside "Acme Inc." and "*" takes any renderer, so acme.cs runs.
   mDir.put("CardProfiles.cs",
            "addCardProfile(\"Acme\", \"Nope\", 1,1,1,1,1,1,1,1,1,1,1,1, \"\");"
            "addCardProfile(\"cme\", \"*\", 0,1,0,1,0,1,1,0,1,1,0,1, \"acme\");"
            "addOSCardProfile(\"Acme\", \"Rocket\", 1, 0, 0);");
   mDir.put("acme.cs", "$ran = \"acme\";");
   profileCard("Acme Inc.", "Rocket 2");
   EXPECT_STREQ(Con::getVariable("$ran"), "acme");
   EXPECT_FALSE(Con::getBoolVariable("$pref::Video::safeModeOn"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::disableSubImage"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::clipHigh"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::disableARBTextureCompression"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowOpenGL"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::Video::allowD3D"));

   // A profile without a file gives way to the defaults and the weight.
   mDir.put("CardProfiles.cs", "addCardProfile(\"Acme\", \"*\", 0,1,1,1,1,1,1,1,1,1,1,1, \"\");");
   Con::setVariable("$ran", "");
   // The renderer changes again, here and below, so that the call counts as a new driver and is
   // not skipped.
   profileCard("Acme", "Rocket 3");
   EXPECT_STREQ(Con::getVariable("$ran"), "Low ");
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::safeModeOn"));
   // The matching profile above had turned this on; falling back to the defaults turns it off
   // again.
   EXPECT_FALSE(Con::getBoolVariable("$pref::Video::clipHigh"));

   // A script that turns profiling off still gets its preferences applied.
   mDir.put("CardProfiles.cs", "$DisableSystemProfiling = 1;");
   Con::setVariable("$ran", "");
   profileCard("Acme", "Rocket 4");
   EXPECT_STREQ(Con::getVariable("$ran"), "");
   EXPECT_STREQ(Con::getVariable("$pref::Video::profiledRenderer"), "Rocket 4");
   // With profiling off only the profiled name moves on to Rocket 4; the defaults were last set
   // for Rocket 3.
   EXPECT_STREQ(Con::getVariable("$pref::Video::defaultsRenderer"), "Rocket 3");
}
