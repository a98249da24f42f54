// Objects declared by script ("new" and "datablock") and function
// definitions, as the interpreter meets them.
#include "script/console.h"
#include "script/consoleInternal.h"
#include "script/consoleObject.h"
#include "script/interpreterRun.h"
#include "script/objectModel.h"

using namespace Compiler;

namespace Interpreter
{
namespace
{
bool createObjectLent(Run& r, Op* op);
}

bool createObject(Run& r, Op* op)
{
   // Texts lent to the declaration's arguments are read until it is made.
   TextValueStack& S = gTextValueStack;
   const U32 lends = S.sealInnermostLends();
   const bool made = createObjectLent(r, op);
   S.endLends(lends);
   return made;
}

namespace
{
bool createObjectLent(Run& r, Op* op)
{
   TextValueStack& S = gTextValueStack;
   const char* argv[TextValueStack::MaxArgs + 1];
   U32 argc;
   S.closeFrame(nullptr, argc, argv);
   S.writeArgumentTexts(argc);
   r.newObject = nullptr;
   if (r.noCalls)
      return false;
   ObjectModel::Declaration declaration;
   declaration.className = argc > 1 ? argv[1] : "";
   declaration.objectName = argc > 2 ? argv[2] : "";
   declaration.parentName = reinterpret_cast<InternedString>(op->imm.w);
   declaration.isDataBlock = op->sub != 0;
   declaration.argc = argc > 3 ? S32(argc) - 3 : 0;
   declaration.argv = argv + 3;
   declaration.code = r.block;
   declaration.ip = op->offset;
   ObjectModel* objects = ObjectModel::get();
   if (declaration.isDataBlock && declaration.objectName[0]) {
      bool refused = false;
      SimObject* existing = objects->findRedeclaredDataBlock(declaration, refused);
      if (refused)
         return false;
      if (existing) {
         gPending.push({existing, op->targetOp});
         r.newObject = existing;
         return true;
      }
   }
   ConsoleObject* instance = AbstractClassRep::create(declaration.className);
   if (!instance) {
      Con::errorf("%s: Unable to instantiate non-conobject class %s.", r.block->positionText(op->offset),
                  declaration.className);
      return false;
   }
   SimObject* object = objects->prepareDeclared(instance, declaration);
   if (!object)
      return false;
   gPending.push({object, op->targetOp});
   r.newObject = object;
   return true;
}
}

AddOutcome addObject(Run& r, Op* op, Op*& failOp)
{
   // Every creation that succeeded reaches its own AddObject; field values
   // may have created other objects in between.
   const bool root = op->sub != 0;
   const PendingObject pending = gPending.pop();
   r.newObject = gPending.size() > r.pendingBase ? gPending.back().object : nullptr;
   ObjectModel* objects = ObjectModel::get();
   if (!objects->addDeclared(pending.object, root, U32(gIntStack[gIntTop]), r.block, op->offset)) {
      failOp = pending.failOp;
      return AddFailed;
   }
   const S64 id = S64(objects->getId(pending.object));
   if (root)
      gIntStack[gIntTop] = id;
   else if (gIntTop >= IntStackSize - 1)
      return AddOverflow;
   else
      gIntStack[++gIntTop] = id;
   return Added;
}

void defineFunction(Run& r, Op* op)
{
   if (r.noCalls)
      return;
   const CodeWord* words = r.block->code + op->offset + 1;
   // The function joins its own namespace's functions wherever active
   // packages have moved them, and a package layer made now joins the
   // active ones: nothing else is unlinked and linked again.
   Namespace* ns = Namespace::find(reinterpret_cast<InternedString>(words[1]), reinterpret_cast<InternedString>(words[2]));
   ns->addFunction(reinterpret_cast<InternedString>(words[0]), r.block, words[3] ? op->offset + 1 : 0);
}

void discardPending(U32 base)
{
   while (gPending.size() > base) {
      SimObject* orphan = gPending.pop().object;
      ObjectModel::get()->discardDeclared(orphan);
   }
}
}
