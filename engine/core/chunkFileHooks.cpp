/*
 * Gives installMappings() an empty body, so calling it installs nothing.
 */
#include "core/chunkFileHooks.h"

void ChunkFileHooks::installMappings() {}
