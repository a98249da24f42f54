#pragma once
// Variable dictionaries, function namespaces and packages, and the variable
// side of the interpreter state. Every name here is an interned pointer
// (interned without case), so lookups never compare text.
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "script/console.h"
#include "script/stringStack.h"
#include "base/stringTable.h"
#include "base/tVector.h"

class CodeBlock;
class AbstractClassRep;
class InterpreterState;
class Dictionary;

/// Hash of an interned name: its address, unsigned, without the low bits that
/// every stored text shares.
inline U32 hashPointer(InternedString name)
{
   return U32(uintptr_t(name) >> 2);
}

/// Hash of an interned name for a table that probes the slots after a taken
/// one. Names interned one after the other lie at evenly spaced addresses,
/// which such a table would pack into long runs; mixing the bits spreads them.
inline U32 hashPointerMixed(InternedString name)
{
   U64 bits = U64(uintptr_t(name));
   bits ^= bits >> 33;
   bits *= 0xff51afd7ed558ccdull;
   bits ^= bits >> 33;
   return U32(bits);
}

// --------------------------------------------------------------------------
// Namespaces
// --------------------------------------------------------------------------
class Namespace
{
public:
   struct List;
   struct Entry
   {
      enum
      {
         GroupMarker = -3,
         OverloadMarker = -2,
         InvalidFunctionType = -1,
         ScriptFunctionType = 0,
         StringCallbackType,
         IntCallbackType,
         FloatCallbackType,
         VoidCallbackType,
         BoolCallbackType,
      };

      /// The list that holds it: the namespace that holds that list is the
      /// entry's namespace (package activation moves whole lists).
      List* mList = nullptr;
      Entry* mNext = nullptr;
      InternedString mFunctionName = nullptr;
      S32 mType = InvalidFunctionType;
      S32 mMinArgs = 0;
      S32 mMaxArgs = 0;
      const char* mUsage = nullptr;
      InternedString mPackage = nullptr;
      CodeBlock* mCode = nullptr;
      U32 mFunctionOffset = 0;
      union
      {
         StringCallback mStringCallbackFunc;
         IntCallback mIntCallbackFunc;
         FloatCallback mFloatCallbackFunc;
         VoidCallback mVoidCallbackFunc;
         BoolCallback mBoolCallbackFunc;
         const char* mGroupName;
      } cb = {nullptr};

      Namespace* getNamespace() const;
      /// Releases the code block reference (the entry is about to be redefined).
      void clear();
      const char* execute(S32 argc, const char** argv, InterpreterState* state);
   };

   /// A namespace's own functions, newest first, and the namespace that
   /// holds them now: itself, or while packages are active the namespace
   /// of its name that sees them in its place. Activating a package
   /// exchanges the lists two namespaces hold, never touching an entry.
   struct List
   {
      Entry* first = nullptr;
      Namespace* holder = nullptr;
      /// The namespace whose own functions these are (findLocalEntry
      /// finds them under it).
      Namespace* owner = nullptr;
   };

   enum
   {
      MaxActivePackages = 512,
   };

   InternedString mName = nullptr;
   InternedString mPackage = nullptr;
   Namespace* mParent = nullptr;
   Namespace* mNext = nullptr;
   Namespace* mPrev = nullptr;
   /// Namespaces whose parent this is: a namespace without any is a leaf,
   /// and changing a leaf's parent changes no other namespace's lookups.
   U32 mChildCount = 0;
   AbstractClassRep* mClassRep = nullptr;
   U32 mRefCountToParent = 0;
   List mOwnEntries{nullptr, this, this};
   /// The list this namespace holds (its own unless packages moved them).
   List* mEntries = &mOwnEntries;
   Entry** mHashTable = nullptr;
   U32 mHashSize = 0;
   /// Slots of mHashTable in use.
   U32 mHashFilled = 0;
   U32 mHashSequence = 0;
   /// Position + 1 of this namespace's own table among the lookup tables
   /// built in generation mTableGeneration (0: it shares its parent's).
   U32 mTableSlot = 0;
   U32 mTableGeneration = 0;
   const char* mUsage = nullptr;

   static void init();
   static void shutdown();
   static Namespace* global();
   static Namespace* find(InternedString name, InternedString package = nullptr);
   /// As find, but makes none: null when there is no such namespace.
   static Namespace* findExisting(InternedString name, InternedString package = nullptr);
   /// Gives back a namespace nothing needs any more: no functions, no parent
   /// or child links, not a class's, the global one or a package layer. Its
   /// name finds a fresh one afterwards. The caller must hold no pointer to
   /// it (an object drops its own before asking). True when released.
   static bool releaseIfUnused(Namespace* ns);
   static U32 getCount();
   static Namespace* firstNamespace();
   static void trashCache();
   /// Changes with every registration, package change and parent change;
   /// lookups cached under another value are stale.
   static U32 cacheSequence() { return sResolveSequence; }

   static void activatePackage(InternedString name);
   static void deactivatePackage(InternedString name);
   static bool isPackage(InternedString name);
   static void unlinkPackages();
   static void relinkPackages();
   static U32 getActivePackageCount();
   static InternedString getActivePackage(U32 index);

   Namespace* getParent() const { return mParent; }
   /// The functions this namespace holds, newest first.
   Entry* entries() const { return mEntries->first; }
   const char* getName() const { return mName ? mName : ""; }

   /// The entry of that name visible from this namespace (its own, else the nearest parent's).
   Entry* lookup(InternedString name)
   {
      if (mHashSequence != sCacheSequence)
         buildHashTable();
      if (!mHashSize)
         return nullptr;
      U32 index = hashPointerMixed(name) % mHashSize;
      while (Entry* e = mHashTable[index]) {
         if (e->mFunctionName == name)
            return e;
         if (++index == mHashSize)
            index = 0;
      }
      return nullptr;
   }
   Entry* lookupRecursive(InternedString name);
   /// This namespace's own entry of that name (its parents are not asked).
   Entry* findLocalEntry(InternedString name) const;
   Entry* createLocalEntry(InternedString name);

   bool classLinkTo(Namespace* parent);
   bool unlinkClass(Namespace* parent);

   void addFunction(InternedString name, CodeBlock* code, U32 functionOffset);
   void addCommand(InternedString name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   void addCommand(InternedString name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   void addCommand(InternedString name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   void addCommand(InternedString name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   void addCommand(InternedString name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
   void markGroup(const char* name, const char* usage);
   void addOverload(const char* name, const char* altUsage);

   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   /// Every entry visible from this namespace (nearest definition), sorted by name without case.
   void getEntryList(Vector<Entry*>* list);

private:
   Entry* addNativeEntry(InternedString name, const char* usage, S32 minArgs, S32 maxArgs, S32 type);
   void buildHashTable();
   /// Brings the lookup tables up to date with a new entry of this namespace.
   void entryAdded(Entry* entry);
   /// The one way a parent link changes: keeps the child counts, and drops
   /// only what the change can affect.
   void setParent(Namespace* parent);
   /// Lays out this namespace's package layers as activating every active
   /// package again in order would (a layer made while its package is
   /// active joins them).
   void restackLayers();
   /// After a package switch that gave this namespace (a leaf) other
   /// functions of these names: brings its lookup table up to date for
   /// them alone, when it has a current table of its own with room; else
   /// leaves it to be built again on the next lookup. `from` is the list
   /// of the package's functions.
   void patchTable(const List* from, bool wasCurrent);
   /// Whether this namespace's lookup table is its own and current.
   bool ownsCurrentTable() const;
   /// The nearest entry of that name on this namespace's chain.
   Entry* nearestEntry(InternedString name) const;
   /// Puts entry into this namespace's table in place of the name's entry
   /// (or removes the name when entry is null); false when there is no room.
   bool setTableEntry(InternedString name, Entry* entry);

   /// Lookup tables built under another value are stale.
   static U32 sCacheSequence;
   static U32 sResolveSequence;
};

inline Namespace* Namespace::Entry::getNamespace() const
{
   return mList ? mList->holder : nullptr;
}

// --------------------------------------------------------------------------
// Variable dictionaries
// --------------------------------------------------------------------------
class Dictionary
{
public:
   struct Entry
   {
      enum
      {
         /// The "%g" text of textNumber, a number
         /// TextValueStack::floatIsExponentText gave, not written yet (ival
         /// and fval hold what the text reads as): a text value whose text
         /// is written, and which becomes a TypeInternalString, when read.
         TypeInternalExponentText = -4,
         TypeInternalInt = -3,
         TypeInternalFloat = -2,
         TypeInternalString = -1,
      };

      InternedString name = nullptr;
      Entry* nextEntry = nullptr;
      S32 type = TypeInternalString;
      /// A TypeInternalExponentText's number.
      S32 textNumber = 0;
      /// The text of a text value (the shared empty text until one is stored).
      char* sval;
      // Both number forms, ready for the interpreter's reads: an int value
      // keeps its float beside it, a float value its truncation. Text values
      // are parsed on first use (most texts stored in variables are never
      // read as numbers); until then, and for bound variables, numbersPending
      // is set and the forms are not valid.
      mutable S32 ival = 0;
      mutable F32 fval = 0.0f;
      mutable bool numbersPending = false;
      /// A text value that is the "%d" text of ival, written into sval only
      /// when the text is read (numbers passed to script functions).
      mutable bool textPending = false;
      /// False for a local the running code made through its slot and no
      /// name lookup has needed yet: it is not in its frame's table.
      bool inTable = true;
      /// Set on the entries a frame keeps for its slots: they belong to the
      /// frame, never to the pool of free entries.
      bool inBlock = false;
      mutable U32 bufferLen = 0;
      /// The length of the text in sval while the value is a written text
      /// (isPlainText): appends need not measure it.
      mutable U32 textLen = 0;
      void* dataPtr = nullptr;

      explicit Entry(InternedString name = nullptr);
      ~Entry();
      /// Gives back the text buffer (an entry leaving for good).
      void freeText();
      /// Whether the text buffer is lent to a call under way (see
      /// TextValueStack::pushArgumentLent): it must then stay as it is, so
      /// any change takes a new buffer.
      bool textLent() const { return gTextValueStack.isLent(sval); }
      /// Makes a recycled entry a new, empty variable of that name (it keeps
      /// its text buffer).
      void reuse(InternedString newName)
      {
         name = newName;
         nextEntry = nullptr;
         type = TypeInternalString;
         if (bufferLen) {
            if (textLent())
               freeText();
            else
               sval[0] = 0;
         }
         textLen = 0;
         ival = 0;
         fval = 0.0f;
         numbersPending = false;
         textPending = false;
         inTable = true;
         dataPtr = nullptr;
      }

      S32 getIntValue() const
      {
         if (__builtin_expect(numbersPending, 0)) {
            if (type >= 0)
               return getBoundInt();
            parseNumbers();
         }
         return ival;
      }
      F32 getFloatValue() const
      {
         if (__builtin_expect(numbersPending, 0)) {
            if (type >= 0)
               return getBoundFloat();
            parseNumbers();
         }
         return fval;
      }
      const char* getStringValue() const
      {
         if (type == TypeInternalString && !textPending)
            return sval;
         return getStringValueSlow();
      }
      void setIntValue(S32 value)
      {
         if (type >= 0)
            return setBoundInt(value);
         ival = value;
         fval = F32(value);
         type = TypeInternalInt;
         numbersPending = false;
         textPending = false;
      }
      void setFloatValue(F32 value)
      {
         if (type >= 0)
            return setBoundFloat(value);
         fval = value;
         ival = truncateToS32(value);
         type = TypeInternalFloat;
         numbersPending = false;
         textPending = false;
      }
      void setStringValue(const char* value);
      /// Whether the value is a text written in sval (not a number, nor a
      /// bound variable).
      bool isPlainText() const { return type == TypeInternalString && !textPending; }
      /// Appends n bytes of text to a plain text value, as setStringValue of
      /// the joined text would store it; the buffer grows by half again or
      /// more, so a text built by appends is copied a bounded number of times.
      void appendText(const char* text, U32 n);
      /// The same as setStringValue of the "%d" text of value, which is only
      /// written when the text is read.
      void setIntText(S32 value)
      {
         if (type >= 0)
            return setBoundIntText(value);
         type = TypeInternalString;
         ival = value;
         fval = F32(value);
         numbersPending = false;
         textPending = true;
      }
      /// The same as setStringValue of the "%g" text of value, a number
      /// TextValueStack::floatIsExponentText gave; written only when read.
      void setExponentText(S32 value)
      {
         if (type >= 0)
            return setBoundExponentText(value);
         type = TypeInternalExponentText;
         textNumber = value;
         ival = TextValueStack::exponentTextInt(value);
         fval = F32(value);
         numbersPending = false;
         textPending = false;
      }
      /// Takes a value passed along: the text an argNumbers entry stands for
      /// (see TextValueStack::argNumbers), or `text` with NoNumber.
      void setPassedValue(S64 number, const char* text)
      {
         if (TextValueStack::isWholeNumber(number))
            setIntText(S32(number));
         else if (number != TextValueStack::NoNumber)
            setExponentText(S32(number));
         else
            setStringValue(text);
      }
      /// Takes the call argument `index` of the stack (a number stays one).
      void setArgument(const TextValueStack& S, U32 index)
      {
         setPassedValue(S.argNumbers[index], S.argText(index));
      }
      /// When the value's text is the "%d" text of an S32 (whatever its
      /// type), that number; the text need not be written to find it.
      bool getIntText(S32& value) const
      {
         if (type == TypeInternalInt || (type == TypeInternalString && textPending)) {
            value = ival;
            return true;
         }
         if (type == TypeInternalFloat)
            return TextValueStack::floatIsIntText(F64(fval), value);
         return false;
      }
      /// getIntText of a whole number's value (not a float's).
      bool getWholeText(S32& value) const
      {
         value = ival;
         return type == TypeInternalInt || (type == TypeInternalString && textPending);
      }
      /// When the value's text is the "%g" text of a number
      /// TextValueStack::floatIsExponentText gives (whatever its type), that
      /// number; the text need not be written to find it.
      bool getExponentText(S32& value) const
      {
         if (type == TypeInternalExponentText) {
            value = textNumber;
            return true;
         }
         if (type == TypeInternalFloat)
            return floatExponentText(value);
         return false;
      }

      /// Float to integer without the undefined behaviour of out-of-range casts.
      static S32 truncateToS32(F32 value)
      {
         // The processor's truncation answers the lowest integer for every
         // value it cannot give (and for that value itself).
         const S32 whole = _mm_cvtt_ss2si(_mm_set_ss(value));
         if (__builtin_expect(whole != S32_MIN, 1))
            return whole;
         if (!(value == value))
            return 0;
         return value >= 0.0f ? S32_MAX : S32_MIN;
      }

   private:
      void parseNumbers() const;
      const char* getStringValueSlow() const;
      /// Makes sval a buffer of at least 16 bytes, for a number's text.
      void makeNumberTextRoom();
      /// getExponentText of a TypeInternalFloat.
      bool floatExponentText(S32& value) const;
      S32 getBoundInt() const;
      F32 getBoundFloat() const;
      void setBoundInt(S32 value);
      void setBoundFloat(F32 value);
      void setBoundIntText(S32 value);
      void setBoundExponentText(S32 value);
   };

   /// An array element found before: the entry the name of `base` followed
   /// by the "%d" text of `index` names.
   struct Element
   {
      InternedString base;
      S32 index;
      Entry* entry;
   };
   /// The elements found before, by (base, index): open addressing, at
   /// most half full. Emptied whenever an entry leaves its table.
   struct ElementTable
   {
      Element* places;
      U32 mask;
      U32 count;
   };
   struct HashTableData
   {
      Dictionary* owner;
      S32 size;
      S32 count;
      Entry** data;
      /// Made when the first element is found.
      ElementTable* elements = nullptr;
   };

   HashTableData* hashTable;
   InterpreterState* exprState;
   InternedString scopeName = nullptr;
   Namespace* scopeNamespace = nullptr;
   CodeBlock* code = nullptr;
   U32 ip = 0;

   /// The slot array of the run whose own frame this is: locals it made
   /// through their slots enter the table only when a name is looked up in
   /// this frame (eval, the debugger, native code), so ordinary calls never
   /// hash their locals. A frame keeps its slot array, and one entry per
   /// slot in slotBlock, for the next run at its depth.
   Entry** slotEntries = nullptr;
   U32 slotCount = 0;
   bool slotsPending = false;
   Entry* slotBlock = nullptr;
   U32 slotCapacity = 0;

   /// Changes whenever an entry of the global dictionary goes away; entries
   /// cached under another value may be gone.
   static U32 sRemovals;

   explicit Dictionary(InterpreterState* state, HashTableData* shared = nullptr);
   ~Dictionary();
   Dictionary(const Dictionary&) = delete;
   Dictionary& operator=(const Dictionary&) = delete;

   Entry* lookup(InternedString name)
   {
      if (slotsPending)
         enterSlotEntries();
      for (Entry* e = hashTable->data[hashPointer(name) % U32(hashTable->size)]; e; e = e->nextEntry)
         if (e->name == name)
            return e;
      return nullptr;
   }
   Entry* add(InternedString name);
   /// The element of the array `base` at a whole index (the variable named
   /// by base and the "%d" text of index) when it was found before: array
   /// elements are found without making and interning their names.
   Entry* findElement(InternedString base, S32 index) const
   {
      const ElementTable* table = hashTable->elements;
      if (!table || !table->count)
         return nullptr;
      for (U32 i = elementHash(base, index) & table->mask;; i = (i + 1) & table->mask) {
         const Element& element = table->places[i];
         if (element.base == base && element.index == index)
            return element.entry;
         if (!element.base)
            return nullptr;
      }
   }
   /// Remembers the entry an element's name found in this dictionary.
   void rememberElement(InternedString base, S32 index, Entry* entry);
   void remove(Entry* entry);
   void reset();
   /// Puts every local made through a slot into the table.
   void enterSlotEntries();
   /// A new local for slot `slot` of the running code, outside the table (it
   /// enters it when a name lookup needs it). Only for a frame whose table
   /// holds nothing yet, so the name cannot be there already.
   Entry* addSlotEntry(InternedString name, U32 slot)
   {
      Entry* e = slotBlock + slot;
      e->reuse(name);
      e->inTable = false;
      slotEntries[slot] = e;
      slotsPending = true;
      return e;
   }
   /// addSlotEntry, with the "%d" text of value (not written until read).
   __attribute__((always_inline)) Entry* addSlotEntryIntText(InternedString name, U32 slot, S32 value)
   {
      Entry* e = claimSlotEntry(name, slot);
      e->type = Entry::TypeInternalString;
      e->ival = value;
      e->fval = F32(value);
      e->numbersPending = false;
      e->textPending = true;
      return e;
   }
   /// addSlotEntry, with the "%g" text of value as Entry::setExponentText.
   Entry* addSlotEntryExponentText(InternedString name, U32 slot, S32 value)
   {
      Entry* e = claimSlotEntry(name, slot);
      e->type = Entry::TypeInternalExponentText;
      e->textNumber = value;
      e->ival = TextValueStack::exponentTextInt(value);
      e->fval = F32(value);
      e->numbersPending = false;
      e->textPending = false;
      return e;
   }
   /// addSlotEntry, taking the call argument `index` of the stack as
   /// Entry::setArgument does; both number kinds the short way (a sum past a
   /// million is passed on every call of a loop).
   __attribute__((always_inline)) Entry* addSlotEntryArgument(InternedString name, U32 slot, const TextValueStack& S,
                                                              U32 index)
   {
      const S64 number = S.argNumbers[index];
      if (__builtin_expect(TextValueStack::isWholeNumber(number), 1))
         return addSlotEntryIntText(name, slot, S32(number));
      return addSlotEntryOtherArgument(name, slot, S, index);
   }
   /// addSlotEntryArgument's rarer half: a sum past a million, or a text.
   __attribute__((noinline)) Entry* addSlotEntryOtherArgument(InternedString name, U32 slot, const TextValueStack& S,
                                                              U32 index)
   {
      const S64 number = S.argNumbers[index];
      if (number != TextValueStack::NoNumber)
         return addSlotEntryExponentText(name, slot, S32(number));
      Entry* e = addSlotEntry(name, slot);
      e->setStringValue(S.argText(index));
      return e;
   }
   enum
   {
      MinSlots = 4,
   };
   /// Makes room for `count` slots (their entries start unused).
   void reserveSlots(U32 count)
   {
      if (count > slotCapacity)
         growSlots(count);
      // In pairs (the capacity is even): most functions have a few locals,
      // and this costs less than a call to memset.
      for (U32 i = 0; i < count; i += 2) {
         slotEntries[i] = nullptr;
         slotEntries[i + 1] = nullptr;
      }
      slotCount = count;
   }
   /// reserveSlots for a frame known to have room for `count`, and for
   /// MinSlots at least: a few locals are cleared without a loop.
   void clearSlots(U32 count)
   {
      Entry** const slots = slotEntries;
      if (__builtin_expect(count <= MinSlots, 1))
         for (U32 i = 0; i < MinSlots; i++)
            slots[i] = nullptr;
      else
         for (U32 i = 0; i < count; i++)
            slots[i] = nullptr;
      slotCount = count;
   }
   /// Entries of finished frames, kept with their text buffers for reuse.
   static Entry* sFreeEntries;
   bool canAddSlotEntries() const { return slotEntries && hashTable->count == 0 && hashTable->owner == this; }

   void setVariable(InternedString name, const char* value);
   const char* getVariable(InternedString name, bool* valid = nullptr);
   void addVariable(const char* name, S32 type, void* address);
   bool removeVariable(InternedString name);

   /// False when a file was asked for and not written (its line says why).
   bool exportVariables(const char* pattern, const char* fileName, bool append);
   void deleteVariables(const char* pattern);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   S32 getCount() const { return hashTable->count; }
   S32 getBucketCount() const { return hashTable->size; }

private:
   static U32 elementHash(InternedString base, S32 index)
   {
      const U32 h = U32(uintptr_t(base) >> 3) * 0x9E3779B1u ^ U32(index) * 0x85EBCA6Bu;
      return h ^ (h >> 15);
   }
   /// Forgets every element found before (an entry left the table).
   void forgetElements()
   {
      if (hashTable->elements && hashTable->elements->count)
         clearElements();
   }
   void clearElements();
   /// The entry of slot `slot` for a new local whose value the caller sets.
   __attribute__((always_inline)) Entry* claimSlotEntry(InternedString name, U32 slot)
   {
      Entry* e = slotBlock + slot;
      e->name = name;
      e->nextEntry = nullptr;
      e->inTable = false;
      e->dataPtr = nullptr;
      slotEntries[slot] = e;
      slotsPending = true;
      return e;
   }
   void freeEntries();
   void insertEntry(Entry* e);
   void growSlots(U32 count);
};

namespace Interpreter
{
/// A script run's own frame joins the frame stack only when something looks
/// at the stack (name lookups, eval, the debugger, the trace): most calls
/// never need it there. The runs from this depth up may have frames still
/// waiting; pushWaitingFrames pushes them in order.
extern U32 gFramesWaitFrom;
extern U32 gCallDepth;
void pushWaitingFrames();
inline void showWaitingFrames()
{
   if (__builtin_expect(gFramesWaitFrom < gCallDepth, 0))
      pushWaitingFrames();
}
}

/// The local-variable frames of the runs under way, innermost last. Each
/// call depth keeps its run's frame (with its table and slots) for the next
/// run there.
class FrameStack
{
public:
   FrameStack() = default;
   ~FrameStack();
   FrameStack(const FrameStack&) = delete;
   FrameStack& operator=(const FrameStack&) = delete;

   U32 size() const
   {
      Interpreter::showWaitingFrames();
      return mCount;
   }
   bool empty() const { return size() == 0; }
   Dictionary* operator[](U32 index) const
   {
      Interpreter::showWaitingFrames();
      return mFrames[index];
   }
   Dictionary* last() const
   {
      Interpreter::showWaitingFrames();
      return mFrames[mCount - 1];
   }

private:
   friend class InterpreterState;
   /// The frames under way, the frame kept for each position of a frame
   /// pushed for itself, and the frame kept for each call depth.
   Dictionary** mFrames = nullptr;
   Dictionary** mKept = nullptr;
   Dictionary** mRunKept = nullptr;
   U32 mCount = 0;
   U32 mCapacity = 0;
   U32 mRunKeptCapacity = 0;
   void grow();
   void growKept(U32 depth);
};

// --------------------------------------------------------------------------
// The interpreter state: global variables, the local-variable frame stack, the
// object of the innermost method call, the selected variable and the trace flag.
// --------------------------------------------------------------------------
class InterpreterState
{
public:
   SimObject* thisObject = nullptr;
   Dictionary::Entry* currentVariable = nullptr;
   /// Read-only: setTrace keeps the print indentation in step with it.
   bool traceOn = false;
   Dictionary globalVars;
   FrameStack stack;

   InterpreterState();
   ~InterpreterState();

   /// The frame kept for the script runs at call depth `depth`.
   Dictionary* keptRunFrame(U32 depth)
   {
      if (depth >= stack.mRunKeptCapacity)
         stack.growKept(depth);
      Dictionary* frame = stack.mRunKept[depth];
      if (!frame) {
         frame = stack.mRunKept[depth] = new Dictionary(this);
         // Room for a few locals from the start (see clearSlots).
         frame->reserveSlots(Dictionary::MinSlots);
      }
      return frame;
   }
   /// Makes a run's kept frame ready for a new run with room for `slotCount`
   /// locals; it joins the stack later (showFrame), when something looks at
   /// the stack.
   __attribute__((always_inline)) void readyRunFrame(Dictionary* frame, InternedString frameName, Namespace* ns,
                                                     U32 slotCount)
   {
      nameFrame(frame, frameName, ns);
      frame->reserveSlots(slotCount);
   }
   /// A frame starts a new scope: its name and namespace, and no call made
   /// from it yet.
   __attribute__((always_inline)) void nameFrame(Dictionary* frame, InternedString frameName, Namespace* ns)
   {
      frame->scopeName = frameName;
      frame->scopeNamespace = ns;
      frame->code = nullptr;
      frame->ip = 0;
   }
   /// Pushes a frame of its own (no run's); returns the new innermost frame.
   Dictionary* pushFrame(InternedString frameName, Namespace* ns)
   {
      Interpreter::showWaitingFrames();
      if (stack.mCount == stack.mCapacity)
         stack.grow();
      Dictionary* frame = stack.mKept[stack.mCount];
      if (!frame)
         frame = stack.mKept[stack.mCount] = new Dictionary(this);
      nameFrame(frame, frameName, ns);
      frame->slotCount = 0;
      showFrame(frame);
      return frame;
   }
   /// Puts a run's frame on the stack, as its innermost frame.
   void showFrame(Dictionary* frame)
   {
      if (stack.mCount == stack.mCapacity)
         stack.grow();
      stack.mFrames[stack.mCount++] = frame;
      // While tracing, every printed line is indented by the depth.
      if (__builtin_expect(mTracing, 0))
         updateTraceIndent();
   }
   /// Whether a trace indents the lines: run frames then join the stack at
   /// once.
   bool tracing() const { return mTracing; }
   void pushFrameRef(S32 stackIndex);
   void popFrame();
   /// Ends a run's own frame: off the stack if it is there.
   __attribute__((always_inline)) void popRunFrame(Dictionary* frame)
   {
      if (!leaveRunFrame(frame))
         popFrame();
   }
   /// popRunFrame's quick way alone, for the interpreter's own calls: false,
   /// and nothing popped, when a name lookup needed the frame's locals or a
   /// trace indents the lines.
   __attribute__((always_inline)) bool leaveRunFrame(Dictionary* frame)
   {
      // A frame on the stack is the innermost one when its run ends.
      if (stack.mCount && stack.mFrames[stack.mCount - 1] == frame) {
         if (frame->hashTable->count || mTracing)
            return false;
         stack.mCount--;
      }
      // Otherwise nothing looked its locals up by name: they are the frame's
      // own slot entries, which it keeps.
      if (currentVariable >= frame->slotBlock && currentVariable < frame->slotBlock + frame->slotCapacity)
         currentVariable = nullptr;
      frame->slotsPending = false;
      return true;
   }
   /// Turns the call trace on or off.
   void setTrace(bool on);

   // Variable selection and access used by the interpreter.
   void selectVariable(InternedString name);
   void selectVariableCreate(InternedString name);
   S32 getIntVariable() const { return currentVariable ? currentVariable->getIntValue() : 0; }
   F64 getFloatVariable() const { return currentVariable ? currentVariable->getFloatValue() : 0.0; }
   const char* getStringVariable() const { return currentVariable ? currentVariable->getStringValue() : ""; }
   void setIntVariable(S32 value)
   {
      if (currentVariable)
         currentVariable->setIntValue(value);
   }
   void setFloatVariable(F64 value)
   {
      if (currentVariable)
         currentVariable->setFloatValue(F32(value));
   }
   void setStringVariable(const char* value)
   {
      if (currentVariable)
         currentVariable->setStringValue(value);
   }

private:
   void updateTraceIndent();
   bool mIndented = false;
   /// traceOn or mIndented: the frames' quick ways are off.
   bool mTracing = false;
};

extern InterpreterState gInterpreterState;

namespace Con
{
/// Values of the bound variables "Con::File" and "Con::Root", which the
/// interpreter sets while a named code block runs.
extern InternedString gCurrentFile;
extern InternedString gCurrentRoot;
extern bool gWarnUndefinedVariables;

/// The match rule shared by every tab completion source.
bool canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen, bool forward);
}
