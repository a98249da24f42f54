#pragma once
// The plain colours pixel tests draw and look for.
#include "math/mColor.h"

inline const ColorI kBlack(0, 0, 0), kWhite(255, 255, 255), kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255),
   kYellow(255, 255, 0);
