#pragma once
// The build's version number: scripts read it, and the server query sends and
// compares it, so there is one place that says what it is.
#include "base/types.h"

namespace Build
{
constexpr S32 VersionNumber = 1420;
}
