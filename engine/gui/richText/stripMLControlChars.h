#pragma once
// Rich-text markup taken out of a text: what the script function hands back
// and what a text edit keeps of a paste. Only the tags whose syntax matches
// are dropped; anything else that starts with '<' stays as typed.
#include <string>

#include "base/types.h"

/// The text without control characters (below 32) and without the markup
/// tags the layout uses for fonts, tags, colours, bitmaps, style stack,
/// justification, links, margins, clipping, divisions and tab stops. At most
/// maxBytes bytes are kept (0 keeps everything), never a character cut in two.
std::string stripMLControlChars(const char* text, U32 maxBytes = 0);
