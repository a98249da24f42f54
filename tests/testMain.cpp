#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/stringTable.h"

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   // Death tests fork; "threadsafe" re-executes the binary so the child starts clean.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Alerts print instead of waiting for a click, even where a display exists.
   setenv("QUESSA_HEADLESS_ALERTS", "1", 0);
   // The fonts every test sees are the few the build copies beside the test
   // binaries, not whatever this machine has installed; a caller that names
   // a configuration of its own (a child process of a test) keeps it.
   std::error_code error;
   const std::filesystem::path fonts =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "fonts" / "fonts.conf";
   if (!error && std::filesystem::exists(fonts, error))
      setenv("FONTCONFIG_FILE", fonts.c_str(), 0);
   // Each test process gets its own folder for single-instance locks, so test
   // processes running side by side never see each other as "another instance".
   char runtimeDir[] = "/tmp/quessa-test-XXXXXX";
   const bool ownRuntimeDir = !std::getenv("QUESSA_RUNTIME_DIR") && mkdtemp(runtimeDir);
   if (ownRuntimeDir)
      setenv("QUESSA_RUNTIME_DIR", runtimeDir, 1);
   // What the engine keeps in the player's data folder (fonts, "!/" files)
   // goes there too, never into the home of whoever runs the tests.
   if (ownRuntimeDir && !std::getenv("XDG_DATA_HOME"))
      setenv("XDG_DATA_HOME", (std::string(runtimeDir) + "/data").c_str(), 1);
   // Interned names outlive any one test, as they outlive any one subsystem.
   StringTable::create();
   int result = RUN_ALL_TESTS();
   StringTable::destroy();
   if (ownRuntimeDir)
      std::filesystem::remove_all(runtimeDir);
   return result;
}
