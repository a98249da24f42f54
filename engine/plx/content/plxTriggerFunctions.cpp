// Script face of plxTrigger.
#include "plx/content/plxTrigger.h"
#include "plx/core/plxMethodTable.h"

DefineConsoleLibrary(plxTriggerFunctions)

namespace
{
typedef plxTrigger O;
typedef plxMethods<O> M;

// The setters accept no argument or one, and a missing argument counts as true: setStayCallback()
// switches onStay on, and only an explicit false switches it off. The getters take none.
const plxMethod kMethods[] = {
   M::row("setEnterCallback", [](O* o, const plxArgs& a) { o->setEnterCallback(a.getBool(0, true)); },
          "%trigger.setEnterCallback(true);", 0, 1),
   M::row("setStayCallback", [](O* o, const plxArgs& a) { o->setStayCallback(a.getBool(0, true)); },
          "%trigger.setStayCallback(true);", 0, 1),
   M::row("setLeaveCallback", [](O* o, const plxArgs& a) { o->setLeaveCallback(a.getBool(0, true)); },
          "%trigger.setLeaveCallback(true);", 0, 1),
   M::row("getEnterCallback", [](O* o, const plxArgs&) { return o->getEnterCallback(); },
          "() Whether onEnter is raised.", 0, 0),
   M::row("getStayCallback", [](O* o, const plxArgs&) { return o->getStayCallback(); },
          "() Whether onStay is raised.", 0, 0),
   M::row("getLeaveCallback", [](O* o, const plxArgs&) { return o->getLeaveCallback(); },
          "() Whether onLeave is raised.", 0, 0),
};
}

// Stays below kMethods, since statics in one source file are initialised in order of definition
// and the rows must be ready first.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxTrigger", kMethods);
