/*
 * Holds the look and behaviour settings that controls share, and keeps the font and bitmap they
 * need loaded only while the profile is in use. A new profile starts with the settings of
 * GuiDefaultProfile, and the fields declared to script can then replace them. Users hold it
 * through GuiProfileRef, whose set moves the reference count: the first reference loads the font
 * and texture, the last one releases them. The bitmap can also be cut into piece rectangles, found
 * from a separator colour in the picture. The console type at the end turns names or ids into such
 * counted references.
 */
#include "gui/core/guiControlProfile.h"

#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "sim/simBase.h"
#include "sim/simTypes.h"
#include "base/str.h"
#include "xgl/gBitmap.h"

IMPLEMENT_CONOBJECT(GuiControlProfile);

// The field's storage is a GuiProfileRef and not a bare pointer, so assigning it from script goes
// through set and keeps the reference count right.
ConsoleType(GuiProfile, TypeGuiProfile, sizeof(GuiProfileRef), "GuiProfile")

namespace
{
const EnumTable::Enums sJustifyEnums[] = {
   {GuiControlProfile::LeftJustify, "left"},
   {GuiControlProfile::CenterJustify, "center"},
   {GuiControlProfile::RightJustify, "right"},
};
// The count is written by hand and has to follow the array when an entry is added or removed; the
// same goes for the character set table.
const EnumTable sJustifyTable(3, sJustifyEnums);

const EnumTable::Enums sCharsetEnums[] = {
   {0, "ANSI"},       {1, "SYMBOL"},       {2, "SHIFTJIS"}, {3, "HANGEUL"}, {4, "HANGUL"},
   {5, "GB2312"},     {6, "CHINESEBIG5"},  {7, "OEM"},      {8, "JOHAB"},   {9, "HEBREW"},
   {10, "ARABIC"},    {11, "GREEK"},       {12, "TURKISH"}, {13, "VIETNAMESE"}, {14, "THAI"},
   {15, "EASTEUROPE"}, {16, "RUSSIAN"},    {17, "MAC"},     {18, "BALTIC"},
};
const EnumTable sCharsetTable(19, sCharsetEnums);
}

// ==========================================================================
// GuiControlProfile
// ==========================================================================
GuiControlProfile::GuiControlProfile()
{
   // Gives the font colours a definite opaque black for the case where no default profile can be
   // copied, as when the default itself is being made.
   for (ColorI& c : mFontColors)
      c = ColorI(0, 0, 0, 255);
   // Every profile starts as the default one; its own fields come after.
   GuiControlProfile* def = nullptr;
   // The copy is skipped when Sim isn't running or no default is registered yet, so a profile made
   // before GuiDefaultProfile doesn't inherit from it.
   if (Sim::isActive() && Sim::findObject("GuiDefaultProfile", def))
      copyFrom(def);
}

GuiControlProfile::~GuiControlProfile()
{
   mFont = GFontHandle();
   mTextureHandle = TextureHandle();
}

// Copies settings only. The reference count, font, texture and piece rectangles stay the profile's
// own, since they belong to its own loading. A setting must be listed here for new profiles to
// inherit it from the default.
void GuiControlProfile::copyFrom(GuiControlProfile* def)
{
   mTabable = def->mTabable;
   mCanKeyFocus = def->mCanKeyFocus;
   mOpaque = def->mOpaque;
   mModal = def->mModal;
   mFillColor = def->mFillColor;
   mFillColorHL = def->mFillColorHL;
   mFillColorNA = def->mFillColorNA;
   mBorder = def->mBorder;
   mBorderThickness = def->mBorderThickness;
   mBorderColor = def->mBorderColor;
   mBorderColorHL = def->mBorderColorHL;
   mBorderColorNA = def->mBorderColorNA;
   mBevelColorHL = def->mBevelColorHL;
   mBevelColorLL = def->mBevelColorLL;
   mFontType = def->mFontType;
   mFontSize = def->mFontSize;
   mFontCharset = def->mFontCharset;
   for (U32 i = 0; i < FontColorCount; i++)
      mFontColors[i] = def->mFontColors[i];
   mBitmapName = def->mBitmapName;
   mTextOffset = def->mTextOffset;
   mSoundButtonDown = def->mSoundButtonDown;
   mSoundButtonOver = def->mSoundButtonOver;
   mAlignment = def->mAlignment;
   mAutoSizeWidth = def->mAutoSizeWidth;
   mAutoSizeHeight = def->mAutoSizeHeight;
   mReturnTab = def->mReturnTab;
   mNumbersOnly = def->mNumbersOnly;
   mCursorColor = def->mCursorColor;
   mProfileForChildren = def->mProfileForChildren;
}

void GuiControlProfile::declareFields()
{
   Parent::declareFields();
   addField("tab", TypeBool, Offset(mTabable, GuiControlProfile));
   addField("canKeyFocus", TypeBool, Offset(mCanKeyFocus, GuiControlProfile));
   addField("mouseOverSelected", TypeBool, Offset(mMouseOverSelected, GuiControlProfile));
   addField("modal", TypeBool, Offset(mModal, GuiControlProfile));
   addField("opaque", TypeBool, Offset(mOpaque, GuiControlProfile));
   addField("fillColor", TypeColorI, Offset(mFillColor, GuiControlProfile));
   addField("fillColorHL", TypeColorI, Offset(mFillColorHL, GuiControlProfile));
   addField("fillColorNA", TypeColorI, Offset(mFillColorNA, GuiControlProfile));
   addField("border", TypeS32, Offset(mBorder, GuiControlProfile));
   addField("borderThickness", TypeS32, Offset(mBorderThickness, GuiControlProfile));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiControlProfile));
   addField("borderColorHL", TypeColorI, Offset(mBorderColorHL, GuiControlProfile));
   addField("borderColorNA", TypeColorI, Offset(mBorderColorNA, GuiControlProfile));
   addField("bevelColorHL", TypeColorI, Offset(mBevelColorHL, GuiControlProfile));
   addField("bevelColorLL", TypeColorI, Offset(mBevelColorLL, GuiControlProfile));
   addField("fontType", TypeString, Offset(mFontType, GuiControlProfile));
   addField("fontSize", TypeS32, Offset(mFontSize, GuiControlProfile));
   addField("fontCharset", TypeEnum, Offset(mFontCharset, GuiControlProfile), 1, &sCharsetTable);
   addField("fontColors", TypeColorI, Offset(mFontColors, GuiControlProfile), FontColorCount);
   // This name and the five after it are aliases for the first six entries of fontColors, sharing
   // their storage: fontColorHL and fontColors[1] are the same colour, and the later assignment
   // wins.
   addField("fontColor", TypeColorI, Offset(mFontColors[0], GuiControlProfile));
   addField("fontColorHL", TypeColorI, Offset(mFontColors[1], GuiControlProfile));
   addField("fontColorNA", TypeColorI, Offset(mFontColors[2], GuiControlProfile));
   addField("fontColorSEL", TypeColorI, Offset(mFontColors[3], GuiControlProfile));
   addField("fontColorLink", TypeColorI, Offset(mFontColors[4], GuiControlProfile));
   addField("fontColorLinkHL", TypeColorI, Offset(mFontColors[5], GuiControlProfile));
   addField("justify", TypeEnum, Offset(mAlignment, GuiControlProfile), 1, &sJustifyTable);
   addField("textOffset", TypePoint2I, Offset(mTextOffset, GuiControlProfile));
   addField("autoSizeWidth", TypeBool, Offset(mAutoSizeWidth, GuiControlProfile));
   addField("autoSizeHeight", TypeBool, Offset(mAutoSizeHeight, GuiControlProfile));
   addField("returnTab", TypeBool, Offset(mReturnTab, GuiControlProfile));
   addField("numbersOnly", TypeBool, Offset(mNumbersOnly, GuiControlProfile));
   addField("cursorColor", TypeColorI, Offset(mCursorColor, GuiControlProfile));
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiControlProfile));
   addField("soundButtonDown", TypeAudioProfilePtr, Offset(mSoundButtonDown, GuiControlProfile));
   addField("soundButtonOver", TypeAudioProfilePtr, Offset(mSoundButtonOver, GuiControlProfile));
   addField("profileForChildren", TypeSimObjectPtr, Offset(mProfileForChildren, GuiControlProfile));
}

bool GuiControlProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Filing in the group is optional: if GuiDataGroup is absent or isn't a SimGroup, the profile
   // is still registered and the call succeeds.
   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::findRootGroup("GuiDataGroup")))
      group->addObject(this);
   return true;
}

void GuiControlProfile::incRefCount()
{
   // The old count is tested, so only the step from 0 to 1 loads anything. A change of font or
   // bitmap fields made while the profile is in use therefore shows only after the count has
   // dropped to 0 and risen again.
   if (mRefCount++ > 0)
      return;
   const char* cacheDirectory = Con::getVariable("$GUI::fontCacheDirectory");
   // The character set field is kept for scripts; fonts are always made with
   // the default set.
   mFont = GFont::create(mFontType ? mFontType : "", U32(mFontSize > 0 ? mFontSize : 0), cacheDirectory, 0);
   // A missing font is reported but doesn't stop the rest: the bitmap is still loaded and the
   // reference still counts. Users of the profile must be ready for an empty font, as
   // renderTooltip is.
   if (!mFont) {
      Con::errorf("Failed to load/create profile font (%s/%d)", mFontType ? mFontType : "", mFontSize);
      reportMissingFont();
   }
   if (mBitmapName && mBitmapName[0]) {
      mTextureHandle = TextureHandle(mBitmapName, BitmapKeepTexture);
      if (!mTextureHandle)
         Con::errorf("Failed to load profile bitmap (%s)", mBitmapName);
   }
   // For these two border values the pieces are cut as soon as the texture is there; with others
   // it waits until someone calls constructBitmapArray.
   if (mBorder == -1 || mBorder == -2)
      constructBitmapArray();
}

void GuiControlProfile::reportMissingFont() const
{
   // The line above gives only the face and size; this one names the
   // profile and what to set on it, since "(/0)" alone tells no one where.
   const std::string profile = std::string("Profile ") + (getName() ? getName() : getIdString());
   // Gathers each cause that applies, so one message can name both. With no face and size 0 it
   // reads "its fontType field is empty (...) and its fontSize field is 0 (...)".
   std::string why;
   if (!mFontType || !mFontType[0])
      why = "its fontType field is empty (set it to a face, as fontType = \"Arial\";)";
   if (mFontSize <= 0) {
      if (!why.empty())
         why += " and ";
      why += "its fontSize field is " + std::to_string(mFontSize) + " (set it above 0, as fontSize = 14;)";
   }
   // Nothing gathered means that the face is non-empty and the size above 0, so mFontType can't be
   // null when it is added to the text, and the fault lies in making the font.
   if (why.empty())
      why = std::string("its fontType \"") + mFontType + "\" at fontSize " + std::to_string(mFontSize) +
            " could not be made";
   Con::errorf("%s has no font: %s.", profile.c_str(), why.c_str());
}

void GuiControlProfile::decRefCount()
{
   // A release without a matching reference is ignored, which keeps the count from going below
   // zero.
   if (mRefCount == 0)
      return;
   if (--mRefCount == 0) {
      mFont = GFontHandle();
      mTextureHandle = TextureHandle();
   }
}

// Cuts the bitmap into pieces and returns their number, taking the colour of the top-left pixel as
// separator. Take a picture 5 wide and 3 high with row 0 all separator and, below it, separators
// only in column 2. Row 0 is skipped, then x runs 0 to 2 and 3 to 5, giving pieces at 0,1 and 3,1,
// each 2 by 2, and the result is 2.
S32 GuiControlProfile::constructBitmapArray()
{
   // The cut is done once: a list that isn't empty is returned as it stands, also after the
   // texture has been released and loaded again.
   if (mBitmapArrayRects.size())
      return S32(mBitmapArrayRects.size());
   GBitmap* bitmap = mTextureHandle.getBitmap();
   if (!bitmap)
      return 0;
   const S32 width = S32(bitmap->getWidth());
   const S32 height = S32(bitmap->getHeight());
   ColorI separator;
   // Without the corner pixel there is no colour to compare with, so no piece can be told from the
   // gaps.
   if (!bitmap->getColor(0, 0, separator)) {
      Con::errorf("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                  mBitmapName ? mBitmapName : "", getName() ? getName() : "");
      return 0;
   }
   // Every scan is bounded by the bitmap: a picture whose last row or column
   // is no separator ends the pieces there.
   auto isSeparator = [&](S32 x, S32 y) {
      ColorI c;
      return bitmap->getColor(U32(x), U32(y), c) && c == separator;
   };
   S32 y = 0;
   while (y < height) {
      // Column 0 alone decides whether a row is a gap. The first piece of each band must therefore
      // start at the picture's left edge; a separator pixel there makes the whole row count as
      // empty.
      while (y < height && isSeparator(0, y))
         y++;
      if (y >= height)
         break;
      S32 x = 0;
      while (x < width) {
         while (x < width && isSeparator(x, y))
            x++;
         if (x >= width)
            break;
         // The width is measured along the piece's top row and the height down its left column, so
         // separator-coloured pixels in its interior don't split it.
         const S32 x0 = x;
         while (x < width && !isSeparator(x, y))
            x++;
         S32 y1 = y;
         while (y1 < height && !isSeparator(x0, y1))
            y1++;
         mBitmapArrayRects.push_back(RectI(x0, y, x - x0, y1 - y));
      }
      // The next band starts below the first piece, whose height in column 0 sets the step for the
      // whole band; the heights of the other pieces don't matter here.
      while (y < height && !isSeparator(0, y))
         y++;
   }
   return S32(mBitmapArrayRects.size());
}

std::string GuiControlProfile::describeBitmapPieces()
{
   const std::string profile = std::string("profile ") + (getName() ? getName() : getIdString());
   if (!mBitmapName || !mBitmapName[0])
      return profile + " has no bitmap";
   const std::string bitmap = profile + "'s bitmap \"" + mBitmapName + "\"";
   // The texture is held only while the profile has a reference, so this description is meaningful
   // for a profile in use. Asking for the count may cut the pieces as a side effect.
   if (!mTextureHandle.getBitmap())
      return bitmap + " did not load";
   return bitmap + " holds " + std::to_string(constructBitmapArray()) + " pieces";
}

// ==========================================================================
// References and the console type
// ==========================================================================
void GuiProfileRef::set(GuiControlProfile* profile)
{
   GuiControlProfile* old = mProfile;
   // Setting the same profile again must do nothing: dropping the only reference and taking it
   // back would release the font and texture just to load them once more.
   if (old == profile)
      return;
   if (old)
      old->decRefCount();
   mProfile = profile;
   // Null is allowed and simply leaves the reference empty, with the old profile already released.
   if (profile)
      profile->incRefCount();
}

// Null or empty text and names that don't resolve all lead to GuiDefaultProfile. The result can
// still be null when that one isn't registered either, so callers have to allow for it.
GuiControlProfile* findGuiProfile(const char* nameOrId)
{
   GuiControlProfile* profile = nullptr;
   if (nameOrId && *nameOrId && Sim::findObject(nameOrId, profile))
      return profile;
   Sim::findObject("GuiDefaultProfile", profile);
   return profile;
}

ConsoleSetType(TypeGuiProfile)
{
   // Anything but exactly one value is treated as no name, which selects the default profile.
   GuiControlProfile* profile = findGuiProfile(argc == 1 ? argv[0] : nullptr);
   static_cast<GuiProfileRef*>(dptr)->set(profile);
}

ConsoleGetType(TypeGuiProfile)
{
   GuiControlProfile* profile = static_cast<GuiProfileRef*>(dptr)->get();
   char* buffer = Con::getReturnBuffer(256);
   // An empty reference and a profile without a name both read as empty text.
   Str::format(buffer, 256, "%s", profile && profile->getName() ? profile->getName() : "");
   return buffer;
}
