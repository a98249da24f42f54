#pragma once
// The Sim's start, stop and clock as the main loop sees them.
#include "console/simDictionary.h"
#include "console/simEvent.h"
