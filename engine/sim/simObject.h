#pragma once
// The base of every object that scripts can name, find, call methods on and
// delete: id and name, namespace, dynamic fields, the notify list through
// which watchers and references learn of its deletion, fields by name, and
// writing itself out as a script declaration.
#include "script/consoleInternal.h"
#include "script/consoleObject.h"
#include "script/objectModel.h"
#include "sim/dynamicFieldTable.h"

class Stream;
class SimGroup;
class SimSet;

typedef U32 SimObjectId;

/// One entry of an object's notify list (see SimObject::deleteNotify).
struct NotifyEntry
{
   enum Kind
   {
      ClearNotify = 0,
      DeleteNotify = 1,
      ObjectRef = 2,
      Invalid = 3,
   };
   S32 type;
   void* ptr;
   NotifyEntry* next;
   /// The link that points at this entry (the list head or the entry
   /// before), so that an entry leaves its list without a search.
   NotifyEntry** link;
   /// The other side of a watch: a delete notification and its clear entry
   /// lead to each other; null for references.
   NotifyEntry* partner;
};

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;
   friend class SimSet;
   friend class SimGroup;
   friend class GroupNameDictionary;
   friend class SimIdDictionary;
   friend class SimNameDictionary;

public:
   enum Flags
   {
      Deleted = 1 << 0,
      Removed = 1 << 1,
      Added = 1 << 3,
      Selected = 1 << 4,
      /// Shown opened in object trees; kept with the object so that it
      /// survives the tree being rebuilt.
      Expanded = 1 << 5,
      ModStaticFields = 1 << 6,
      ModDynamicFields = 1 << 7,
   };
   enum WriteFlags
   {
      SelectedOnly = 1 << 0,
   };

   SimObject();
   ~SimObject() override;

   DECLARE_CONOBJECT(SimObject);
   static void declareFields();

   // Registration and identity.
   bool registerObject();
   bool registerObject(U32 id);
   bool registerObject(const char* name);
   bool registerObject(const char* name, U32 id);
   void unregisterObject();
   /// Unregisters the object and frees it; inside a deferral pass (Sim::DeleteGuard)
   /// the freeing waits until the pass ends.
   void deleteObject();

   SimObjectId getId() const { return mId; }
   const char* getIdString() const;
   void setId(SimObjectId id);
   void assignName(const char* name);
   InternedString getName() const { return objectName; }
   /// The internal name as it was given (a text field keeps its spelling).
   InternedString getInternalName() const { return mInternalName; }
   void setInternalName(const char* name);
   /// Whether the internal name is `name`, a name interned without case, in
   /// any spelling: lookups by internal name ignore case.
   bool hasInternalName(InternedString name) const;
   SimGroup* getGroup() const { return mGroup; }
   Namespace* getNamespace() const { return mNameSpace; }
   void setNamespace(Namespace* ns) { mNameSpace = ns; }
   U32 getType() const { return mTypeMask; }
   bool isProperlyAdded() const { return (mFlags & Added) != 0; }
   bool isDeleted() const { return (mFlags & Deleted) != 0; }
   bool isRemoved() const { return (mFlags & (Deleted | Removed)) != 0; }
   bool isSelected() const { return (mFlags & Selected) != 0; }
   void setSelected(bool sel) { mFlags = sel ? (mFlags | Selected) : (mFlags & ~U32(Selected)); }
   bool isExpanded() const { return (mFlags & Expanded) != 0; }
   void setExpanded(bool on);
   U32 getFlags() const { return mFlags; }
   void setModStaticFields(bool on) { mFlags = on ? (mFlags | ModStaticFields) : (mFlags & ~U32(ModStaticFields)); }
   void setModDynamicFields(bool on) { mFlags = on ? (mFlags | ModDynamicFields) : (mFlags & ~U32(ModDynamicFields)); }

   // Notifications.
   void deleteNotify(SimObject* watched);
   void clearNotify(SimObject* watched);
   /// The entry returned leaves the list again through unregisterReference
   /// (entry) without a search.
   NotifyEntry* registerReference(SimObject** cell);
   void unregisterReference(SimObject** cell);
   void unregisterReference(NotifyEntry* entry);
   NotifyEntry* removeNotify(void* ptr, S32 kind);
   void clearAllNotifications();
   void processDeleteNotifies();

   // Fields by name.
   const char* getDataField(InternedString fieldName, const char* index);
   void setDataField(InternedString fieldName, const char* index, const char* value);
   /// A field of the object's class, element `index` (the same checks and
   /// hooks as by name).
   const char* getDeclaredField(const AbstractClassRep::Field& field, S32 index);
   void setDeclaredField(const AbstractClassRep::Field& field, S32 index, const char* value);
   /// The value of the dynamic field `fieldName` as a site finds it (see
   /// ObjectModel::findField).
   DynamicFieldTable::Entry* findField(InternedString fieldName, ObjectModel::FieldSite& site)
   {
      if (__builtin_expect(site.classRep != mClassRep ||
                              site.permissions != (mFlags & (ModStaticFields | ModDynamicFields)),
                           0))
         return findFieldAfresh(fieldName, site);
      if (site.kind != ObjectModel::FieldSite::Dynamic || !mFieldDictionary)
         return nullptr;
      return mFieldDictionary->findEntry(fieldName, site.hint);
   }
   /// The dynamic field that keeps element `index` of `fieldName`, as a site
   /// finds it (see ObjectModel::findElementField).
   DynamicFieldTable::Entry* findElementField(InternedString fieldName, const char* index,
                                              ObjectModel::FieldSite& site);
   DynamicFieldTable* getFieldDictionary() const { return mFieldDictionary; }
   void assignFieldsFrom(SimObject* source);
   bool isLocked();
   bool isHidden();
   void setLocked(bool locked);
   void setHidden(bool hidden);
   bool hasMethod(const char* name);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
   void setCanSaveDynamicFields(bool can) { mCanSaveFieldDictionary = can; }

   // Membership.
   bool isChildOfGroup(SimGroup* group);
   bool addToSet(SimObjectId setId);
   bool addToSet(const char* setName);
   bool removeFromSet(SimObjectId setId);
   bool removeFromSet(const char* setName);

   // Writing and diagnostics.
   void writeDynamicFields(Stream& stream, U32 tabStop);
   void dump();
   void dumpDynamicFields();

   virtual bool save(const char* fileName, bool selectedOnly = false);
   virtual void dumpClassHierarchy();
   virtual bool processArguments(S32 argc, const char** argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onAddedToGroup() {}
   virtual void onRemovedFromGroup() {}
   virtual void onFieldModified(const char* /*fieldName*/) {}
   virtual void beforeFieldsApplied() {}
   virtual void afterFieldsApplied() {}
   virtual void onDeleteNotify(SimObject* /*object*/) {}
   virtual SimObject* findObject(const char* /*path*/) { return nullptr; }
   virtual bool shouldWriteField(const char* fieldName, const char* value);
   /// Writes the object as a script declaration, a set with its members
   /// nested inside. One walk with a stack of its own goes over the whole
   /// tree, so a nest of any depth costs no native stack per level; each
   /// object takes part through writeOpen and writeClose.
   void write(Stream& stream, U32 tabStop, U32 flags = 0);
   virtual void writeFields(Stream& stream, U32 tabStop);

   /// What an object's opening leaves for the walk to do.
   enum class WriteShape
   {
      Skipped,     ///< nothing written, nothing to close, no members
      Alone,       ///< opened; no members follow
      Nested,      ///< opened; the members follow one tab stop deeper
      MembersOnly, ///< not written itself; the members follow at its tab stop
   };
   /// Writes what stands before the members (declaration and fields).
   /// `parent` is the object whose members are being written (none for the
   /// object the write started at).
   virtual WriteShape writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent);
   /// Writes what follows the members; runs for every shape but Skipped.
   virtual void writeClose(Stream& stream, U32 tabStop, WriteShape shape);

   /// Three spaces per tab stop, up to MaxTabStops: a tree nested deeper is
   /// written with its deeper levels at that stop, so that the file holds
   /// what the tree holds rather than each level repeating the indentation
   /// of all above it.
   static void writeTabs(Stream& stream, U32 count);
   static constexpr U32 MaxTabStops = 64;
   /// True for a text that, written bare in a script, reads back as that
   /// name: letter or "_", then letters, digits, "_", and no keyword.
   static bool isIdentifier(const char* text);

protected:
   InternedString objectName = nullptr;
   SimObject* nextNameObject;
   SimObject* nextManagerNameObject;
   /// The links that point at this object in those two chains: an object
   /// leaves its chain in one step, however many objects share its name.
   SimObject** nameLinkToThis = nullptr;
   SimObject** managerNameLinkToThis = nullptr;
   SimObject* nextIdObject = nullptr;
   SimGroup* mGroup = nullptr;
   /// Where this object stands in its group's list: a hint, checked before use.
   U32 mGroupIndex = 0;
   U32 mFlags = ModStaticFields | ModDynamicFields;
   NotifyEntry* mNotifyList = nullptr;
   SimObjectId mId = 0;
   Namespace* mNameSpace = nullptr;
   U32 mTypeMask = 0;
   DynamicFieldTable* mFieldDictionary = nullptr;
   bool mCanSaveFieldDictionary = true;
   InternedString mInternalName = nullptr;
   /// getClassRep(), kept once the object is whole (it is declared or
   /// registered, or a field site meets it): field sites compare it.
   const AbstractClassRep* mClassRep = nullptr;

   void writeDeclaration(Stream& stream, U32 tabStop);
   /// findField for a site that knows another class or other permissions:
   /// it learns where objects of this class with this object's permissions
   /// keep the field.
   DynamicFieldTable::Entry* findFieldAfresh(InternedString fieldName, ObjectModel::FieldSite& site);

public:
   /// Keeps getClassRep() for the field sites; only for a whole object.
   void keepClassRep() { mClassRep = getClassRep(); }
};

/// A pointer to a Sim object that is cleared when the object is unregistered.
template <class T>
class SimObjectPtr
{
public:
   SimObjectPtr() = default;
   SimObjectPtr(T* object) { set(object); }
   SimObjectPtr(const SimObjectPtr& other) { set(other.getObject()); }
   ~SimObjectPtr() { set(nullptr); }
   SimObjectPtr& operator=(const SimObjectPtr& other)
   {
      set(other.getObject());
      return *this;
   }
   SimObjectPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }
   bool isNull() const { return mObj == nullptr; }
   T* operator->() const { return static_cast<T*>(mObj); }
   T& operator*() const { return *static_cast<T*>(mObj); }
   operator T*() const { return static_cast<T*>(mObj); }
   T* getObject() const { return static_cast<T*>(mObj); }

private:
   void set(T* object)
   {
      if (mObj == object)
         return;
      if (mObj)
         mObj->unregisterReference(mEntry);
      mObj = object;
      if (mObj)
         mEntry = mObj->registerReference(&mObj);
   }
   SimObject* mObj = nullptr;
   /// This pointer's entry on the object's notify list (valid while mObj is
   /// set: the object clears mObj when it drops the entry).
   NotifyEntry* mEntry = nullptr;
};
