#pragma once
// The whole Sim object model in one include.
#include "console/simDictionary.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "console/simEvent.h"
#include "console/simDatablock.h"
