#pragma once
// The system's source of unpredictable bytes, for secrets that a peer must
// not be able to guess (never for game randomness, which must replay).
#include "base/types.h"

namespace Platform
{
/// Fills `size` bytes; false when the system could not deliver them all.
bool getSecureRandomBytes(void* buffer, U32 size);
}
