#include <gtest/gtest.h>

#include "core/stringTable.h"

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   // Death tests fork; "threadsafe" re-executes the binary so the child starts clean.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Interned names outlive any one test, as they outlive any one subsystem.
   StringTable::create();
   int result = RUN_ALL_TESTS();
   StringTable::destroy();
   return result;
}
