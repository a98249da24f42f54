#pragma once
// The chunk-type mappings the game start installs; the chunk files replace
// the body.
namespace ChunkFileHooks
{
void installMappings();
}
