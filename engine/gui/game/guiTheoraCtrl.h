#pragma once
// An Ogg Theora video, with its Vorbis sound track, played stretched over the
// control. The video texture owns the decoding, its thread and the clock; the
// control starts and stops it, draws the newest frame, and sets "done" once
// playback has ended or was stopped.
#include "gui/core/guiControl.h"
#include "xgl/theoraTexture.h"

class GuiTheoraCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiTheoraCtrl();
   ~GuiTheoraCtrl() override;
   DECLARE_CONOBJECT(GuiTheoraCtrl);
   static void declareFields();

   void afterFieldsApplied() override;
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Starts the named video (an empty name only clears `done`).
   void setFile(const char* name);
   void stop();
   /// Seconds of playback on the video's clock; 0 while no video is loaded
   /// (an idle video's clock would count from an arbitrary tick).
   F32 getCurrentTime() { return mVideo.isReady() ? mVideo.getCurrentTime() : 0.0f; }

   bool isDone() const { return mDone; }
   TheoraTexture& getVideo() { return mVideo; }

protected:
   InternedString mTheoraFile;
   TheoraTexture mVideo;
   bool mStopOnSleep = false;
   bool mDone = false;
   ColorI mBackgroundColor = ColorI(0, 0, 0, 255);
};
