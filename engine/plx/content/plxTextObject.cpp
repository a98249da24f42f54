/*
 * Draws UTF-16 text in the scene as textured glyph quads, with word wrap, alignment, a selection
 * and a blinking cursor. layout() turns the text into one box per unit plus an end box, relative
 * to the object's centre. Drawing, hit tests and line queries read the boxes through
 * getCharacterRects(), which lays out again when layoutDirty is set, so a change that affects the
 * boxes has to set it. Layout measures with the first font, while drawing picks a font size to
 * suit the screen. Resizing works both ways: text and settings can resize the object, and
 * setSizeVector() rescales the text.
 */
#include "plx/content/plxTextObject.h"

#include <algorithm>
#include <cmath>

#include "core/unicode.h"
#include "platform/platformGL.h"
#include "plx/content/plxContentDraw.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/util/plxUtility.h"
#include "plx/view/plxSceneWindow.h"
#include "script/console.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxTextObject);

namespace
{
const EnumTable::Enums kTextAlignEnums[] = {
   {plxTextObject::Left, "Left"},
   {plxTextObject::Center, "Center"},
   {plxTextObject::Right, "Right"},
   {plxTextObject::Justify, "Justify"},
};

plxTextObject* textObject(void* object)
{
   return static_cast<plxTextObject*>(static_cast<SimObject*>(object));
}

bool isWhite(UTF16 c)
{
   return c == 0 || c == '\t' || c == '\n' || c == ' ';
}

/// Clips [low, high] to [min, max]; false when nothing is left.
bool clipSpan(F32& low, F32& high, F32 min, F32 max)
{
   low = std::max(low, min);
   high = std::min(high, max);
   return high > low;
}
}

const EnumTable& plxTextObject::textAlignTable()
{
   static const EnumTable table(4, kTextAlignEnums);
   return table;
}

plxTextObject::plxTextObject()
{
   // One box even for empty text: rects holds one more entry than text has units, the last one for
   // the position after the text.
   rects.setSize(1);
}

plxTextObject::~plxTextObject()
{
   fonts.clear();
}

void plxTextObject::declareFields()
{
   Parent::declareFields();
   typedef plxTextObject O;
   addAccessorField("text", TypeString, Offset(textFieldScratch, O),
                    [](void* o, const char* d) {
                       textObject(o)->setText(d);
                       return false;
                    },
                    [](void* o, const char*) -> const char* {
                       const UTF16Buffer& buffer = textObject(o)->text;
                       // A UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair needs
                       // 4 for its two units. With the terminator, 5 units ask for 16 bytes.
                       const U32 size = buffer.getLength() * 3 + 1;
                       char* out = Con::getReturnBuffer(size);
                       buffer.toUTF8(out, size);
                       return out;
                    },
                    1, nullptr, "The text that is displayed by the object.");
   addAccessorField("font", TypeString, Offset(fontName, O),
                    [](void* o, const char* d) {
                       textObject(o)->setFont(d);
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr, "The name of the font to render the text with.");
   addAccessorField("wordWrap", TypeBool, Offset(wordWrap, O),
                    [](void* o, const char* d) {
                       textObject(o)->setWordWrap(Str::toBool(d));
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr,
                    "Whether or not text should automatically wrap to the next line.");
   addField("hideOverflow", TypeBool, Offset(hideOverflow, O), 1, nullptr,
            "Whether or not text outside the object bounds should be hidden.");
   addAccessorField("textAlign", TypeEnum, Offset(textAlign, O),
                    [](void* o, const char* d) {
                       S32 value = Left;
                       for (S32 i = 0; i < textAlignTable().size; i++)
                          if (!Str::compareNoCase(textAlignTable().table[i].label, d))
                             value = textAlignTable().table[i].index;
                       textObject(o)->setTextAlign(TextAlign(value));
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, &textAlignTable(),
                    "The alignment of the text within the object bounds.\n<b>Possible Values</b>\n"
                    " -Left: Each line begins at the left bounds of the object.\n"
                    " -Right: Each line ends at the right bounds of the object.\n"
                    " -Center: Each line of text is centered within the object bounds.\n"
                    " -Justify: Text on complete lines is spaced out to fill the object bounds.\n");
   addAccessorField("lineHeight", TypeF32, Offset(lineHeight, O),
                    [](void* o, const char* d) {
                       textObject(o)->setLineHeight(Str::toFloat(d));
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr,
                    "The height, in world units, of each line. Normally this would be specified by the font size, "
                    "but the text object is designed to scale with resolution changes, so this parameter becomes "
                    "necessary.");
   addAccessorField("aspectRatio", TypeF32, Offset(aspectRatio, O),
                    [](void* o, const char* d) {
                       textObject(o)->setAspectRatio(Str::toFloat(d));
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr, "The ratio of a characters width to its height.");
   addAccessorField("lineSpacing", TypeF32, Offset(lineSpacing, O),
                    [](void* o, const char* d) {
                       textObject(o)->lineSpacing = Str::toFloat(d);
                       // The boxes are cached, so without the mark the old spacing would stay
                       // until something else forced a layout.
                       textObject(o)->layoutDirty = true;
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr,
                    "The amount of extra space to include between each line.");
   addAccessorField("characterSpacing", TypeF32, Offset(characterSpacing, O),
                    [](void* o, const char* d) {
                       textObject(o)->characterSpacing = Str::toFloat(d);
                       textObject(o)->layoutDirty = true;
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr,
                    "The amount of extra space to include between each character.");
   addField("autoSize", TypeBool, Offset(autoSize, O), 1, nullptr,
            "Whether or not the object should be scaled when the text is changed.");
   addAccessorField("fontSizes", TypeS32Vector, Offset(fontSizeList, O),
                    [](void* o, const char* d) {
                       // The list is replaced, not extended. addFontSize() refuses every size
                       // while no font name is set, so the font has to be set before its sizes.
                       textObject(o)->removeAllFontSizes();
                       for (U32 i = 0; i < plxUtility::countStringElements(d); i++)
                          textObject(o)->addFontSize(Str::toInt(plxUtility::extractStringElement(d, i)));
                       return false;
                    },
                    &AbstractClassRep::defaultGetNotify, 1, nullptr,
                    "Space separated list of font sizes the text object should use.");
   addField("textColor", TypeColorF, Offset(blendColor, O), 1, nullptr, "The color of the text.");
}

// ==========================================================================
// Fonts
// ==========================================================================
void plxTextObject::refreshFontSizeList()
{
   fontSizeList.clear();
   for (const FontEntry& entry : fonts)
      fontSizeList.push_back(entry.size);
}

// Adds the current font at one more pixel size, and touches fonts only after its checks pass. A
// size of 0 or less never reaches GFont::create(), so entry.font stays empty and the failure
// branch handles it.
bool plxTextObject::addFontSize(S32 size)
{
   if (!fontName || !fontName[0]) {
      Con::warnf("plxTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been set yet.",
                 size);
      return false;
   }
   for (const FontEntry& entry : fonts)
      if (entry.size == size) {
         Con::warnf("plxTextObject::addFontSize - Unable to create font at size %d. The font size already exists.",
                    size);
         return false;
      }
   FontEntry entry;
   if (size > 0)
      entry.font = GFont::create(fontName, U32(size), Con::getVariable("$GUI::fontCacheDirectory"), 0);
   if (!entry.font) {
      Con::warnf("plxTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.", fontName,
                 size);
      return false;
   }
   for (UTF16 c = 32; c <= 127; c++)
      entry.font->getCharInfo(c);
   entry.size = size;
   fonts.push_back(entry);
   refreshFontSizeList();
   layoutDirty = true;
   return true;
}

void plxTextObject::removeFontSize(S32 size)
{
   for (size_t i = 0; i < fonts.size(); i++)
      if (fonts[i].size == size) {
         fonts.erase(fonts.begin() + S64(i));
         refreshFontSizeList();
         layoutDirty = true;
         return;
      }
   Con::warnf("plxTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

void plxTextObject::removeAllFontSizes()
{
   fonts.clear();
   refreshFontSizeList();
   layoutDirty = true;
}

// Remakes the loaded sizes under the new name. With no sizes loaded it stores the name for later
// addFontSize() calls and returns false all the same. Sizes that fail are dropped, and if none
// survives the name is cleared.
bool plxTextObject::setFont(const char* name)
{
   fontName = fieldText(name ? name : "");
   if (fonts.empty())
      return false;
   std::vector<FontEntry> old;
   // fonts has to be empty before the loop, or addFontSize() would find the old entries and refuse
   // the sizes as duplicates.
   old.swap(fonts);
   for (const FontEntry& entry : old)
      addFontSize(entry.size);
   // addFontSize() refreshes the list only when it succeeds, so this call is what empties the list
   // if every size fails.
   refreshFontSizeList();
   layoutDirty = true;
   if (autoSize)
      fitSizeToText();
   if (fonts.empty()) {
      fontName = StringTable->insert("");
      return false;
   }
   return true;
}

// Picks the smallest size that covers the wanted pixel height, so glyphs are shrunk and not
// enlarged, or the largest when none does. With sizes 12, 24 and 48, a wish for 20 gives 24 and a
// wish for 60 gives 48. The pointer refers into fonts and must not be kept across a change to it.
const plxTextObject::FontEntry* plxTextObject::findFontForSize(S32 pixels) const
{
   if (fonts.empty())
      return nullptr;
   if (pixels <= 0)
      return &fonts[0];
   const FontEntry* best = nullptr;
   const FontEntry* largest = &fonts[0];
   for (const FontEntry& entry : fonts) {
      if (entry.size >= pixels && (!best || entry.size < best->size))
         best = &entry;
      if (entry.size > largest->size)
         largest = &entry;
   }
   return best ? best : largest;
}

// ==========================================================================
// Text, cursor and selection
// ==========================================================================
void plxTextObject::setText(const char* utf8)
{
   setTextBuffer(UTF16Buffer::constructFromUTF8(utf8 ? utf8 : ""));
}

// Replaces the text and resets what depended on the old one. The cursor goes to the end and the
// selection is dropped, so callers that want another position must set it afterwards. With a font
// and no word wrap, the object is resized too.
void plxTextObject::setTextBuffer(const UTF16Buffer& buffer)
{
   text = buffer;
   rects.setSize(text.getLength() + 1);
   layoutDirty = true;
   if (!fonts.empty() && !wordWrap)
      fitSizeToText();
   cursor = S32(text.getLength());
   selectionEnd = -1;
   cursorAfterPrevious = false;
}

S32 plxTextObject::insertCharacter(const UTF16Buffer& inserted)
{
   // Taken before setTextBuffer(), which moves the cursor to the end. Two units inserted at 1 ask
   // for cursor position 3.
   const S32 at = std::clamp(cursor, 0, S32(text.getLength()));
   UTF16Buffer changed = text;
   changed.insert(U32(at), inserted);
   setTextBuffer(changed);
   setCursorPosition(at + S32(inserted.getLength()));
   return cursor;
}

// The selection runs from cursor up to, but not including, selectionEnd, which is -1 for none.
// Reversed ends are swapped, so (5, 2) selects units 2 to 4. An empty range or a negative end
// leaves only the cursor.
S32 plxTextObject::setSelection(S32 start, S32 end)
{
   if (end >= 0 && end < start)
      std::swap(start, end);
   const S32 length = S32(text.getLength());
   start = std::clamp(start, 0, length);
   end = std::min(end, length);
   cursor = start;
   selectionEnd = end == start ? -1 : end;
   return start;
}

void plxTextObject::deleteSelectedText()
{
   if (selectionEnd < 0 || selectionEnd > S32(text.getLength()) || selectionEnd <= cursor)
      return;
   const S32 at = cursor;
   UTF16Buffer changed = text;
   changed.cut(U32(at), U32(selectionEnd - at));
   setTextBuffer(changed);
   setCursorPosition(at);
}

void plxTextObject::deletePreviousCharacter()
{
   // With no selection, the unit before the cursor is selected first. At position 0 the range (-1,
   // 0) is clamped to nothing, so the delete has no effect.
   if (selectionEnd < 0)
      setSelection(cursor - 1, cursor);
   deleteSelectedText();
}

void plxTextObject::deleteNextCharacter()
{
   if (selectionEnd < 0)
      setSelection(cursor, cursor + 1);
   deleteSelectedText();
}

// ==========================================================================
// Layout
// ==========================================================================
F32 plxTextObject::scaleFor(U32 pixelHeight)
{
   F32 effective = lineHeight;
   if (!(effective > 0.0f)) {
      U32 lines = 1;
      for (U32 i = 0; i < text.getLength(); i++)
         if (text.getChar(i) == '\n')
            lines++;
      effective = getSize().y / F32(lines);
   }
   return pixelHeight ? effective / F32(pixelHeight) : 0.0f;
}

F32 plxTextObject::advanceOf(GFont* font, UTF16 unit)
{
   return font ? F32(font->getCharInfo(unit).advance) : 0.0f;
}

// Moves the boxes from a up to, but not including, b to suit textAlign. With halfWidth 50 and a
// line from -50 to 10, free is 40: Center shifts by 20 to give -30 to 30, and Right shifts by 40
// to give -10 to 50. The line's extent is read from its first and last box, so both must be placed
// already.
void plxTextObject::alignLine(U32 a, U32 b, F32 halfWidth)
{
   if (b <= a)
      return;
   const F32 left = rects[a].x;
   const F32 right = rects[b - 1].x + rects[b - 1].width;
   const F32 width = halfWidth * 2.0f;
   const F32 free = width - (right - left);
   F32 shift = 0.0f;
   switch (textAlign) {
   case Left:
      shift = -left - halfWidth;
      break;
   case Center:
      shift = free / 2.0f - halfWidth - left;
      break;
   case Right:
      shift = halfWidth - right;
      break;
   case Justify: {
      const UTF16 after = text.getChar(b);
      // Justify leaves alone the last line of the text, a line ended by a line feed and a line
      // already wider than the object.
      if (b >= text.getLength() || after == 0 || after == '\n' || free < 0.0f)
         return;
      U32 spaces = 0;
      for (U32 j = a; j < b; j++)
         if (text.getChar(j) == ' ')
            spaces++;
      if (spaces > 0) {
         // With 10 free and 2 spaces between words the gap is 5: units after the first space move
         // by 5 and those after the second by 10, so the line's end reaches the edge.
         const F32 gap = free / F32(spaces);
         U32 passed = 0;
         for (U32 j = a + 1; j < b; j++) {
            if (text.getChar(j - 1) == ' ' && j - 1 > a)
               passed++;
            rects[j].x += F32(passed) * gap;
         }
         // The spaces take the gaps, so the boxes of the line stay contiguous.
         for (U32 j = a + 1; j < b; j++)
            if (text.getChar(j) == ' ')
               rects[j].width += gap;
      } else if (b - a > 1) {
         const F32 gap = free / F32(b - a - 1);
         for (U32 j = a; j < b; j++) {
            rects[j].x += F32(j - a) * gap;
            if (j + 1 < b)
               rects[j].width += gap;
         }
      }
      return;
   }
   }
   for (U32 j = a; j < b; j++)
      rects[j].x += shift;
}

// Moves a pen from the top left corner, gives each unit a box at the pen, and aligns a line once
// its last unit is known. Measuring uses fonts[0], whatever size is drawn later. Without fonts the
// scale is 0 and the units' boxes have no width.
void plxTextObject::layout()
{
   const U32 length = text.getLength();
   rects.setSize(length + 1);
   GFont* font = fonts.empty() ? nullptr : fonts[0].font.getFont();
   const F32 sy = font ? scaleFor(font->getHeight()) : 0.0f;
   const F32 sx = sy * aspectRatio;
   const F32 halfWidth = getSize().x * 0.5f;
   const F32 halfHeight = getSize().y * 0.5f;
   F32 penX = -halfWidth, penY = -halfHeight;
   U32 lineStart = 0;
   bool firstWord = true;
   auto newLine = [&](U32 next) {
      lineStart = next;
      firstWord = true;
      penY += lineSpacing * sy + lineHeight;
      penX = -halfWidth;
   };
   for (U32 i = 0; i < length; i++) {
      const UTF16 c = text.getChar(i);
      const F32 advance = advanceOf(font, c);
      rects[i] = CharRect{penX, penY, advance * sx, lineHeight};
      if (isWhite(c))
         firstWord = false;
      if (c == '\t') {
         penX += 3.0f * advanceOf(font, ' ') * sx;
         continue;
      }
      if (c == '\n') {
         alignLine(lineStart, i, halfWidth);
         newLine(i + 1);
         continue;
      }
      // A space is where a line may wrap. The next word is measured ahead, and if it would pass
      // the right edge, the line ends before the space and the next begins after it. alignLine()
      // leaves that space out, so it doesn't count in the line's width.
      if (wordWrap && c == ' ') {
         F32 word = 0.0f;
         for (U32 j = i + 1; j < length && !isWhite(text.getChar(j)); j++)
            word += advanceOf(font, text.getChar(j));
         if (penX + (word + advanceOf(font, ' ')) * sx > halfWidth) {
            alignLine(lineStart, i, halfWidth);
            newLine(i + 1);
         } else
            penX += sx * (characterSpacing + advance);
         continue;
      }
      // firstWord limits this break to a line with no white space so far; later words can wrap at
      // the space before them.
      if (wordWrap && firstWord && i + 1 < length && !isWhite(text.getChar(i + 1)) &&
          penX + sx * (advance + advanceOf(font, text.getChar(i + 1))) > halfWidth) {
         // A word wider than the line breaks after this unit, which goes
         // with the units of its line.
         alignLine(lineStart, i + 1, halfWidth);
         newLine(i + 1);
         continue;
      }
      penX += sx * (characterSpacing + advance);
   }
   // The end box gives the cursor a place after the last unit. It is aligned with the last line,
   // hence length + 1 below.
   rects[length] = CharRect{penX, penY, 1.0f, lineHeight};
   alignLine(lineStart, length + 1, halfWidth);
   layoutDirty = false;
}

// Sizes the object to its widest line and its number of lines, counting line feeds only. The top
// edge stays in place, and so does the side that textAlign names, or the centre for Center. It
// also turns autoSize on, so a later setFont() fits the size again.
void plxTextObject::fitSizeToText()
{
   GFont* font = fonts.empty() ? nullptr : fonts[0].font.getFont();
   if (!font)
      return;
   F32 widest = 0.0f, line = 0.0f;
   U32 lines = 1;
   for (U32 i = 0; i < text.getLength(); i++) {
      const UTF16 c = text.getChar(i);
      if (c == '\n') {
         widest = std::max(widest, line);
         line = 0.0f;
         lines++;
      } else
         line += advanceOf(font, c);
   }
   widest = std::max(widest, line);
   const F32 k = scaleFor(font->getHeight());
   const plxVector size(widest * aspectRatio * k + 1.0f, F32(lines) * (lineSpacing + lineHeight));
   const plxVector oldSize = getSize();
   const plxVector oldPosition = getPosition();
   const F32 top = oldPosition.y - oldSize.y * 0.5f;
   F32 x = oldPosition.x;
   // For Left, a box 10 wide at x 0 has its left edge at -5, so growing to 16 puts the new centre
   // at -5 + 8 = 3.
   if (textAlign == Left || textAlign == Justify)
      x = oldPosition.x - oldSize.x * 0.5f + size.x * 0.5f;
   else if (textAlign == Right)
      x = oldPosition.x + oldSize.x * 0.5f - size.x * 0.5f;
   // The base setters: this size comes from the text and must not rescale it.
   Parent::setSizeVector(size);
   Parent::setPositionVector(plxVector(x, top + size.y * 0.5f));
   updateSpatialConfig(false);
   autoSize = true;
   layoutDirty = true;
}

const Vector<plxTextObject::CharRect>& plxTextObject::getCharacterRects()
{
   if (layoutDirty || rects.size() != text.getLength() + 1)
      layout();
   return rects;
}

// ==========================================================================
// Settings that resize
// ==========================================================================
void plxTextObject::setWordWrap(bool on)
{
   wordWrap = on;
   layoutDirty = true;
   // Wrapping needs a width that the text doesn't set, so it turns autoSize off; without wrapping
   // the object takes its size from the text again.
   if (on)
      autoSize = false;
   else
      fitSizeToText();
}

void plxTextObject::setLineHeight(F32 value)
{
   // A height of 0 or less is legal but gives no ratio to scale by.
   if (!wordWrap && getIntegratedOnce() && lineHeight > 0.0f && std::isfinite(value)) {
      // From 4 to 6 the ratio is 1.5, and a box of 20 by 4 becomes 30 by 6, as glyph widths scale
      // with the line height too. This class's setSizeVector() would rescale lineHeight as well,
      // hence the base setter.
      const F32 ratio = value / lineHeight;
      Parent::setSizeVector(plxVector(getSize().x * ratio, getSize().y * ratio));
      updateSpatialConfig(false);
   }
   lineHeight = value;
   layoutDirty = true;
}

void plxTextObject::setAspectRatio(F32 value)
{
   if (!wordWrap && getIntegratedOnce() && aspectRatio > 0.0f && std::isfinite(value)) {
      Parent::setSizeVector(plxVector(getSize().x * value / aspectRatio, getSize().y));
      updateSpatialConfig(false);
   }
   aspectRatio = value;
   layoutDirty = true;
}

void plxTextObject::setSizeVector(const plxVector& size)
{
   const plxVector old = getSize();
   Parent::setSizeVector(size);
   // Sizes of no extent give no ratio to rescale the text by.
   if (!textScaleLock && old.x > 0.0f && old.y > 0.0f && size.x > 0.0f && size.y > 0.0f) {
      // Glyph widths already grow with lineHeight, so aspectRatio takes only the change in
      // proportion. Going from 10 by 4 to 20 by 4 doubles aspectRatio alone, and going to 20 by 8
      // doubles lineHeight alone.
      aspectRatio = aspectRatio * (size.x / old.x) / (size.y / old.y);
      lineHeight = lineHeight * size.y / old.y;
   }
   layoutDirty = true;
}

// ==========================================================================
// Geometry
// ==========================================================================
RectF plxTextObject::getCharacterBounds(S32 index)
{
   const Vector<CharRect>& r = getCharacterRects();
   const CharRect& c = r[U32(std::clamp(index, 0, S32(r.size()) - 1))];
   return RectF(getPosition().x + c.x, getPosition().y + c.y, c.width, c.height);
}

// The point is turned back by the object's rotation into the space of the boxes. A hit in the
// right half of box i gives i + 1, so in a box from 0 to 4 a point at 3 falls after the unit. A
// point that hits no box gives 0 above the object and the text length below it.
S32 plxTextObject::getCharacterIndexAt(const plxVector& worldPoint)
{
   const Vector<CharRect>& r = getCharacterRects();
   const F32 radians = -getRotation() * F32(M_PI / 180.0);
   const plxVector d = worldPoint - getPosition();
   const plxVector p(d.x * std::cos(radians) - d.y * std::sin(radians),
                     d.x * std::sin(radians) + d.y * std::cos(radians));
   const S32 length = S32(text.getLength());
   for (S32 i = 0; i < S32(r.size()); i++) {
      const CharRect& c = r[U32(i)];
      if (p.x >= c.x && p.x <= c.x + c.width && p.y >= c.y && p.y <= c.y + c.height)
         return std::min(i + (p.x > c.x + c.width * 0.5f ? 1 : 0), length);
   }
   const F32 halfHeight = getSize().y * 0.5f;
   if (p.y <= -halfHeight)
      return 0;
   if (p.y >= halfHeight)
      return length;
   for (S32 i = 0; i < S32(r.size()); i++) {
      const CharRect& c = r[U32(i)];
      if (p.y >= c.y && p.y <= c.y + c.height && c.x > p.x)
         return i;
      if (c.y > p.y)
         return i;
   }
   return length;
}

// Lines count from 1. A new line shows as a change of y between neighbouring boxes, so wraps count
// as well as line feeds.
S32 plxTextObject::getLineOfCharacter(S32 index)
{
   const Vector<CharRect>& r = getCharacterRects();
   S32 line = 1;
   const S32 last = std::clamp(index, 0, S32(r.size()) - 1);
   for (S32 i = 1; i <= last; i++)
      if (std::fabs(r[U32(i)].y - r[U32(i - 1)].y) > 0.0001f)
         line++;
   return line;
}

S32 plxTextObject::getFirstCharacterOfLine(S32 line)
{
   if (line <= 1)
      return 0;
   const Vector<CharRect>& r = getCharacterRects();
   S32 row = 1;
   // ++row is reached only when y has changed, so row counts lines and not units. A line past the
   // last gives the text length.
   for (S32 i = 1; i < S32(r.size()); i++)
      if (std::fabs(r[U32(i)].y - r[U32(i - 1)].y) > 0.0001f && ++row == line)
         return i;
   return S32(text.getLength());
}

S32 plxTextObject::getLineCount()
{
   return getLineOfCharacter(S32(text.getLength()));
}

RectF plxTextObject::getTextBounds()
{
   const Vector<CharRect>& r = getCharacterRects();
   const CharRect& first = r[0];
   const CharRect& last = r.last();
   return RectF(first.x, first.y, last.x + last.width - first.x, last.y + last.height - first.y);
}

void plxTextObject::fitHeightToText()
{
   const RectF bounds = getTextBounds();
   const plxVector position = getPosition();
   Parent::setSizeVector(plxVector(getSize().x, bounds.extent.y));
   // The bounds are relative to the old centre, so the text's top stays put. At y 0 with bounds
   // from -5 to -1, the new centre is -3.
   Parent::setPositionVector(plxVector(position.x, position.y + bounds.point.y + bounds.extent.y * 0.5f));
   updateSpatialConfig(false);
   layoutDirty = true;
}

// ==========================================================================
// Tick and drawing
// ==========================================================================
void plxTextObject::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   // The cursor's alpha flips to 1 minus itself once more than 0.75 of elapsed time has gathered.
   // The remainder is dropped, so the interval is made of whole steps.
   blinkTimer += elapsed;
   if (blinkTimer > 0.75f) {
      cursorColour.alpha = 1.0f - cursorColour.alpha;
      blinkTimer = 0.0f;
   }
   Parent::integrateObject(sceneTime, elapsed, debugStats);
}

void plxTextObject::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   if (fonts.empty()) {
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }
   S32 pixels;
   plxSceneGraph* scene = getSceneGraph();
   plxSceneWindow* window = scene ? scene->getRenderingWindow() : nullptr;
   const F32 unitsPerPixel = window ? window->getCurrentCamera().unitsPerPixel.y : 0.0f;
   // The wanted size is the line height in screen pixels, rounded: 5 world units at 0.25 units per
   // pixel ask for 20.
   if (unitsPerPixel > 0.0f)
      pixels = S32(lineHeight / unitsPerPixel + 0.5f);
   else
      pixels = S32(viewPort.extent.x);
   const FontEntry* entry = findFontForSize(pixels);
   GFont* font = entry ? entry->font.getFont() : nullptr;
   if (font) {
      setBlendOptions();
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      // Together the three calls rotate about the object's centre, so renderText() and
      // renderCursor() can work in unrotated world coordinates.
      glTranslatef(getPosition().x, getPosition().y, 0.0f);
      glRotatef(getRotation(), 0.0f, 0.0f, 1.0f);
      glTranslatef(-getPosition().x, -getPosition().y, 0.0f);
      if (text.getLength() > 0)
         renderText(font);
      if (cursorShown)
         renderCursor(font);
      glPopMatrix();
   }
   Parent::renderObject(viewPort, viewIntersection);
}

void plxTextObject::renderText(GFont* font)
{
   const U32 length = text.getLength();
   // Glyphs are made before drawing starts: making one may add a sheet.
   for (U32 i = 0; i < length; i++)
      font->getCharInfo(text.getChar(i));
   const Vector<CharRect>& r = getCharacterRects();
   // The scale comes from the font being drawn, not from fonts[0] that measured the boxes, so each
   // font size fills the same line height.
   const F32 sy = scaleFor(font->getHeight());
   const F32 sx = sy * aspectRatio;
   const plxVector position = getPosition();
   const F32 halfWidth = getSize().x * 0.5f, halfHeight = getSize().y * 0.5f;
   const ColorF& textColour = getBlendColour();

   glEnable(GL_TEXTURE_2D);
   plxContentDraw::modulate();
   U32 boundTexture = 0;
   for (U32 j = 0; j < length; j++) {
      const UTF16 c = text.getChar(j);
      const CharRect& rect = r[j];
      const bool selected = S32(j) >= cursor && S32(j) < selectionEnd && c != '\n';
      if (selected) {
         F32 x0 = rect.x, x1 = rect.x + rect.width + characterSpacing * sx;
         F32 y0 = rect.y, y1 = rect.y + rect.height;
         if (!hideOverflow || (clipSpan(x0, x1, -halfWidth, halfWidth) && clipSpan(y0, y1, -halfHeight, halfHeight))) {
            // The highlight is a plain black quad, so texturing is off for it; the glyph is then
            // drawn over it in white.
            glDisable(GL_TEXTURE_2D);
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            glBegin(GL_QUADS);
            glVertex2f(position.x + x0, position.y + y0);
            glVertex2f(position.x + x1, position.y + y0);
            glVertex2f(position.x + x1, position.y + y1);
            glVertex2f(position.x + x0, position.y + y1);
            glEnd();
            glEnable(GL_TEXTURE_2D);
         }
      }
      if (selected)
         glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      else
         glColor4f(textColour.red, textColour.green, textColour.blue, textColour.alpha);
      if (c == '\t' || c == '\n')
         continue;
      // A copy: the records may move when the font grows.
      const GFont::CharInfo glyph = font->getCharInfo(c);
      if (glyph.sheetIndex < 0 || !glyph.width || !glyph.height)
         continue;
      const TextureObject* sheet = font->getSheetTexture(U32(glyph.sheetIndex)).getObject();
      if (!sheet)
         continue;
      // Glyphs in a row from the same sheet need no new bind. The bind has to come before
      // glBegin(), as GL doesn't allow it between glBegin() and glEnd().
      if (sheet->glName != boundTexture) {
         glBindTexture(GL_TEXTURE_2D, sheet->glName);
         boundTexture = sheet->glName;
      }
      F32 x0 = rect.x + F32(glyph.originX) * sx;
      // originY counts up from the baseline: baseline 16, originY 12 and sy 0.5 put the glyph's
      // top 2 below the top of the line.
      F32 y0 = rect.y + (F32(font->getBaseline()) - F32(glyph.originY)) * sy;
      F32 x1 = x0 + F32(glyph.width) * sx;
      F32 y1 = y0 + F32(glyph.height) * sy;
      const F32 tw = F32(sheet->texWidth ? sheet->texWidth : GFont::SheetSize);
      const F32 th = F32(sheet->texHeight ? sheet->texHeight : GFont::SheetSize);
      F32 u0 = F32(glyph.sheetX) / tw, u1 = F32(glyph.sheetX + S32(glyph.width)) / tw;
      F32 v0 = F32(glyph.sheetY) / th, v1 = F32(glyph.sheetY + S32(glyph.height)) / th;
      if (hideOverflow) {
         const F32 fullX0 = x0, fullX1 = x1, fullY0 = y0, fullY1 = y1;
         if (!clipSpan(x0, x1, -halfWidth, halfWidth) || !clipSpan(y0, y1, -halfHeight, halfHeight))
            continue;
         // The texture is cut by the same fractions as the quad.
         const F32 du = u1 - u0, dv = v1 - v0;
         const F32 w = fullX1 - fullX0, h = fullY1 - fullY0;
         // A quad from -12 to -8 cut at -10 loses half its width, so u0 moves by half of du. w and
         // h are above zero, as clipSpan() has left something of both spans.
         const F32 nu0 = u0 + du * (x0 - fullX0) / w, nu1 = u1 - du * (fullX1 - x1) / w;
         const F32 nv0 = v0 + dv * (y0 - fullY0) / h, nv1 = v1 - dv * (fullY1 - y1) / h;
         u0 = nu0;
         u1 = nu1;
         v0 = nv0;
         v1 = nv1;
      }
      glBegin(GL_QUADS);
      glTexCoord2f(u0, v0);
      glVertex2f(position.x + x0, position.y + y0);
      glTexCoord2f(u1, v0);
      glVertex2f(position.x + x1, position.y + y0);
      glTexCoord2f(u1, v1);
      glVertex2f(position.x + x1, position.y + y1);
      glTexCoord2f(u0, v1);
      glVertex2f(position.x + x0, position.y + y1);
      glEnd();
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void plxTextObject::renderCursor(GFont* font)
{
   S32 index = cursor;
   // At a wrap, the end of one line and the start of the next share an index. With
   // cursorAfterPrevious set, the bar is drawn at the right edge of the unit before, and cursor
   // itself doesn't change.
   const bool afterPrevious = cursorAfterPrevious && cursor > 0;
   if (afterPrevious)
      index--;
   const F32 sy = scaleFor(font->getHeight());
   const RectF r = getCharacterBounds(index);
   const F32 x = r.point.x + (afterPrevious ? r.extent.x : 0.0f);
   const F32 y = r.point.y + sy * F32(font->getDescent()) * 0.5f;
   const F32 height = sy * F32(font->getBaseline());
   glDisable(GL_TEXTURE_2D);
   glColor4f(cursorColour.red, cursorColour.green, cursorColour.blue, cursorColour.alpha);
   glBegin(GL_QUADS);
   glVertex2f(x - 0.25f, y);
   glVertex2f(x + 0.25f, y);
   glVertex2f(x + 0.25f, y + height);
   glVertex2f(x - 0.25f, y + height);
   glEnd();
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
