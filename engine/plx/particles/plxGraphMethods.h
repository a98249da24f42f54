/*
 * Gives scripts a set of methods that act on one graph of an effect or emitter at a time. A script
 * first calls selectGraph, which stores its choice in the owner's graph table; every other method
 * asks that table for the selected graph and passes the work on to the plxGraphField it gets back.
 * With nothing selected, the table warns under the operation name it was handed, and the method
 * returns a neutral result such as false, 0, -1 or empty text.
 */
#pragma once
// The 16 graph script methods an effect and an emitter share; O gives
// graphs(), and IsEmitter picks the two usage texts that differ.
#include "base/str.h"
#include "plx/core/plxMethodTable.h"
#include "plx/particles/plxGraphTable.h"

template <class O, bool IsEmitter>
struct plxGraphMethods
{
   typedef plxMethods<O> M;
   // One array exists for each pair of O and IsEmitter, and inline lets many source files include
   // the header without a separate definition. The last two numbers of a row agree with the
   // arguments its lambda reads, such as 2, 2 for addDataKey and 0, 0 for getMinValue; keep them
   // in step when a lambda changes.
   static inline const plxMethod rows[] = {
      M::row("selectGraph", [](O* o, const plxArgs& a) { o->graphs().selectGraph(a[0]); },
             "(graphName) - Select Graph Name.", 1, 1),
      M::row("addDataKey",
             [](O* o, const plxArgs& a) -> S32 {
                plxGraphField* g = o->graphs().selected("addDataKey");
                // A result of -1 has two sources: no graph is selected, or the field refused the
                // time as past its range or not finite.
                return g ? g->addDataKey(a.getFloat(0), a.getFloat(1)) : -1;
             },
             "(time, value) - Add Data-Key to Graph.", 2, 2),
      M::row("removeDataKey",
             [](O* o, const plxArgs& a) -> bool {
                plxGraphField* g = o->graphs().selected("removeDataKey");
                // The script's signed index becomes unsigned, so -1 arrives as 4294967295 and a
                // single upper limit is enough to test it.
                return g && g->removeDataKey(U32(a.getInt(0)));
             },
             "(keyIndex) - Remove Data-Key from Graph.", 1, 1),
      M::row("clearDataKeys",
             [](O* o, const plxArgs&) -> bool {
                plxGraphField* g = o->graphs().selected("clearDataKeys");
                if (g)
                   g->clearDataKeys();
                // True means a graph was selected, not that it had keys: clearing an empty graph
                // also succeeds.
                return g != nullptr;
             },
             "Clear Data-Key(s) from Graph.", 0, 0),
      M::row("setDataKeyValue",
             [](O* o, const plxArgs& a) -> bool {
                plxGraphField* g = o->graphs().selected("setDataKey");
                return g && g->setDataKeyValue(U32(a.getInt(0)), a.getFloat(1));
             },
             "(keyIndex, value) - Set Data-Key Value in Graph.", 2, 2),
      M::row("getDataKey",
             [](O* o, const plxArgs& a) -> const char* {
                plxGraphField* g = o->graphs().selected("getDataKeyValue");
                if (!g) {
                   o->graphs().selected("getDataKeyTime");
                   return "";
                }
                const U32 index = U32(a.getInt(0));
                // Time comes first, then value, parted by one space, so a script can take them as
                // two words. A key at 0.5 with value 2 gives "0.500000 2.000000".
                return plxResult::format(64, "%f %f", g->getDataKeyTime(index), g->getDataKeyValue(index));
             },
             "(keyIndex) - Get Data-Key Time/Value from Graph.", 1, 1),
      M::row("getDataKeyCount",
             [](O* o, const plxArgs&) -> S32 {
                plxGraphField* g = o->graphs().selected("getDataKeyCount");
                return g ? S32(g->getDataKeyCount()) : 0;
             },
             "Get Data-Key Count from Graph.", 0, 0),
      M::row("getMinValue",
             [](O* o, const plxArgs&) -> F32 {
                plxGraphField* g = o->graphs().selected("getMinValue");
                // 0 can also be a real minimum, so only the console warning tells a script that no
                // graph was selected. The same holds for the other number getters below.
                return g ? g->getMinValue() : 0.0f;
             },
             "Get Min-Value from Graph.", 0, 0),
      M::row("getMaxValue",
             [](O* o, const plxArgs&) -> F32 {
                plxGraphField* g = o->graphs().selected("getMaxValue");
                return g ? g->getMaxValue() : 0.0f;
             },
             "Get Max-Value from Graph.", 0, 0),
      M::row("getMinTime",
             [](O* o, const plxArgs&) -> F32 {
                plxGraphField* g = o->graphs().selected("getMinTime");
                return g ? g->getMinTime() : 0.0f;
             },
             "Get Min-Time from Graph.", 0, 0),
      M::row("getMaxTime",
             [](O* o, const plxArgs&) -> F32 {
                plxGraphField* g = o->graphs().selected("getMaxTime");
                return g ? g->getMaxTime() : 0.0f;
             },
             "Get Max-Value from Graph.", 0, 0),
      M::row("getGraphValue",
             [](O* o, const plxArgs& a) -> F32 {
                plxGraphField* g = o->graphs().selected("getGraphValue");
                return g ? g->getGraphValue(a.getFloat(0)) : 0.0f;
             },
             IsEmitter ? "(time) - Get Value from Graph." : "(time) - Get Time-Value from Graph.", 1, 1),
      M::row("setTimeRepeat",
             [](O* o, const plxArgs& a) -> bool {
                plxGraphField* g = o->graphs().selected("setTimeRepeat");
                return g && g->setTimeRepeat(a.getFloat(0));
             },
             IsEmitter ? "(timeRepeat) - Set Time-Repeat for Graph." : "(timeRepeat) - Set Time-Repeat For Graph.", 1,
             1),
      M::row("getTimeRepeat",
             [](O* o, const plxArgs&) -> F32 {
                plxGraphField* g = o->graphs().selected("getTimeRepeat");
                // The field stores the repeat count plus one and takes the one off here, so a new
                // graph, stored as 1, reports 0.
                return g ? g->getTimeRepeat() : 0.0f;
             },
             "Get Time-Repeat for Graph.", 0, 0),
      M::row("setValueScale",
             [](O* o, const plxArgs& a) -> bool {
                plxGraphField* g = o->graphs().selected("setValueScale");
                return g && g->setValueScale(a.getFloat(0));
             },
             "(valueScale) - Set Value-Scale For Graph.", 1, 1),
      M::row("getValueScale",
             [](O* o, const plxArgs&) -> F32 {
                plxGraphField* g = o->graphs().selected("getValueScale");
                return g ? g->getValueScale() : 0.0f;
             },
             "Get Value-Scale for Graph.", 0, 0),
   };
};
