#pragma once
// Fixed-width names used across the engine. File and wire formats use these
// widths explicitly; in-memory pointers and sizes stay native (64-bit).
#include <cstddef>
#include <cstdint>

typedef std::int8_t S8;
typedef std::uint8_t U8;
typedef std::int16_t S16;
typedef std::uint16_t U16;
typedef std::int32_t S32;
typedef std::uint32_t U32;
typedef std::int64_t S64;
typedef std::uint64_t U64;
typedef float F32;
typedef double F64;
typedef char UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;
typedef std::size_t dsize_t;

constexpr S32 S32_MAX = 0x7fffffff;
constexpr S32 S32_MIN = -S32_MAX - 1;
constexpr U32 U32_MAX = 0xffffffffu;
constexpr U16 U16_MAX = 0xffff;
constexpr F32 F32_MAX = 3.402823466e+38F;

#define QUESSA_ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))
