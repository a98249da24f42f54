/*
 * Pins the byte sizes of the engine's fixed-width integer and float types.
 */
#include <gtest/gtest.h>

#include "base/types.h"

TEST(Types, WidthsMatchFormats)
{
   EXPECT_EQ(sizeof(U8), 1u);
   EXPECT_EQ(sizeof(U16), 2u);
   EXPECT_EQ(sizeof(U32), 4u);
   EXPECT_EQ(sizeof(U64), 8u);
   EXPECT_EQ(sizeof(F32), 4u);
}
