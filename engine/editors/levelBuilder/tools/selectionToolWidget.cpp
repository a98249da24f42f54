/*
 * Decides which objects a selection button shows for, from a class list and a set of mount and
 * path rules. Scripts set the declared fields and fill in the rest through addClass, setTexture
 * and addDisplayRule; accepts then reads that state without changing it. The mount and path rules
 * are tested before the classes, so a listed class cannot override them.
 */
#include "editors/levelBuilder/tools/selectionToolWidget.h"

#include "base/str.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(SelectionToolWidget);

namespace
{
// A new rule needs both its bit in DisplayRule and a row here to be found by name. "None" carries
// no bits, so it does not clear rules added earlier.
const struct
{
   const char* name;
   U32 bits;
} kRules[] = {
   {"Unmounted", SelectionToolWidget::RuleUnmounted},
   {"Mounted", SelectionToolWidget::RuleMounted},
   {"Unpathed", SelectionToolWidget::RuleUnpathed},
   {"Pathed", SelectionToolWidget::RulePathed},
   {"None", SelectionToolWidget::RuleNone},
};
}

SelectionToolWidget::SelectionToolWidget()
{
   tooltip = StringTable->insert("", false);
   callback = StringTable->insert("", false);
}

void SelectionToolWidget::declareFields()
{
   Parent::declareFields();
   addField("tooltip", TypeCaseString, Offset(tooltip, SelectionToolWidget), 1, nullptr,
            "Text shown while the pointer is over the widget.");
   addField("priority", TypeS32, Offset(priority, SelectionToolWidget), 1, nullptr, "Kept for scripts.");
   addField("position", TypeS32, Offset(position, SelectionToolWidget), 1, nullptr, "Kept for scripts.");
   addField("showClasses", TypeBool, Offset(showClasses, SelectionToolWidget), 1, nullptr,
            "Whether the class list names the classes that show the widget (or hide it).");
   addField("callback", TypeString, Offset(callback, SelectionToolWidget), 1, nullptr,
            "The scene edit's method called with the object's id when the widget is clicked.");
}

bool SelectionToolWidget::accepts(plxSceneObject* object) const
{
   if (!object)
      return false;
   const bool mounted = object->getMountParent() != nullptr;
   // Each bit shuts out the opposite state, so setting both (1 | 2 = 3) hides the widget for every
   // object.
   if ((mounted && (displayRule & RuleUnmounted)) || (!mounted && (displayRule & RuleMounted)))
      return false;
   const bool pathed = object->getAttachedPathId() != 0;
   if ((pathed && (displayRule & RuleUnpathed)) || (!pathed && (displayRule & RulePathed)))
      return false;
   const char* className = object->getClassName();
   for (InternedString name : classes)
      if (Str::compareNoCase(name, className) == 0)
         return showClasses;
   // With an empty class list this alone decides: showClasses true hides the widget everywhere,
   // false shows it wherever the rules allow.
   return !showClasses;
}

void SelectionToolWidget::addClass(const char* className)
{
   classes.push_back(StringTable->insert(className ? className : "", false));
}

void SelectionToolWidget::setTexture(const char* textureName)
{
   texture = TextureHandle(textureName, BitmapTexture, false);
}

void SelectionToolWidget::addDisplayRule(const char* ruleName)
{
   if (!ruleName)
      return;
   for (const auto& rule : kRules)
      if (Str::compareNoCase(rule.name, ruleName) == 0) {
         // Rules add up: "Mounted" and then "Pathed" give 2 | 8 = 10, and an object must then meet
         // both.
         displayRule |= rule.bits;
         return;
      }
}
