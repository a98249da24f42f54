#pragma once
// A push button drawn as one of four pictures stretched over its bounds
// (normal, hovered, pressed, inactive), found from one base file name by the
// suffixes "_n", "_h", "_d" and "_i". Without a picture it draws as a plain
// button.
#include <unordered_map>

#include "gui/buttons/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   enum State
   {
      Normal = 0,
      Hilight = 1,
      Depressed = 2,
      Inactive = 3,
   };

   GuiBitmapButtonCtrl();
   ~GuiBitmapButtonCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);
   static void declareFields();

   void afterFieldsApplied() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   /// Stores the base name; while awake the pictures load from it (an empty
   /// name lets them go).
   void setBitmap(const char* name);

   /// While one lives, buttons that load the same picture take what the
   /// first of them found, or did not find: a sheet that makes a button for
   /// every row looks the files up once, not once a row. (Every miss looks
   /// for each picture under five names, each in several formats and in the
   /// folders above.)
   class SharedPictures
   {
   public:
      SharedPictures();
      ~SharedPictures();
      SharedPictures(const SharedPictures&) = delete;
      SharedPictures& operator=(const SharedPictures&) = delete;

   private:
      friend class GuiBitmapButtonCtrl;
      struct Pictures
      {
         TextureHandle normal, hilight, depressed, inactive;
      };
      std::unordered_map<InternedString, Pictures> mLoaded;
      SharedPictures* mOuter;
      static SharedPictures* sInnermost;
   };
   const char* getBitmapName() const { return mBitmapName; }

protected:
   /// The state the button shows now.
   State currentState() const;
   /// The picture of a state, with the fall-backs of the hovered and
   /// inactive states; may be empty.
   const TextureHandle& pictureFor(State state) const;

   InternedString mBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureHilight;
   TextureHandle mTextureDepressed;
   TextureHandle mTextureInactive;
};
