#pragma once
// Telling a picture's file format by its first bytes, so that a file named
// as one format and holding another is refused for what it is rather than
// called damaged by the reader of its name.
#include "base/types.h"

class Stream;

namespace PictureFormat
{
/// Bytes of a file's start that identify every format known here.
constexpr U32 HeadSize = 18;

/// The format whose signature `head` (the first `length` bytes of a file of
/// `fileSize` bytes) starts with: "PNG", "JPEG", "GIF", "BMP", "WebP",
/// "TIFF", "PSD", "DDS" or "TGA"; null when none matches.
const char* identify(const U8* head, U32 length, U64 fileSize);

/// The format of the picture at the stream's start when it is another than
/// `expected`, else null; the stream is put back at its start.
const char* identifyOther(Stream& stream, const char* expected);
}
