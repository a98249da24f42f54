#pragma once
// A collapsible section that animates its height on the 32 ms tick and sizes
// itself to its content: a header with the caption, and the first child
// below it inside a margin. Stacked rollouts follow one another because the
// parent hears of every step.
#include "gui/utility/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   /// The bitmap pieces a rollout skin needs: the bar (0-2) and the frame (3-11).
   static constexpr S32 kPieceCount = 12;

   GuiRolloutCtrl();
   ~GuiRolloutCtrl() override;
   DECLARE_CONOBJECT(GuiRolloutCtrl);
   static void declareFields();

   bool onAdd() override;
   using GuiControl::addObject;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;

   void processTick() override;

   virtual void measureRollout();
   virtual void sizeToContents();

   void instantExpand();
   void instantCollapse();
   void collapse();
   void expand();

   bool isExpanded() const { return mExpanded; }
   bool isAnimating() const { return mAnimating; }
   S32 getHeightStep() const { return mHeightStep; }
   S32 getTargetHeight() const { return mTargetHeight; }
   const RectI& getHeaderRect() const { return mHeaderRect; }
   const RectI& getOpenRect() const { return mOpenRect; }
   const RectI& getContentRect() const { return mContentRect; }

protected:
   /// Starts the move to height h; `expanding` says which end it is.
   void startHeightAnimation(S32 height, bool expanding);
   GuiControl* content() { return size() ? dynamic_cast<GuiControl*>(at(0)) : nullptr; }

   static bool setCollapsedField(void* object, const char* data);
   static const char* getCollapsedField(void* object, const char* data);

   InternedString mCaption;
   Point2I mMargin = Point2I(2, 2);
   S32 mDefaultHeight = 40;
   bool mCollapsedField = false;
   bool mClickCollapse = true;

   RectI mHeaderRect = RectI(0, 0, 200, 20);
   RectI mOpenRect = RectI(0, 0, 200, 60);
   RectI mContentRect = RectI(0, 0, 0, 0);
   bool mExpanded = true;
   bool mAnimating = false;
   bool mShrinking = false;
   S32 mTargetHeight = 40;
   S32 mHeightStep = 1;
   bool mUseRolloutBitmaps = false;
   /// Set while the rollout lays its child out, so the child's resize
   /// notice does not measure a half-done layout.
   bool mLayingOut = false;
};
