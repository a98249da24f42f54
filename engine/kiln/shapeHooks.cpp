/*
 * The start-up hook has an empty body, so calling it does nothing.
 */
#include "kiln/shapeHooks.h"

void ShapeHooks::registerResourceType() {}
