/*
 * Keeps the registry of script-visible classes and turns it into lookup tables. Each class
 * representation links itself into one shared list as it is constructed; a later call to
 * initialize gives every listed class its namespace, lets it declare its fields, and numbers the
 * networked ones per group and type. Field declarations carry no class argument: they append to
 * one shared temporary list, which initialize copies into the class being set up. Creation by name
 * needs only the linked list, while creation by network id and the bit stream helpers depend on
 * the tables that initialize builds.
 */
#include "script/consoleObject.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "script/consoleInternal.h"
#include "core/bitStream.h"
#include "base/platformAssert.h"
#include "base/str.h"

bool EnumTable::find(const char* text, S32& value) const
{
   // Null text is compared as an empty string. With duplicate labels the earliest entry wins.
   for (S32 i = 0; i < size; i++)
      if (!Str::compareNoCase(text ? text : "", table[i].label)) {
         value = table[i].index;
         return true;
      }
   return false;
}

bool Con::checkEnumText(const EnumTable& table, const char* text, const char* whatFormat, ...)
{
   S32 value;
   if (table.find(text, value))
      return true;
   // Reached only when no label matched, so accepted values never pay for formatting.
   char what[512];
   va_list args;
   va_start(args, whatFormat);
   Str::formatV(what, sizeof(what), whatFormat, args);
   va_end(args);
   std::string labels;
   for (S32 i = 0; i < table.size; i++) {
      if (i)
         labels += ", ";
      labels += table.table[i].label;
   }
   Con::warnf("%s: \"%s\" is not a valid value; use one of %s.", what, text ? text : "", labels.c_str());
   return false;
}

// A null constant initializer is in place before any constructor runs, so representations in other
// source files can register during static construction in any order.
AbstractClassRep* AbstractClassRep::classLinkList = nullptr;
AbstractClassRep::FieldList AbstractClassRep::sg_tempFieldList;
AbstractClassRep** AbstractClassRep::classTable[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassCount[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
bool AbstractClassRep::initialized = false;

void AbstractClassRep::registerClassRep(AbstractClassRep* rep)
{
   // Pushes at the head without allocating: the list runs in reverse order of registration and
   // links the object itself, so a representation has to outlive every walk of the list.
   rep->nextClass = classLinkList;
   classLinkList = rep;
}

const AbstractClassRep::Field* AbstractClassRep::findField(InternedString name) const
{
   // Compares interned names, not their text with case folded, so the name must come from the same
   // StringTable the declarations use. Group markers sit in this list too and can be found by
   // their marker names.
   for (const Field& f : mFieldList)
      if (f.pFieldname == name)
         return &f;
   return nullptr;
}

bool AbstractClassRep::isClass(const char* name) const
{
   for (const AbstractClassRep* rep = this; rep; rep = rep->parentClass)
      if (!Str::compareNoCase(rep->mClassName, name))
         return true;
   return false;
}

AbstractClassRep* AbstractClassRep::findClassRep(const char* className)
{
   // Scripts make objects of the same class over and over: the class found
   // last is tried first.
   static AbstractClassRep* last = nullptr;
   // A failed search leaves the remembered class as it was. The name must not be null here; create
   // checks that before calling.
   if (last && !std::strcmp(last->mClassName, className))
      return last;
   for (AbstractClassRep* rep = classLinkList; rep; rep = rep->nextClass)
      if (!std::strcmp(rep->mClassName, className))
         return last = rep;
   return nullptr;
}

ConsoleObject* AbstractClassRep::create(const char* className)
{
   // Class names are matched with case, unlike every other script name.
   AbstractClassRep* rep = className ? findClassRep(className) : nullptr;
   return rep ? rep->create() : nullptr;
}

ConsoleObject* AbstractClassRep::create(U32 groupId, U32 typeId, U32 classId)
{
   if (groupId >= NetClassGroupsCount || typeId >= NetClassTypesCount)
      return nullptr;
   // Counts and tables start as zero, so before initialize has run every id is refused here.
   if (classId >= NetClassCount[groupId][typeId] || !classTable[groupId][typeId])
      return nullptr;
   return classTable[groupId][typeId][classId]->create();
}

namespace
{
S32 compareClassReps(const void* a, const void* b)
{
   // The sort hands over pointers to array elements, and the elements are themselves pointers,
   // hence the double indirection.
   const AbstractClassRep* ra = *static_cast<AbstractClassRep* const*>(a);
   const AbstractClassRep* rb = *static_cast<AbstractClassRep* const*>(b);
   if (ra->mClassType != rb->mClassType)
      return ra->mClassType < rb->mClassType ? -1 : 1;
   // Lists built by initialize hold a single class type, so the name decides the order. Names
   // compare with case, which makes the order independent of registration.
   return std::strcmp(ra->getClassName(), rb->getClassName());
}

U32 bitsFor(U32 count)
{
   // log2 of the smallest power of two not below count + 1
   U32 bits = 0;
   // A count of 3 gives 2 bits, but 4 gives 3 bits, since the test is against count + 1. The width
   // can therefore carry numbers that are not class ids, which readClassId has to reject. A count
   // of 0 gives 0 bits.
   while ((1u << bits) < count + 1)
      bits++;
   return bits;
}
}

void AbstractClassRep::initialize()
{
   if (initialized)
      return;
   // Namespaces are assigned to all classes in a pass of their own, because init links a class's
   // namespace to its parent's and the parent may come later in the list.
   for (AbstractClassRep* rep = classLinkList; rep; rep = rep->nextClass) {
      rep->mNamespace = Con::lookupNamespace(StringTable->insert(rep->mClassName, false));
      if (rep->mNamespace)
         rep->mNamespace->mClassRep = rep;
   }
   for (AbstractClassRep* rep = classLinkList; rep; rep = rep->nextClass) {
      sg_tempFieldList.clear();
      // init is const and fills the shared list instead of the class, so the list is emptied on
      // both sides of the call to keep one class's fields out of the next.
      rep->init();
      if (sg_tempFieldList.size())
         rep->mFieldList = sg_tempFieldList;
      sg_tempFieldList.clear();
   }
   for (U32 group = 0; group < NetClassGroupsCount; group++)
      for (U32 type = 0; type < NetClassTypesCount; type++) {
         Vector<AbstractClassRep*> list;
         // A class gets a separate id for each group in its mask: mask 5 puts it in groups 0 and
         // 2. Type -1 matches no pass, so such a class keeps the id -1 set by its constructor.
         for (AbstractClassRep* rep = classLinkList; rep; rep = rep->nextClass)
            if (rep->mClassType == S32(type) && (rep->mClassGroupMask & (1u << group)))
               list.push_back(rep);
         if (list.empty())
            continue;
         Util::quickSort(list.address(), list.size(), sizeof(AbstractClassRep*), compareClassReps);
         AbstractClassRep** table = new AbstractClassRep*[list.size()];
         for (U32 i = 0; i < list.size(); i++) {
            table[i] = list[i];
            // The id is the position in the sorted table, so adding or renaming a class can shift
            // the ids of others. Two programs exchanging ids need the same set of classes in that
            // group and type.
            list[i]->mClassId[group] = S32(i);
         }
         delete[] classTable[group][type];
         classTable[group][type] = table;
         NetClassCount[group][type] = list.size();
         NetClassBitSize[group][type] = bitsFor(list.size());
      }
   // Later calls return at once, so a class registered after this point gets no namespace, fields
   // or network id.
   initialized = true;
}

void writeClassId(BitStream& stream, U32 classId, U32 classType, U32 classGroup)
{
   AssertFatal(classType < AbstractClassRep::NetClassTypesCount && classGroup < AbstractClassRep::NetClassGroupsCount,
               "BitStream::writeClassId - class type or group out of range");
   stream.writeInt(S32(classId), AbstractClassRep::getNetClassBitSize(classGroup, classType));
}

S32 readClassId(BitStream& stream, U32 classType, U32 classGroup)
{
   AssertFatal(classType < AbstractClassRep::NetClassTypesCount && classGroup < AbstractClassRep::NetClassGroupsCount,
               "BitStream::readClassId - class type or group out of range");
   const S32 id = stream.readInt(AbstractClassRep::getNetClassBitSize(classGroup, classType));
   // With 4 classes the width is 3 bits, so values 4 to 7 can arrive and are turned into -1. The
   // unsigned cast also catches a negative value, and a group and type without classes refuses
   // everything.
   if (U32(id) >= AbstractClassRep::getNetClassCount(classGroup, classType))
      return -1;
   return id;
}

// --------------------------------------------------------------------------
// Field declarations
// --------------------------------------------------------------------------
void ConsoleObject::addField(const char* name, S32 type, dsize_t offset, S32 elementCount, const EnumTable* table,
                             const char* docs)
{
   // The default handlers accept every write and return the data unchanged, which makes a plain
   // field an accessor field without special behaviour.
   addAccessorField(name, type, offset, &AbstractClassRep::defaultSetNotify, &AbstractClassRep::defaultGetNotify,
                    elementCount, table, docs);
}

void ConsoleObject::addAccessorField(const char* name, S32 type, dsize_t offset, AbstractClassRep::SetDataNotify setFn,
                                     AbstractClassRep::GetDataNotify getFn, S32 elementCount, const EnumTable* table,
                                     const char* docs)
{
   AbstractClassRep::Field f;
   f.pFieldname = StringTable->insert(name, false);
   f.pFieldDocs = docs ? StringTable->insert(docs, false) : nullptr;
   f.type = type;
   f.offset = offset;
   f.elementCount = elementCount;
   f.table = table;
   f.setDataFn = setFn;
   f.getDataFn = getFn;
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

namespace
{
InternedString groupMarkerName(const char* groupName, const char* suffix)
{
   char buffer[1024];
   // The last 32 bytes are kept free for the suffix, so an overlong group name is cut before it is
   // appended. "Net Data" with "_begingroup" becomes "Net_Data_begingroup".
   Str::copyN(buffer, groupName, sizeof(buffer) - 32);
   buffer[sizeof(buffer) - 32] = 0;
   for (char* c = buffer; *c; c++)
      if (*c == ' ')
         *c = '_';
   Str::append(buffer, suffix);
   return StringTable->insert(buffer, false);
}
}

void ConsoleObject::addGroup(const char* groupName, const char* docs)
{
   AbstractClassRep::Field f;
   f.pFieldname = groupMarkerName(groupName, "_begingroup");
   // The group name keeps its spaces here; only the marker name has them replaced.
   f.pGroupname = StringTable->insert(groupName, false);
   f.pFieldDocs = docs ? StringTable->insert(docs, false) : nullptr;
   // Markers share the field list with real fields, told apart by negative type codes, so their
   // position among the declarations defines what the group encloses.
   f.type = AbstractClassRep::StartGroupFieldType;
   f.elementCount = 0;
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

void ConsoleObject::endGroup(const char* groupName)
{
   AbstractClassRep::Field f;
   // Must be given the same name as addGroup for the two markers to correspond; nothing here
   // checks the pairing.
   f.pFieldname = groupMarkerName(groupName, "_endgroup");
   f.pGroupname = StringTable->insert(groupName, false);
   f.type = AbstractClassRep::EndGroupFieldType;
   f.elementCount = 0;
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

void ConsoleObject::addDeprecatedField(const char* name)
{
   AbstractClassRep::Field f;
   f.pFieldname = StringTable->insert(name, false);
   // Only the name and type are set; offset stays 0 and refers to no member, so code walking the
   // fields must test the type before using it.
   f.type = AbstractClassRep::DepricatedFieldType;
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

bool ConsoleObject::removeField(const char* name)
{
   // Sees only what has been declared so far in the current class's init; lists already stored in
   // other classes are unaffected. The first match is erased and later declarations keep their
   // order.
   AbstractClassRep::FieldList& list = AbstractClassRep::sg_tempFieldList;
   for (U32 i = 0; i < list.size(); i++)
      if (!Str::compareNoCase(list[i].pFieldname, name)) {
         list.erase(i);
         return true;
      }
   return false;
}
