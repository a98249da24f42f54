/*
 * Ties a video to the control's life: waking starts the file unless a video is already ready,
 * applying fields restarts it, and sleeping stops it only when stopOnSleep is set. Each render
 * draws the newest frame while the video plays, and otherwise fills the rectangle with the
 * background colour.
 */
#include "gui/game/guiTheoraCtrl.h"

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTheoraCtrl);

GuiTheoraCtrl::GuiTheoraCtrl()
{
   mTheoraFile = StringTable->insert("", false);
}

GuiTheoraCtrl::~GuiTheoraCtrl()
{
   // The player thread must be gone before anything it reads is.
   mVideo.stop();
}

void GuiTheoraCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Playback");
   addField("theoraFile", TypeFilename, Offset(mTheoraFile, GuiTheoraCtrl));
   addField("done", TypeBool, Offset(mDone, GuiTheoraCtrl));
   addField("stopOnSleep", TypeBool, Offset(mStopOnSleep, GuiTheoraCtrl));
   addField("backgroundColor", TypeColorI, Offset(mBackgroundColor, GuiTheoraCtrl));
   endGroup("Playback");
}

void GuiTheoraCtrl::setFile(const char* name)
{
   mDone = false;
   if (name && name[0])
      mVideo.setFile(name, true);
}

void GuiTheoraCtrl::stop()
{
   mVideo.stop();
   mDone = true;
}

bool GuiTheoraCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A video still ready from before the sleep is left alone instead of being started over.
   if (!mVideo.isReady())
      setFile(mTheoraFile);
   return true;
}

void GuiTheoraCtrl::onSleep()
{
   Parent::onSleep();
   if (mStopOnSleep)
      stop();
}

void GuiTheoraCtrl::afterFieldsApplied()
{
   // A changed file restarts the video; the control stays awake meanwhile.
   stop();
   setFile(mTheoraFile);
}

void GuiTheoraCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   if (mVideo.isReady() && mVideo.isPlaying()) {
      mVideo.refresh();
      // Keeps a colour left by earlier drawing from tinting the frame.
      xglResetModulationColor();
      xglDrawBitmapStretched(xglTextureOf(mVideo.getTexture()), bounds);
   } else {
      // With no video ready, done keeps its value: a file that never became ready does not count
      // as played.
      if (mVideo.isReady())
         mDone = true;
      xglDrawRectFill(bounds, mBackgroundColor);
   }
   renderChildControls(offset, updateRect);
}
