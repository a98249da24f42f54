#pragma once
// A small button the selection tool shows above an acquired object: an icon,
// a tooltip, the object classes it shows for (or hides for), rules about
// mounting and paths, and the scene edit's script method a click calls.
#include "sim/simBase.h"
#include "xgl/textureManager.h"

class plxSceneObject;

class SelectionToolWidget : public SimObject
{
   typedef SimObject Parent;

public:
   enum DisplayRule : U32
   {
      RuleNone = 0,
      RuleUnmounted = 1,
      RuleMounted = 2,
      RuleUnpathed = 4,
      RulePathed = 8,
   };

   SelectionToolWidget();
   DECLARE_CONOBJECT(SelectionToolWidget);
   static void declareFields();

   /// Whether the widget shows for the object.
   bool accepts(plxSceneObject* object) const;

   void addClass(const char* className);
   void setTexture(const char* textureName);
   /// ORs the bits of a named rule (any case) into the rule; unknown names add nothing.
   void addDisplayRule(const char* ruleName);

   const TextureHandle& getTexture() const { return texture; }
   U32 getDisplayRule() const { return displayRule; }
   const char* getTooltip() const { return tooltip; }
   const char* getCallback() const { return callback; }

   InternedString tooltip = nullptr;
   S32 priority = 1;
   S32 position = -1;
   bool showClasses = true;
   InternedString callback = nullptr;

private:
   TextureHandle texture;
   Vector<InternedString> classes;
   U32 displayRule = RuleNone;
};
