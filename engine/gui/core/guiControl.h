#pragma once
// The node of the interface tree and the base of every control, the canvas
// included. A control is a group whose members are its child controls: the
// member order is the drawing order (the last child on top) and the reverse
// of the hit-testing order. Positions are relative to the parent; event
// points are canvas coordinates. A control draws and takes input only while
// it is awake, that is while it hangs under the canvas.
#include <type_traits>
#include <vector>

#include "gui/core/guiControlProfile.h"
#include "gui/core/guiEvent.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/event.h"
#include "sim/simSet.h"

class GuiCanvas;
class GuiCursor;
class LangTable;

class GuiControl : public SimGroup
{
   typedef SimGroup Parent;

public:
   enum HorizSizingOptions
   {
      horizResizeRight = 0,
      horizResizeWidth = 1,
      horizResizeLeft = 2,
      horizResizeCenter = 3,
      horizResizeRelative = 4,
   };
   enum VertSizingOptions
   {
      vertResizeBottom = 0,
      vertResizeHeight = 1,
      vertResizeTop = 2,
      vertResizeCenter = 3,
      vertResizeRelative = 4,
   };

   GuiControl();
   ~GuiControl() override;
   DECLARE_CONOBJECT(GuiControl);
   static void declareFields();

   // ---- The Sim side ----
   bool onAdd() override;
   void onRemove() override;
   void beforeFieldsApplied() override;
   void afterFieldsApplied() override;
   WriteShape writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent) override;
   /// Drawing, hit testing and the input walks descend one call per level on
   /// the main thread's stack: a control is not added where it, or its
   /// deepest descendant, would be nested deeper than this below the top.
   static constexpr U32 MaxNesting = 16384;
   using SimGroup::addObject;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   /// Moves `a` directly before `b` among the children (to the end without b).
   bool reOrder(SimObject* a, SimObject* b = nullptr) { return reorderObject(a, b); }

   // ---- Tree, layout and drawing ----
   virtual void setVisibility(bool visible);
   virtual void getScrollLineSizes(U32* rowHeight, U32* columnWidth);
   /// The cursor for the mouse over this control; none gives the canvas's.
   virtual void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event);
   virtual void resizeControl(const Point2I& newPosition, const Point2I& newExtent);
   virtual void moveTo(const Point2I& point);
   virtual void setSize(const Point2I& extent);
   virtual void setBounds(const RectI& rect);
   virtual void setLeft(S32 x);
   virtual void setTop(S32 y);
   virtual void setWidth(S32 w);
   virtual void setHeight(S32 h);
   virtual void childResized(GuiControl* child);
   virtual void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent);
   /// `offset` is the control's position in canvas coordinates.
   virtual void onRender(Point2I offset, const RectI& updateRect);
   virtual bool renderTooltip(Point2I cursorPos, const char* tipText = nullptr);
   virtual void setUpdate();
   virtual bool onWake();
   virtual void onSleep();
   virtual void onPreRender();
   virtual void onChildRemoved(GuiControl* child);
   virtual void onChildAdded(GuiControl* child);
   /// A child's persistent field was written (a script moved, sized or hid
   /// it without resizing it), or the child changed its size without a
   /// resize: containers that know where their children stand hear of it.
   virtual void onChildFieldModified(GuiControl* child);
   /// A child's Extent field was written: by default as any other field.
   virtual void onChildExtentWritten(GuiControl* child) { onChildFieldModified(child); }
   /// A script method of a child ran, which may have moved or sized it
   /// without telling this control; only a control that sets
   /// mHearsChildScripts hears of it.
   virtual void onChildScripted(GuiControl* child);
   void onFieldModified(const char* fieldName) override;
   virtual const char* getScriptValue();
   virtual void setScriptValue(const char* value);
   /// The point is in the parent's coordinates.
   virtual bool containsParentPoint(const Point2I& parentPoint);
   /// The point is in this control's coordinates.
   virtual GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1);
   /// The raw event, offered to the focused control before anything else.
   virtual bool onInputEvent(const InputEvent& event);

   // ---- Input ----
   virtual void onMouseUp(const GuiEvent& event);
   virtual void onMouseDown(const GuiEvent& event);
   virtual void onMouseMove(const GuiEvent& event);
   virtual void onMouseDragged(const GuiEvent& event);
   virtual void onMouseEnter(const GuiEvent& event);
   virtual void onMouseLeave(const GuiEvent& event);
   virtual bool onMouseWheelUp(const GuiEvent& event);
   virtual bool onMouseWheelDown(const GuiEvent& event);
   virtual void onRightMouseDown(const GuiEvent& event);
   virtual void onRightMouseUp(const GuiEvent& event);
   virtual void onRightMouseDragged(const GuiEvent& event);
   virtual void onMiddleMouseDown(const GuiEvent& event);
   virtual void onMiddleMouseUp(const GuiEvent& event);
   virtual void onMiddleMouseDragged(const GuiEvent& event);
   /// Design-time hooks the GUI editor calls; true when the control took it.
   virtual bool onMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseUpEditor(const GuiEvent& event, Point2I offset);
   virtual bool onRightMouseDownEditor(const GuiEvent& event, Point2I offset);
   virtual bool onMouseDraggedEditor(const GuiEvent& event, Point2I offset);

   virtual GuiControl* findFirstTabable();
   virtual GuiControl* findLastTabable(bool firstCall = true);
   virtual GuiControl* findPrevTabable(GuiControl* current, bool firstCall = true);
   virtual GuiControl* findNextTabable(GuiControl* current, bool firstCall = true);
   virtual bool controlIsChild(GuiControl* child);
   virtual void takeFirstResponder();
   virtual void setFirstResponderControl(GuiControl* firstResponder);
   virtual void setFirstResponderState(bool value);
   virtual void onLoseFirstResponder();
   virtual void buildAcceleratorMap();
   virtual void acceleratorKeyPress(U32 index);
   virtual void acceleratorKeyRelease(U32 index);
   virtual bool onKeyDown(const GuiEvent& event);
   virtual bool onKeyUp(const GuiEvent& event);
   virtual bool onKeyRepeat(const GuiEvent& event);
   virtual void onAction();
   virtual void onMessage(GuiControl* sender, S32 message);
   virtual void onDialogPush();
   virtual void onDialogPop();

   // ---- Non-virtual operations ----
   GuiControl* getParentControl() const;
   /// The canvas at the top of the parent chain, or null.
   GuiCanvas* getRoot() const;
   // Positions up the chain are summed wide and brought into the 32-bit
   // range once: far-placed ancestors may cancel out, and a sum stopped at
   // the range's end on the way would put the control somewhere else.
   Point2I localToGlobalCoord(const Point2I& point) const;
   Point2I globalToLocalCoord(const Point2I& point) const;
   /// The position that puts this control's top-left corner on the canvas
   /// point `global`.
   Point2I positionForGlobal(const Point2I& global) const;
   void setUpdateRegion(Point2I point, Point2I extent);
   void awaken();
   void sleep();
   void preRender();
   void setControlProfile(GuiControlProfile* profile);
   void setActiveState(bool value);
   bool cursorInControl();
   bool canSaveChain() const;
   LangTable* getLangTable();
   const char* getLangString(S32 id);
   /// Sets a registered field from a text through its console type, without
   /// the field's own set function; false when there is no such field.
   bool setFieldValue(const char* fieldName, const char* value);
   void setVariable(const char* value);
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   const char* getVariable();
   S32 getIntVariable();
   F32 getFloatVariable();
   void setVariableName(const char* name);
   void setCommand(const char* text);
   void setAltCommand(const char* text);
   void setSizing(S32 horz, S32 vert);
   void renderChildControls(Point2I offset, const RectI& updateRect);
   /// The text in the profile font, justified by the profile and centred
   /// vertically in the extent.
   void renderJustifiedText(Point2I offset, Point2I extent, const char* text);

   // ---- Children moved without a word ----
   /// Whether resizeControl, given the extent the control has, only stores
   /// the position: a container may then leave such a child where it
   /// stands, or move it later, without anything to be seen differing from
   /// a move done at once. GuiControl's own resizeControl does only that; a
   /// class that declares its own says that it keeps to it by naming itself
   /// QuietMovesOf.
   bool movesQuietly() const
   {
      const AbstractClassRep* rep = getClassRep();
      return rep && (rep->mClassTraits & MovesQuietly);
   }
   using QuietMovesOf = GuiControl;
   static constexpr U32 MovesQuietly = 1;
   template <class T>
   static U32 classTraits()
   {
      return declaresQuietMoves(&T::resizeControl) ? MovesQuietly : 0;
   }

   // ---- Layouts put off ----
   /// A container may leave its children where they stand for a while
   /// after its children change (deferLayout), as long as nothing reads
   /// where they stand: a script method of any other control, the Position
   /// field, a save, and the canvas before it draws or routes input settle
   /// every such layout first (settleLayouts). A container that puts its
   /// layout off gives no script method that reads its children's places.
   static void settleLayouts()
   {
      if (!sDeferredLayouts.empty())
         settleDeferredLayouts(nullptr);
   }
   /// What runs before every script method of a control: layouts put off
   /// are settled (but the control's own), and the parent hears that a
   /// script worked on this child.
   void enterScriptMethod();

   void clearFirstResponder();
   bool isFirstResponder();
   /// A click's share of the keyboard: `takeFirstResponder`, and when this
   /// control cannot take the keys (its profile lacks canKeyFocus), the
   /// control that had them loses them all the same, so that what the player
   /// types never lands in a box clicked before.
   void takeFirstResponderOnClick();
   void mouseLock();
   void mouseLock(GuiControl* lockingControl) { mouseLockFor(lockingControl); }
   void mouseLockFor(GuiControl* lockingControl);
   void mouseUnlock();
   bool isMouseLocked();
   void messageSiblings(S32 message);

   // ---- State ----
   const Point2I& getPosition() const { return mPosition; }
   const Point2I& getExtent() const { return mExtent; }
   const Point2I& getMinExtent() const { return mMinExtent; }
   RectI getBounds() const { return RectI(mPosition, mExtent); }
   /// Stores the position alone: no resize and no redraw request.
   void setPosition(const Point2I& point) { mPosition = point; }
   bool isVisible() const { return mVisible; }
   bool isActive() const { return mActive; }
   bool isAwake() const { return mAwake; }
   bool getCanSave() const { return mCanSave; }
   void setCanSave(bool canSave) { mCanSave = canSave; }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   GuiControlProfile* getControlProfile() const { return mProfile; }
   GuiControl* getFirstResponder() const { return mFirstResponder; }
   S32 getHorizSizing() const { return mHorizSizing; }
   S32 getVertSizing() const { return mVertSizing; }
   const char* getConsoleCommand() const { return mConsoleCommand; }
   const char* getAltConsoleCommand() const { return mAltConsoleCommand; }
   const char* getTooltip() const { return mTooltip; }
   S32 getTipHoverTime() const { return mTipHoverTime; }
   /// The child controls, in drawing order.
   U32 childCount() const { return size(); }
   GuiControl* childAt(U32 index) { return static_cast<GuiControl*>(at(index)); }

protected:
   /// Enters this container among those whose layout is put off; its
   /// settleLayout runs before anything reads its children's places.
   void deferLayout();
   /// Places the children whose placing was put off.
   virtual void settleLayout() {}
   /// While this container's layout is put off: places `child` alone where
   /// the layout will put it, so that what reads its own place need not
   /// wait for the others; false when only the whole layout can.
   virtual bool placeChildAlone(GuiControl*) { return false; }
   /// Settles the layouts put off that `reader`'s place depends on: its
   /// parent's by placing it alone when that can be done, with the others
   /// but `spared`'s.
   static void settleLayoutsFor(GuiControl* reader, GuiControl* spared);
   /// The set function of fields that a layout reads: a layout put off
   /// that reads or places the control (its own or its parent's) is
   /// settled before the write, which lands after it as it would after a
   /// layout done at once.
   static bool setLayoutField(void* object, const char* data);
   /// The set function of the Extent field: as setLayoutField, but a
   /// parent whose layout is put off may take the write as a change of its
   /// own (takesChildExtent), the others waiting on.
   static bool setExtentField(void* object, const char* data);
   /// While this container's layout is put off, before a script writes a
   /// child's extent: places the child alone, as the layout will, and
   /// answers whether the layout, when it runs, still places the others as
   /// they stood before the write (the write being heard through
   /// onChildExtentWritten); false when the layout must run first.
   virtual bool takesChildExtent(GuiControl*) { return false; }
   /// Whether this control's layout, or its parent's, is put off.
   bool layoutPutOffAround() const;

   /// A script callback raised only when the object's namespace defines it.
   void callIfDefined(const char* method);
   /// Runs script text held in one of the control's fields, as typed at the
   /// console; its script errors name the control (its name, else its class
   /// and id) and the field as scripts write it: "PlayButton.command (1):
   /// ...", "GuiButtonCtrl 1044.command (1): ...".
   const char* evaluateField(const char* text, const char* field);
   /// For an onWake that fails: keeps why, for the line the wake walk prints
   /// about the control, and returns false.
   bool failWake(std::string why);

   InternedString mClassName;
   InternedString mSuperClassName;
   GuiProfileRef mProfile;
   GuiProfileRef mTooltipProfile;
   S32 mTipHoverTime = 1000;
   bool mVisible = true;
   bool mActive = false;
   bool mAwake = false;
   bool mCanSave = true;
   bool mHearsChildScripts = false;
   S32 mLayer = 0;
   Point2I mPosition = Point2I(0, 0);
   Point2I mExtent = Point2I(64, 64);
   Point2I mMinExtent = Point2I(8, 2);
   InternedString mLangTableName;
   SimObjectPtr<LangTable> mLangTable;
   SimObjectPtr<GuiControl> mFirstResponder;
   S32 mHorizSizing = horizResizeRight;
   S32 mVertSizing = vertResizeBottom;
   InternedString mConsoleVariable;
   InternedString mConsoleCommand;
   InternedString mAltConsoleCommand;
   InternedString mAcceleratorKey;
   InternedString mTooltip;

private:
   /// Whether the class that declares this resizeControl says it moves
   /// quietly (an alias inherited from a base names the base).
   template <class C>
   static constexpr bool declaresQuietMoves(void (C::*)(const Point2I&, const Point2I&))
   {
      return std::is_same_v<typename C::QuietMovesOf, C>;
   }

   friend class GuiCanvas;
   /// Set while a canvas holds the mouse for this control, so that going to
   /// sleep finds the canvas only when there is a capture to let go.
   bool mHoldsMouse = false;
   /// Set while onSleep runs (its script may put the control to sleep again).
   bool mFallingAsleep = false;
   /// Why the last onWake failed, when the control said.
   std::string mWakeFailure;
   /// findFirstTabable's answer for this control, kept for the rest of the
   /// wake walk it was found in (mTabPass): each control of a woken tree
   /// asks once for its subtree, and the walk wakes children first, so a
   /// parent's question is answered from its children's answers rather
   /// than by walking the whole subtree again at every level.
   U32 mTabPass = 0;
   GuiControl* mTabFound = nullptr;
   /// The wake walk running now (0 outside one); every walk takes a new one.
   static U32 sTabPass;
   static U32 sTabPassCount;
   /// Containers whose layout is put off, each once (mLayoutDeferred).
   static std::vector<GuiControl*> sDeferredLayouts;
   /// Settles every layout put off but that of `spared`.
   static void settleDeferredLayouts(GuiControl* spared, GuiControl* alsoSpared = nullptr);
   bool mLayoutDeferred = false;
   static const char* getPositionField(void* object, const char* data);
   /// How many controls this one is nested in, kept as children move, so
   /// that adding checks the nesting without walking the parents.
   U32 mNesting = 0;
   /// Levels of controls below this one (0 for a control without children);
   /// `found` tells whether `look` is this control or one below it.
   U32 subtreeHeight(const GuiControl* look, bool& found);
   /// Sets the nesting of this control and of everything below it.
   void setNesting(U32 nesting);
   /// The profile that holds the reference taken at wake (the field may
   /// change while the control is awake).
   SimObjectPtr<GuiControlProfile> mWakeProfile;
   /// The namespace links onAdd made, child under parent, undone on removal.
   struct NamespaceLink
   {
      InternedString parent;
      InternedString child;
   };
   Vector<NamespaceLink> mNamespaceLinks;
};
