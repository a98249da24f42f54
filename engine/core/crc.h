#pragma once
// CRC-32 over the reflected polynomial 0xEDB88320. No inversion is applied at
// either end: callers pass the start value (0xFFFFFFFF by convention), so the
// result is the complement of the usual CRC-32.
#include "base/types.h"

class Stream;

constexpr U32 InitialCRC = 0xffffffff;

U32 calculateCRC(const void* data, dsize_t length, U32 crc = InitialCRC);
/// Feeds the whole stream from position 0 and leaves it at position 0.
U32 calculateCRCStream(Stream* stream, U32 crc = InitialCRC);
