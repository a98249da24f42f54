#pragma once
// The shared look and behaviour of controls: colours, border style, font,
// bitmap skin, justification, sounds and focus flags. Any number of controls
// point at one profile; its font and bitmap exist only while something holds
// a reference (an awake control, a profile field), and its bitmap can be cut
// into an array of piece rectangles that controls draw as skins.
#include <string>

#include "audio/audioDataBlock.h"
#include "base/tVector.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "script/dynamicTypes.h"
#include "sim/simObject.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"

DefineConsoleType(TypeGuiProfile)

class GuiControlProfile : public SimObject
{
   typedef SimObject Parent;

public:
   enum Justification
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2,
   };
   enum
   {
      FontColorCount = 10,
   };

   GuiControlProfile();
   ~GuiControlProfile() override;
   DECLARE_CONOBJECT(GuiControlProfile);
   static void declareFields();

   bool onAdd() override;

   /// One more reference; the first one loads the font and the bitmap.
   void incRefCount();
   /// One reference less; the last one releases the font and the bitmap (the
   /// cut piece rectangles stay). Nothing at 0.
   void decRefCount();
   S32 getRefCount() const { return mRefCount; }

   /// Cuts the bitmap into piece rectangles at the colour of its pixel (0, 0),
   /// once; the number of pieces (0 without a bitmap).
   S32 constructBitmapArray();
   const Vector<RectI>& getBitmapArrayRects() const { return mBitmapArrayRects; }
   /// What the profile's bitmap gives a control that is cut from it, for the
   /// line saying why the control failed: "profile P has no bitmap",
   /// "profile P's bitmap "b" did not load", "... holds 5 pieces". Asked
   /// while the profile is in use (its bitmap loaded).
   std::string describeBitmapPieces();

   GFont* getFont() const { return mFont.getFont(); }
   /// The font with its lock: a holder keeps it alive, so no other font
   /// takes its place at its address while it is held.
   const GFontHandle& getFontHandle() const { return mFont; }
   const TextureHandle& getTexture() const { return mTextureHandle; }

   ColorI& fontColor() { return mFontColors[0]; }
   ColorI& fontColorHL() { return mFontColors[1]; }
   ColorI& fontColorNA() { return mFontColors[2]; }
   ColorI& fontColorSEL() { return mFontColors[3]; }

   bool mTabable = false;
   bool mCanKeyFocus = false;
   bool mMouseOverSelected = false;
   bool mModal = false;
   bool mOpaque = false;
   ColorI mFillColor = ColorI(0, 0, 0, 0);
   ColorI mFillColorHL = ColorI(0, 0, 0, 0);
   ColorI mFillColorNA = ColorI(0, 0, 0, 0);
   S32 mBorder = 0;
   S32 mBorderThickness = 1;
   ColorI mBorderColor = ColorI(0, 0, 0, 0);
   ColorI mBorderColorHL = ColorI(0, 0, 0, 0);
   ColorI mBorderColorNA = ColorI(0, 0, 0, 0);
   ColorI mBevelColorHL = ColorI(0, 0, 0, 0);
   ColorI mBevelColorLL = ColorI(0, 0, 0, 0);
   InternedString mFontType = nullptr;
   S32 mFontSize = 0;
   S32 mFontCharset = 0;
   ColorI mFontColors[FontColorCount];
   S32 mAlignment = LeftJustify;
   Point2I mTextOffset = Point2I(0, 0);
   bool mAutoSizeWidth = false;
   bool mAutoSizeHeight = false;
   bool mReturnTab = false;
   bool mNumbersOnly = false;
   ColorI mCursorColor = ColorI(0, 0, 0, 0);
   InternedString mBitmapName = nullptr;
   SimObjectPtr<AudioProfile> mSoundButtonDown;
   SimObjectPtr<AudioProfile> mSoundButtonOver;
   SimObjectPtr<SimObject> mProfileForChildren;

private:
   /// The line after the font error: which profile, and which field to set.
   void reportMissingFont() const;
   void copyFrom(GuiControlProfile* def);

   S32 mRefCount = 0;
   GFontHandle mFont;
   TextureHandle mTextureHandle;
   Vector<RectI> mBitmapArrayRects;
};

/// A control's hold on a profile: the profile is referenced while it is held
/// here and let go when it is replaced or the holder goes; the hold clears
/// itself when the profile is deleted. The storage of TypeGuiProfile fields.
class GuiProfileRef
{
public:
   GuiProfileRef() = default;
   ~GuiProfileRef() { set(nullptr); }
   GuiProfileRef(const GuiProfileRef&) = delete;
   GuiProfileRef& operator=(const GuiProfileRef&) = delete;

   void set(GuiControlProfile* profile);
   GuiControlProfile* get() const { return mProfile; }
   GuiControlProfile* operator->() const { return mProfile; }
   operator GuiControlProfile*() const { return mProfile; }

private:
   SimObjectPtr<GuiControlProfile> mProfile;
};

/// The profile named by the text (name or id), else "GuiDefaultProfile";
/// null when neither is a profile.
GuiControlProfile* findGuiProfile(const char* nameOrId);
