#pragma once
// Class representations: one static record per script-visible class, holding
// its script name, parent, namespace, network class ids and persistent fields.
#include <cstddef>

#include "script/console.h"
#include "base/stringTable.h"
#include "base/tVector.h"

class ConsoleObject;
class FieldValidator;

/// Value-label table of an enumerated field.
struct EnumTable
{
   struct Enums
   {
      S32 index;
      const char* label;
   };
   S32 size;
   const Enums* table;

   EnumTable(S32 size, const Enums* table) : size(size), table(table) {}

   /// The value whose label equals `text` without regard to case; false,
   /// with `value` untouched, when no label does.
   bool find(const char* text, S32& value) const;
};

namespace Con
{
/// True when `text` is a label of `table`. Otherwise warns that it is not,
/// naming what it was given to (formatted from `whatFormat` only then) and
/// every label it could have been, and returns false; what the refused text
/// becomes is the caller's rule.
bool checkEnumText(const EnumTable& table, const char* text, const char* whatFormat, ...)
   __attribute__((format(printf, 3, 4)));
}

class AbstractClassRep
{
public:
   typedef bool (*SetDataNotify)(void* object, const char* data);
   typedef const char* (*GetDataNotify)(void* object, const char* data);

   enum
   {
      NetClassGroupsCount = 4,
      NetClassTypesCount = 3,
   };
   enum NetClassType
   {
      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock = 1,
      NetClassTypeEvent = 2,
   };
   enum FieldTypes
   {
      StartGroupFieldType = -3,
      EndGroupFieldType = -2,
      DepricatedFieldType = -1,
   };

   static bool defaultSetNotify(void*, const char*) { return true; }
   static const char* defaultGetNotify(void*, const char* data) { return data; }

   struct Field
   {
      InternedString pFieldname = nullptr;
      InternedString pGroupname = nullptr;
      const char* pFieldDocs = nullptr;
      bool groupExpand = false;
      S32 type = 0;
      dsize_t offset = 0;
      S32 elementCount = 1;
      const EnumTable* table = nullptr;
      U32 flag = 0;
      FieldValidator* validator = nullptr;
      SetDataNotify setDataFn = &defaultSetNotify;
      GetDataNotify getDataFn = &defaultGetNotify;
   };
   typedef Vector<Field> FieldList;

   U32 mClassGroupMask = 0;
   /// Facts about the class that a base class asks of its objects often:
   /// a class that declares `template <class T> static U32 classTraits()`
   /// has it worked out for itself and every class below it, when their
   /// representations are made.
   U32 mClassTraits = 0;
   S32 mClassType = NetClassTypeNone;
   S32 mNetEventDir = 0;
   S32 mClassId[NetClassGroupsCount];
   const char* mClassName = nullptr;
   AbstractClassRep* nextClass = nullptr;
   AbstractClassRep* parentClass = nullptr;
   Namespace* mNamespace = nullptr;
   FieldList mFieldList;

   virtual ~AbstractClassRep() = default;
   virtual ConsoleObject* create() const = 0;
   virtual void init() const = 0;

   const char* getClassName() const { return mClassName; }
   Namespace* getNameSpace() const { return mNamespace; }
   AbstractClassRep* getParentClass() const { return parentClass; }
   S32 getClassId(U32 group) const { return mClassId[group]; }
   const FieldList& getFieldList() const { return mFieldList; }
   const Field* findField(InternedString name) const;
   /// True when this class or one of its ancestors has that name (compared without case).
   bool isClass(const char* name) const;

   static void registerClassRep(AbstractClassRep* rep);
   static AbstractClassRep* getClassList() { return classLinkList; }
   static void initialize();
   static bool isInitialized() { return initialized; }
   static ConsoleObject* create(const char* className);
   static ConsoleObject* create(U32 groupId, U32 typeId, U32 classId);
   static AbstractClassRep* findClassRep(const char* className);
   static U32 getNetClassCount(U32 group, U32 type) { return NetClassCount[group][type]; }
   static U32 getNetClassBitSize(U32 group, U32 type) { return NetClassBitSize[group][type]; }

   /// Declarations append here while a class's field-declaration step runs.
   static FieldList sg_tempFieldList;

protected:
   static AbstractClassRep* classLinkList;
   static AbstractClassRep** classTable[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassCount[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
   static bool initialized;
};

class BitStream;

/// A class id on a bit stream, at the width the class representations give its
/// group and type; reading yields -1 for an id that names no class there.
void writeClassId(BitStream& stream, U32 classId, U32 classType, U32 classGroup);
S32 readClassId(BitStream& stream, U32 classType, U32 classGroup);

class ConsoleObject
{
public:
   virtual AbstractClassRep* getClassRep() const { return nullptr; }
   virtual ~ConsoleObject() = default;

   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   static AbstractClassRep* getParentStaticClassRep() { return nullptr; }
   static void declareFields() {}
   static void bindClassVariables() {}

   const char* getClassName() const
   {
      AbstractClassRep* rep = getClassRep();
      return rep ? rep->getClassName() : "";
   }

   // Field declarations, valid only inside a class's declareFields.
   static void addField(const char* name, S32 type, dsize_t offset, S32 elementCount = 1, const EnumTable* table = nullptr,
                        const char* docs = nullptr);
   static void addFieldSimple(const char* name, S32 type, dsize_t offset, const char* docs = nullptr)
   {
      addField(name, type, offset, 1, nullptr, docs);
   }
   static void addAccessorField(const char* name, S32 type, dsize_t offset, AbstractClassRep::SetDataNotify setFn,
                                AbstractClassRep::GetDataNotify getFn, S32 elementCount = 1,
                                const EnumTable* table = nullptr, const char* docs = nullptr);
   static void addAccessorFieldSimple(const char* name, S32 type, dsize_t offset, AbstractClassRep::SetDataNotify setFn,
                                      AbstractClassRep::GetDataNotify getFn, const char* docs = nullptr)
   {
      addAccessorField(name, type, offset, setFn, getFn, 1, nullptr, docs);
   }
   static void addValidatedField(const char* name, S32 type, dsize_t offset, FieldValidator* validator,
                                 const char* docs = nullptr);
   static void addGroup(const char* groupName, const char* docs = nullptr);
   static void endGroup(const char* groupName);
   static void addDeprecatedField(const char* name);
   static bool removeField(const char* name);
};

template <class T>
class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* name, U32 groupMask, S32 classType, S32 eventDir, AbstractClassRep* parent)
   {
      mClassName = name;
      mClassGroupMask = groupMask;
      mClassType = classType;
      mNetEventDir = eventDir;
      parentClass = parent;
      for (S32& id : mClassId)
         id = -1;
      if constexpr (requires { T::template classTraits<T>(); })
         mClassTraits = T::template classTraits<T>();
      registerClassRep(this);
   }
   ConsoleObject* create() const override { return new T; }
   void init() const override
   {
      AbstractClassRep* parent = T::getParentStaticClassRep();
      if (parent && parent->getNameSpace() && mNamespace)
         Con::classLinkNamespaces(parent->getNameSpace(), mNamespace);
      T::declareFields();
      T::bindClassVariables();
   }
};

// Inside a class body: the three per-class accessors of its representation.
#define DECLARE_CONOBJECT(className)                                              \
   static ConcreteClassRep<className> dynClassRep;                                \
   static AbstractClassRep* getParentStaticClassRep();                            \
   static AbstractClassRep* getStaticClassRep();                                  \
   AbstractClassRep* getClassRep() const override

#define IMPLEMENT_CONOBJECT_REP(className, groupMask, classType)                              \
   AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }      \
   AbstractClassRep* className::getStaticClassRep() { return &dynClassRep; }                 \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); } \
   ConcreteClassRep<className> className::dynClassRep(#className, groupMask, classType, 0,   \
                                                      className::getParentStaticClassRep())

#define IMPLEMENT_CONOBJECT(className) IMPLEMENT_CONOBJECT_REP(className, 0, -1)
#define IMPLEMENT_CO_DATABLOCK_V1(className) IMPLEMENT_CONOBJECT_REP(className, 1, 1)
#define IMPLEMENT_CO_NETEVENT_V1(className) IMPLEMENT_CONOBJECT_REP(className, 1, 2)
#define IMPLEMENT_CO_NETOBJECT_V1(className) IMPLEMENT_CONOBJECT_REP(className, 1, 0)

// Byte offset of a member, for field declarations (classes with virtual
// operations are not standard-layout, which g++ handles but warns about).
#define Offset(member, className)                                                        \
   ([]() {                                                                               \
      _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
      constexpr dsize_t offset = offsetof(className, member);                            \
      _Pragma("GCC diagnostic pop") return offset;                                       \
   }())
