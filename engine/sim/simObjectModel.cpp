/*
 * Gives the script side its access to Sim objects: lookups, names, fields and calls pass straight
 * through to Sim or to the object itself. The real work is building declared objects.
 * prepareDeclared turns a fresh instance into a named object with its fields and arguments
 * applied, and addDeclared registers it, preloads data blocks and places it in a group or set.
 * discardDeclared frees an object that was prepared but never registered.
 */
#include "sim/simObjectModel.h"

#include "script/codeBlock.h"
#include "script/console.h"
#include "sim/simBase.h"
#include "base/str.h"
#include "base/stringTable.h"

SimObject* SimObjectModel::findObject(const char* text)
{
   return Sim::findObject(text);
}

SimObject* SimObjectModel::findObjectById(U32 id)
{
   return Sim::findObject(SimObjectId(id));
}

ConsoleObject* SimObjectModel::asConsoleObject(SimObject* object)
{
   return object;
}

U32 SimObjectModel::getId(SimObject* object)
{
   return object->getId();
}

const char* SimObjectModel::getName(SimObject* object)
{
   return object->getName();
}

Namespace* SimObjectModel::getNamespace(SimObject* object)
{
   return object->getNamespace();
}

const char* SimObjectModel::getDataField(SimObject* object, InternedString field, const char* index)
{
   return object->getDataField(field, index);
}

// Null when the site says the field is not a dynamic one, or when the object has no dynamic
// fields. A site last used with another class or other field permissions is learned afresh first.
ObjectModel::FieldValue* SimObjectModel::findField(SimObject* object, InternedString name, FieldSite& site)
{
   return object->findField(name, site);
}

ObjectModel::FieldValue* SimObjectModel::findElementField(SimObject* object, InternedString name, const char* index,
                                                          FieldSite& site)
{
   return object->findElementField(name, index, site);
}

// The site must already hold a declared field, since it is dereferenced unchecked. Reading passes
// element -1, whereas setDeclaredField passes 0.
const char* SimObjectModel::getDeclaredField(SimObject* object, const FieldSite& site)
{
   return object->getDeclaredField(*site.field, -1);
}

void SimObjectModel::setDeclaredField(SimObject* object, const FieldSite& site, const char* value)
{
   object->setDeclaredField(*site.field, 0, value);
}

void SimObjectModel::setDataField(SimObject* object, InternedString field, const char* index, const char* value)
{
   object->setDataField(field, index, value);
}

const char* SimObjectModel::callOnMainThread(SimObject* object, S32 argc, const char** argv)
{
   return Sim::callOnMainThread(object, argc, argv);
}

// --------------------------------------------------------------------------
// Declared objects
// --------------------------------------------------------------------------
SimObject* SimObjectModel::findRedeclaredDataBlock(const Declaration& declaration, bool& refused)
{
   // Null has two meanings, told apart by this flag: false when no such data block exists, true
   // when the name is taken by another class.
   refused = false;
   SimDataBlockGroup* dbGroup = Sim::getDataBlockGroup();
   SimObject* existing = dbGroup ? dbGroup->findObject(declaration.objectName) : nullptr;
   // Non-zero means the names differ; class names that differ only in case count as the same
   // class.
   if (existing && Str::compareNoCase(existing->getClassName(), declaration.className)) {
      Con::errorf("Cannot re-declare data block %s with a different class.", declaration.objectName);
      refused = true;
      return nullptr;
   }
   return existing;
}

// Takes over the instance: every failure deletes it and returns null, so the caller must not touch
// it afterwards.
SimObject* SimObjectModel::prepareDeclared(ConsoleObject* instance, const Declaration& declaration)
{
   const char* className = declaration.className;
   if (declaration.isDataBlock) {
      SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(instance);
      if (!dataBlock) {
         Con::errorf("%s: Unable to instantiate non-datablock class %s.",
                     declaration.code->positionText(declaration.ip), className);
         delete instance;
         return nullptr;
      }
      if (!dataBlock->assignId()) {
         // Out of datablock ids: an object id would mix the two ranges.
         Con::errorf("%s: Unable to create datablock %s: no datablock ids left.",
                     declaration.code->positionText(declaration.ip), declaration.objectName);
         delete instance;
         return nullptr;
      }
   }
   SimObject* object = dynamic_cast<SimObject*>(instance);
   if (!object) {
      Con::errorf("%s: Unable to instantiate non-SimObject class %s.", declaration.code->positionText(declaration.ip),
                  className);
      delete instance;
      return nullptr;
   }
   // The instance is fully constructed by now, so the virtual getClassRep answers for its real
   // class.
   object->keepClassRep();
   // A missing parent is reported but not fatal: the object is still built, just without copied
   // fields.
   InternedString parentName = declaration.parentName;
   if (parentName && parentName[0]) {
      SimObject* parent = Sim::findObject(parentName);
      if (parent)
         object->assignFieldsFrom(parent);
      else
         Con::errorf("%s: Unable to find parent object %s for %s.", declaration.code->positionText(declaration.ip),
                     parentName, className);
   }
   if (declaration.objectName[0])
      object->assignName(declaration.objectName);
   if (!object->processArguments(declaration.argc, declaration.argv)) {
      delete object;
      return nullptr;
   }
   // Ordinary objects leave with both field permissions on, whatever the steps above did to them;
   // a data block keeps the flags it has.
   if (!declaration.isDataBlock) {
      object->setModStaticFields(true);
      object->setModDynamicFields(true);
   }
   return object;
}

bool SimObjectModel::addDeclared(SimObject* object, bool topLevel, U32 containerId, CodeBlock* code, U32 ip)
{
   // An object already added skips registration; otherwise registerObject runs only while the Sim
   // is active.
   if (!object->isProperlyAdded() && (!Sim::isActive() || !object->registerObject())) {
      Con::warnf("%s: Register object failed for object %s of class %s.", code->positionText(ip),
                 object->getName() ? object->getName() : "", object->getClassName());
      object->deleteObject();
      return false;
   }
   if (SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(object)) {
      char errorBuffer[256];
      // Keeps the message printable if preload fails without writing one.
      errorBuffer[0] = 0;
      if (!dataBlock->preload(true, errorBuffer)) {
         Con::errorf("%s: preload failed for %s: %s.", code->positionText(ip),
                     object->getName() ? object->getName() : "", errorBuffer);
         object->deleteObject();
         return false;
      }
   }
   SimGroup* group = nullptr;
   SimSet* set = nullptr;
   if (topLevel) {
      // An object that already has a group stays there: group remains null and nothing is added
      // below.
      if (!object->getGroup()) {
         // Interned, so that both look-ups answer from the table's recent
         // answers: a name no script has set yet was hashed for every object.
         Sim::findObject(Con::getVariable(StringTable->insert("$instantGroup")), group);
         if (!group)
            group = Sim::getRootGroup();
      }
   }
   else {
      SimObject* container = Sim::findObject(SimObjectId(containerId));
      // Groups are tried first because a SimGroup is also a SimSet. A plain set as container puts
      // the object in both the root group and that set; an unknown id leaves just the root group.
      group = dynamic_cast<SimGroup*>(container);
      if (!group) {
         set = dynamic_cast<SimSet*>(container);
         group = Sim::getRootGroup();
      }
   }
   if (group && object->isProperlyAdded())
      group->addObject(object);
   // Checked again because joining the group runs callbacks that may have unregistered the object.
   if (set && object->isProperlyAdded())
      set->addObject(object);
   return true;
}

void SimObjectModel::discardDeclared(SimObject* object)
{
   // A registered object is left alone.
   if (!object->isProperlyAdded())
      delete object;
}
