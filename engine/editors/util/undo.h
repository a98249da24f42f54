#pragma once
// The editors' history: undo actions are reversible steps with a display
// name; a manager keeps two stacks of them (steps to undo, steps to redo),
// each held to a number of levels, and owns every action on them.
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "base/tVector.h"
#include "sim/simBase.h"

class UndoManager;

/// One reversible editor step. Engine editors derive their own kinds, create
/// them with `new` and never register them; they still watch the objects
/// they record through delete notices.
class UndoAction : public SimObject
{
   typedef SimObject Parent;

public:
   explicit UndoAction(const char* actionName = " ");
   ~UndoAction() override;
   DECLARE_CONOBJECT(UndoAction);
   static void declareFields();

   virtual void undo() {}
   virtual void redo() {}

   /// Hands the action to `manager` (the default manager when null), which
   /// owns it from then on; the action may already be gone on return.
   void addToManager(UndoManager* manager = nullptr);

   /// A kind that watches objects calls this from its own override: the
   /// object is no longer watched.
   void onDeleteNotify(SimObject* object) override;

   UndoManager* getUndoManager() const { return undoManager; }
   InternedString getActionName() const { return actionName; }
   void setActionName(const char* name);

protected:
   /// Drops every delete notice this action asked for and every one that
   /// was asked of it.
   void dropAllNotices();
   /// Asks for one delete notice of `object`, however often it is recorded.
   void watch(SimObject* object);
   /// Whether `object` was watched and has not been deleted since.
   bool isWatched(SimObject* object) const { return watched.count(object) != 0; }
   /// Leaves the history once nothing the action records is left; call it
   /// last, since it may destroy the action.
   void leaveWhenEmpty(bool empty);

   SimObjectPtr<UndoManager> undoManager;
   InternedString actionName = nullptr;

private:
   /// The objects watch() asked notices of: a step recording thousands of
   /// objects asks once for each without reading its notices again.
   std::unordered_set<SimObject*> watched;
};

/// An action whose undo and redo are the script methods "undo" and "redo" of
/// its namespace (its name, then `class`, then `superclass`).
class UndoScriptAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoScriptAction();
   DECLARE_CONOBJECT(UndoScriptAction);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;
   void undo() override;
   void redo() override;

   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
};

class UndoManager : public SimObject
{
   typedef SimObject Parent;

public:
   explicit UndoManager(S32 levels = 100);
   ~UndoManager() override;
   DECLARE_CONOBJECT(UndoManager);
   static void declareFields();

   /// The process-wide manager "DefaultUndoManager", made again when a
   /// script deleted the last one.
   static UndoManager* getDefault();

   void addAction(UndoAction* action);
   void undoLast();
   void redoLast();
   /// Takes the action off whichever stack holds it; an engine action is
   /// destroyed (once its own undo or redo has returned, when it is running).
   void removeAction(UndoAction* action);
   void clearAllActions();
   /// Takes the action off the stacks without a callback or freeing it.
   void forgetAction(UndoAction* action);

   U32 getUndoCount() const { return undoStack.size(); }
   U32 getRedoCount() const { return redoStack.size(); }
   /// Oldest first; null outside the stack.
   UndoAction* getUndoAction(S32 index) const;
   /// Next to redo first; null outside the stack.
   UndoAction* getRedoAction(S32 index) const;
   InternedString getNextUndoName() const;
   InternedString getNextRedoName() const;
   bool isOnStacks(UndoAction* action) const;
   S32 getNumLevels() const { return numLevels; }
   void setNumLevels(S32 levels) { numLevels = levels; }

   /// Frees an action as its kind requires: a script action is deleted as a
   /// Sim object, any other is destroyed directly.
   static void destroyAction(UndoAction* action);

private:
   /// Oldest first. A deque: the oldest leave from the front (the level
   /// limit, clearing) at the cost of one step each.
   typedef std::deque<UndoAction*> Stack;

   void clearStack(Stack& stack);
   /// Moves the actions past the level limit (oldest first) into `dropped`.
   void trim(Stack& stack, Vector<UndoAction*>& dropped);
   void step(Stack& from, Stack& to, const char* callback, bool undoing);
   void push(Stack& stack, UndoAction* action);
   UndoAction* takeFront(Stack& stack);
   /// Takes the action at `index` off `stack`.
   void takeAt(Stack& stack, U32 index);

   Stack undoStack;
   Stack redoStack;
   /// How many places of the two stacks hold each action: asking whether an
   /// action is still on them (after every callback, and whenever one is
   /// freed) is a look-up, not a walk of a long history.
   std::unordered_map<UndoAction*, U32> onStacks;
   S32 numLevels;
   /// The action whose undo or redo runs now, and whether it was removed
   /// meanwhile (it is destroyed when it returns).
   UndoAction* running = nullptr;
   bool runningRemoved = false;
};
