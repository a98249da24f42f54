/*
 * Keeps a two-stack history of reversible steps and runs them backwards and forwards. A new action
 * goes on the undo stack and empties the redo stack; undoing or redoing moves the newest entry
 * across and then calls it. A count per action mirrors both stacks, so every push and removal must
 * keep it in step. Actions may be removed or freed by script or by their own undo, so the manager
 * takes them off the stacks before destroying them and puts off destroying the running one.
 */
#include "editors/util/undo.h"

#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);
IMPLEMENT_CONOBJECT(UndoManager);

// ==========================================================================
// UndoAction
// ==========================================================================
UndoAction::UndoAction(const char* name)
{
   setActionName(name);
}

UndoAction::~UndoAction()
{
   // Freed without its removal (its group's teardown frees members directly):
   // the manager must not keep it.
   if (UndoManager* manager = undoManager)
      manager->forgetAction(this);
   // Notices go last, after the manager has let go of the action, and in both directions, so
   // neither side keeps a pointer to the freed object.
   dropAllNotices();
}

void UndoAction::declareFields()
{
   Parent::declareFields();
   addField("actionName", TypeString, Offset(actionName, UndoAction), 1, nullptr,
            "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::setActionName(const char* name)
{
   // A null name is stored as empty text.
   actionName = fieldText(name ? name : "");
}

void UndoAction::dropAllNotices()
{
   clearAllNotifications();
   watched.clear();
   // Objects that watch this one would keep a notice pointing at freed memory.
   for (;;) {
      // The search starts again from the head each time, because clearNotify changes the list
      // being walked. The loop ends when no delete notice is left.
      SimObject* watcher = nullptr;
      for (NotifyEntry* e = mNotifyList; e; e = e->next)
         if (e->type == NotifyEntry::DeleteNotify) {
            watcher = static_cast<SimObject*>(e->ptr);
            break;
         }
      if (!watcher)
         break;
      watcher->clearNotify(this);
   }
}

void UndoAction::watch(SimObject* object)
{
   // insert reports true only the first time, so an object recorded five times still gets one
   // notice.
   if (object && watched.insert(object).second)
      deleteNotify(object);
}

void UndoAction::onDeleteNotify(SimObject* object)
{
   // The pointer must leave the set: a later object at the same address would otherwise count as
   // already watched and get no notice.
   watched.erase(object);
}

void UndoAction::leaveWhenEmpty(bool empty)
{
   if (empty)
      if (UndoManager* manager = undoManager)
         manager->removeAction(this);
}

void UndoAction::addToManager(UndoManager* manager)
{
   if (!manager)
      manager = UndoManager::getDefault();
   // Set before the hand-over, because addAction may destroy the action, for instance with a limit
   // of 0 levels. The destructor also needs it to find the manager.
   undoManager = manager;
   manager->addAction(this);
}

// ==========================================================================
// UndoScriptAction
// ==========================================================================
UndoScriptAction::UndoScriptAction() : UndoAction(" ")
{
}

void UndoScriptAction::declareFields()
{
   Parent::declareFields();
   addField("class", TypeString, Offset(mClassName, UndoScriptAction), 1, nullptr, "Script Class of object.");
   addField("superclass", TypeString, Offset(mSuperClassName, UndoScriptAction), 1, nullptr,
            "Script SuperClass of object.");
}

bool UndoScriptAction::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Each link hangs a more specific namespace under the last one that succeeded. With superclass
   // "Base", class "Move" and name "step1", the look-up goes step1, Move, Base, UndoScriptAction.
   // An empty or failed link is skipped and the next one attaches to the same parent.
   const char* current = "UndoScriptAction";
   if (mSuperClassName && *mSuperClassName && Con::linkNamespaces(current, mSuperClassName))
      current = mSuperClassName;
   if (mClassName && *mClassName && Con::linkNamespaces(current, mClassName))
      current = mClassName;
   if (getName() && *getName() && Con::linkNamespaces(current, getName()))
      current = getName();
   setNamespace(Con::lookupNamespace(current));
   Con::executefObject(this, 1, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   // A script action can be deleted while still in the history, so it takes itself off the stacks
   // first. If the manager removed it already, the call finds nothing and returns.
   if (UndoManager* manager = undoManager)
      manager->removeAction(this);
   Parent::onRemove();
}

void UndoScriptAction::undo()
{
   Con::executefObject(this, 1, "undo");
}

void UndoScriptAction::redo()
{
   Con::executefObject(this, 1, "redo");
}

// ==========================================================================
// UndoManager
// ==========================================================================
UndoManager::UndoManager(S32 levels) : numLevels(levels)
{
}

UndoManager::~UndoManager()
{
   clearStack(undoStack);
   clearStack(redoStack);
}

void UndoManager::declareFields()
{
   Parent::declareFields();
   addField("numLevels", TypeS32, Offset(numLevels, UndoManager), 1, nullptr, "Number of undo & redo levels.");
}

UndoManager* UndoManager::getDefault()
{
   // Scripts may delete the default manager; the next request makes a new one.
   static SimObjectPtr<UndoManager> sDefault;
   // The removed test covers a manager that has been taken out of the simulation but whose memory
   // is not yet freed.
   if (sDefault.isNull() || sDefault->isRemoved()) {
      UndoManager* manager = new UndoManager(100);
      if (!manager->registerObject("DefaultUndoManager")) {
         delete manager;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(manager);
      sDefault = manager;
   }
   return sDefault;
}

void UndoManager::push(Stack& stack, UndoAction* action)
{
   stack.push_back(action);
   // A first push creates the entry at zero and raises it to 1. The entry is erased when it falls
   // back to 0, which lets isOnStacks test for mere presence.
   onStacks[action]++;
}

UndoAction* UndoManager::takeFront(Stack& stack)
{
   UndoAction* action = stack.front();
   stack.pop_front();
   auto held = onStacks.find(action);
   if (held != onStacks.end() && !--held->second)
      onStacks.erase(held);
   return action;
}

void UndoManager::takeAt(Stack& stack, U32 index)
{
   UndoAction* action = stack[index];
   stack.erase(stack.begin() + index);
   auto held = onStacks.find(action);
   if (held != onStacks.end() && !--held->second)
      onStacks.erase(held);
}

void UndoManager::forgetAction(UndoAction* action)
{
   if (isOnStacks(action)) {
      // takeAt gets the old index and i then steps back, so the entry that slid into the gap is
      // tested too. At index 0 the unsigned value wraps and the loop's increment brings it back to
      // 0.
      for (U32 i = 0; i < undoStack.size(); i++)
         if (undoStack[i] == action)
            takeAt(undoStack, i--);
      for (U32 i = 0; i < redoStack.size(); i++)
         if (redoStack[i] == action)
            takeAt(redoStack, i--);
   }
   // Tells step() that the action was freed during its own undo or redo, so it is not destroyed a
   // second time.
   if (action == running)
      running = nullptr;
}

void UndoManager::destroyAction(UndoAction* action)
{
   if (!action || action->isDeleted())
      return;
   if (dynamic_cast<UndoScriptAction*>(action)) {
      if (SimGroup* group = action->getGroup()) {
         // A group tearing itself down has already taken its members off its
         // list and frees them itself.
         if (group->lists(action))
            action->deleteObject();
         return;
      }
      if (action->isProperlyAdded()) {
         action->deleteObject();
         return;
      }
      // Unregistered by its owner, which frees it.
      if (action->getFlags() & SimObject::Removed)
         return;
   }
   delete action;
}

void UndoManager::trim(Stack& stack, Vector<UndoAction*>& dropped)
{
   // Actions are only collected here and the caller destroys them. With 2 levels and A, B, C on
   // the stack, A is dropped.
   while (stack.size() > U32(numLevels))
      dropped.push_back(takeFront(stack));
}

void UndoManager::addAction(UndoAction* action)
{
   if (!action)
      return;
   // Script run from the callbacks below may delete this manager or its
   // actions: nothing is freed until the step is over.
   Sim::DeleteGuard guard;
   Vector<UndoAction*> dropped;
   push(undoStack, action);
   trim(undoStack, dropped);
   for (UndoAction* old : dropped)
      destroyAction(old);
   // The callback runs while the redo stack still holds its entries; they are cleared only
   // afterwards.
   Con::executefObject(this, 1, "onAddUndo");
   clearStack(redoStack);
}

void UndoManager::step(Stack& from, Stack& to, const char* callback, bool undoing)
{
   if (from.empty())
      return;
   Sim::DeleteGuard guard;
   // The move bypasses push and takeFront on purpose: the action stays on one of the stacks, so
   // its count does not change.
   UndoAction* action = from.back();
   from.pop_back();
   to.push_back(action);
   Vector<UndoAction*> dropped;
   trim(to, dropped);
   Con::executefObject(this, 1, callback);
   // The callback may have removed the action (a script deleting it).
   const bool live = isOnStacks(action);
   // With a limit of 0, trim has just dropped the action being stepped. It is then no longer on a
   // stack but must still run once, and the last loop destroys it.
   bool destroyOwn = false;
   for (UndoAction* old : dropped)
      if (old == action)
         destroyOwn = true;
   if (live || destroyOwn) {
      // An undo may itself step this manager, so the outer action and its flag are saved here and
      // put back afterwards.
      UndoAction* outer = running;
      const bool outerRemoved = runningRemoved;
      running = action;
      runningRemoved = false;
      if (undoing)
         action->undo();
      else
         action->redo();
      if (running == action && runningRemoved && !destroyOwn)
         destroyAction(action);
      running = outer;
      runningRemoved = outerRemoved;
   }
   // Trimmed actions are no longer referred to by either stack.
   for (UndoAction* old : dropped)
      destroyAction(old);
}

void UndoManager::undoLast()
{
   step(undoStack, redoStack, "onUndo", true);
}

void UndoManager::redoLast()
{
   step(redoStack, undoStack, "onRedo", false);
}

bool UndoManager::isOnStacks(UndoAction* action) const
{
   return onStacks.count(action) != 0;
}

void UndoManager::removeAction(UndoAction* action)
{
   if (!isOnStacks(action))
      return;
   Stack* stacks[2] = {&undoStack, &redoStack};
   // The undo stack is searched first and only the first place found is taken.
   for (Stack* stack : stacks)
      for (U32 i = 0; i < stack->size(); i++) {
         if ((*stack)[i] != action)
            continue;
         takeAt(*stack, i);
         Sim::DeleteGuard guard;
         // Script actions are only taken off, since they are simulation objects with their own
         // deletion. Other kinds are destroyed here, or after their undo or redo returns when they
         // are running.
         if (!dynamic_cast<UndoScriptAction*>(action)) {
            if (action == running)
               runningRemoved = true;
            else
               delete action;
         }
         Con::executefObject(this, 1, "onRemoveUndo");
         return;
      }
}

void UndoManager::clearStack(Stack& stack)
{
   while (!stack.empty()) {
      // Taken off before it is destroyed, so a removeAction call made during its deletion finds
      // nothing and raises no onRemoveUndo.
      UndoAction* action = takeFront(stack);
      // This happens when an undo adds a new action: the running one already sits on the redo
      // stack that addAction clears, so step() destroys it after it returns.
      if (action == running)
         runningRemoved = true;
      else
         destroyAction(action);
   }
}

void UndoManager::clearAllActions()
{
   Sim::DeleteGuard guard;
   clearStack(undoStack);
   clearStack(redoStack);
   Con::executefObject(this, 1, "onClear");
}

UndoAction* UndoManager::getUndoAction(S32 index) const
{
   if (index < 0 || U32(index) >= undoStack.size())
      return nullptr;
   return undoStack[U32(index)];
}

UndoAction* UndoManager::getRedoAction(S32 index) const
{
   if (index < 0 || U32(index) >= redoStack.size())
      return nullptr;
   // Counts from the back: with three entries, index 0 gives element 2 and index 2 gives element
   // 0.
   return redoStack[redoStack.size() - 1 - U32(index)];
}

InternedString UndoManager::getNextUndoName() const
{
   // An empty stack gives null, not empty text, so callers must test the result.
   return undoStack.empty() ? nullptr : undoStack.back()->getActionName();
}

InternedString UndoManager::getNextRedoName() const
{
   return redoStack.empty() ? nullptr : redoStack.back()->getActionName();
}
