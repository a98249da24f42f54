#include "gui/core/guiControl.h"

#include <algorithm>
#include <vector>

#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileRender.h"
#include "gui/i18n/langTable.h"
#include "platform/platformGL.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "sim/simBase.h"
#include "base/str.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiControl);

namespace
{
const EnumTable::Enums sHorizEnums[] = {
   {GuiControl::horizResizeRight, "right"},   {GuiControl::horizResizeWidth, "width"},
   {GuiControl::horizResizeLeft, "left"},     {GuiControl::horizResizeCenter, "center"},
   {GuiControl::horizResizeRelative, "relative"},
};
const EnumTable sHorizTable(5, sHorizEnums);

const EnumTable::Enums sVertEnums[] = {
   {GuiControl::vertResizeBottom, "bottom"},  {GuiControl::vertResizeHeight, "height"},
   {GuiControl::vertResizeTop, "top"},        {GuiControl::vertResizeCenter, "center"},
   {GuiControl::vertResizeRelative, "relative"},
};
const EnumTable sVertTable(5, sVertEnums);

InternedString emptyString()
{
   return StringTable->insert("", false);
}

bool isSet(InternedString text)
{
   return text && *text;
}

/// The profile a control without one takes: the class name up to its first
/// "Ctrl" and "Profile" (the whole name when it holds no "Ctrl"), else
/// "GuiDefaultProfile".
GuiControlProfile* defaultProfileFor(const char* className)
{
   GuiControlProfile* profile = nullptr;
   if (className && *className) {
      const char* ctrl = Str::findSubstring(className, "Ctrl");
      if (ctrl != className) {
         char name[256];
         const U32 stem = ctrl ? U32(ctrl - className) : Str::length(className);
         if (stem + 8 < sizeof(name)) {
            Str::copyN(name, className, stem);
            name[stem] = 0;
            Str::appendN(name, "Profile", sizeof(name) - stem - 1);
            if (Sim::findObject(name, profile))
               return profile;
         }
      }
   }
   Sim::findObject("GuiDefaultProfile", profile);
   return profile;
}

/// Relative sizing of one axis: position and size scaled by new / old.
void scaleRelative(S32& pos, S32& size, S32 oldParent, S32 newParent)
{
   if (oldParent == 0)
      return;
   const S64 newPos = S64(newParent) * pos / oldParent;
   const S64 newEnd = S64(newParent) * (S64(pos) + size) / oldParent;
   pos = mClampToS32(newPos);
   size = mClampToS32(newEnd - newPos);
}
}

// ==========================================================================
// Construction and fields
// ==========================================================================
GuiControl::GuiControl()
{
   const InternedString empty = emptyString();
   mClassName = empty;
   mSuperClassName = empty;
   mLangTableName = empty;
   mConsoleVariable = empty;
   mConsoleCommand = empty;
   mAltConsoleCommand = empty;
   mAcceleratorKey = empty;
   mTooltip = empty;
}

GuiControl::~GuiControl()
{
   if (mLayoutDeferred)
      sDeferredLayouts.erase(std::find(sDeferredLayouts.begin(), sDeferredLayouts.end(), this));
}

void GuiControl::declareFields()
{
   Parent::declareFields();
   addGroup("Parent");
   addField("class", TypeString, Offset(mClassName, GuiControl), 1, nullptr, "Script Class of object.");
   addField("superclass", TypeString, Offset(mSuperClassName, GuiControl), 1, nullptr, "Script SuperClass of object.");
   addField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl));
   addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &sHorizTable);
   addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &sVertTable);
   addAccessorFieldSimple("Position", TypePoint2I, Offset(mPosition, GuiControl), &setLayoutField, &getPositionField);
   addAccessorFieldSimple("Extent", TypePoint2I, Offset(mExtent, GuiControl), &setExtentField,
                          &AbstractClassRep::defaultGetNotify);
   addAccessorFieldSimple("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl), &setLayoutField,
                          &AbstractClassRep::defaultGetNotify);
   addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
   addAccessorFieldSimple("Visible", TypeBool, Offset(mVisible, GuiControl), &setLayoutField,
                          &AbstractClassRep::defaultGetNotify);
   addDeprecatedField("Modal");
   addDeprecatedField("SetFirstResponder");
   addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
   addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
   addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
   addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
   endGroup("Parent");

   addGroup("ToolTip");
   addField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl));
   addField("tooltip", TypeString, Offset(mTooltip, GuiControl));
   addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
   endGroup("ToolTip");

   addGroup("I18N");
   addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
   endGroup("I18N");
}

void GuiControl::callIfDefined(const char* method)
{
   if (hasMethod(method))
      Con::executefObject(this, 1, method);
}

const char* GuiControl::evaluateField(const char* text, const char* field)
{
   // A parse error names the control as a player's report can: by its name,
   // else by its class, since the id changes from run to run.
   char source[256];
   if (getName())
      Str::format(source, sizeof(source), "%s.%s", getName(), field);
   else
      Str::format(source, sizeof(source), "%s %s.%s", getClassName(), getIdString(), field);
   return Con::evaluateNamed(text, source);
}

bool GuiControl::failWake(std::string why)
{
   mWakeFailure = std::move(why);
   return false;
}

// ==========================================================================
// Adding and removing
// ==========================================================================
bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // Script namespaces, from the most general: the class's own, "superclass",
   // "class", then the object's name.
   mNamespaceLinks.clear();
   InternedString current = StringTable->insert(getClassName(), false);
   for (InternedString next : {mSuperClassName, mClassName, getName()}) {
      if (isSet(next) && Con::linkNamespaces(current, next)) {
         mNamespaceLinks.push_back({current, next});
         current = next;
      }
   }
   setNamespace(Con::lookupNamespace(current));

   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::findRootGroup("GuiGroup")))
      if (!getGroup())
         group->addObject(this);

   callIfDefined("onAdd");
   return true;
}

void GuiControl::onRemove()
{
   callIfDefined("onRemove");
   // A deleted control leaves the woken tree first, so that its profiles,
   // focus and mouse capture are let go while its parent still knows it.
   if (mAwake)
      sleep();
   for (S32 i = S32(mNamespaceLinks.size()) - 1; i >= 0; i--)
      Con::unlinkNamespaces(mNamespaceLinks[i].parent, mNamespaceLinks[i].child);
   // The namespaces made for this control go with it unless something else
   // still links or defines them.
   if (!mNamespaceLinks.empty()) {
      setNamespace(getClassRep()->getNameSpace());
      for (S32 i = S32(mNamespaceLinks.size()) - 1; i >= 0; i--)
         Con::releaseNamespace(mNamespaceLinks[i].child);
   }
   mNamespaceLinks.clear();
   clearFirstResponder();
   // A removed control holds no profile any more.
   mProfile.set(nullptr);
   mTooltipProfile.set(nullptr);
   Parent::onRemove();
}

void GuiControl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (!child || child->getGroup() == this)
      return;
   // The walk below the child also finds this control there, which would
   // close a loop in the tree.
   bool containsThis = false;
   const U32 height = child->subtreeHeight(this, containsThis);
   if (containsThis) {
      Con::errorf("GuiControl::addObject - (%d) can't add control (%d) that contains it!", S32(getId()),
                  S32(child->getId()));
      return;
   }
   if (mNesting + 1 + height > MaxNesting) {
      Con::errorf("GuiControl::addObject - (%d) can't nest control (%d) deeper than %d levels!", S32(getId()),
                  S32(child->getId()), S32(MaxNesting));
      return;
   }
   // A child that fails to wake is deleted after this call, not under it.
   GuiCanvas::DeferDeletes pass;
   Parent::addObject(object);
   if (child->getGroup() != this)
      return;
   child->setNesting(mNesting + 1);
   if (mAwake)
      child->awaken();
   onChildAdded(child);
}

void GuiControl::removeObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (!child || child->getGroup() != this) {
      Parent::removeObject(object);
      return;
   }
   // Going to sleep runs script that may delete the child or this control,
   // or move the child: both stay allocated until the removal is done, and
   // a child already gone needs nothing more.
   Sim::DeleteGuard guard;
   if (mAwake)
      child->sleep();
   if (child->getGroup() != this)
      return;
   Parent::removeObject(object);
   // Containers that lay out or watch their children hear of the loss.
   if (child->getGroup() != this) {
      child->setNesting(0);
      onChildRemoved(child);
   }
}

namespace
{
/// One level of a walk down the tree: a control and its next child to visit.
struct WalkLevel
{
   GuiControl* control;
   U32 next;
};
}

U32 GuiControl::subtreeHeight(const GuiControl* look, bool& found)
{
   U32 height = 0;
   found = this == look;
   std::vector<WalkLevel> walk;
   walk.push_back({this, 0});
   while (!walk.empty()) {
      WalkLevel& level = walk.back();
      if (level.next < level.control->size()) {
         GuiControl* child = level.control->childAt(level.next++);
         found = found || child == look;
         walk.push_back({child, 0});
         if (walk.size() - 1 > height)
            height = walk.size() - 1;
      } else
         walk.pop_back();
   }
   return height;
}

void GuiControl::setNesting(U32 nesting)
{
   std::vector<GuiControl*> pending;
   mNesting = nesting;
   pending.push_back(this);
   while (!pending.empty()) {
      GuiControl* control = pending.back();
      pending.pop_back();
      for (U32 i = 0; i < control->size(); i++) {
         GuiControl* child = control->childAt(i);
         child->mNesting = control->mNesting + 1;
         pending.push_back(child);
      }
   }
}

SimObject::WriteShape GuiControl::writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent)
{
   // A control whose parent is being written knows that chain saves, so it
   // asks only itself rather than walking every ancestor.
   const bool saves = getParentControl() && getParentControl() == parent ? mCanSave : canSaveChain();
   if (!saves)
      return WriteShape::Skipped;
   settleLayouts();
   return Parent::writeOpen(stream, tabStop, flags, parent);
}

// ==========================================================================
// Layouts put off
// ==========================================================================
std::vector<GuiControl*> GuiControl::sDeferredLayouts;

void GuiControl::deferLayout()
{
   if (mLayoutDeferred)
      return;
   mLayoutDeferred = true;
   sDeferredLayouts.push_back(this);
}

void GuiControl::settleDeferredLayouts(GuiControl* spared, GuiControl* alsoSpared)
{
   // Placing children may run script, which may put off other layouts or
   // delete containers still waiting: nothing is freed before the pass ends.
   Sim::DeleteGuard guard;
   std::vector<GuiControl*> kept;
   while (!sDeferredLayouts.empty()) {
      std::vector<GuiControl*> due;
      due.swap(sDeferredLayouts);
      for (GuiControl* container : due)
         if (container == spared || container == alsoSpared)
            kept.push_back(container);
         else
            container->mLayoutDeferred = false;
      for (GuiControl* container : due)
         if (container != spared && container != alsoSpared)
            container->settleLayout();
   }
   sDeferredLayouts = std::move(kept);
}

void GuiControl::settleLayoutsFor(GuiControl* reader, GuiControl* spared)
{
   GuiControl* parent = reader->mNesting > 0 ? static_cast<GuiControl*>(reader->getGroup()) : nullptr;
   if (parent && parent != spared && parent->mLayoutDeferred && parent->placeChildAlone(reader))
      settleDeferredLayouts(spared, parent);
   else
      settleDeferredLayouts(spared);
}

void GuiControl::enterScriptMethod()
{
   // The control's own methods know its layout: those of a container that
   // puts layouts off read no child's place (adding a child, for one, needs
   // none), so its own waits on. They read their own place and their
   // ancestors', not their siblings': a parent that can place this one
   // alone waits on as well.
   if (!sDeferredLayouts.empty())
      settleLayoutsFor(this, this);
   // A control nested in another has a control for its parent.
   if (mNesting > 0) {
      GuiControl* parent = static_cast<GuiControl*>(getGroup());
      if (parent->mHearsChildScripts)
         parent->onChildScripted(this);
   }
}

bool GuiControl::layoutPutOffAround() const
{
   if (mLayoutDeferred)
      return true;
   const GuiControl* parent = getParentControl();
   return parent && parent->mLayoutDeferred;
}

bool GuiControl::setLayoutField(void* object, const char*)
{
   if (static_cast<GuiControl*>(object)->layoutPutOffAround())
      settleLayouts();
   return true;
}

bool GuiControl::setExtentField(void* object, const char* data)
{
   GuiControl* control = static_cast<GuiControl*>(object);
   GuiControl* parent = control->getParentControl();
   if (!control->mLayoutDeferred && parent && parent->mLayoutDeferred && parent->takesChildExtent(control)) {
      settleDeferredLayouts(nullptr, parent);
      return true;
   }
   return setLayoutField(object, data);
}

const char* GuiControl::getPositionField(void* object, const char* data)
{
   GuiControl* control = static_cast<GuiControl*>(object);
   if (!control->layoutPutOffAround())
      return data;
   settleLayoutsFor(control, nullptr);
   return Con::getData(TypePoint2I, &control->mPosition, 0);
}

// ==========================================================================
// Waking and sleeping
// ==========================================================================
namespace
{
/// Visits the controls below `top` whose waking state is `descendWhile`, and
/// `top` itself, children first (each child's own children before it). The
/// walk keeps a stack of its own: a tree deeper than the thread's stack must
/// still wake and sleep.
template <class Visit>
void walkChildrenFirst(GuiControl* top, bool descendWhile, Visit visit)
{
   std::vector<WalkLevel> walk;
   walk.push_back({top, 0});
   while (!walk.empty()) {
      WalkLevel& level = walk.back();
      GuiControl* control = level.control;
      if (level.next < control->childCount()) {
         GuiControl* child = control->childAt(level.next++);
         if (child->isAwake() == descendWhile)
            walk.push_back({child, 0});
         continue;
      }
      walk.pop_back();
      visit(control);
   }
}
}

U32 GuiControl::sTabPass = 0;
U32 GuiControl::sTabPassCount = 0;

void GuiControl::awaken()
{
   if (mAwake)
      return;
   GuiCanvas::DeferDeletes pass;
   // A walk inside this one (script waking other controls) may change what
   // answers were found before it: the rest of the outer walk takes a new
   // pass as well.
   const U32 outerTabPass = sTabPass;
   sTabPass = ++sTabPassCount;
   walkChildrenFirst(this, false, [](GuiControl* control) {
      if (control->mAwake)
         return;
      control->mWakeFailure.clear();
      if (!control->onWake()) {
         // The control goes: the line says which one, and why when it can.
         std::string who = control->getName() ? control->getName() : "";
         if (who.empty())
            who = std::string(control->getClassName()) + " " + control->getIdString();
         if (!control->mWakeFailure.empty())
            who += " - " + control->mWakeFailure;
         Con::errorf("GuiControl::awaken: failed onWake for obj: %s", who.c_str());
         GuiCanvas::deleteWhenSafe(control);
      }
   });
   sTabPass = outerTabPass ? ++sTabPassCount : 0;
}

void GuiControl::sleep()
{
   if (!mAwake)
      return;
   walkChildrenFirst(this, true, [](GuiControl* control) {
      if (control->mAwake && !control->mFallingAsleep)
         control->onSleep();
   });
}

bool GuiControl::onWake()
{
   if (mAwake)
      return false;
   mLangTable = nullptr;
   if (!mProfile)
      mProfile.set(defaultProfileFor(getClassName()));
   mAwake = true;
   // The canvas's own layer is not copied; asking for the root would walk
   // the whole chain of parents for every control that wakes.
   GuiControl* parent = getParentControl();
   if (parent && !(dynamic_cast<GuiCanvas*>(parent) && !parent->getParentControl()))
      mLayer = parent->mLayer;
   if (!mFirstResponder)
      mFirstResponder = findFirstTabable();
   mWakeProfile = mProfile.get();
   if (mWakeProfile)
      mWakeProfile->incRefCount();
   callIfDefined("onWake");
   return true;
}

void GuiControl::onSleep()
{
   // A control whose "onSleep" deletes an ancestor is put to sleep again by
   // that removal: once is enough.
   if (!mAwake || mFallingAsleep)
      return;
   mFallingAsleep = true;
   if (mWakeProfile)
      mWakeProfile->decRefCount();
   mWakeProfile = nullptr;
   clearFirstResponder();
   if (mHoldsMouse)
      mouseUnlock();
   callIfDefined("onSleep");
   mAwake = false;
   mFallingAsleep = false;
}

void GuiControl::preRender()
{
   if (!mAwake)
      return;
   for (U32 i = 0; i < size(); i++)
      childAt(i)->preRender();
   onPreRender();
}

void GuiControl::beforeFieldsApplied()
{
   if (mAwake && !dynamic_cast<GuiCanvas*>(this)) {
      onSleep();
      mAwake = true;
   }
}

void GuiControl::afterFieldsApplied()
{
   if (mAwake && !dynamic_cast<GuiCanvas*>(this)) {
      mAwake = false;
      onWake();
   }
}

// ==========================================================================
// The tree
// ==========================================================================
GuiControl* GuiControl::getParentControl() const
{
   return dynamic_cast<GuiControl*>(getGroup());
}

GuiCanvas* GuiControl::getRoot() const
{
   const GuiControl* top = this;
   GuiControl* parent = getParentControl();
   if (!parent)
      return nullptr;
   while (parent) {
      top = parent;
      parent = parent->getParentControl();
   }
   return dynamic_cast<GuiCanvas*>(const_cast<GuiControl*>(top));
}

namespace
{
/// The sum of the positions of every control above `control`.
void sumAncestorPositions(const GuiControl* control, S64& x, S64& y)
{
   x = y = 0;
   for (const GuiControl* walk = control->getParentControl(); walk; walk = walk->getParentControl()) {
      x += walk->getPosition().x;
      y += walk->getPosition().y;
   }
}
}

Point2I GuiControl::localToGlobalCoord(const Point2I& point) const
{
   S64 x, y;
   sumAncestorPositions(this, x, y);
   return Point2I(mClampToS32(x + mPosition.x + point.x), mClampToS32(y + mPosition.y + point.y));
}

Point2I GuiControl::globalToLocalCoord(const Point2I& point) const
{
   S64 x, y;
   sumAncestorPositions(this, x, y);
   return Point2I(mClampToS32(point.x - x - mPosition.x), mClampToS32(point.y - y - mPosition.y));
}

Point2I GuiControl::positionForGlobal(const Point2I& global) const
{
   S64 x, y;
   sumAncestorPositions(this, x, y);
   return Point2I(mClampToS32(global.x - x), mClampToS32(global.y - y));
}

void GuiControl::setUpdateRegion(Point2I, Point2I)
{
   // The canvas draws its whole window every frame and drops the regions
   // asked for between frames, so the request is always granted already.
   // Finding the canvas and the control's place on it walked every ancestor,
   // which made each resize in a deep nest cost the nest's depth.
}

void GuiControl::setUpdate()
{
   setUpdateRegion(Point2I(0, 0), mExtent);
}

bool GuiControl::canSaveChain() const
{
   for (const GuiControl* walk = this; walk; walk = walk->getParentControl())
      if (!walk->mCanSave)
         return false;
   return true;
}

void GuiControl::setControlProfile(GuiControlProfile* profile)
{
   if (profile == mProfile.get())
      return;
   if (mAwake) {
      if (mWakeProfile)
         mWakeProfile->decRefCount();
      mWakeProfile = profile;
      if (profile)
         profile->incRefCount();
   }
   mProfile.set(profile);
}

void GuiControl::setActiveState(bool value)
{
   mActive = value;
   if (!value)
      clearFirstResponder();
   if (mVisible && mAwake)
      setUpdate();
}

bool GuiControl::cursorInControl()
{
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   return RectI(origin, mExtent).pointInRect(root->getCursorPosition());
}

void GuiControl::setVisibility(bool visible)
{
   mVisible = visible;
   setUpdate();
   for (U32 i = 0; i < size(); i++)
      childAt(i)->clearFirstResponder();
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
}

void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth)
{
   *rowHeight = 30;
   *columnWidth = 30;
}

void GuiControl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent&)
{
   cursor = nullptr;
   showCursor = true;
}

void GuiControl::onPreRender() {}
void GuiControl::onChildRemoved(GuiControl*) {}
void GuiControl::onChildAdded(GuiControl*) {}
void GuiControl::onChildFieldModified(GuiControl*) {}
void GuiControl::onChildScripted(GuiControl*) {}

void GuiControl::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   if (GuiControl* parent = getParentControl()) {
      if (fieldName && Str::compareNoCase(fieldName, "extent") == 0)
         parent->onChildExtentWritten(this);
      else
         parent->onChildFieldModified(this);
   }
}
void GuiControl::childResized(GuiControl*) {}

const char* GuiControl::getScriptValue()
{
   return nullptr;
}

void GuiControl::setScriptValue(const char*) {}

bool GuiControl::containsParentPoint(const Point2I& parentPoint)
{
   return RectI(mPosition, mExtent).pointInRect(parentPoint);
}

GuiControl* GuiControl::findHitControl(const Point2I& point, S32 initialLayer)
{
   for (S32 i = S32(size()) - 1; i >= 0; i--) {
      GuiControl* child = childAt(U32(i));
      if (initialLayer >= 0 && child->mLayer > initialLayer)
         continue;
      if (!child->mVisible || !child->containsParentPoint(point))
         continue;
      GuiControl* hit = child->findHitControl(point - child->mPosition, -1);
      GuiControlProfile* profile = hit->getControlProfile();
      if (profile && profile->mModal)
         return hit;
   }
   return this;
}

bool GuiControl::onInputEvent(const InputEvent&)
{
   return false;
}

// ==========================================================================
// Sizing
// ==========================================================================
void GuiControl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   const Point2I actual(std::max(mMinExtent.x, newExtent.x), std::max(mMinExtent.y, newExtent.y));
   if (actual == mExtent) {
      mPosition = newPosition;
      return;
   }
   setUpdate();
   const Point2I oldExtent = mExtent;
   Vector<SimObject*> children;
   snapshot(children);
   for (SimObject* object : children)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->getGroup() == this)
         child->parentResized(oldExtent, actual);
   mPosition = newPosition;
   mExtent = actual;
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
   setUpdate();
}

void GuiControl::moveTo(const Point2I& point)
{
   resizeControl(point, mExtent);
}

void GuiControl::setSize(const Point2I& extent)
{
   resizeControl(mPosition, extent);
}

void GuiControl::setBounds(const RectI& rect)
{
   resizeControl(rect.point, rect.extent);
}

void GuiControl::setLeft(S32 x)
{
   resizeControl(Point2I(x, mPosition.y), mExtent);
}

void GuiControl::setTop(S32 y)
{
   resizeControl(Point2I(mPosition.x, y), mExtent);
}

void GuiControl::setWidth(S32 w)
{
   resizeControl(mPosition, Point2I(w, mExtent.y));
}

void GuiControl::setHeight(S32 h)
{
   resizeControl(mPosition, Point2I(mExtent.x, h));
}

void GuiControl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Point2I pos = mPosition;
   Point2I ext = mExtent;
   // Places and extents come from scripts: the sums stop at the range's ends.
   const S32 dx = mSubSaturate(newParentExtent.x, oldParentExtent.x);
   const S32 dy = mSubSaturate(newParentExtent.y, oldParentExtent.y);

   switch (mHorizSizing) {
   case horizResizeWidth: ext.x = mAddSaturate(ext.x, dx); break;
   case horizResizeLeft: pos.x = mAddSaturate(pos.x, dx); break;
   // An arithmetic shift: a child wider than its parent lands left of it,
   // rounded down.
   case horizResizeCenter: pos.x = S32((S64(newParentExtent.x) - ext.x) >> 1); break;
   case horizResizeRelative: scaleRelative(pos.x, ext.x, oldParentExtent.x, newParentExtent.x); break;
   default: break;
   }
   switch (mVertSizing) {
   case vertResizeHeight: ext.y = mAddSaturate(ext.y, dy); break;
   case vertResizeTop: pos.y = mAddSaturate(pos.y, dy); break;
   case vertResizeCenter: pos.y = S32((S64(newParentExtent.y) - ext.y) >> 1); break;
   case vertResizeRelative: scaleRelative(pos.y, ext.y, oldParentExtent.y, newParentExtent.y); break;
   default: break;
   }
   resizeControl(pos, ext);
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   if (GuiControlProfile* profile = mProfile) {
      if (profile->mOpaque)
         xglDrawRectFill(bounds, profile->mFillColor);
      if (profile->mBorder)
         renderProfileBorder(bounds, profile);
   }
   renderChildControls(offset, updateRect);
}

void GuiControl::renderChildControls(Point2I offset, const RectI& updateRect)
{
   // A child's drawing may run script that changes the children: the bound
   // is read again on every step.
   for (U32 i = 0; i < size(); i++) {
      GuiControl* child = childAt(i);
      if (!child->mVisible || !child->mAwake)
         continue;
      const Point2I childPosition = offset + child->mPosition;
      RectI childClip(childPosition, child->mExtent);
      if (childClip.intersect(updateRect)) {
         xglSetClipRect(childClip);
         glDisable(GL_CULL_FACE);
         child->onRender(childPosition, childClip);
      }
   }
}

void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font || !text)
      return;
   const S32 textWidth = S32(font->measureText(text));
   Point2I start(0, 0);
   if (textWidth <= extent.x) {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         start.x = extent.x - textWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         start.x = (extent.x - textWidth) / 2;
   }
   const S32 fontHeight = S32(font->getHeight());
   if (fontHeight > extent.y)
      start.y = -((fontHeight - extent.y) / 2);
   else
      start.y = (extent.y - fontHeight) / 2;
   xglDrawText(font, start + offset, text, profile->mFontColors, 9);
}

// ==========================================================================
// Language tables, variables and fields
// ==========================================================================
LangTable* GuiControl::getLangTable()
{
   if (mLangTable)
      return mLangTable;
   if (isSet(mLangTableName)) {
      mLangTable = LangTable::findFor(mLangTableName);
      return mLangTable;
   }
   GuiControl* parent = getParentControl();
   return parent ? parent->getLangTable() : nullptr;
}

const char* GuiControl::getLangString(S32 id)
{
   LangTable* table = getLangTable();
   return table ? table->getString(id) : nullptr;
}

bool GuiControl::setFieldValue(const char* fieldName, const char* value)
{
   if (!fieldName || !*fieldName || !value)
      return false;
   AbstractClassRep* rep = getClassRep();
   const AbstractClassRep::Field* field = rep ? rep->findField(StringTable->insert(fieldName, false)) : nullptr;
   if (!field || field->type < 0)
      return false;
   const char* argv[1] = {value};
   Con::setData(field->type, reinterpret_cast<U8*>(this) + field->offset, 0, 1, argv, field->table, field->flag);
   return true;
}

void GuiControl::setVariable(const char* value)
{
   if (isSet(mConsoleVariable))
      Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
   if (isSet(mConsoleVariable))
      Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
   if (isSet(mConsoleVariable))
      Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable()
{
   return isSet(mConsoleVariable) ? Con::getVariable(mConsoleVariable) : nullptr;
}

S32 GuiControl::getIntVariable()
{
   return isSet(mConsoleVariable) ? Con::getIntVariable(mConsoleVariable) : 0;
}

F32 GuiControl::getFloatVariable()
{
   return isSet(mConsoleVariable) ? Con::getFloatVariable(mConsoleVariable) : 0.0f;
}

void GuiControl::setVariableName(const char* name)
{
   mConsoleVariable = fieldText(name ? name : "");
}

void GuiControl::setCommand(const char* text)
{
   mConsoleCommand = fieldText(text ? text : "");
}

void GuiControl::setAltCommand(const char* text)
{
   mAltConsoleCommand = fieldText(text ? text : "");
}

void GuiControl::setSizing(S32 horz, S32 vert)
{
   mHorizSizing = horz;
   mVertSizing = vert;
}
