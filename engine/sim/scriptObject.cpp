/*
 * Builds the namespace chain through which a script object or group finds its methods.
 * Registration goes to the parent first, then links the class, superClass and name the script
 * gave, and only then calls the script's onAdd, so that callback can already come from a linked
 * namespace. On removal the script's onRemove runs before the parent's removal, while ScriptObject
 * still has its chain; ScriptObject then unlinks and releases the names it used.
 */
#include "sim/scriptObject.h"

#include "script/consoleTypes.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

namespace
{
bool isSet(InternedString text)
{
   return text && *text;
}

/// Links className <- superClass <- class <- object name as far as each link
/// succeeds; the object's namespace becomes the last name linked.
void linkScriptNamespaces(SimObject* object, const char* className, InternedString superClass, InternedString cls)
{
   // current moves on only when a link succeeds, so an unset or refused name is skipped and the
   // next one is tried against the last that worked. With superClass A, class B and an object
   // named C the links are className-A, A-B and B-C; without a class they are className-A and A-C.
   const char* current = className;
   if (isSet(superClass) && Con::linkNamespaces(current, superClass))
      current = superClass;
   if (isSet(cls) && Con::linkNamespaces(current, cls))
      current = cls;
   if (isSet(object->getName()) && Con::linkNamespaces(current, object->getName()))
      current = object->getName();
   object->setNamespace(Con::lookupNamespace(current));
}
}

// ==========================================================================
// ScriptObject
// ==========================================================================
void ScriptObject::declareFields()
{
   // internalName and canSaveDynamicFields are the members every object has,
   // not dynamic fields of those names.
   Parent::declareFields();
   addGroup("Classes", "Script objects have the ability to inherit and have class information.");
   addField("class", TypeString, Offset(mClassName, ScriptObject), 1, nullptr, "Class of object.");
   addField("superClass", TypeString, Offset(mSuperClassName, ScriptObject), 1, nullptr, "Superclass of object.");
   endGroup("Classes");
}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   linkScriptNamespaces(this, "ScriptObject", mSuperClassName, mClassName);
   Con::executefObject(this, 1, "onAdd");
   return true;
}

void ScriptObject::onRemove()
{
   if (isProperlyAdded()) {
      Con::executefObject(this, 1, "onRemove");

      // The links are undone from the far end, with current walking back towards the base. For
      // name C, class B and superClass A the calls unlink B-C, then A-B, then ScriptObject-A.
      const char* current = nullptr;
      bool unlinkBase = true;
      if (isSet(getName())) {
         current = getName();
         if (isSet(mClassName) && Con::unlinkNamespaces(mClassName, getName()))
            current = mClassName;
      } else {
         current = mClassName;
         if (!isSet(mClassName)) {
            // With neither name nor class, the only link there can be is the one from ScriptObject
            // to superClass. current is unset here, so the general steps below must not run.
            if (isSet(mSuperClassName))
               Con::unlinkNamespaces("ScriptObject", mSuperClassName);
            unlinkBase = false;
         }
      }
      if (unlinkBase) {
         if (isSet(mSuperClassName) && Con::unlinkNamespaces(mSuperClassName, current))
            current = mSuperClassName;
         Con::unlinkNamespaces("ScriptObject", current);
      }
      // The namespaces made for this object go with it unless something
      // else still links or defines them; the object keeps its class's.
      setNamespace(getClassRep()->getNameSpace());
      // Released only after setNamespace above, so the object no longer points at a namespace that
      // may go away here.
      Con::releaseNamespace(getName());
      Con::releaseNamespace(mClassName);
      Con::releaseNamespace(mSuperClassName);
   }
   Parent::onRemove();
}

// ==========================================================================
// ScriptGroup
// ==========================================================================
void ScriptGroup::declareFields()
{
   Parent::declareFields();
   addGroup("Classes");
   addField("class", TypeString, Offset(mClassName, ScriptGroup));
   addField("superClass", TypeString, Offset(mSuperClassName, ScriptGroup));
   endGroup("Classes");
}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   linkScriptNamespaces(this, "ScriptGroup", mSuperClassName, mClassName);
   Con::executefObject(this, 1, "onAdd");
   return true;
}

void ScriptGroup::onRemove()
{
   if (isProperlyAdded())
      Con::executefObject(this, 1, "onRemove");
   Parent::onRemove();
}
