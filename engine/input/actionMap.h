#pragma once
// Bindings of input events (keys, buttons, axes, hats on a given device with
// given modifiers) to script: a function that receives the event's value, or a
// pair of texts run on press and on release. Active maps form a stack; the
// first member is the global map, which sees every event before the GUI.
#include "sim/simSet.h"
#include "base/tVector.h"
#include "platform/event.h"

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   enum NodeFlags : U32
   {
      Ranged = 1 << 0,
      HasScale = 1 << 1,
      HasDeadZone = 1 << 2,
      Inverted = 1 << 3,
      BindCmd = 1 << 4,
   };

   struct Node
   {
      U32 modifiers = 0;
      U32 action = 0;
      U32 flags = 0;
      F32 deadZoneBegin = 0.0f;
      F32 deadZoneEnd = 0.0f;
      F32 scaleFactor = 1.0f;
      InternedString consoleFunction = nullptr;
      char* makeConsoleCommand = nullptr;
      char* breakConsoleCommand = nullptr;
   };

   struct DeviceMap
   {
      U32 deviceType = 0;
      U32 deviceInst = 0;
      Vector<Node> nodeMap;
   };

   /// The result of parsing a binding text such as "shift-ctrl x".
   struct EventDescriptor
   {
      U8 flags = 0;     ///< modifier bits
      U8 eventType = 0; ///< 10 key, 2 button, 3 axis or hat, 1 no match
      U16 eventCode = 0;
   };

   ActionMap() = default;
   ~ActionMap() override;
   DECLARE_CONOBJECT(ActionMap);

   bool onAdd() override;

   // Text conversions.
   static bool getDeviceTypeAndInstance(const char* device, U32& type, U32& instance);
   /// `out` holds at least 16 bytes.
   static bool getDeviceName(U32 type, U32 instance, char* out);
   static bool createEventDescriptor(const char* text, EventDescriptor* out);
   static const char* getModifierString(U32 modifiers);
   /// `out` holds at least 64 bytes.
   static bool getKeyString(U32 action, char* out);
   /// Modifier and key text of a key event ("" when the key has no name).
   static const char* getEventKeyText(const InputEvent* event);

   // Bindings (argv holds the script arguments after the object).
   bool processBind(S32 argc, const char** argv);
   bool processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd);
   void unbind(const char* device, const char* action);
   Node* getNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action);
   const Node* findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const;
   /// The device map and node of the function's binding; false when unbound.
   bool findBoundNode(const char* function, U32& deviceMapIndex, U32& nodeIndex) const;

   U32 getDeviceMapCount() const { return mDeviceMaps.size(); }
   const DeviceMap* getDeviceMap(U32 index) const { return mDeviceMaps[index]; }

   // Dispatch.
   bool processAction(const InputEvent* event);
   static bool handleGlobalEvent(const InputEvent* event);
   static bool handleEvent(const InputEvent* event);
   /// Adds the named root groups "ActiveActionMapSet" and "ActionMapGroup"
   /// (after Sim::init).
   static void addRootGroups();
   /// The active maps, first the global one; null before addRootGroups.
   static SimSet* getActiveMapSet();
   /// Creates "GlobalActionMap" and makes it the first active map.
   static void createGlobalActionMap();
   /// Forgets every recorded press (their releases then go unhandled).
   static void clearBreakTable();

   /// Writes the bindings as a script that recreates the map, or prints them
   /// when `fileName` is null; false when the file cannot be opened.
   bool save(const char* fileName, bool append) override;

private:
   Vector<DeviceMap*> mDeviceMaps;

   static void freeNode(Node& node);
   bool processMake(const InputEvent* event);
   bool processMove(const InputEvent* event);
   static bool processBreak(const InputEvent* event);
};
