#pragma once
// The whole Sim object model in one include.
#include "sim/simDictionary.h"
#include "sim/simObject.h"
#include "sim/simSet.h"
#include "sim/simEvent.h"
#include "sim/simDatablock.h"
