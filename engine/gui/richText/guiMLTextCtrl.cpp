/*
 * Lays out, draws and hit-tests text with inline tags such as <font:face:size>, <color:RRGGBB> and
 * <a:address>. The text sits in one UTF-16 buffer, and edits mostly just set mDirty; the next
 * pre-render or hit test then runs reflow, which scans the buffer once. The scan gathers runs into
 * atoms, processEmitAtoms fits those into the gaps between bitmaps and margins, and emitNewLine
 * closes lines. Lines, atoms, styles and links refer to the text by index and live in
 * mViewChunker, so a new layout invalidates pointers to them. Font and bitmap entries outlive a
 * layout and are fully released by freeResources, on sleep and on destruction.
 */
#include "gui/richText/guiMLTextCtrl.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "base/log.h"
#include "base/str.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformWindow.h"
#include "script/consoleTypes.h"
#include "sim/simDictionary.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

namespace
{
/// The blocker that marks the right edge reaches this far down.
constexpr S32 kSentinelHeight = 8388607;

/// Units of a terminated UTF-16 run as UTF-8.
std::string utf8Of(const UTF16* units, U32 count)
{
   // The converter takes only a pointer, so it needs a terminator. Callers pass slices from the
   // middle of the text, and the copy supplies one at the slice's end.
   std::u16string copy(reinterpret_cast<const char16_t*>(units), count);
   UTF8* converted = convertUTF16toUTF8(reinterpret_cast<const UTF16*>(copy.c_str()));
   // The converted block belongs to this function, so it is copied into the string and then
   // deleted.
   std::string out = converted ? reinterpret_cast<const char*>(converted) : "";
   delete[] converted;
   return out;
}

/// How many leading units fit into width: each glyph's width and advance
/// must still fit, a tab counts as a space, and with word breaking the count
/// ends after the last space seen when there was one.
U32 findBreakPos16(GFont* font, const UTF16* text, U32 n, S32 width, bool breakOnSpace)
{
   // With breakOnSpace, "ab cd" in 30 pixels, each glyph 6 wide with an advance of 7, fits four
   // units and leaves 2 pixels. The 'd' stops the loop and the result is 3, just after the space.
   // Without breakOnSpace the result is 4.
   if (!font || !n)
      return 0;
   S64 left = width;
   U32 count = 0;
   U32 afterSpace = 0;
   bool sawSpace = false;
   for (U32 i = 0; i < n; i++) {
      UTF16 c = text[i];
      if (c == '\t')
         c = ' ';
      // A unit with neither a glyph nor a platform font to make one from takes no room but is
      // still counted, so that the result stays an index into the text.
      if (!font->hasGlyph(c) && !font->getPlatformFont()) {
         count++;
         continue;
      }
      const GFont::CharInfo& info = font->getCharInfo(c);
      if (left < S64(info.width) || left < S64(info.advance))
         return (breakOnSpace && sawSpace) ? afterSpace : count;
      left -= info.advance;
      count++;
      if (c == ' ') {
         sawSpace = true;
         afterSpace = count;
      }
   }
   // When the whole run fits, its full length is returned even if it holds spaces; afterSpace
   // matters only when a glyph was refused.
   return count;
}

U32 widthOf(GFont* font, const UTF16* text, U32 n)
{
   // Zero without a font or without text, so callers can measure a missing font or an empty slice
   // without a check of their own.
   return (font && n) ? font->measureTextN16(text, n) : 0;
}

U32 exactWidthOf(GFont* font, const UTF16* text, U32 n)
{
   return (font && n) ? font->measureTextNExact16(text, n) : 0;
}

const UTF16 kEllipsis[] = {'.', '.', '.', 0};

/// A name from markup names a file or face inside the game's folders: no
/// absolute path, no drive, no step up and no control characters.
bool isSafeMarkupName(const std::string& name, bool allowSlash)
{
   if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
      return false;
   for (char c : name)
      if (U8(c) < 32 || (!allowSlash && (c == '/' || c == '\\')))
         return false;
   // Parts between slashes are compared whole, so "pics/../a" is refused while "a..b" passes. The
   // loop goes one step past the end so that the last part, as in "pics/..", is tested too.
   std::string part;
   for (size_t i = 0; i <= name.size(); i++) {
      if (i == name.size() || name[i] == '/' || name[i] == '\\') {
         if (part == "..")
            return false;
         part.clear();
      } else
         part.push_back(name[i]);
   }
   return true;
}

/// A decimal integer read from the first unit; trailing units are ignored.
S32 readNumber(const UTF16* text, U32 n)
{
   std::string digits;
   // Str::toInt needs a terminated byte string. The copy stops at the first unit outside ASCII,
   // which could not be part of the number, and after 32 units, which bounds the work on a long
   // value.
   for (U32 i = 0; i < n && i < 32 && text[i] < 128; i++)
      digits.push_back(char(text[i]));
   return Str::toInt(digits.c_str());
}

S32 hexValue(UTF16 c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   // -1 lies outside the digit values 0 to 15, so readColor can tell a bad digit from a zero.
   return -1;
}

/// RRGGBB or RRGGBBAA; alpha 255 when missing.
bool readColor(const UTF16* text, U32 n, ColorI& color)
{
   // Only even lengths get past this, so reading text[i + 1] below stays inside the value.
   // "FF8000" gives 255, 128, 0 with alpha 255. On failure color is left as it was.
   if (n != 6 && n != 8)
      return false;
   U8 bytes[4] = {0, 0, 0, 255};
   for (U32 i = 0; i < n; i += 2) {
      const S32 high = hexValue(text[i]);
      const S32 low = hexValue(text[i + 1]);
      if (high < 0 || low < 0)
         return false;
      bytes[i / 2] = U8(high * 16 + low);
   }
   color = ColorI(bytes[0], bytes[1], bytes[2], bytes[3]);
   return true;
}

ColorI withAlpha(ColorI color, F32 alpha)
{
   // Clamped before the cast, since an alpha factor above 1 could push the product past what a U8
   // holds. An alpha of 128 with a factor of 0.5 becomes 64.
   color.alpha = U8(std::clamp(F32(color.alpha) * alpha, 0.0f, 255.0f));
   return color;
}
}

// ==========================================================================
// Construction and fields
// ==========================================================================
GuiMLTextCtrl::GuiMLTextCtrl() : mMarkupFonts(MarkupFonts::shared())
{
   mInitialText = StringTable->insert("", false);
   AudioProfile* denied = nullptr;
   // This is only the default: the deniedSound field can replace it. Without such a profile the
   // pointer is not set here, and playDeniedSound does nothing on null.
   if (Sim::findObject("InputDeniedSound", denied))
      mDeniedSound = denied;
}

GuiMLTextCtrl::~GuiMLTextCtrl()
{
   mCursorPosition = 0;
   mSelectionActive = false;
   freeResources();
}

void GuiMLTextCtrl::declareFields()
{
   Parent::declareFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacingPixels, GuiMLTextCtrl));
   addField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl));
   addField("maxChars", TypeS32, Offset(mMaxChars, GuiMLTextCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
   addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
}

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Text put into the buffer before the object was registered wins over the text field; the field
   // only fills an empty buffer.
   if (!mTextBuffer.getLength() && mInitialText && mInitialText[0])
      setText(mInitialText, Str::length(mInitialText));
   return true;
}

void GuiMLTextCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   // Unlike onAdd, this replaces whatever the buffer holds, so text gathered through addText is
   // lost when fields are applied while the text field is not empty.
   if (mInitialText && mInitialText[0])
      setText(mInitialText, Str::length(mInitialText));
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Sleeping threw away the fonts, bitmaps and lines, so waking has to ask for a new layout
   // before anything can be drawn.
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   freeResources();
   Parent::onSleep();
}

void GuiMLTextCtrl::onPreRender()
{
   // Several edits between two frames cost one layout, because they only set the flag that is
   // tested here.
   if (mDirty)
      reflow();
}

void GuiMLTextCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The layout is not marked dirty here. reflow calls this itself to set the new height, and
   // marking it dirty would make each layout demand the next one.
   Parent::resizeControl(newPosition, newExtent);
}

void GuiMLTextCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   // The parent's new size may have changed this control's width, and line breaks, percentage
   // margins and the right edge depend on that width.
   mDirty = true;
}

void GuiMLTextCtrl::freeLineBuffers()
{
   // One call frees the lines, atoms, styles, tags, links and bitmap references together, so each
   // list head or current pointer into that memory has to be cleared with it. That includes
   // mHitURL: a mouse handler holding a link must test it again after anything that may lay out
   // the text.
   mViewChunker.freeBlocks();
   mLineList = nullptr;
   mBitmapList = nullptr;
   mTagList = nullptr;
   mHitURL = nullptr;
   mCurStyle = nullptr;
   mCurURL = nullptr;
   mLineAtoms = nullptr;
   mEmitList = nullptr;
   mDirty = true;
}

void GuiMLTextCtrl::freeResources()
{
   // Font entries are separate heap objects, unlike bitmap entries, which live in
   // mResourceChunker. The head is moved on before the delete because the link is inside the
   // entry.
   while (FontEntry* entry = mFontList) {
      mFontList = entry->next;
      delete entry;
   }
   // Lets the warning about too many fonts be given once more after the resources were released.
   mToldFontsFull = false;
   for (BitmapEntry* walk = mBitmapList2; walk; walk = walk->next) {
      delete[] walk->bitmapName;
      walk->~BitmapEntry();
   }
   mFontList = nullptr;
   mBitmapList2 = nullptr;
   mResourceChunker.freeBlocks();
   // The lines have to go along with the entries: atoms reach their font through a style, and
   // bitmap references point at bitmap entries that no longer exist.
   freeLineBuffers();
}

// ==========================================================================
// Text
// ==========================================================================
void GuiMLTextCtrl::setText(const char* text, U32 length)
{
   if (!text)
      text = "";
   U32 take = length;
   // The limit counts bytes of UTF-8 here, and a negative one means no limit. With a limit of 2
   // and "a" followed by a two-byte character, text[2] is a continuation byte, so the cut steps
   // back and only "a" is kept.
   if (mMaxChars >= 0 && take > U32(mMaxChars)) {
      take = U32(mMaxChars);
      // A character is never cut in two.
      while (take > 0 && (U8(text[take]) & 0xC0) == 0x80)
         take--;
   }
   const std::string piece(text, take);
   mTextBuffer.assignUTF8(reinterpret_cast<const UTF8*>(piece.c_str()));
   // The old cursor and selection are indices into text that has just been replaced, so both are
   // reset before anything uses them again.
   setCursorPosition(0);
   mSelectionActive = false;
   mDirty = true;
   scrollToTop();
}

void GuiMLTextCtrl::addText(const char* text, U32 length, bool reformat)
{
   if (!text)
      return;
   // A piece that reaches the limit by its own length is refused whole rather than cut.
   if (mMaxChars >= 0 && length >= U32(mMaxChars))
      return;
   const std::string piece(text, length);
   mTextBuffer.append(UTF16Buffer::constructFromUTF8(reinterpret_cast<const UTF8*>(piece.c_str())));
   // Without reformat the buffer grows but the old lines stay in use until something else marks
   // the layout dirty. A caller can append many pieces this way and ask for the layout with the
   // last one.
   if (reformat) {
      setCursorPosition(0);
      mSelectionActive = false;
      mDirty = true;
      scrollToTop();
   }
}

U32 GuiMLTextCtrl::getText(char* buffer, U32 size) const
{
   if (!buffer || !size)
      return 0;
   mTextBuffer.toUTF8(reinterpret_cast<UTF8*>(buffer), size);
   return std::min(size, mTextBuffer.getLength());
}

std::string GuiMLTextCtrl::getTextUTF8() const
{
   // The conversion goes straight from the buffer into a string that grows as needed, so nothing
   // is cut off, as it would be with a buffer of fixed size.
   return utf8Of(mTextBuffer.getPtr(), mTextBuffer.getLength());
}

const char* GuiMLTextCtrl::getScriptValue()
{
   const std::string text = getTextUTF8();
   char* out = Con::getReturnBuffer(text.size() + 1);
   Str::copy(out, text.c_str());
   return out;
}

void GuiMLTextCtrl::setScriptValue(const char* value)
{
   setText(value, value ? Str::length(value) : 0);
}

bool GuiMLTextCtrl::setCursorPosition(S32 position)
{
   // Returns true when the request had to be pulled into range. The length itself is a valid
   // place, after the last unit: with 5 units, 5 returns false, while 6 and -1 return true.
   const S32 length = S32(mTextBuffer.getLength());
   if (position < 0) {
      mCursorPosition = 0;
      return true;
   }
   if (position >= length) {
      mCursorPosition = length;
      return position != length;
   }
   mCursorPosition = position;
   return false;
}

void GuiMLTextCtrl::insertChars(const char* text, U32 length, U32 position)
{
   const std::string piece(text ? text : "", text ? length : 0);
   UTF16Buffer units = UTF16Buffer::constructFromUTF8(reinterpret_cast<const UTF8*>(piece.c_str()));
   U32 count = units.getLength();
   const U32 textLength = mTextBuffer.getLength();
   // The total is kept one below the limit. With a limit of 10 and 7 units present, room is 2, so
   // 5 pasted units are cut to 2 and the text ends at 9.
   if (mMaxChars > 0 && textLength + count >= U32(mMaxChars)) {
      const S32 room = mMaxChars - S32(textLength) - 1;
      const U32 fit = room > 0 ? U32(room) : 0;
      if (fit < count) {
         // Never half of a surrogate pair.
         U32 cut = fit;
         // The unit just before the cut being a high surrogate means that its other half would be
         // left out, so the pair is dropped as a whole.
         if (cut > 0 && cut < count && units.getChar(cut - 1) >= 0xD800 && units.getChar(cut - 1) < 0xDC00)
            cut--;
         units = units.substring(0, cut);
         // The sound is played only when nothing at all could go in; text that is merely shortened
         // goes in silently.
         if (!cut) {
            if (count)
               playDeniedSound();
            return;
         }
         count = cut;
      }
   }
   if (!count)
      return;
   position = std::min(position, textLength);
   mTextBuffer.insert(position, units);
   // A cursor standing exactly at the insertion point moves too, so typed text ends up before it.
   if (mCursorPosition >= S32(position))
      mCursorPosition += S32(count);
   mDirty = true;
}

void GuiMLTextCtrl::deleteChars(U32 start, U32 end)
{
   const U32 length = mTextBuffer.getLength();
   // end is exclusive and is cut to the text's length; an empty or reversed range changes nothing
   // and leaves the layout valid.
   end = std::min(end, length);
   if (start >= end)
      return;
   mTextBuffer.cut(start, end - start);
   // Deleting 2 to 5 moves a cursor at 4 to 2 and one at 7 to 4. A cursor at or before the start
   // keeps its place.
   if (mCursorPosition > S32(start) && mCursorPosition < S32(end))
      mCursorPosition = S32(start);
   else if (mCursorPosition >= S32(end))
      mCursorPosition -= S32(end - start);
   mDirty = true;
}

void GuiMLTextCtrl::copyToClipboard(U32 start, U32 end)
{
   end = std::min(end, mTextBuffer.getLength());
   // An empty range returns before the clipboard is touched, so its present content survives.
   if (start >= end)
      return;
   Platform::setClipboard(utf8Of(mTextBuffer.getPtr() + start, end - start).c_str());
}

void GuiMLTextCtrl::playDeniedSound()
{
   if (AudioProfile* profile = mDeniedSound) {
      const AudioHandle handle = alxCreateSourceFromProfile(profile);
      if (handle)
         alxPlayHandle(handle);
   }
}

// ==========================================================================
// Scrolling
// ==========================================================================
GuiControl* GuiMLTextCtrl::scrollParent() const
{
   // Null when the direct parent is not a scroll control; a scroll control further up is not
   // looked for.
   return dynamic_cast<GuiScrollCtrl*>(getParentControl());
}

void GuiMLTextCtrl::ensureCursorOnScreen()
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   if (!scroll)
      return;
   Point2I top, bottom;
   ColorI color;
   // The place comes from the lines as they stand and no layout is started here. That is why
   // reflow calls this at its end, once the new lines and the new height are in force.
   getCursorPositionAndColor(top, bottom, color);
   scroll->ensureRectVisible(top.x, top.y, 1, bottom.y - top.y);
}

void GuiMLTextCtrl::scrollToTag(U32 id)
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   if (!scroll)
      return;
   // Only tags met by the last layout are known. Text that was set but not yet laid out has its
   // own tags missing here, and the warning below is the result.
   for (LineTag* tag = mTagList; tag; tag = tag->next)
      if (tag->id == id) {
         scroll->ensureRectVisible(0, tag->y, 1, 1);
         return;
      }
   Con::warnf("GuiMLTextCtrl::scrollToTag - tag id %d not found!", S32(id));
}

void GuiMLTextCtrl::scrollToTop()
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
      scroll->ensureRectVisible(0, 0, 0, 0);
}

void GuiMLTextCtrl::scrollToBottom()
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
      scroll->ensureRectVisible(0, mPosition.y + mExtent.y, 1, 1);
}

// ==========================================================================
// Layout records
// ==========================================================================
GuiMLTextCtrl::FontEntry* GuiMLTextCtrl::allocFont(const char* face, U32 faceLen, U32 size, bool fromMarkup)
{
   // Names are compared without regard to case and the size must match exactly. An entry can be
   // found whose font was let go by releaseMarkupFonts; it still records which face stood for the
   // name.
   FontEntry* entry = mFontList;
   while (entry && !(entry->faceName.size() == faceLen && entry->size == size &&
                     !Str::compareNoCaseN(entry->faceName.c_str(), face, faceLen)))
      entry = entry->next;
   if (entry && entry->fontRes) {
      entry->used = true;
      return entry;
   }
   const std::string name(face, faceLen);
   // The face also names the font's cache file: it stays a plain name.
   if (!entry && !isSafeMarkupName(name, false))
      return nullptr;

   GFontHandle font;
   std::string usedFace;
   if (!fromMarkup)
      font = GFont::create(name.c_str(), size, Con::getVariable("$GUI::fontCacheDirectory"));
   else {
      // A name seen before goes straight to the face that stood for it.
      font = mMarkupFonts->acquire(entry ? entry->usedFace.c_str() : name.c_str(), size, &usedFace);
      // The text may ask for such a font at many places and in each layout, so the warning is
      // given once until freeResources resets the flag.
      if (!font && !mToldFontsFull) {
         mToldFontsFull = true;
         Con::warnf("GuiMLTextCtrl - the text shown names more fonts than %u at once; <font:%s:%u> and the fonts "
                    "after it that are not loaded yet leave the font as it is.",
                    U32(MarkupFonts::Capacity), name.c_str(), size);
      }
   }
   if (!font)
      return nullptr;
   // An entry is made only with a font in hand, so a failed request leaves no half-filled entry
   // for a later lookup to find.
   if (!entry) {
      entry = new FontEntry();
      entry->faceName = name;
      entry->size = size;
      entry->fromMarkup = fromMarkup;
      entry->usedFace = fromMarkup ? usedFace : name;
      entry->next = mFontList;
      mFontList = entry;
   }
   entry->fontRes = font;
   // Marks the entry as needed by the running layout, which keeps dropUnusedFonts from deleting it
   // under the styles that point to it.
   entry->used = true;
   return entry;
}

void GuiMLTextCtrl::releaseMarkupFonts()
{
   // Fonts named by markup are let go before a layout so that those the new text no longer names
   // stop counting against the shared capacity. The entries stay, which lets allocFont ask for the
   // same face again. The profile's font is kept loaded.
   for (FontEntry* entry = mFontList; entry; entry = entry->next) {
      entry->used = false;
      if (entry->fromMarkup)
         entry->fontRes.unlock();
   }
}

void GuiMLTextCtrl::dropUnusedFonts()
{
   // Walks the links rather than the entries, so removing the first entry needs no special case.
   // It must run when a layout is finished, or when there are no lines: by then the entries that
   // styles point to have been marked as used.
   for (FontEntry** link = &mFontList; *link;) {
      FontEntry* entry = *link;
      if (entry->used) {
         link = &entry->next;
         continue;
      }
      *link = entry->next;
      delete entry;
   }
}

GuiMLTextCtrl::BitmapEntry* GuiMLTextCtrl::allocBitmap(const char* name, U32 nameLen)
{
   // A name already loaded skips both the check and the texture lookup. A name that failed gets no
   // entry, so the file is tried again at each layout.
   for (BitmapEntry* walk = mBitmapList2; walk; walk = walk->next)
      if (walk->bitmapNameLen == nameLen && !Str::compareNoCaseN(walk->bitmapName, name, nameLen))
         return walk;
   const std::string file(name, nameLen);
   if (!isSafeMarkupName(file, true))
      return nullptr;
   TextureHandle texture(file.c_str(), BitmapTexture, true);
   if (!texture.getGLTextureName())
      return nullptr;
   // Built in place inside the chunker, which frees raw blocks without running destructors.
   // freeResources therefore has to end the entry and delete its separately allocated name by
   // hand.
   BitmapEntry* entry = new (mResourceChunker.alloc(sizeof(BitmapEntry))) BitmapEntry();
   entry->bitmapName = new char[nameLen + 1];
   Str::copyN(entry->bitmapName, name, nameLen);
   entry->bitmapName[nameLen] = 0;
   entry->bitmapNameLen = nameLen;
   entry->bitmapHandle = texture;
   entry->next = mBitmapList2;
   mBitmapList2 = entry;
   return entry;
}

GuiMLTextCtrl::Style* GuiMLTextCtrl::allocStyle(Style* copyFrom)
{
   Style* style = new (mViewChunker.alloc(sizeof(Style))) Style();
   if (copyFrom) {
      *style = *copyFrom;
      // A copy keeps the link to the style below its source, so it takes the source's place on the
      // stack instead of lying on top of it. A real push sets next again afterwards.
      style->next = copyFrom->next;
   } else {
      style->font = nullptr;
      style->next = nullptr;
   }
   // No atom refers to the new style yet, so tags may still change it in place.
   style->used = false;
   return style;
}

GuiMLTextCtrl::Style* GuiMLTextCtrl::editableStyle()
{
   // Atoms share their style by pointer, so one already in use must not change. In
   // "a<color:FF0000>b" the tag makes a copy, and 'a' keeps its old colour. Several tags in a row,
   // with no text between them, edit one and the same style.
   if (mCurStyle->used)
      mCurStyle = allocStyle(mCurStyle);
   return mCurStyle;
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::buildTextAtom(U32 start, U32 len)
{
   // The atom is only a range of the buffer with no place yet; splitAtomListEmit sets its width
   // and x, and emitNewLine its y. The current style must have a font entry, which reflow ensures
   // by starting from the profile's font.
   Atom* atom = new (mViewChunker.alloc(sizeof(Atom))) Atom();
   GFont* font = mCurStyle->font->fontRes.getFont();
   atom->textStart = start;
   atom->len = len;
   atom->xStart = 0;
   atom->yStart = 0;
   atom->width = 0;
   atom->baseLine = font ? font->getBaseline() : 0;
   atom->descent = font ? font->getDescent() : 0;
   atom->style = mCurStyle;
   atom->isClipped = false;
   atom->url = mCurURL;
   atom->next = nullptr;
   mCurStyle->used = true;
   return atom;
}

void GuiMLTextCtrl::emitTag(U32 id)
{
   // The walk stops at the empty link at the end, which is where a new tag is hung. When an id is
   // repeated, the first one stays and the later one is ignored.
   LineTag** walk = &mTagList;
   for (; *walk; walk = &(*walk)->next)
      if ((*walk)->id == id) {
         Con::warnf("GuiMLTextCtrl - can't add duplicate line tags!");
         return;
      }
   LineTag* tag = new (mViewChunker.alloc(sizeof(LineTag))) LineTag();
   tag->id = id;
   tag->y = mCurY;
   tag->next = nullptr;
   *walk = tag;
}

// ==========================================================================
// Reflow
// ==========================================================================
void GuiMLTextCtrl::emitNewLine(U32 textStart, U32 nextStart)
{
   // A clip lasts at most to the end of its line.
   mCurClipX = 0;
   GFont* styleFont = mCurStyle && mCurStyle->font ? mCurStyle->font->fontRes.getFont() : nullptr;
   Line* line = new (mViewChunker.alloc(sizeof(Line))) Line();
   line->y = mCurY;
   // Only a line without atoms keeps this height, that of the current style's font, so an empty
   // line still takes up room.
   line->height = styleFont ? S32(styleFont->getHeight()) : 0;
   line->divStyle = mCurDiv;
   line->textStart = mLineStart;
   // For "ab\ncd" the newline at 2 closes the first line with start 0 and length 2, and the next
   // one starts at 3. When there are atoms, the length is taken below from the end of the last
   // atom instead.
   line->len = textStart >= mLineStart ? textStart - mLineStart : 0;
   line->atomList = mLineAtoms;
   line->next = nullptr;
   // A line ended by a newline or a break tag leaves them out of both
   // lines, so an empty line's start is its own.
   mLineStart = std::max(nextStart, textStart);
   mCurX = mCurLMargin;
   mCurTabStop = 0;

   if (mLineAtoms) {
      U32 maxBase = 0;
      U32 maxDescent = 0;
      Atom* last = mLineAtoms;
      for (Atom* walk = mLineAtoms; walk; walk = walk->next) {
         maxBase = std::max(maxBase, walk->baseLine);
         maxDescent = std::max(maxDescent, walk->descent);
         last = walk;
      }
      // Fonts of mixed sizes share one baseline. With baseline and descent of 10 and 3 beside 16
      // and 5, the line is 21 high and the smaller text starts 6 pixels lower. Adding the largest
      // of each keeps both from sticking out.
      line->height = S32(maxBase + maxDescent);
      line->len = last->textStart + last->len - line->textStart;
      for (Atom* walk = mLineAtoms; walk; walk = walk->next)
         walk->yStart = mCurY + S32(maxBase) - S32(walk->baseLine);
   }
   // A line is never less than one pixel high, so breaking lines to clear a
   // bitmap always comes to an end.
   mCurY += std::max(line->height, 1);
   // Bitmaps that end at or above the new line no longer narrow it and leave the list of blockers.
   // They stay in mBitmapList and are still drawn.
   for (BitmapRef** blocker = &mBlockList; *blocker;) {
      if ((*blocker)->y + (*blocker)->height <= mCurY)
         *blocker = (*blocker)->nextBlocker;
      else
         blocker = &(*blocker)->nextBlocker;
   }
   mMaxY = std::max(mMaxY, mCurY);
   *mLineInsert = line;
   // The insert pointers now refer to the link inside the new line and to the emptied atom list,
   // so the next line and the next atom are appended without a search.
   mLineInsert = &line->next;
   mLineAtoms = nullptr;
   mLineAtomPtr = &mLineAtoms;
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::splitAtomListEmit(Atom* list, S32 width)
{
   const UTF16* text = mTextBuffer.getPtr();
   U32 used = 0;
   Atom* taken = nullptr;
   Atom** takenPtr = &taken;
   Atom* lastWhole = nullptr;
   bool clippedOne = false;

   while (list) {
      // Fills one gap of the given width, starting at mCurX, and returns the atoms that did not go
      // in. With a clip in force nothing is returned, since what does not fit is cut off instead
      // of wrapped.
      Atom* atom = list;
      GFont* font = atom->style->font->fontRes.getFont();
      const S32 room = mClampToS32(S64(width) - used);
      if (!mCurClipX) {
         const U32 breakPos = findBreakPos16(font, text + atom->textStart, atom->len, room, true);
         // Stops when not even one unit fits, or when a word would be cut although the gap already
         // holds something. A word at the start of a gap has no better place to wait for and is
         // cut where the room ends.
         if (breakPos == 0 ||
             (breakPos < atom->len && text[atom->textStart + breakPos - 1] != ' ' && taken != nullptr))
            break;
         atom->width = exactWidthOf(font, text + atom->textStart, breakPos);
         if (breakPos < atom->len) {
            // The rest copies the atom, and with it the style, link and next pointer, so a wrapped
            // link remains one link. It becomes the next atom to be tried.
            Atom* rest = new (mViewChunker.alloc(sizeof(Atom))) Atom(*atom);
            rest->textStart = atom->textStart + breakPos;
            rest->len = atom->len - breakPos;
            rest->width = 0;
            atom->len = breakPos;
            atom->next = rest;
         }
      } else {
         const U32 whole = exactWidthOf(font, text + atom->textStart, atom->len);
         if (S32(whole) <= room && !clippedOne) {
            atom->width = whole;
            // Remembers the last atom that fitted whole, because it may have to give up some of
            // its own text for the dots.
            lastWhole = atom;
         } else {
            // The dots are paid for before the text. In a room of 100 with dots 12 wide, text is
            // kept up to 88 pixels and the atom counts as 100 wide.
            const S32 dots = S32(widthOf(font, kEllipsis, 3));
            const U32 fit = room > dots ? findBreakPos16(font, text + atom->textStart, atom->len, room - dots, false)
                                        : 0;
            if (clippedOne || fit == 0) {
               // Atoms after the clipped one, or one with no room for a single unit and the dots,
               // stay in the line with no length and no width.
               atom->len = 0;
               atom->width = 0;
               if (lastWhole && !clippedOne) {
                  // The text before ends the clipped run with its own dots.
                  GFont* lastFont = lastWhole->style->font->fontRes.getFont();
                  const S32 lastDots = S32(widthOf(lastFont, kEllipsis, 3));
                  lastWhole->len = findBreakPos16(lastFont, text + lastWhole->textStart, lastWhole->len,
                                                  std::max(S32(lastWhole->width) - lastDots, 0), false);
                  lastWhole->isClipped = true;
               }
            } else {
               atom->len = fit;
               atom->isClipped = true;
               atom->width = U32(std::max(room, 0));
            }
            clippedOne = true;
         }
      }
      used += atom->width;
      list = atom->next;
      atom->next = nullptr;
      *takenPtr = atom;
      takenPtr = &atom->next;
   }

   if (taken)
      mPlacedAny = true;
   const S32 remaining = mClampToS32(S64(width) - used);
   // Whatever the gap has left is put before the text, all of it or half. With 120 pixels of text
   // in a gap of 200, right-justified text starts 80 in and centred text 40 in.
   if (mCurJustify == RightJustify)
      mCurX = mAddSaturate(mCurX, remaining);
   else if (mCurJustify == CenterJustify)
      mCurX = mAddSaturate(mCurX, remaining / 2);
   for (Atom* walk = taken; walk;) {
      Atom* next = walk->next;
      walk->xStart = mCurX;
      mCurX = mClampToS32(S64(mCurX) + walk->width);
      walk->next = nullptr;
      *mLineAtomPtr = walk;
      mLineAtomPtr = &walk->next;
      walk = next;
   }
   return list;
}

void GuiMLTextCtrl::processEmitAtoms()
{
   Atom* list = mEmitList;
   // The pending list is taken over and emptied first, so atoms that the scan builds later start a
   // list of their own.
   mEmitList = nullptr;
   mEmitPtr = &mEmitList;
   U32 emptyLines = 0;
   while (list) {
      mPlacedAny = false;
      // An empty line beside a bitmap does not count as a failure, since lines further down will
      // clear the bitmap and be wider.
      const bool bitmapWaiting = mBlockList != &mSentinel;
      // Margins and clips may stand anywhere in the range a tag can name:
      // distances between them are worked out wide.
      for (BitmapRef* blocker = mBlockList; blocker && list; blocker = blocker->nextBlocker) {
         const S32 blockerEnd = mAddSaturate(blocker->x, blocker->width);
         if (mCurX >= blockerEnd)
            continue;
         if (mCurX < blocker->x) {
            S32 gapEnd = std::min(blocker->x, mCurRMargin);
            if (mCurClipX)
               gapEnd = std::min(gapEnd, mCurClipX);
            const S64 gap = S64(gapEnd) - mCurX;
            if (gap <= 0)
               break;
            list = splitAtomListEmit(list, mClampToS32(gap));
            if (!list)
               break;
         }
         mCurX = blockerEnd;
      }
      if (!list)
         break;
      if (!mPlacedAny && !bitmapWaiting) {
         // A line too narrow for anything: one more try on a fresh line,
         // then the rest is dropped.
         if (++emptyLines >= 2)
            return;
      }
      // Atoms are left over, so the line is full and the next one begins with the first unit not
      // placed.
      emitNewLine(list->textStart);
   }
}

void GuiMLTextCtrl::emitBitmapToken(BitmapEntry* bitmap, U32 textStart, bool bitmapBreak)
{
   if (mCurRMargin <= mCurLMargin)
      return;
   const XglTexture texture = xglTextureOf(bitmap->bitmapHandle);
   const S32 width = S32(texture.bitmapWidth);
   const S32 height = S32(texture.bitmapHeight);
   // A bitmap wider than the space between the margins is left out altogether. The loop below
   // relies on this: once enough new lines have cleared the other bitmaps, there is a gap wide
   // enough and the search ends.
   if (S64(mCurRMargin) - mCurLMargin < width)
      return;
   BitmapRef* ref = new (mViewChunker.alloc(sizeof(BitmapRef))) BitmapRef();
   ref->x = 0;
   ref->y = 0;
   ref->width = width;
   ref->height = height;
   ref->bitmap = bitmap;
   ref->next = nullptr;
   ref->nextBlocker = nullptr;
   *mBitmapInsert = ref;
   mBitmapInsert = &ref->next;

   if (bitmapBreak)
      while (mBlockList != &mSentinel)
         emitNewLine(textStart);

   for (;;) {
      // Looks through the gaps of the current line from the pen to the right and takes the first
      // that is wide enough; otherwise it starts a new line and looks again. The pen itself is not
      // moved, because later text steps over the bitmap as a blocker.
      S32 x = mCurX;
      for (BitmapRef** walk = &mBlockList; *walk; walk = &(*walk)->nextBlocker) {
         BitmapRef* blocker = *walk;
         if (x < blocker->x) {
            const S32 gapEnd = std::min(blocker->x, mCurRMargin);
            if (S64(gapEnd) - x >= width) {
               S32 at = x;
               if (mCurJustify == RightJustify)
                  at = gapEnd - width;
               else if (mCurJustify == CenterJustify)
                  at = S32(x + (S64(gapEnd) - x - width) / 2);
               ref->x = at;
               ref->y = mCurY;
               // Linked in just before the blocker that ends the gap, which keeps the list ordered
               // by x, as processEmitAtoms needs it.
               ref->nextBlocker = blocker;
               *walk = ref;
               // A bitmap may reach below the last line of text, and the control has to be tall
               // enough for it too.
               mMaxY = std::max(mMaxY, ref->y + ref->height);
               return;
            }
         }
         x = std::max(x, mAddSaturate(blocker->x, blocker->width));
      }
      emitNewLine(textStart);
   }
}

void GuiMLTextCtrl::reflow()
{
   freeLineBuffers();
   // Must come after freeLineBuffers, which sets the flag. Clearing it this early also means that
   // a layout without a font is not repeated each frame.
   mDirty = false;
   mScanPos = 0;
   mLineList = nullptr;
   mLineInsert = &mLineList;
   mBitmapList = nullptr;
   mBitmapInsert = &mBitmapList;
   mTagList = nullptr;
   mLineAtoms = nullptr;
   mLineAtomPtr = &mLineAtoms;
   mEmitList = nullptr;
   mEmitPtr = &mEmitList;
   mCurURL = nullptr;
   mTabStops.clear();
   mCurTabStop = 0;
   mLineStart = 0;
   // The old lines are gone by now, so no atom is left that needs these fonts while they are
   // released.
   releaseMarkupFonts();

   GuiControlProfile* profile = mProfile;
   FontEntry* profileFont =
      profile ? allocFont(profile->mFontType ? profile->mFontType : "",
                          profile->mFontType ? Str::length(profile->mFontType) : 0,
                          U32(std::max(profile->mFontSize, 0)), false)
              : nullptr;
   // Without a font there is nothing to measure with: the control keeps its size and has no lines,
   // a state the cursor and hit test code allow for.
   if (!profileFont) {
      dropUnusedFonts();
      return;
   }
   mCurStyle = allocStyle(nullptr);
   mCurStyle->font = profileFont;
   mCurStyle->color = profile->fontColor();
   mCurStyle->shadowColor = profile->fontColor();
   mCurStyle->shadowOffset = Point2I(0, 0);
   mCurStyle->linkColor = profile->mFontColors[4];
   mCurStyle->linkColorHL = profile->mFontColors[5];

   const S32 width = mExtent.x;
   mCurLMargin = 0;
   mCurRMargin = width;
   mCurJustify = LeftJustify;
   mCurDiv = 0;
   mCurY = 0;
   mCurX = 0;
   mCurClipX = 0;
   mMaxY = 0;
   // The sentinel stands at the right edge, has no width and reaches far down, so it outlasts the
   // real bitmaps. The loops over blockers thus have a last gap that ends at the edge, and the
   // list being just the sentinel means that no bitmap is in the way.
   mSentinel = BitmapRef{};
   mSentinel.x = width;
   mSentinel.y = 0;
   mSentinel.width = 0;
   mSentinel.height = kSentinelHeight;
   mBlockList = &mSentinel;

   const UTF16* text = mTextBuffer.getPtr();
   const U32 length = mTextBuffer.getLength();

   // Compares without regard to ASCII case, so <BR> works like <br>. It also ends at the text's
   // end, so a tag cut off there does not match.
   auto startsWith = [&](U32 at, const char* prefix) {
      for (U32 i = 0; prefix[i]; i++) {
         if (at + i >= length)
            return false;
         UTF16 c = text[at + i];
         if (c >= 'A' && c <= 'Z')
            c = UTF16(c - 'A' + 'a');
         char p = prefix[i];
         if (p >= 'A' && p <= 'Z')
            p = char(p - 'A' + 'a');
         if (c != UTF16(U8(p)))
            return false;
      }
      return true;
   };

   // Tags that change only the style act on text still to come and leave the pending atoms
   // waiting. Whatever moves the pen or changes margins, justification or clip calls
   // processEmitAtoms first, so that earlier text is placed under the old settings.
   while (mScanPos < length) {
      const UTF16 c = text[mScanPos];
      if (c == '\n') {
         const U32 at = mScanPos;
         mScanPos++;
         processEmitAtoms();
         emitNewLine(at, mScanPos);
         mCurDiv = 0;
         continue;
      }
      if (c == '\t') {
         mScanPos++;
         processEmitAtoms();
         // A tab never moves the pen back but uses up a stop each time. With stops at 50 and 100
         // and the pen at 70, the first tab does nothing and the second goes to 100.
         if (mCurTabStop < mTabStops.size() && mCurX < mTabStops[mCurTabStop])
            mCurX = mTabStops[mCurTabStop];
         mCurTabStop++;
         continue;
      }
      if (c == '<') {
         const U32 tagStart = mScanPos + 1;
         // A tag has to be closed within this many units. The limit keeps a stray '<' in a long
         // text from being searched to the end again and again.
         const U32 windowEnd = std::min(length, mScanPos + TagWindow);
         // A value runs to the next ':', '>' or newline and is never empty;
         // the end is the index of the unit that ends it.
         auto scanValue = [&](U32 from, U32& end) {
            U32 at = from;
            while (at < windowEnd && text[at] != ':' && text[at] != '>' && text[at] != '\n')
               at++;
            if (at == from || at >= windowEnd)
               return false;
            end = at;
            return true;
         };
         auto closesAt = [&](U32 at) { return at < windowEnd && text[at] == '>'; };
         // A branch that accepts its tag moves mScanPos past the '>' and goes on with the outer
         // loop; a malformed tag falls through to the end and is shown as typed. <color:red> is
         // not a valid colour and so appears as text. The flag serves the branches that test in an
         // inner loop, where continue would not reach the outer one.
         bool handled = false;

         if (startsWith(tagStart, "br>")) {
            const U32 at = mScanPos;
            mScanPos = tagStart + 3;
            processEmitAtoms();
            emitNewLine(at, mScanPos);
            mCurDiv = 0;
            continue;
         }
         if (startsWith(tagStart, "font:")) {
            U32 faceEnd, sizeEnd;
            const U32 faceStart = tagStart + 5;
            if (scanValue(faceStart, faceEnd) && text[faceEnd] == ':' && scanValue(faceEnd + 1, sizeEnd) &&
                closesAt(sizeEnd)) {
               const S32 size = readNumber(text + faceEnd + 1, sizeEnd - faceEnd - 1);
               // A size outside 1 to 64 makes the whole tag plain text. A font that cannot be had
               // is treated otherwise: the tag is swallowed and the text keeps the font it had.
               if (size >= 1 && size <= 64) {
                  const std::string face = utf8Of(text + faceStart, faceEnd - faceStart);
                  mScanPos = sizeEnd + 1;
                  if (FontEntry* font = allocFont(face.c_str(), U32(face.size()), U32(size), true))
                     editableStyle()->font = font;
                  continue;
               }
            }
         }
         if (startsWith(tagStart, "tag:")) {
            U32 end;
            if (scanValue(tagStart + 4, end) && closesAt(end)) {
               mScanPos = end + 1;
               emitTag(U32(readNumber(text + tagStart + 4, end - tagStart - 4)));
               continue;
            }
         }
         {
            static const char* const kColorTags[] = {"color:", "shadowcolor:", "linkcolor:", "linkcolorhl:"};
            for (U32 which = 0; which < 4 && !handled; which++) {
               const U32 prefixLen = Str::length(kColorTags[which]);
               if (!startsWith(tagStart, kColorTags[which]))
                  continue;
               U32 end;
               ColorI color;
               if (scanValue(tagStart + prefixLen, end) && closesAt(end) &&
                   readColor(text + tagStart + prefixLen, end - tagStart - prefixLen, color)) {
                  Style* style = editableStyle();
                  // The order must match kColorTags, since the same index picks the tag and the
                  // member. The style is fetched only after the colour was read, so a refused tag
                  // makes no copy.
                  ColorI* target[] = {&style->color, &style->shadowColor, &style->linkColor, &style->linkColorHL};
                  *target[which] = color;
                  mScanPos = end + 1;
                  handled = true;
               }
            }
            if (handled)
               continue;
         }
         if (startsWith(tagStart, "shadow:")) {
            U32 xEnd, yEnd;
            if (scanValue(tagStart + 7, xEnd) && text[xEnd] == ':' && scanValue(xEnd + 1, yEnd) && closesAt(yEnd)) {
               Style* style = editableStyle();
               style->shadowOffset.x = readNumber(text + tagStart + 7, xEnd - tagStart - 7);
               style->shadowOffset.y = readNumber(text + xEnd + 1, yEnd - xEnd - 1);
               mScanPos = yEnd + 1;
               continue;
            }
         }
         if (startsWith(tagStart, "bitmap")) {
            U32 at = tagStart + 6;
            bool bitmapBreak = false;
            if (at < windowEnd && (text[at] == 'k' || text[at] == 'K')) {
               bitmapBreak = true;
               at++;
            }
            U32 end;
            if (at < windowEnd && text[at] == ':' && scanValue(at + 1, end) && closesAt(end)) {
               const std::string file = utf8Of(text + at + 1, end - at - 1);
               mScanPos = end + 1;
               // The text before the tag has to be placed first, or it would flow around a bitmap
               // that comes after it.
               processEmitAtoms();
               if (BitmapEntry* bitmap = allocBitmap(file.c_str(), U32(file.size())))
                  emitBitmapToken(bitmap, mScanPos, bitmapBreak);
               continue;
            }
         }
         if (startsWith(tagStart, "spush>")) {
            mScanPos = tagStart + 6;
            Style* pushed = allocStyle(mCurStyle);
            // allocStyle copied the link of the style below, so it is set anew here; without that,
            // <spop> would skip the style that was just saved.
            pushed->next = mCurStyle;
            mCurStyle = pushed;
            continue;
         }
         if (startsWith(tagStart, "spop>")) {
            mScanPos = tagStart + 5;
            // The first style has nothing below it and is never popped, so a surplus <spop> is
            // ignored and there is always a current style.
            if (mCurStyle->next)
               mCurStyle = mCurStyle->next;
            continue;
         }
         if (startsWith(tagStart, "sbreak>")) {
            mScanPos = tagStart + 7;
            processEmitAtoms();
            // Lines are added until the text has passed below the bitmaps beside it; with no
            // bitmap in the way, nothing happens.
            while (mBlockList != &mSentinel)
               emitNewLine(mScanPos);
            continue;
         }
         {
            static const char* const kJust[] = {"just:left>", "just:right>", "just:center>"};
            static const S32 kJustValue[] = {LeftJustify, RightJustify, CenterJustify};
            for (U32 which = 0; which < 3 && !handled; which++)
               if (startsWith(tagStart, kJust[which])) {
                  mScanPos = tagStart + Str::length(kJust[which]);
                  processEmitAtoms();
                  mCurJustify = kJustValue[which];
                  handled = true;
               }
            if (handled)
               continue;
         }
         if (startsWith(tagStart, "a:")) {
            // An address may hold ':' itself ("http://..."): it runs to the
            // '>' on the same line, inside the tag window.
            U32 end = tagStart + 2;
            while (end < windowEnd && text[end] != '>' && text[end] != '\n')
               end++;
            if (end > tagStart + 2 && closesAt(end)) {
               URL* url = new (mViewChunker.alloc(sizeof(URL))) URL();
               url->mouseDown = false;
               // The address is kept as a range of the buffer, not as a copy. Atoms built up to
               // </a> share this one record, so hit tests can compare pointers, and a link broken
               // over two lines reacts as one.
               url->textStart = tagStart + 2;
               url->len = end - tagStart - 2;
               url->noUnderline = startsWith(url->textStart, "gamelink");
               mCurURL = url;
               mScanPos = end + 1;
               continue;
            }
         }
         if (startsWith(tagStart, "/a>")) {
            mScanPos = tagStart + 3;
            mCurURL = nullptr;
            continue;
         }
         {
            static const char* const kMargins[] = {"lmargin%:", "lmargin:", "rmargin%:", "rmargin:"};
            for (U32 which = 0; which < 4 && !handled; which++) {
               const U32 prefixLen = Str::length(kMargins[which]);
               U32 end;
               if (!startsWith(tagStart, kMargins[which]) || !scanValue(tagStart + prefixLen, end) || !closesAt(end))
                  continue;
               S32 value = readNumber(text + tagStart + prefixLen, end - tagStart - prefixLen);
               // A percentage of the width, worked out wide: the number may be
               // as large as the range allows.
               if (which == 0 || which == 2)
                  value = mClampToS32(S64(value) * width / 100);
               mScanPos = end + 1;
               processEmitAtoms();
               if (which < 2) {
                  if (value >= width)
                     value = width - 1;
                  // At the start of a line the pen goes with the margin, even to the left. Further
                  // along it is only pushed right, so it does not run back over text already
                  // placed.
                  if (mCurX == mCurLMargin)
                     mCurX = value;
                  mCurX = std::max(mCurX, value);
                  mCurLMargin = value;
               } else {
                  // The right margin is capped at the width but may end up left of the left
                  // margin. Text is then not built and bitmaps are skipped until the margins leave
                  // room again.
                  if (value > width)
                     value = width;
                  mCurRMargin = value;
                  if (mCurClipX > mCurRMargin)
                     mCurClipX = mCurRMargin;
               }
               handled = true;
            }
            if (handled)
               continue;
         }
         if (startsWith(tagStart, "clip:")) {
            U32 end;
            if (scanValue(tagStart + 5, end) && closesAt(end)) {
               const S32 value = readNumber(text + tagStart + 5, end - tagStart - 5);
               mScanPos = end + 1;
               processEmitAtoms();
               // The value is a width counted from the pen: with the pen at 30, <clip:50> ends at
               // 80, or at the right margin if that comes first. Zero stands for no clip and so
               // turns it off.
               mCurClipX = value ? std::min(mAddSaturate(mCurX, value), mCurRMargin) : 0;
               continue;
            }
         }
         if (startsWith(tagStart, "/clip>")) {
            mScanPos = tagStart + 6;
            processEmitAtoms();
            mCurClipX = 0;
            continue;
         }
         if (startsWith(tagStart, "div:")) {
            U32 end;
            if (scanValue(tagStart + 4, end) && closesAt(end)) {
               // Wrapped lines keep the value, while a newline or <br> sets it back to 0. onRender
               // fills the background of lines where it is not 0.
               mCurDiv = readNumber(text + tagStart + 4, end - tagStart - 4);
               mScanPos = end + 1;
               continue;
            }
         }
         if (startsWith(tagStart, "tab:")) {
            U32 end = tagStart + 4;
            while (end < windowEnd && text[end] != '>' && text[end] != ':' && text[end] != '\n')
               end++;
            if (end > tagStart + 4 && closesAt(end)) {
               mTabStops.clear();
               U32 from = tagStart + 4;
               // Runs up to and including the closing '>', because the last number has no comma
               // after it. <tab:50,100> gives two stops.
               for (U32 at = from; at <= end; at++)
                  if (at == end || text[at] == ',') {
                     mTabStops.push_back(readNumber(text + from, at - from));
                     from = at + 1;
                  }
               mCurTabStop = 0;
               mScanPos = end + 1;
               continue;
            }
         }
         // Not a tag: the '<' and what follows it are text.
         U32 end = mScanPos + 1;
         while (end < length && text[end] != '\t' && text[end] != '\n' && text[end] != '<')
            end++;
         // Between crossed margins there is no gap to place anything in, so the run is passed
         // over. The scan position still moves on.
         if (mCurLMargin < mCurRMargin) {
            Atom* atom = buildTextAtom(mScanPos, end - mScanPos);
            *mEmitPtr = atom;
            mEmitPtr = &atom->next;
         }
         mScanPos = end;
         continue;
      }
      U32 end = mScanPos;
      while (end < length && text[end] != '\t' && text[end] != '\n' && text[end] != '<')
         end++;
      if (mCurLMargin < mCurRMargin) {
         Atom* atom = buildTextAtom(mScanPos, end - mScanPos);
         *mEmitPtr = atom;
         mEmitPtr = &atom->next;
      }
      mScanPos = end;
   }
   // The text left over since the last tag or newline is placed, and one last line is closed even
   // when it is empty. Empty text therefore still gives a line, one font high, for the cursor to
   // stand in.
   processEmitAtoms();
   emitNewLine(length);
   dropUnusedFonts();

   // Only the height follows the content; the width is what the lines were broken for and stays
   // the same.
   resizeControl(mPosition, Point2I(mExtent.x, mMaxY));
   // The script may delete the control from its callback: that waits.
   Sim::DeleteGuard guard;
   char widthText[16], heightText[16];
   Str::formatInt(widthText, mExtent.x);
   Str::formatInt(heightText, mMaxY);
   Con::executefObject(this, 3, "onResize", widthText, heightText);
   ensureCursorOnScreen();
}

// ==========================================================================
// Hit testing
// ==========================================================================
S32 GuiMLTextCtrl::getTextPosition(const Point2I& localPoint)
{
   if (mDirty)
      reflow();
   const UTF16* text = mTextBuffer.getPtr();
   for (Line* line = mLineList; line; line = line->next) {
      // Reached only by a point above the first line, as each earlier line was passed because the
      // point lies at or below its end.
      if (localPoint.y < line->y)
         return S32(line->textStart);
      if (localPoint.y >= line->y + line->height)
         continue;
      for (Atom* atom = line->atomList; atom; atom = atom->next) {
         // A point in a gap, such as one left by a bitmap or a tab, counts as the start of the
         // text to its right.
         if (localPoint.x < atom->xStart)
            return S32(atom->textStart);
         if (S64(localPoint.x) < S64(atom->xStart) + atom->width) {
            GFont* font = atom->style->font->fontRes.getFont();
            // Counts the whole glyphs left of the point. With an atom at x 20 and glyphs 10 wide,
            // a point at 45 has 25 pixels and gives the atom's start plus 2.
            return S32(atom->textStart + findBreakPos16(font, text + atom->textStart, atom->len,
                                                        mSubSaturate(localPoint.x, atom->xStart), false));
         }
      }
      return S32(line->textStart + line->len);
   }
   return S32(mTextBuffer.getLength());
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::findHitAtom(const Point2I& localPoint)
{
   // This may free all atoms and links, so callers must not go on using any they got before the
   // call.
   if (mDirty)
      reflow();
   for (Line* line = mLineList; line; line = line->next) {
      if (localPoint.y < line->y || localPoint.y >= line->y + line->height)
         continue;
      for (Atom* atom = line->atomList; atom; atom = atom->next)
         if (localPoint.x >= atom->xStart && S64(localPoint.x) < S64(atom->xStart) + atom->width)
            return atom;
   }
   return nullptr;
}

void GuiMLTextCtrl::getCursorPositionAndColor(Point2I& cursorTop, Point2I& cursorBottom, ColorI& color)
{
   GuiControlProfile* profile = mProfile;
   color = profile ? profile->mCursorColor : ColorI(0, 0, 0, 255);
   // Without lines there is no place to work out, so the cursor stands at the top left, as high as
   // the profile's font.
   if (!mLineList) {
      GFont* font = profile ? profile->getFont() : nullptr;
      cursorTop = Point2I(0, 0);
      cursorBottom = Point2I(0, font ? S32(font->getHeight()) : 0);
      return;
   }
   Line* line = mLineList;
   for (Line* walk = mLineList; walk; walk = walk->next) {
      line = walk;
      // The first line whose end is not before the cursor is taken, so at a wrap the cursor shows
      // at the end of the upper line. In "ab\ncd", 2 is the end of the first line and 3 the start
      // of the second.
      if (S32(walk->textStart + walk->len) >= mCursorPosition)
         break;
   }
   S32 x = 0;
   const UTF16* text = mTextBuffer.getPtr();
   for (Atom* atom = line->atomList; atom; atom = atom->next) {
      // The cursor's index falls inside a tag, which no atom covers, so it is shown where the
      // following text starts.
      if (S32(atom->textStart) > mCursorPosition) {
         x = atom->xStart;
         color = atom->style->color;
         break;
      }
      if (mCursorPosition <= S32(atom->textStart + atom->len)) {
         GFont* font = atom->style->font->fontRes.getFont();
         x = mClampToS32(S64(atom->xStart) + widthOf(font, text + atom->textStart, U32(mCursorPosition) - atom->textStart));
         color = atom->style->color;
         break;
      }
      x = mClampToS32(S64(atom->xStart) + atom->width);
   }
   cursorTop = Point2I(x, line->y);
   cursorBottom = Point2I(x, mAddSaturate(line->y, line->height));
}

// ==========================================================================
// Mouse and keys
// ==========================================================================
void GuiMLTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   Atom* hit = findHitAtom(local);
   if (hit && hit->url && !mIsEditCtrl) {
      mouseLock();
      mHitURL = hit->url;
      mHitURL->mouseDown = true;
   }
   // A box to type in takes the keys from the one that had them even when
   // it cannot have them itself; a text to read leaves them where they are.
   if (mIsEditCtrl)
      takeFirstResponderOnClick();
   else
      takeFirstResponder();
   mouseLock();
   mSelectionActive = false;
   // The anchor stays fixed while dragging; the other end of the selection follows the mouse.
   mSelectionAnchor = std::clamp(getTextPosition(local), 0, S32(mTextBuffer.getLength()));
   mSelectionAnchorDropped = event.mousePoint;
   mVertMoveAnchorValid = false;
   setUpdate();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mHitURL) {
      // A hit test may lay the text out again, which forgets the link.
      Atom* hit = findHitAtom(local);
      if (mHitURL)
         mHitURL->mouseDown = hit && hit->url == mHitURL;
      setUpdate();
      return;
   }
   const S32 position = std::clamp(getTextPosition(local), 0, S32(mTextBuffer.getLength()));
   if (position == mSelectionAnchor)
      mSelectionActive = false;
   else {
      mSelectionActive = true;
      // Dragging works in both directions, and mSelectionEnd is the last selected unit, not the
      // one after it. An anchor at 3 and a position of 7 give 3 to 6, as do an anchor at 7 and a
      // position of 3.
      mSelectionStart = std::min(position, mSelectionAnchor);
      mSelectionEnd = std::max(position, mSelectionAnchor) - 1;
   }
   setCursorPosition(position);
   // A completed layout ends by bringing the cursor into view, so a drag past the edge scrolls the
   // text along.
   mDirty = true;
   setUpdate();
}

void GuiMLTextCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   mouseUnlock();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mHitURL) {
      Atom* hit = findHitAtom(local);
      // findHitAtom may have laid the text out again, which clears mHitURL; there is then no link
      // left to follow.
      if (!mHitURL) {
         setUpdate();
         return;
      }
      // The link counts only when the button is released over the same link it was pressed on, so
      // dragging off it cancels the click.
      if (hit && hit->url == mHitURL && mHitURL->mouseDown) {
         mHitURL->mouseDown = false;
         // Copied out, and the link forgotten, before the script runs: the callback may change the
         // text that the link's range points into.
         const std::string address = utf8Of(mTextBuffer.getPtr() + mHitURL->textStart, mHitURL->len);
         mHitURL = nullptr;
         setUpdate();
         Sim::DeleteGuard guard;
         Con::executefObject(this, 2, "onURL", address.c_str());
         return;
      }
      mHitURL->mouseDown = false;
      mHitURL = nullptr;
      setUpdate();
      return;
   }
   const F32 dx = F32(event.mousePoint.x - mSelectionAnchorDropped.x);
   const F32 dy = F32(event.mousePoint.y - mSelectionAnchorDropped.y);
   // Tells a click from a drag by the distance on screen. A move of 2 by 2 is about 2.8 pixels and
   // selects nothing, while 3 pixels straight across keep the selection.
   if (std::sqrt(dx * dx + dy * dy) < 3.0f)
      mSelectionActive = false;
   setCursorPosition(getTextPosition(local));
   mVertMoveAnchorValid = false;
   setUpdate();
}

bool GuiMLTextCtrl::onKeyDown(const GuiEvent& event)
{
   // Ctrl+C is consumed even without a selection. One is added to the end because copyToClipboard
   // expects the index after the last unit.
   if ((event.modifier & SI_CTRL) && event.keyCode == U8(KEY_A + ('C' - 'A'))) {
      if (mSelectionActive) {
         copyToClipboard(U32(mSelectionStart), U32(mSelectionEnd) + 1);
         setUpdate();
      }
      return true;
   }
   return Parent::onKeyDown(event);
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiMLTextCtrl::drawAtomText(bool selected, U32 start, U32 end, Atom* atom, Line* line, Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = atom->style->font->fontRes.getFont();
   if (!font || !profile)
      return;
   const UTF16* text = mTextBuffer.getPtr();
   // start and end must lie within the atom, as onRender passes a partly selected atom in up to
   // three pieces. This is the width of the atom's text before the piece and places it on the
   // line.
   const U32 before = widthOf(font, text + atom->textStart, start - atom->textStart);
   const U32 pieceWidth = widthOf(font, text + start, end - start);
   // Worked out wide: a margin or a clip may put the text anywhere in the
   // range a tag can name.
   const Point2I at(mClampToS32(S64(offset.x) + atom->xStart + before), mClampToS32(S64(offset.y) + atom->yStart));
   const ColorI* colorTable = mAllowColorChars ? profile->mFontColors : nullptr;
   // A clipped piece's dots follow it: the drawer gives the pen's advance
   // from where the piece starts (and that start itself for no characters).
   const auto after = [&](const Point2I& from, U32 advance) {
      return Point2I(mClampToS32(S64(from.x) + (end > start ? advance : 0)), from.y);
   };

   ColorI color;
   if (selected) {
      // The highlight is as high as the line, not the atom, so a selection across fonts of
      // different sizes forms an even band.
      xglDrawRectFill(RectI(at.x, mAddSaturate(offset.y, line->y), mClampToS32(S64(pieceWidth) + 1),
                            mAddSaturate(line->height, 1)),
                      profile->mFillColorHL);
      color = profile->fontColorHL();
   } else {
      if (atom->url)
         color = atom->url->mouseDown ? atom->style->linkColorHL : atom->style->linkColor;
      else
         color = atom->style->color;
      color = withAlpha(color, mAlpha);
      // The shadow is drawn before the text so that the text covers it where they overlap.
      if (atom->style->shadowOffset.x || atom->style->shadowOffset.y) {
         xglSetModulationColor(withAlpha(atom->style->shadowColor, mAlpha).toColorF());
         const Point2I shadowAt = at + atom->style->shadowOffset;
         const U32 advance = xglDrawTextN16(font, shadowAt, text + start, end - start, colorTable);
         if (atom->isClipped)
            xglDrawTextN16(font, after(shadowAt, advance), kEllipsis, 3, colorTable);
      }
   }
   xglSetModulationColor(color.toColorF());
   const U32 advance = xglDrawTextN16(font, at, text + start, end - start, colorTable);
   if (atom->isClipped)
      xglDrawTextN16(font, after(at, advance), kEllipsis, 3, colorTable);
   if (atom->url && !atom->url->noUnderline) {
      // The underline lies two pixels below the atom's baseline, since at.y is the atom's top.
      const S32 y = mClampToS32(S64(at.y) + atom->baseLine + 2);
      xglDrawLine(Point2I(at.x, y), Point2I(mClampToS32(S64(at.x) + pieceWidth), y), color);
   }
}

void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   // Bitmaps are drawn before the lines, so a line's background and its text lie over them.
   for (BitmapRef* walk = mBitmapList; walk; walk = walk->next) {
      RectI bounds(mAddSaturate(offset.x, walk->x), mAddSaturate(offset.y, walk->y), walk->width, walk->height);
      RectI visible;
      if (bounds.overlap(updateRect, &visible)) {
         xglResetModulationColor();
         xglDrawBitmap(xglTextureOf(walk->bitmap->bitmapHandle), bounds.point);
      }
   }
   for (Line* line = mLineList; line; line = line->next) {
      RectI lineRect(offset.x, mAddSaturate(offset.y, line->y), mExtent.x, line->height);
      RectI visible;
      if (!lineRect.overlap(updateRect, &visible))
         continue;
      if (line->divStyle)
         xglDrawRectFill(lineRect, profile->mFillColorHL);
      for (Atom* atom = line->atomList; atom; atom = atom->next) {
         const U32 start = atom->textStart;
         const U32 end = atom->textStart + atom->len;
         const S32 selStart = mSelectionStart;
         // Made exclusive here, so that it compares directly with the atom's end.
         const S32 selEnd = mSelectionEnd + 1;
         if (!mSelectionActive || selEnd <= S32(start) || selStart >= S32(end)) {
            drawAtomText(false, start, end, atom, line, offset);
            continue;
         }
         // Cuts the atom where the selection begins and ends. An atom from 10 to 20 with units 12
         // to 15 selected is drawn as 10 to 12, 12 to 16 highlighted, and 16 to 20.
         const U32 from = U32(std::max(selStart, S32(start)));
         const U32 to = U32(std::min(selEnd, S32(end)));
         if (from > start)
            drawAtomText(false, start, from, atom, line, offset);
         drawAtomText(true, from, to, atom, line, offset);
         if (to < end)
            drawAtomText(false, to, end, atom, line, offset);
      }
   }
   // Text drawing leaves its last colour set, and it would tint whatever is drawn next.
   xglResetModulationColor();
}
