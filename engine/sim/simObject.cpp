#include "sim/simObject.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "script/typeValidators.h"
#include "script/consoleTypes.h"
#include "script/scriptFiles.h"
#include "script/scriptScanner.h"
#include "sim/simBase.h"
#include "base/dataChunker.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "base/platformAssert.h"
#include "platform/platformFile.h"
#include "base/str.h"

DefineConsoleLibrary(simObject)

IMPLEMENT_CONOBJECT(SimObject);

// --------------------------------------------------------------------------
// Notify entries: a program-wide pool with a free list, never given back.
// --------------------------------------------------------------------------
namespace
{
DataChunker& notifyChunker()
{
   static DataChunker chunker(128000);
   return chunker;
}
NotifyEntry* sNotifyFreeList = nullptr;

NotifyEntry* allocNotify()
{
   if (NotifyEntry* e = sNotifyFreeList) {
      sNotifyFreeList = e->next;
      return e;
   }
   return static_cast<NotifyEntry*>(notifyChunker().alloc(sizeof(NotifyEntry)));
}

void freeNotify(NotifyEntry* e)
{
   e->type = NotifyEntry::Invalid;
   e->ptr = nullptr;
   e->link = nullptr;
   e->partner = nullptr;
   e->next = sNotifyFreeList;
   sNotifyFreeList = e;
}

/// A new entry at the head of the list `head`.
NotifyEntry* pushNotify(NotifyEntry*& head, S32 type, void* ptr)
{
   NotifyEntry* e = allocNotify();
   e->type = type;
   e->ptr = ptr;
   e->partner = nullptr;
   e->next = head;
   e->link = &head;
   if (head)
      head->link = &e->next;
   head = e;
   return e;
}

/// Takes an entry out of whatever list holds it, without a search.
void unlinkNotify(NotifyEntry* e)
{
   *e->link = e->next;
   if (e->next)
      e->next->link = e->link;
   e->next = nullptr;
   e->link = nullptr;
}

/// Drops a watch: the entry on one side and its partner on the other.
void dropNotifyPair(NotifyEntry* e)
{
   NotifyEntry* partner = e->partner;
   unlinkNotify(e);
   freeNotify(e);
   if (partner) {
      unlinkNotify(partner);
      freeNotify(partner);
   }
}

SimObject* const sUnlinked = reinterpret_cast<SimObject*>(~uintptr_t(0));

InternedString intern(const char* text)
{
   return StringTable->insert(text, false);
}

/// A text with control characters, quotes and backslashes as script escapes.
std::string escaped(const char* text)
{
   U32 size = Str::length(text) * 4 + 1;
   std::string out(size, '\0');
   expandEscape(out.data(), size, text);
   out.resize(Str::length(out.c_str()));
   return out;
}

void writeText(Stream& stream, const std::string& text)
{
   stream.write(U32(text.size()), text.data());
}
}

// --------------------------------------------------------------------------
// Construction and fields
// --------------------------------------------------------------------------
SimObject::SimObject() : nextNameObject(sUnlinked), nextManagerNameObject(sUnlinked)
{
}

SimObject::~SimObject()
{
   delete mFieldDictionary;
   // A reference cell still registered here, or a watch with another object,
   // would otherwise point at freed memory.
   while (NotifyEntry* e = mNotifyList) {
      if (e->type == NotifyEntry::ObjectRef) {
         *static_cast<SimObject**>(e->ptr) = nullptr;
         unlinkNotify(e);
         freeNotify(e);
      } else
         dropNotifyPair(e);
   }
}

void SimObject::declareFields()
{
   addGroup("SimBase");
   addField("canSaveDynamicFields", TypeBool, Offset(mCanSaveFieldDictionary, SimObject));
   addField("internalName", TypeString, Offset(mInternalName, SimObject));
   endGroup("SimBase");
}

// --------------------------------------------------------------------------
// Registration and identity
// --------------------------------------------------------------------------
bool SimObject::registerObject()
{
   AssertFatal(Sim::isActive(), "SimObject::registerObject - the Sim is not running");
   mFlags &= ~U32(Deleted | Removed);
   if (!mId)
      mId = Sim::getNextObjectId();
   keepClassRep();
   Sim::insertIntoIdDictionary(this);
   ObjectModel::idEntered(mId);
   Sim::insertIntoNameDictionary(this);
   // A script callback of onAdd may delete the object; it is not freed under
   // us but handed back to the creator as a failed registration.
   Sim::DeleteGuard guard;
   bool added = onAdd();
   if (isDeleted()) {
      Sim::cancelDeferredDelete(this);
      mFlags &= ~U32(Deleted);
      added = false;
   }
   if (!added) {
      unregisterObject();
      return false;
   }
   return true;
}

bool SimObject::registerObject(U32 id)
{
   setId(id);
   return registerObject();
}

bool SimObject::registerObject(const char* name)
{
   assignName(name);
   return registerObject();
}

bool SimObject::registerObject(const char* name, U32 id)
{
   setId(id);
   assignName(name);
   return registerObject();
}

void SimObject::unregisterObject()
{
   // A second unregistration (a failed registration later deleted, or a delete
   // from inside the object's own removal) finds nothing left to undo.
   if (mFlags & Removed)
      return;
   mFlags |= Removed;
   Sim::noteViewChange(this);
   Sim::DeleteGuard guard;
   onRemove();
   clearAllNotifications();
   if (mGroup)
      mGroup->removeObject(this);
   processDeleteNotifies();
   Sim::removeFromNameDictionary(this);
   Sim::removeFromIdDictionary(this);
   ObjectModel::idLeft(mId);
   Sim::cancelPendingEvents(this);
}

void SimObject::deleteObject()
{
   if (mFlags & Deleted)
      return;
   mFlags |= Deleted;
   unregisterObject();
   // Removed earlier by its group's removal pass: it is still listed there.
   if (mGroup)
      mGroup->removeObject(this);
   if (Sim::isDeferringDeletes() || gInterpreterState.thisObject == this)
      Sim::deferDelete(this);
   else
      delete this;
}

const char* SimObject::getIdString() const
{
   static char buffer[12];
   Str::format(buffer, sizeof(buffer), "%d", S32(mId));
   return buffer;
}

void SimObject::setId(SimObjectId id)
{
   if (!isProperlyAdded()) {
      mId = id;
      return;
   }
   Sim::removeFromIdDictionary(this);
   ObjectModel::idLeft(mId);
   mId = id ? id : Sim::getNextObjectId();
   Sim::noteViewChange(this);
   Sim::insertIntoIdDictionary(this);
   ObjectModel::idEntered(mId);
}

void SimObject::assignName(const char* name)
{
   InternedString newName = name && *name ? intern(name) : nullptr;
   if (mGroup)
      mGroup->nameDictionary.remove(this);
   if (isProperlyAdded())
      Sim::removeFromNameDictionary(this);
   objectName = newName;
   Sim::noteViewChange(this);
   if (mGroup)
      mGroup->nameDictionary.insert(this);
   if (isProperlyAdded())
      Sim::insertIntoNameDictionary(this);
}

void SimObject::setExpanded(bool on)
{
   if (isExpanded() == on)
      return;
   mFlags = on ? (mFlags | Expanded) : (mFlags & ~U32(Expanded));
   Sim::noteViewChange(this);
}

void SimObject::setInternalName(const char* name)
{
   if (name) {
      mInternalName = fieldText(name);
      Sim::noteViewChange(this);
   }
}

bool SimObject::hasInternalName(InternedString name) const
{
   if (!mInternalName || !name)
      return false;
   // Texts equal without case share their stored hash: most names differ
   // there and need no comparison of their letters.
   return mInternalName == name || (StringTable::storedHash(mInternalName) == StringTable::storedHash(name) &&
                                    !Str::compareNoCase(mInternalName, name));
}

bool SimObject::processArguments(S32 argc, const char**)
{
   return argc == 0;
}

bool SimObject::onAdd()
{
   mFlags |= Added;
   if (getClassRep())
      mNameSpace = getClassRep()->getNameSpace();
   return true;
}

void SimObject::onRemove()
{
   mFlags &= ~U32(Added);
}

// --------------------------------------------------------------------------
// Notifications
// --------------------------------------------------------------------------
void SimObject::deleteNotify(SimObject* watched)
{
   NotifyEntry* notice = pushNotify(watched->mNotifyList, NotifyEntry::DeleteNotify, this);
   NotifyEntry* clear = pushNotify(mNotifyList, NotifyEntry::ClearNotify, watched);
   notice->partner = clear;
   clear->partner = notice;
}

void SimObject::clearNotify(SimObject* watched)
{
   // Either side of the watch leads to the other, and a watch has an entry
   // on both lists: they are searched in step, and the search ends with the
   // shorter list, so a set of many members and a member watched by many
   // each cost what the shorter list holds (a watch already dropped too).
   NotifyEntry* mine = mNotifyList;
   NotifyEntry* theirs = watched->mNotifyList;
   while (mine && theirs) {
      if (mine) {
         if (mine->type == NotifyEntry::ClearNotify && mine->ptr == watched) {
            dropNotifyPair(mine);
            return;
         }
         mine = mine->next;
      }
      if (theirs) {
         if (theirs->type == NotifyEntry::DeleteNotify && theirs->ptr == this) {
            dropNotifyPair(theirs);
            return;
         }
         theirs = theirs->next;
      }
   }
}

NotifyEntry* SimObject::registerReference(SimObject** cell)
{
   return pushNotify(mNotifyList, NotifyEntry::ObjectRef, cell);
}

void SimObject::unregisterReference(SimObject** cell)
{
   if (NotifyEntry* e = removeNotify(cell, NotifyEntry::ObjectRef))
      freeNotify(e);
}

void SimObject::unregisterReference(NotifyEntry* entry)
{
   unlinkNotify(entry);
   freeNotify(entry);
}

NotifyEntry* SimObject::removeNotify(void* ptr, S32 kind)
{
   for (NotifyEntry* e = mNotifyList; e; e = e->next)
      if (e->ptr == ptr && e->type == kind) {
         unlinkNotify(e);
         // The other side of a watch goes with it.
         if (NotifyEntry* partner = e->partner) {
            unlinkNotify(partner);
            freeNotify(partner);
            e->partner = nullptr;
         }
         return e;
      }
   return nullptr;
}

void SimObject::clearAllNotifications()
{
   for (NotifyEntry* e = mNotifyList; e;) {
      NotifyEntry* next = e->next;
      if (e->type == NotifyEntry::ClearNotify) {
         // The partner may be the next entry here (an object watching itself).
         if (next == e->partner)
            next = next->next;
         dropNotifyPair(e);
      }
      e = next;
   }
}

void SimObject::processDeleteNotifies()
{
   while (NotifyEntry* e = mNotifyList) {
      if (e->type == NotifyEntry::DeleteNotify) {
         SimObject* watcher = static_cast<SimObject*>(e->ptr);
         dropNotifyPair(e);
         watcher->onDeleteNotify(this);
         continue;
      }
      if (e->type == NotifyEntry::ObjectRef)
         *static_cast<SimObject**>(e->ptr) = nullptr;
      unlinkNotify(e);
      freeNotify(e);
   }
}

// --------------------------------------------------------------------------
// Fields by name
// --------------------------------------------------------------------------
namespace
{
/// The name of the dynamic field that keeps element `index` of a field: the
/// two joined whole, as a global array's name is, since keys may be long
/// texts.
std::string elementName(InternedString fieldName, const char* index)
{
   return std::string(fieldName) + index;
}
}

const char* SimObject::getDataField(InternedString fieldName, const char* index)
{
   AbstractClassRep* rep = getClassRep();
   if ((mFlags & ModStaticFields) && rep) {
      if (const AbstractClassRep::Field* f = rep->findField(fieldName))
         return getDeclaredField(*f, index ? Str::toInt(index) : -1);
   }
   if ((mFlags & ModDynamicFields) && mFieldDictionary) {
      InternedString name = fieldName;
      if (index) {
         name = StringTable->lookup(elementName(fieldName, index).c_str(), false);
         if (!name)
            return "";
      }
      if (const char* value = mFieldDictionary->getFieldValue(name))
         return value;
   }
   return "";
}

const char* SimObject::getDeclaredField(const AbstractClassRep::Field& field, S32 index)
{
   // No index reads the one element of a single field.
   if (index == -1) {
      if (field.elementCount != 1)
         return "";
      index = 0;
   }
   else if (index < 0 || index >= field.elementCount)
      return "";
   if (field.type < 0)
      return "";
   const char* text = Con::getData(field.type, reinterpret_cast<U8*>(this) + field.offset, index, field.table, field.flag);
   return field.getDataFn(this, text);
}

void SimObject::setDeclaredField(const AbstractClassRep::Field& field, S32 index, const char* value)
{
   if (field.type < 0)
      return;
   if (index >= 0 && index < field.elementCount) {
      ConsoleBaseType* cbt = ConsoleBaseType::getType(field.type);
      // A file name is expanded into the buffer; any other text is kept
      // whole, however long (a control's command, an internal name).
      char prep[2048];
      const std::string copy = cbt ? cbt->prepData(value, prep, sizeof(prep)) : value;
      // A misspelt value would otherwise pass unseen as another one.
      if (field.table && field.type == TypeEnum)
         Con::checkEnumText(*field.table, copy.c_str(), "%s%s%s, field %s", getClassName(), getName() ? " " : "",
                            getName() ? getName() : "", field.pFieldname);
      if (field.setDataFn(this, copy.c_str())) {
         const char* argv[1] = {copy.c_str()};
         Con::setData(field.type, reinterpret_cast<U8*>(this) + field.offset, index, 1, argv, field.table, 0);
      }
   }
   if (field.validator)
      field.validator->validateType(this, reinterpret_cast<U8*>(this) + field.offset);
   onFieldModified(field.pFieldname);
}

DynamicFieldTable::Entry* SimObject::findFieldAfresh(InternedString fieldName, ObjectModel::FieldSite& site)
{
   // The class's fields never change, so what one object of a class answers,
   // every object of the class with the same permissions does.
   keepClassRep();
   const AbstractClassRep* rep = mClassRep;
   const U32 permissions = mFlags & (ModStaticFields | ModDynamicFields);
   const AbstractClassRep::Field* field = (permissions & ModStaticFields) && rep ? rep->findField(fieldName) : nullptr;
   site.classRep = rep;
   site.permissions = permissions;
   site.field = field;
   site.hint = DynamicFieldTable::bucketOf(fieldName);
   site.kind = field                               ? ObjectModel::FieldSite::Declared
               : (permissions & ModDynamicFields) ? ObjectModel::FieldSite::Dynamic
                                                  : ObjectModel::FieldSite::Nowhere;
   return site.kind == ObjectModel::FieldSite::Dynamic && mFieldDictionary
             ? mFieldDictionary->findEntry(fieldName, site.hint)
             : nullptr;
}

DynamicFieldTable::Entry* SimObject::findElementField(InternedString fieldName, const char* index,
                                                     ObjectModel::FieldSite& site)
{
   // The site knows whether the class declares the field, whose elements
   // it keeps itself, as for the field without an index.
   if (site.classRep != mClassRep || site.permissions != (mFlags & (ModStaticFields | ModDynamicFields)))
      findFieldAfresh(fieldName, site);
   if (site.kind != ObjectModel::FieldSite::Dynamic || !mFieldDictionary)
      return nullptr;
   // (A name never interned is no field's.)
   InternedString name = StringTable->lookup(elementName(fieldName, index).c_str(), false);
   return name ? mFieldDictionary->findEntry(name) : nullptr;
}

void SimObject::setDataField(InternedString fieldName, const char* index, const char* value)
{
   AbstractClassRep* rep = getClassRep();
   if ((mFlags & ModStaticFields) && rep) {
      if (const AbstractClassRep::Field* f = rep->findField(fieldName)) {
         setDeclaredField(*f, index ? Str::toInt(index) : 0, value);
         return;
      }
   }
   if (mFlags & ModDynamicFields) {
      if (!mFieldDictionary)
         mFieldDictionary = new DynamicFieldTable;
      InternedString name = fieldName;
      if (index)
         name = intern(elementName(fieldName, index).c_str());
      mFieldDictionary->setFieldValue(name, value);
   }
}

void SimObject::assignFieldsFrom(SimObject* source)
{
   AbstractClassRep* rep = getClassRep();
   if (rep && source->getClassRep() == rep) {
      for (const AbstractClassRep::Field& f : rep->getFieldList()) {
         if (f.type < 0)
            continue;
         for (S32 i = 0; i < f.elementCount; i++) {
            const char* text =
               Con::getData(f.type, reinterpret_cast<U8*>(source) + f.offset, i, f.table, f.flag);
            if (!text)
               continue;
            std::string copy = text;
            const char* argv[1] = {copy.c_str()};
            Con::setData(f.type, reinterpret_cast<U8*>(this) + f.offset, i, 1, argv, f.table, 0);
         }
      }
   }
   if (source->mFieldDictionary) {
      if (!mFieldDictionary)
         mFieldDictionary = new DynamicFieldTable;
      mFieldDictionary->copyFrom(source->mFieldDictionary);
   }
}

bool SimObject::isLocked()
{
   const char* v = mFieldDictionary ? mFieldDictionary->getFieldValue(intern("locked")) : nullptr;
   return v && Str::toBool(v);
}

bool SimObject::isHidden()
{
   const char* v = mFieldDictionary ? mFieldDictionary->getFieldValue(intern("hidden")) : nullptr;
   return v && Str::toBool(v);
}

void SimObject::setLocked(bool locked)
{
   setDataField(intern("locked"), nullptr, locked ? "true" : "false");
}

void SimObject::setHidden(bool hidden)
{
   setDataField(intern("hidden"), nullptr, hidden ? "true" : "false");
}

bool SimObject::hasMethod(const char* name)
{
   if (!name || !*name || !mNameSpace)
      return false;
   return mNameSpace->lookup(intern(name)) != nullptr;
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   return mNameSpace ? mNameSpace->tabComplete(prevText, baseLen, forward) : nullptr;
}

// --------------------------------------------------------------------------
// Membership
// --------------------------------------------------------------------------
bool SimObject::isChildOfGroup(SimGroup* group)
{
   if (!group)
      return false;
   if (this == static_cast<SimObject*>(group))
      return true;
   for (SimGroup* g = mGroup; g; g = g->getGroup())
      if (g == group)
         return true;
   return false;
}

bool SimObject::addToSet(SimObjectId setId)
{
   SimSet* set;
   if (!isProperlyAdded() || !Sim::findObject(setId, set))
      return false;
   set->addObject(this);
   return true;
}

bool SimObject::addToSet(const char* setName)
{
   SimSet* set;
   if (!isProperlyAdded() || !Sim::findObject(setName, set))
      return false;
   set->addObject(this);
   return true;
}

bool SimObject::removeFromSet(SimObjectId setId)
{
   SimSet* set;
   if (!isProperlyAdded() || !Sim::findObject(setId, set))
      return false;
   set->removeObject(this);
   return true;
}

bool SimObject::removeFromSet(const char* setName)
{
   SimSet* set;
   if (!isProperlyAdded() || !Sim::findObject(setName, set))
      return false;
   set->removeObject(this);
   return true;
}

// --------------------------------------------------------------------------
// Writing
// --------------------------------------------------------------------------
void SimObject::writeTabs(Stream& stream, U32 count)
{
   static const char spaces[] = "                                                                ";
   U32 left = 3 * (count < MaxTabStops ? count : U32(MaxTabStops));
   while (left) {
      const U32 chunk = left < sizeof(spaces) - 1 ? left : U32(sizeof(spaces) - 1);
      stream.write(chunk, spaces);
      left -= chunk;
   }
}

bool SimObject::isIdentifier(const char* text)
{
   return ScriptScanner::readsAsName(text);
}

bool SimObject::shouldWriteField(const char*, const char* value)
{
   return value && *value;
}

void SimObject::writeDeclaration(Stream& stream, U32 tabStop)
{
   // A name that is not a plain identifier goes out as a quoted string, so no
   // name can turn into code when the file is run.
   // The line is built to its full length however long the name is.
   std::string line = "new ";
   line += getClassName();
   line += "(";
   if (objectName && !isIdentifier(objectName))
      line += "\"" + scriptLiteral(objectName) + "\"";
   else if (objectName)
      line += objectName;
   line += ") {\r\n";
   writeTabs(stream, tabStop);
   writeText(stream, line);
}

SimObject::WriteShape SimObject::writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject*)
{
   if ((flags & SelectedOnly) && !isSelected())
      return WriteShape::Skipped;
   writeDeclaration(stream, tabStop);
   writeFields(stream, tabStop + 1);
   return WriteShape::Alone;
}

void SimObject::writeClose(Stream& stream, U32 tabStop, WriteShape)
{
   writeTabs(stream, tabStop);
   stream.write(4, "};\r\n");
}

void SimObject::write(Stream& stream, U32 tabStop, U32 flags)
{
   struct Open
   {
      SimObject* object;
      U32 tabStop;
      WriteShape shape;
      U32 next;
   };
   // Standard containers: they grow by doubling, and a whole tree may pass
   // through them.
   std::vector<Open> open;
   // Sets may hold each other: one met again inside itself is written once.
   std::unordered_set<SimObject*> opened;
   auto enter = [&](SimObject* object, U32 at, SimObject* parent) {
      if (opened.count(object)) {
         Con::warnf("SimObject::write - set (%d) is inside itself; it is written once", S32(object->getId()));
         return;
      }
      const WriteShape shape = object->writeOpen(stream, at, flags, parent);
      if (shape == WriteShape::Skipped)
         return;
      open.push_back({object, at, shape, 0});
      if (shape != WriteShape::Alone)
         opened.insert(object);
   };
   enter(this, tabStop, nullptr);
   while (!open.empty()) {
      Open& top = open.back();
      if (top.shape != WriteShape::Alone) {
         SimSet* set = static_cast<SimSet*>(top.object);
         if (top.next < set->size()) {
            SimObject* member = (*set)[top.next++];
            enter(member, top.shape == WriteShape::Nested ? top.tabStop + 1 : top.tabStop, set);
            continue;
         }
      }
      const Open done = top;
      open.pop_back();
      opened.erase(done.object);
      done.object->writeClose(stream, done.tabStop, done.shape);
   }
}

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
   std::string docRoot = Con::getVariable("$DocRoot");
   std::string modRoot = Con::getVariable("$ModRoot");
   AbstractClassRep* rep = getClassRep();
   if (rep)
      for (const AbstractClassRep::Field& f : rep->getFieldList()) {
         if (f.type < 0)
            continue;
         for (S32 i = 0; i < f.elementCount; i++) {
            char index[16];
            Str::format(index, sizeof(index), "%d", i);
            std::string value = getDataField(f.pFieldname, index);
            if (!shouldWriteField(f.pFieldname, value.c_str()))
               continue;
            std::string line = f.pFieldname;
            if (f.elementCount != 1) {
               line += "[";
               line += index;
               line += "]";
            }
            line += " = \"";
            const char* v = value.c_str();
            if (f.type == TypeFilename) {
               if (!docRoot.empty() && !Str::compareNoCaseN(v, docRoot.c_str(), docRoot.size())) {
                  line += ".";
                  v += docRoot.size() - 1;
               } else if (!modRoot.empty() && !Str::compareNoCaseN(v, modRoot.c_str(), modRoot.size())) {
                  line += "~";
                  v += modRoot.size() - 1;
               }
            }
            line += scriptLiteral(v);
            line += "\";\r\n";
            writeTabs(stream, tabStop);
            writeText(stream, line);
         }
      }
   if (mFieldDictionary && mCanSaveFieldDictionary)
      writeDynamicFields(stream, tabStop);
}

namespace
{
S32 compareEntryNames(const void* a, const void* b)
{
   const DynamicFieldTable::Entry* ea = *static_cast<DynamicFieldTable::Entry* const*>(a);
   const DynamicFieldTable::Entry* eb = *static_cast<DynamicFieldTable::Entry* const*>(b);
   return Str::compareNoCase(ea->slotName, eb->slotName);
}

/// A dynamic field's name as an object's body writes it so that it reads
/// back as that very name: bare when it reads as a name; otherwise a name
/// and the rest as an index, which joins them again ("key[\"/a b\"]" sets
/// the field "key/a b"). The name in front must be one the class declares
/// no field of, or the index would reach that field. Empty when no form
/// reads back.
std::string fieldNameAsScript(const AbstractClassRep* rep, InternedString name)
{
   // The one keyword a body takes as a field name.
   if (SimObject::isIdentifier(name) || !std::strcmp(name, "datablock"))
      return name;
   U32 run = 0;
   while (Str::isAlnum(name[run]) || name[run] == '_')
      run++;
   for (U32 length = run; length > 0; length--) {
      std::string head(name, length);
      if (!SimObject::isIdentifier(head.c_str()))
         continue;
      // A text never interned is no declared field's name.
      InternedString interned = StringTable->lookupn(name, length);
      if (rep && interned && rep->findField(interned))
         continue;
      return head + "[\"" + scriptLiteral(name + length) + "\"]";
   }
   return std::string();
}

/// Dynamic fields that no declared field shadows, in name order.
void sortedDynamicFields(SimObject* object, Vector<DynamicFieldTable::Entry*>& out, bool forWriting)
{
   DynamicFieldTable* table = object->getFieldDictionary();
   AbstractClassRep* rep = object->getClassRep();
   out.reserve(table->getCount());
   table->forEach([&](DynamicFieldTable::Entry* e) {
      if (rep && rep->findField(e->slotName))
         return;
      if (forWriting) {
         if (!object->shouldWriteField(e->slotName, e->text()))
            return;
         if (fieldNameAsScript(rep, e->slotName).empty()) {
            Con::warnf("SimObject::writeDynamicFields - skipping field \"%s\" of object %d: no script reads that "
                       "name back",
                       escaped(e->slotName).c_str(), S32(object->getId()));
            return;
         }
      }
      out.push_back(e);
   });
   if (out.size())
      Util::quickSort(out.address(), out.size(), sizeof(DynamicFieldTable::Entry*), compareEntryNames);
}
}

void SimObject::writeDynamicFields(Stream& stream, U32 tabStop)
{
   if (!mFieldDictionary)
      return;
   Vector<DynamicFieldTable::Entry*> list;
   sortedDynamicFields(this, list, true);
   for (DynamicFieldTable::Entry* e : list) {
      writeTabs(stream, tabStop + 1);
      std::string line = fieldNameAsScript(getClassRep(), e->slotName);
      line += " = \"";
      line += scriptLiteral(e->text());
      line += "\";\r\n";
      writeText(stream, line);
   }
}

bool SimObject::save(const char* fileName, bool selectedOnly)
{
   static const std::string beginMessage = "//--- OBJECT WRITE BEGIN ---";
   static const std::string endMessage = "//--- OBJECT WRITE END ---";

   // A script chooses the name: the file stays inside the game's folders.
   char path[1024];
   if (!ScriptFiles::confinedPathOrWarn(path, sizeof(path), fileName, "SimObject::save"))
      return false;

   // A whole new file: it takes the name only once every byte is on the
   // disk, so a failed write leaves the old file as it was.
   FileStream stream;
   if (!ResourceManager || !ResourceManager->openFileForWrite(stream, path))
      return false;

   std::string name = path;
   size_t lastSlash = name.rfind('/');
   size_t firstSlash = name.find('/');
   Con::setVariable("$DocRoot", lastSlash == std::string::npos ? "" : name.substr(0, lastSlash + 1).c_str());
   Con::setVariable("$ModRoot", firstSlash == std::string::npos ? "" : name.substr(0, firstSlash + 1).c_str());

   // The file's text is copied as it is read, however large the file: the
   // object takes the place of the block between the markers (or follows
   // the text), and the rest stays. What exec could not read back whole is
   // not saved: once the new text is past that, it is only counted.
   U64 unwritten = 0;
   const auto tooLarge = [&] { return unwritten || stream.getPosition() > ScriptFiles::MaxReadSize; };
   const auto put = [&](const std::string& text) {
      if (tooLarge())
         unwritten += text.size() + 2;
      else {
         writeText(stream, text);
         stream.write(2, "\r\n");
      }
   };
   const auto putObject = [&] {
      put(beginMessage);
      if (!tooLarge())
         write(stream, 0, selectedOnly ? SelectedOnly : 0);
      put(endMessage);
   };
   enum { Before, Inside, After } at = Before;
   // A line longer than a read takes is not held: it could only make the
   // file too large, or lie inside the block the object replaces.
   const bool read = ScriptFiles::eachLine(path, ScriptFiles::MaxReadSize, [&](std::string_view text, U64 length) {
      if (text.size() < length) {
         if (at != Inside)
            unwritten += length + 2;
         return;
      }
      const std::string line(text);
      if (at == Before && line == beginMessage) {
         putObject();
         at = Inside;
      } else if (at == Inside && line == endMessage)
         at = After;
      else if (at != Inside)
         put(line);
   });
   if (read && at == Before)
      putObject();

   Con::setVariable("$DocRoot", "");
   Con::setVariable("$ModRoot", "");

   if (!read) {
      stream.discard();
      Con::errorf("SimObject::save - %s cannot be read whole; not saved.", fileName);
      return false;
   }
   if (!stream.hasFailed() && tooLarge()) {
      const unsigned long long size = stream.getPosition() + unwritten;
      stream.discard();
      Con::errorf("SimObject::save - %s would be %llu bytes: one script or file read takes at most %u bytes; not "
                  "saved.",
                  fileName, size, ScriptFiles::MaxReadSize);
      return false;
   }
   // The close's own line names the file and why it failed.
   if (!stream.close())
      return false;
   ResourceManager->find(path);
   return true;
}

// --------------------------------------------------------------------------
// Console listings
// --------------------------------------------------------------------------
namespace
{
S32 compareFields(const void* a, const void* b)
{
   const AbstractClassRep::Field* fa = *static_cast<const AbstractClassRep::Field* const*>(a);
   const AbstractClassRep::Field* fb = *static_cast<const AbstractClassRep::Field* const*>(b);
   return Str::compareNoCase(fa->pFieldname, fb->pFieldname);
}
}

void SimObject::dump()
{
   Con::printf("Member Fields:");
   if (AbstractClassRep* rep = getClassRep()) {
      Vector<const AbstractClassRep::Field*> fields;
      for (const AbstractClassRep::Field& f : rep->getFieldList())
         fields.push_back(&f);
      if (fields.size())
         Util::quickSort(fields.address(), fields.size(), sizeof(fields[0]), compareFields);
      for (const AbstractClassRep::Field* f : fields) {
         if (f->type < 0)
            continue;
         for (S32 i = 0; i < f->elementCount; i++) {
            const char* text = Con::getData(f->type, reinterpret_cast<U8*>(this) + f->offset, i, f->table, f->flag);
            if (!text)
               continue;
            char buffer[4096];
            if (f->elementCount == 1)
               std::snprintf(buffer, sizeof(buffer), "  %s = \"", f->pFieldname);
            else
               std::snprintf(buffer, sizeof(buffer), "  %s[%d] = \"", f->pFieldname, i);
            std::string line = buffer + escaped(text);
            Con::printf("%s\"", line.c_str());
         }
      }
   }
   Con::printf("Tagged Fields:");
   if (mFieldDictionary)
      dumpDynamicFields();
   Con::printf("Methods:");
   if (mNameSpace) {
      Vector<Namespace::Entry*> entries;
      mNameSpace->getEntryList(&entries);
      for (Namespace::Entry* e : entries)
         Con::printf("  %s() - %s", e->mFunctionName, e->mUsage ? e->mUsage : "");
   }
}

void SimObject::dumpDynamicFields()
{
   if (!mFieldDictionary)
      return;
   Vector<DynamicFieldTable::Entry*> list;
   sortedDynamicFields(this, list, false);
   for (DynamicFieldTable::Entry* e : list) {
      std::string line = std::string("  ") + e->slotName + " = \"" + escaped(e->text());
      Con::printf("%s\"", line.c_str());
   }
}

void SimObject::dumpClassHierarchy()
{
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      Con::warnf("%s ->", rep->getClassName());
}

// --------------------------------------------------------------------------
// Script methods
// --------------------------------------------------------------------------
ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, <selectedOnly>)")
{
   return object->save(argv[2], argc > 3 && Str::toBool(argv[3]));
}

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
   object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char*, 2, 2, "obj.getName()")
{
   return object->getName() ? object->getName() : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "obj.getClassName()")
{
   return object->getClassName();
}

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "obj.getFieldValue(fieldName);")
{
   return object->getDataField(StringTable->insert(argv[2], false), nullptr);
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName,value);")
{
   object->setDataField(StringTable->insert(argv[2], false), nullptr, argv[3]);
   return true;
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "string InternalName")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "getInternalName returns the objects internal name")
{
   return object->getInternalName() ? object->getInternalName() : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "obj.dumpClassHierarchy()")
{
   object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3,
              " isMemberOfClass(string classname) -- returns true if this object is a member of the specified class")
{
   AbstractClassRep* rep = object->getClassRep();
   return rep && rep->isClass(argv[2]);
}

ConsoleMethod(SimObject, getId, S32, 2, 2, "obj.getId()")
{
   return S32(object->getId());
}

ConsoleMethod(SimObject, getGroup, S32, 2, 2, "obj.getGroup()")
{
   return object->getGroup() ? S32(object->getGroup()->getId()) : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2, "obj.delete()")
{
   object->deleteObject();
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
   return object->getFieldDictionary() ? S32(object->getFieldDictionary()->getCount()) : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "obj.getDynamicField(index)")
{
   DynamicFieldTable* table = object->getFieldDictionary();
   S32 index = Str::toInt(argv[2]);
   DynamicFieldTable::Entry* e = table ? table->getEntry(index < 0 ? 0 : U32(index)) : nullptr;
   if (!e) {
      Con::warnf("Invalid dynamic field index passed to SimObject::getDynamicField!");
      return "";
   }
   const char* text = e->text();
   const U32 size = U32(std::strlen(e->slotName) + std::strlen(text) + 2);
   return Con::formatReturnBuffer(size, "%s\t%s", e->slotName, text);
}

ConsoleMethod(SimObject, dump, void, 2, 2, "obj.dump()")
{
   object->dump();
}

ConsoleMethod(SimObject, getType, S32, 2, 2, "obj.getType()")
{
   return S32(object->getType());
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
   return object->hasMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3,
              " returns true, if we are in the specified simgroup - or a subgroup thereof")
{
   SimGroup* group;
   if (!Sim::findObject(SimObjectId(Str::toInt(argv[2])), group))
      return false;
   return object->isChildOfGroup(group);
}
