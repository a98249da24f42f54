#include "sim/actionMapHooks.h"

// No action maps yet: nothing is bound, so no event is taken.
void ActionMapHooks::createGlobalActionMap() {}

bool ActionMapHooks::handleGlobalEvent(const InputEvent*)
{
   return false;
}

bool ActionMapHooks::handleEvent(const InputEvent*)
{
   return false;
}
