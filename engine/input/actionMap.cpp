/*
 * Turns input events into script calls through per-device lists of bindings, and converts bindings
 * to and from text such as "shift-ctrl a". An event reaches a map by way of the active set: member
 * 0 through handleGlobalEvent, the rest from the last one back through handleEvent. A press looks
 * up its binding, runs the script and leaves an entry in a break table that the maps share; the
 * release is answered from that entry and not from a binding, so it still works when the binding
 * or the map has gone. addRootGroups has to run first, then createGlobalActionMap, before other
 * maps are pushed. Saving writes the bindings out as script calls that go back through the same
 * text parser.
 */
#include "input/actionMap.h"

#include <string>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "script/consoleTypes.h"
#include "script/scriptFiles.h"
#include "script/scriptScanner.h"
#include "sim/simBase.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "input/inputManager.h"
#include "base/memory.h"
#include "base/str.h"

DefineConsoleLibrary(actionMap)

IMPLEMENT_CONOBJECT(ActionMap);

namespace
{
// The action maps' named root groups: every map, and the active ones.
SimObjectPtr<SimGroup> sActionMapGroup;
// Order in the set is priority: handleGlobalEvent uses member 0, and handleEvent starts at the
// last member and stops at member 1. Members are cast to ActionMap without a check, so nothing
// else may be added.
SimObjectPtr<SimSet> sActiveActionMapSet;

// One spelling of an input and the code it stands for. Two rows may share a code, as "return" and
// "enter" do; both are then understood when read, and the earlier row gives the spelling when
// written.
struct KeyName
{
   // Not owned: it must point at a literal or at static storage, because the rows live until the
   // program ends.
   const char* name;
   U8 eventType;
   U16 code;
};

constexpr U8 EventKey = SI_KEY;
constexpr U8 EventButton = SI_BUTTON;
constexpr U8 EventAxis = SI_POV;
constexpr U8 EventNoMatch = SI_UNKNOWN;

// The rows are searched from the front in both directions, name to code and code to name, so the
// order in which the constructor adds them decides which of several names for a code is written
// out.
struct KeyNameTable
{
   Vector<KeyName> rows;

   KeyNameTable()
   {
      auto key = [&](const char* name, U16 code) { rows.push_back({name, EventKey, code}); };
      // "return" stands before "enter" and "alt" before "cmd", so KEY_RETURN is written as
      // "return" and KEY_ALT as "alt".
      const KeyName fixed[] = {
         {"backspace", EventKey, KEY_BACKSPACE},  {"tab", EventKey, KEY_TAB},
         {"return", EventKey, KEY_RETURN},        {"enter", EventKey, KEY_RETURN},
         {"shift", EventKey, KEY_SHIFT},          {"ctrl", EventKey, KEY_CONTROL},
         {"alt", EventKey, KEY_ALT},              {"pause", EventKey, KEY_PAUSE},
         {"capslock", EventKey, KEY_CAPSLOCK},    {"escape", EventKey, KEY_ESCAPE},
         {"space", EventKey, KEY_SPACE},          {"pagedown", EventKey, KEY_PAGE_DOWN},
         {"pageup", EventKey, KEY_PAGE_UP},       {"end", EventKey, KEY_END},
         {"home", EventKey, KEY_HOME},            {"left", EventKey, KEY_LEFT},
         {"up", EventKey, KEY_UP},                {"right", EventKey, KEY_RIGHT},
         {"down", EventKey, KEY_DOWN},            {"print", EventKey, KEY_PRINT},
         {"insert", EventKey, KEY_INSERT},        {"delete", EventKey, KEY_DELETE},
         {"help", EventKey, KEY_HELP},            {"win_lwindow", EventKey, KEY_WIN_LWINDOW},
         {"win_rwindow", EventKey, KEY_WIN_RWINDOW}, {"win_apps", EventKey, KEY_WIN_APPS},
         {"cmd", EventKey, KEY_ALT},              {"opt", EventKey, KEY_OPT},
         {"lopt", EventKey, KEY_LOPT},            {"ropt", EventKey, KEY_ROPT},
      };
      for (const KeyName& row : fixed)
         rows.push_back(row);

      // Static because the rows keep pointers into it after the constructor returns. The longest
      // name, "numpad9", takes 7 characters and the terminator, which fills the 8 bytes exactly.
      static char numpadNames[10][8];
      for (U32 i = 0; i < 10; i++) {
         Str::format(numpadNames[i], sizeof(numpadNames[i]), "numpad%u", i);
         key(numpadNames[i], U16(KEY_NUMPAD0 + i));
      }
      key("numpadmult", KEY_MULTIPLY);
      key("numpadadd", KEY_ADD);
      key("numpadsep", KEY_SEPARATOR);
      key("numpadminus", KEY_SUBTRACT);
      key("numpaddecimal", KEY_DECIMAL);
      key("numpaddivide", KEY_DIVIDE);
      key("numpadenter", KEY_NUMPADENTER);

      // Static for the same reason as the numpad names. "f24" with its terminator fills the 4
      // bytes, so a longer name needs a wider array. The names count from 1 and the codes from
      // KEY_F1: i = 0 gives "f1".
      static char functionNames[24][4];
      for (U32 i = 0; i < 24; i++) {
         Str::format(functionNames[i], sizeof(functionNames[i]), "f%u", i + 1);
         key(functionNames[i], U16(KEY_F1 + i));
      }
      const KeyName keys[] = {
         {"numlock", EventKey, KEY_NUMLOCK},     {"scrolllock", EventKey, KEY_SCROLLLOCK},
         {"lshift", EventKey, KEY_LSHIFT},       {"rshift", EventKey, KEY_RSHIFT},
         {"lcontrol", EventKey, KEY_LCONTROL},   {"rcontrol", EventKey, KEY_RCONTROL},
         {"lalt", EventKey, KEY_LALT},           {"ralt", EventKey, KEY_RALT},
         {"tilde", EventKey, KEY_TILDE},         {"minus", EventKey, KEY_MINUS},
         {"equals", EventKey, KEY_EQUALS},       {"lbracket", EventKey, KEY_LBRACKET},
         {"rbracket", EventKey, KEY_RBRACKET},   {"backslash", EventKey, KEY_BACKSLASH},
         {"semicolon", EventKey, KEY_SEMICOLON}, {"apostrophe", EventKey, KEY_APOSTROPHE},
         {"comma", EventKey, KEY_COMMA},         {"period", EventKey, KEY_PERIOD},
         {"slash", EventKey, KEY_SLASH},         {"lessthan", EventKey, KEY_OEM_102},
      };
      for (const KeyName& row : keys)
         rows.push_back(row);

      // Button names count from 0, unlike the function keys: "button0" is KEY_BUTTON0 and
      // "button31" is KEY_BUTTON0 + 31.
      static char buttonNames[32][10];
      for (U32 i = 0; i < 32; i++) {
         Str::format(buttonNames[i], sizeof(buttonNames[i]), "button%u", i);
         rows.push_back({buttonNames[i], EventButton, U16(KEY_BUTTON0 + i)});
      }
      const KeyName axes[] = {
         {"xaxis", EventAxis, SI_XAXIS},   {"yaxis", EventAxis, SI_YAXIS},   {"zaxis", EventAxis, SI_ZAXIS},
         {"rxaxis", EventAxis, SI_RXAXIS}, {"ryaxis", EventAxis, SI_RYAXIS}, {"rzaxis", EventAxis, SI_RZAXIS},
         {"slider", EventAxis, SI_SLIDER}, {"xpov", EventAxis, SI_XPOV},     {"ypov", EventAxis, SI_YPOV},
         {"upov", EventAxis, SI_UPOV},     {"dpov", EventAxis, SI_DPOV},     {"lpov", EventAxis, SI_LPOV},
         {"rpov", EventAxis, SI_RPOV},     {"xpov2", EventAxis, SI_XPOV2},   {"ypov2", EventAxis, SI_YPOV2},
         {"upov2", EventAxis, SI_UPOV2},   {"dpov2", EventAxis, SI_DPOV2},   {"lpov2", EventAxis, SI_LPOV2},
         {"rpov2", EventAxis, SI_RPOV2},   {"anykey", EventKey, KEY_ANYKEY},
      };
      for (const KeyName& row : axes)
         rows.push_back(row);
      // 30 fixed names, 10 numpad digits, 7 other numpad keys, 24 function keys, 20 more keys, 32
      // buttons and 20 in the last block make 143. Adding a row means changing this number too.
      AssertFatal(rows.size() == 143, "key name table out of step");
   }
};

// The table is built at the first call and kept from then on, so the name buffers inside its
// constructor are filled once.
const Vector<KeyName>& keyNames()
{
   static const KeyNameTable table;
   return table.rows;
}

struct CharName
{
   const char* name;
   U16 character;
};

// Names for characters, not for keys: the key code is asked of Input::getKeyCode when a binding is
// read. Several names, such as "comma", also stand in the key name table, which serves as the
// fallback.
const CharName sCharNames[] = {
   {"space", 0x20},  {"doublequote", 0x22}, {"apostrophe", 0x27}, {"comma", 0x2C},
   {"minus", 0x2D},  {"period", 0x2E},      {"backslash", 0x5C},  {"grave", 0x60},
   {"super2", 0xB2}, {"super3", 0xB3},      {"acute", 0xB4},
};

// Whether a character may stand for itself in a binding's text. The blank (32) is left out because
// it separates modifiers from the key; it goes by the name "space" instead.
bool isPrintable(U32 c)
{
   return (c >= 33 && c <= 126) || (c >= 0xA0 && c <= 0xFF) || c == 0x91 || c == 0x92;
}

/// Any bit of a group sets both bits of it.
U32 normalizeModifiers(U32 modifiers)
{
   // Bits above the low eight are dropped, so other state carried in an event's modifier field
   // can't spoil the comparison. Example: with shift as the pair 0x03, an event that has just 0x01
   // becomes 0x03 and matches a binding written as "shift".
   U32 out = modifiers & 0xFF;
   const U32 groups[] = {SI_SHIFT, SI_CTRL, SI_ALT, SI_OPT};
   for (U32 group : groups)
      if (out & group)
         out |= group;
   return out;
}

// Codes that carry a changing value instead of a press. processBindCmd refuses them, since a
// command text has no place for the value.
bool isMoveCode(U32 code)
{
   return code == SI_XPOV || code == SI_YPOV || (code >= SI_XAXIS && code <= SI_SLIDER) || code == SI_XPOV2 ||
          code == SI_YPOV2;
}

// A null text becomes an owned empty string, so the result is released with freeText in either
// case.
char* copyText(const char* text)
{
   return Str::duplicate(text ? text : "");
}

// Sets the pointer to null after release, which makes a second call on the same field harmless.
// Rebinding and destruction both depend on that.
void freeText(char*& text)
{
   if (text)
      Memory::release(text);
   text = nullptr;
}

/// What a press leaves behind for its release.
struct BreakEntry
{
   U32 deviceType = 0;
   U32 deviceInst = 0;
   U32 objInst = 0;
   // Null marks an entry made by bindCmd, and processBreak then runs breakCommand. An empty but
   // non-null name means a bind to nothing. The string is interned, so it isn't released with the
   // entry.
   InternedString consoleFunction = nullptr;
   // Owned by the entry, but there is no destructor: copying an entry copies just the pointer.
   // Whoever removes or overwrites an entry in the table must release this text once.
   char* breakCommand = nullptr;
   U32 flags = 0;
   F32 deadZoneBegin = 0.0f;
   F32 deadZoneEnd = 0.0f;
   F32 scaleFactor = 1.0f;
};

// One table for the maps together, not one per map, so a release finds its press even after the
// active maps have changed in between.
Vector<BreakEntry>& breakTable()
{
   static Vector<BreakEntry> table;
   return table;
}

/// A make or break value through a binding's flags.
F32 transformButtonValue(F32 value, U32 flags, F32 scale, F32 dzBegin, F32 dzEnd)
{
   // Ranged spreads 0 to 1 over -1 to 1, so a release gives -1 instead of 0. Inverting then means
   // a change of sign; without Ranged it means 1 - value, which swaps press and release.
   if (flags & ActionMap::Ranged) {
      value = 2.0f * value - 1.0f;
      if (flags & ActionMap::Inverted)
         value = -value;
   }
   else if (flags & ActionMap::Inverted)
      value = 1.0f - value;
   // Scaling comes before the dead zone, so the dead zone's limits are in scaled units. Example:
   // Ranged with scale 0.5 turns a press of 1 into 0.5 and a release of 0 into -0.5; a dead zone
   // of -0.5 to 0.5, ends included, would make both 0.
   if (flags & ActionMap::HasScale)
      value *= scale;
   if ((flags & ActionMap::HasDeadZone) && value >= dzBegin && value <= dzEnd)
      value = 0.0f;
   return value;
}

void callWithValue(InternedString function, F32 value)
{
   const char* argv[2] = {function, Con::getFloatArg(value)};
   Con::executeFunction(2, argv);
}

/// A text written so that the script reader gives back exactly that text:
/// names as they are, anything else as an escaped string literal.
std::string scriptName(const char* name)
{
   if (name && SimObject::isIdentifier(name))
      return name;
   return "\"" + scriptLiteral(name ? name : "") + "\"";
}
}

// ==========================================================================
// Object
// ==========================================================================
ActionMap::~ActionMap()
{
   // Pending break entries are left alone here: they hold their own copies, so a key that is down
   // while its map is deleted still gets its release.
   for (DeviceMap* map : mDeviceMaps) {
      for (Node& node : map->nodeMap)
         freeNode(node);
      delete map;
   }
}

// Puts the map in the maps' group once the base class has accepted it. The script written by save
// relies on this when it reaches a new map as the last member of ActionMapGroup. Without a group
// the map is still registered.
bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = sActionMapGroup)
      group->addObject(this);
   return true;
}

// Releases the two command texts and nothing else. consoleFunction is interned and stays; the
// flags and numbers keep their old values, so a node that is reused must have them set again.
void ActionMap::freeNode(Node& node)
{
   freeText(node.makeConsoleCommand);
   freeText(node.breakConsoleCommand);
}

// ==========================================================================
// Text conversions
// ==========================================================================
bool ActionMap::getDeviceTypeAndInstance(const char* device, U32& type, U32& instance)
{
   // Matches by prefix without regard to case and reads what follows as the instance: "joystick1"
   // gives instance 1, plain "mouse" gives 0, and a negative number is raised to 0. The outputs
   // are not written when the device is unknown.
   static const struct
   {
      const char* name;
      U32 type;
   } devices[] = {{"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
   for (const auto& d : devices) {
      dsize_t len = Str::length(d.name);
      if (Str::compareNoCaseN(device, d.name, len) == 0) {
         type = d.type;
         const char* rest = device + len;
         if (*rest) {
            S32 n = Str::toInt(rest);
            instance = n < 0 ? 0 : U32(n);
         }
         else
            instance = 0;
         return true;
      }
   }
   return false;
}

// Writes a name that getDeviceTypeAndInstance reads back. The caller must supply at least 16
// bytes, which is the limit given to the formatted names.
bool ActionMap::getDeviceName(U32 type, U32 instance, char* out)
{
   switch (type) {
   case MouseDeviceType:
      Str::format(out, 16, "mouse%u", instance);
      return true;
   case KeyboardDeviceType:
      Str::copy(out, "keyboard");
      return true;
   case JoystickDeviceType:
      Str::format(out, 16, "joystick%u", instance);
      return true;
   default:
      Con::errorf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", S32(type), S32(instance));
      return false;
   }
}

// Splits at the first blank: what stands before it is a list of modifiers joined by "-", what
// follows is the key. Without a blank the whole text is the key, so "-" alone is a key and not a
// separator. The output is reset before parsing, so it is overwritten on failure too.
bool ActionMap::createEventDescriptor(const char* text, EventDescriptor* out)
{
   // A copy is needed because the split and strtok write into the text, and the script's argument
   // must stay as it is.
   char buffer[256];
   Str::format(buffer, sizeof(buffer), "%s", text ? text : "");
   out->flags = 0;
   out->eventType = EventNoMatch;
   out->eventCode = 0;

   char* keyPart = buffer;
   if (char* blank = strchr(buffer, ' ')) {
      *blank = 0;
      keyPart = blank + 1;
      // Unknown modifier words are skipped without an error. Each known one sets the whole left
      // and right group, which is the form that findNode compares with. "cmd" counts as alt.
      for (char* token = strtok(buffer, "-"); token; token = strtok(nullptr, "-")) {
         if (Str::compareNoCase(token, "shift") == 0)
            out->flags |= SI_SHIFT;
         else if (Str::compareNoCase(token, "ctrl") == 0)
            out->flags |= SI_CTRL;
         else if (Str::compareNoCase(token, "alt") == 0 || Str::compareNoCase(token, "cmd") == 0)
            out->flags |= SI_ALT;
         else if (Str::compareNoCase(token, "opt") == 0)
            out->flags |= SI_OPT;
      }
   }

   U32 keyLen = Str::length(keyPart);
   if (keyLen == 1) {
      U8 c = U8(keyPart[0]);
      if (!isPrintable(c))
         return false;
      U16 code = Input::getKeyCode(c);
      // A code below KEY_0 is not accepted as the key for a character; letters and digits then get
      // a code by arithmetic, and other characters fail.
      if (code >= KEY_0) {
         out->eventType = EventKey;
         out->eventCode = code;
         return true;
      }
      if (Str::isAlpha(char(c))) {
         out->eventType = EventKey;
         // Setting bit 0x20 folds the case first: "A" (65) and "a" (97) both become 97, and 97 -
         // 64 = 33. getKeyString undoes this by adding 64.
         out->eventCode = U16((c | 0x20) - 64);
         return true;
      }
      if (Str::isDigit(char(c))) {
         out->eventType = EventKey;
         // "0" is 48 and gives 23, "9" gives 32. getKeyString adds the 25 back.
         out->eventCode = U16(c - 25);
         return true;
      }
      return false;
   }
   if (keyLen == 0)
      return false;

   // Character names are tried before key names, so "comma" means the key that yields a comma
   // according to Input, and the fixed KEY_COMMA is used just when that finds no usable code.
   for (const CharName& row : sCharNames) {
      if (Str::compareNoCase(keyPart, row.name) == 0) {
         U16 code = Input::getKeyCode(row.character);
         if (code >= KEY_0) {
            out->eventType = EventKey;
            out->eventCode = code;
            return true;
         }
         // Leaves this loop but not the function: the key name table below still gets its chance.
         // "grave" has no row there and so fails.
         break;
      }
   }
   for (const KeyName& row : keyNames()) {
      if (Str::compareNoCase(keyPart, row.name) == 0) {
         out->eventType = row.eventType;
         out->eventCode = row.code;
         return true;
      }
   }
   return false;
}

// Gives the text createEventDescriptor expects before a key, with the closing blank, or an empty
// string when no modifier is set. The 15 cases are the possible combinations of four groups after
// normalizing. Alt is written "cmd" when opt is held as well, which the parser reads as the same
// flag.
const char* ActionMap::getModifierString(U32 modifiers)
{
   switch (normalizeModifiers(modifiers)) {
   case 0x03: return "shift ";
   case 0x0C: return "ctrl ";
   case 0x0F: return "shift-ctrl ";
   case 0x30: return "alt ";
   case 0x33: return "shift-alt ";
   case 0x3C: return "ctrl-alt ";
   case 0x3F: return "shift-ctrl-alt ";
   case 0xC0: return "opt ";
   case 0xC3: return "shift-opt ";
   case 0xCC: return "ctrl-opt ";
   case 0xCF: return "shift-ctrl-opt ";
   case 0xF0: return "cmd-opt ";
   case 0xF3: return "cmd-shift-opt ";
   case 0xFC: return "cmd-ctrl-opt ";
   case 0xFF: return "cmd-shift-ctrl-opt ";
   default: return "";
   }
}

// The reverse of the key part of createEventDescriptor. The character that Input reports comes
// first, then the letter and digit arithmetic, then the name table. The buffer's size isn't passed
// in; callers here give 64 bytes. On failure an error is logged and the buffer is left unwritten.
bool ActionMap::getKeyString(U32 action, char* out)
{
   U16 c = action < 128 ? Input::getAscii(U16(action), 0) : 0;
   if (c && isPrintable(c)) {
      // Characters that have a name are written by that name, so a double quote or a comma does
      // not appear bare in a binding's text.
      for (const CharName& row : sCharNames) {
         if (row.character == c) {
            Str::copy(out, row.name);
            return true;
         }
      }
      // Characters above 0x7F are written as their Latin-1 byte, which is
      // what the binding text parser reads back.
      out[0] = char(c);
      out[1] = 0;
      return true;
   }
   // Reached when Input has no printable character for the code. Action 33 gives 97, a lower case
   // "a".
   if (action >= KEY_A && action <= KEY_A + 25) {
      out[0] = char(action + 64);
      out[1] = 0;
      return true;
   }
   if (action >= KEY_0 && action <= KEY_0 + 9) {
      out[0] = char(action + 25);
      out[1] = 0;
      return true;
   }
   // The code alone is compared, not the event type, and the first row that has it wins.
   for (const KeyName& row : keyNames()) {
      if (row.code == action) {
         Str::copy(out, row.name);
         return true;
      }
   }
   Con::errorf("ActionMap::getKeyString: no string for action %d", S32(action));
   return false;
}

// Builds the same text a binding would be written with, for example "ctrl a", or an empty string
// when the key has no name. The longest modifier text has 19 characters and the key at most 63, so
// 128 bytes are enough.
const char* ActionMap::getEventKeyText(const InputEvent* event)
{
   char key[64];
   if (!getKeyString(event->objInst, key))
      return "";
   return Con::formatReturnBuffer(128, "%s%s", getModifierString(event->modifier), key);
}

// ==========================================================================
// Bindings
// ==========================================================================
ActionMap::Node* ActionMap::getNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action)
{
   // Finds the node for an input, creating it and its device's map when there is none. Callers
   // check their arguments first, so that a refused bind leaves no blank node behind.
   DeviceMap* map = nullptr;
   for (DeviceMap* candidate : mDeviceMaps) {
      if (candidate->deviceType == deviceType && candidate->deviceInst == deviceInst) {
         map = candidate;
         break;
      }
   }
   if (!map) {
      map = new DeviceMap;
      map->deviceType = deviceType;
      map->deviceInst = deviceInst;
      mDeviceMaps.push_back(map);
   }
   // Modifiers are compared as given, without normalizing. That works because the callers pass
   // flags from createEventDescriptor, which sets whole groups.
   for (Node& node : map->nodeMap)
      if (node.modifiers == modifiers && node.action == action)
         return &node;
   Node node;
   node.modifiers = modifiers;
   node.action = action;
   map->nodeMap.push_back(node);
   // Points into the vector: adding or erasing a node in the same device map may leave it
   // dangling, so it is to be used at once and not kept.
   return &map->nodeMap.last();
}

// Looks for the exact set of modifiers; falling back to a binding without modifiers is up to the
// caller. A null result means the input isn't bound here.
const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const
{
   U32 wanted = normalizeModifiers(modifiers);
   for (const DeviceMap* map : mDeviceMaps) {
      if (map->deviceType != deviceType || map->deviceInst != deviceInst)
         continue;
      for (const Node& node : map->nodeMap) {
         if (node.modifiers != wanted)
            continue;
         // An "anykey" node answers for codes 33 to 126. The first match in the list wins, so an
         // anykey node that stands before a node for one key, with the same modifiers, takes that
         // key too.
         if (node.action == action || (node.action == KEY_ANYKEY && action >= 33 && action <= 126))
            return &node;
      }
      // getNode makes one device map per type and instance, so once that one has been searched
      // there is nothing more to look at.
      return nullptr;
   }
   return nullptr;
}

// Finds an input by the function bound to it, ignoring case. bindCmd nodes are passed over, since
// they hold command texts and no function. The two indices are written on success only, and an
// erase in that list makes them stale.
bool ActionMap::findBoundNode(const char* function, U32& deviceMapIndex, U32& nodeIndex) const
{
   for (U32 i = 0; i < mDeviceMaps.size(); i++) {
      const Vector<Node>& nodes = mDeviceMaps[i]->nodeMap;
      for (U32 j = 0; j < nodes.size(); j++) {
         const Node& node = nodes[j];
         if (!(node.flags & BindCmd) && node.consoleFunction &&
             Str::compareNoCase(node.consoleFunction, function) == 0) {
            deviceMapIndex = i;
            nodeIndex = j;
            return true;
         }
      }
   }
   return false;
}

// Takes device, action, optional modifier letters with their values, and the function, which is
// always the last argument. Everything is parsed and checked before a binding is touched, so a
// refused call changes nothing.
bool ActionMap::processBind(S32 argc, const char** argv)
{
   const char* function = argv[argc - 1];
   U32 deviceType, deviceInst;
   if (!getDeviceTypeAndInstance(argv[0], deviceType, deviceInst)) {
      Con::printf("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor desc;
   if (!createEventDescriptor(argv[1], &desc)) {
      Con::printf("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 dzBegin = 0.0f, dzEnd = 0.0f, scale = 1.0f;
   if (argc != 3) {
      const char* spec = argv[2];
      for (const char* p = spec; *p; p++) {
         switch (*p) {
         case 'D': case 'd': flags |= HasDeadZone; break;
         case 'I': case 'i': flags |= Inverted; break;
         case 'R': case 'r': flags |= Ranged; break;
         case 'S': case 's': flags |= HasScale; break;
         default: break;
         }
      }
      // Values come in a fixed order, dead zone before scale, whatever the order of the letters.
      // Example: joystick0, xaxis, "SD", "-0.1 0.1", 2, moveX has argc 6; next goes from 3 to 4 to
      // 5, which is argc - 1, so it is accepted.
      S32 next = 3;
      if (flags & HasDeadZone) {
         if (next < argc)
            Str::scan(argv[next], "%g %g", &dzBegin, &dzEnd);
         next++;
      }
      if (flags & HasScale) {
         if (next < argc)
            scale = Str::toFloat(argv[next]);
         next++;
      }
      // Too few or too many values for the letters given end up here, since next must land exactly
      // on the function.
      if (next != argc - 1) {
         Con::printf("Improperly specified bind for key: %s", spec);
         return false;
      }
   }

   // Within a map a function is bound to one input at a time: older bindings of it are dropped
   // first. An empty name is exempt, so several inputs can be bound to nothing; such a binding
   // calls no function but still consumes the input.
   if (*function) {
      U32 mapIndex, nodeIndex;
      // The search starts afresh after each erase, because erasing shifts the indices it returned.
      while (findBoundNode(function, mapIndex, nodeIndex)) {
         Vector<Node>& nodes = mDeviceMaps[mapIndex]->nodeMap;
         freeNode(nodes[nodeIndex]);
         nodes.erase(nodeIndex);
      }
   }

   // Fetched after the erasing above, which could have moved the nodes. The input may have had a
   // bindCmd before, so its texts are released and the fields are set anew.
   Node* node = getNode(deviceType, deviceInst, desc.flags, desc.eventCode);
   freeNode(*node);
   node->flags = flags;
   node->deadZoneBegin = dzBegin;
   node->deadZoneEnd = dzEnd;
   node->scaleFactor = scale;
   node->consoleFunction = StringTable->insert(function, false);
   return true;
}

// Binds a pair of script texts, one for the press and one for the release. Unlike processBind it
// does not remove the same command from other inputs.
bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd)
{
   U32 deviceType, deviceInst;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst)) {
      Con::printf("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor desc;
   if (!createEventDescriptor(action, &desc)) {
      Con::printf("Could not create a description for binding: %s", action);
      return false;
   }
   if (isMoveCode(desc.eventCode)) {
      Con::warnf("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }
   Node* node = getNode(deviceType, deviceInst, desc.flags, desc.eventCode);
   freeNode(*node);
   node->flags = BindCmd;
   node->deadZoneBegin = node->deadZoneEnd = 0.0f;
   node->scaleFactor = 1.0f;
   // Must be null: this is how the release tells a command pair from a bound function once the
   // entry is in the break table.
   node->consoleFunction = nullptr;
   node->makeConsoleCommand = copyText(makeCmd);
   node->breakConsoleCommand = copyText(breakCmd);
   return true;
}

// Removes the binding with exactly these modifiers, so unbinding "a" leaves "shift a" in place.
// Unknown names are ignored silently. An input that is down at the time keeps its break entry, and
// its release still runs.
void ActionMap::unbind(const char* device, const char* action)
{
   U32 deviceType, deviceInst;
   EventDescriptor desc;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInst) || !createEventDescriptor(action, &desc))
      return;
   U32 wanted = normalizeModifiers(desc.flags);
   for (DeviceMap* map : mDeviceMaps) {
      if (map->deviceType != deviceType || map->deviceInst != deviceInst)
         continue;
      for (U32 i = 0; i < map->nodeMap.size(); i++) {
         Node& node = map->nodeMap[i];
         if (normalizeModifiers(node.modifiers) == wanted && node.action == desc.eventCode) {
            freeNode(node);
            map->nodeMap.erase(i);
            return;
         }
      }
   }
}

// ==========================================================================
// Dispatch
// ==========================================================================
bool ActionMap::processAction(const InputEvent* event)
{
   // True means the event is consumed, and handleEvent then stops offering it to further maps.
   switch (event->action) {
   case SI_MAKE: return processMake(event);
   case SI_MOVE: return processMove(event);
   case SI_BREAK: return processBreak(event);
   default: return false;
   }
}

// Runs the binding for a press and records what the release will need. Returns true for any
// binding found, even one that calls nothing.
bool ActionMap::processMake(const InputEvent* event)
{
   const Node* node = findNode(event->deviceType, event->deviceInst, event->modifier, event->objInst);
   // A plain binding also answers while modifiers are held, so "w" keeps working with shift down.
   // Tab is excepted: ctrl and Tab together don't set off a binding for Tab alone.
   if (!node && event->modifier && event->objInst != KEY_TAB)
      node = findNode(event->deviceType, event->deviceInst, 0, event->objInst);
   if (!node)
      return false;

   // The bound script may unbind or delete this map: everything it needs of
   // the node is taken first.
   BreakEntry entry;
   entry.deviceType = event->deviceType;
   entry.deviceInst = event->deviceInst;
   entry.objInst = event->objInst;
   entry.consoleFunction = node->consoleFunction;
   entry.flags = node->flags;
   entry.deadZoneBegin = node->deadZoneBegin;
   entry.deadZoneEnd = node->deadZoneEnd;
   entry.scaleFactor = node->scaleFactor;
   entry.breakCommand = node->breakConsoleCommand ? Str::duplicate(node->breakConsoleCommand) : nullptr;
   char* makeCommand =
      (node->flags & BindCmd) && node->makeConsoleCommand ? Str::duplicate(node->makeConsoleCommand) : nullptr;

   // The release value goes through the same function with the same saved settings, so a press and
   // its release stay a matching pair even if the key is bound anew in between.
   F32 value = transformButtonValue(event->fValue, entry.flags, entry.scaleFactor, entry.deadZoneBegin,
                                    entry.deadZoneEnd);

   if (entry.flags & BindCmd) {
      if (makeCommand)
         Con::evaluate(makeCommand, false, nullptr);
   }
   else if (entry.consoleFunction && *entry.consoleFunction)
      callWithValue(entry.consoleFunction, value);
   freeText(makeCommand);

   // Recorded from the copy: the node may be gone by now.
   Vector<BreakEntry>& table = breakTable();
   // At most one entry per input. A second press without a release between them, such as a
   // repeating key, replaces the entry, and the release runs once.
   BreakEntry* slot = nullptr;
   for (BreakEntry& existing : table) {
      if (existing.deviceType == entry.deviceType && existing.deviceInst == entry.deviceInst &&
          existing.objInst == entry.objInst) {
         slot = &existing;
         break;
      }
   }
   if (slot) {
      // The old text has to go before the assignment, which overwrites its pointer. After that, or
      // after the push_back, the table owns the new text, so the local copy must not be released.
      freeText(slot->breakCommand);
      *slot = entry;
   }
   else
      table.push_back(entry);

   return true;
}

// Passes a changing value, such as an axis, to the bound function. The lookup goes by objType,
// where presses use objInst. Nothing is recorded in the break table.
bool ActionMap::processMove(const InputEvent* event)
{
   const Node* node = findNode(event->deviceType, event->deviceInst, event->modifier, event->objType);
   if (!node && event->modifier)
      node = findNode(event->deviceType, event->deviceInst, 0, event->objType);
   if (!node)
      return false;
   // A binding to nothing consumes the movement, so maps further down don't see it.
   if (!node->consoleFunction || !*node->consoleFunction)
      return true;

   F32 value = event->fValue;
   if (node->flags & Inverted)
      value = -value;
   // As with presses, the dead zone applies after scaling: with scale 2 and a zone of -0.2 to 0.2,
   // an input of 0.15 becomes 0.3 and passes, while 0.05 becomes 0.1 and is sent as 0.
   if (node->flags & HasScale)
      value *= node->scaleFactor;
   // Mouse movement skips the dead zone even when the binding has one.
   if (event->deviceType != MouseDeviceType && (node->flags & HasDeadZone) && value >= node->deadZoneBegin &&
       value <= node->deadZoneEnd)
      value = 0.0f;
   // The script may rebind or delete the map, so the node must not be read after this call.
   callWithValue(node->consoleFunction, value);
   return true;
}

// Answers a release from the shared table without looking at this map's bindings, so the first map
// offered the release completes it, whichever map took the press. False means no press was
// recorded.
bool ActionMap::processBreak(const InputEvent* event)
{
   Vector<BreakEntry>& table = breakTable();
   for (U32 i = 0; i < table.size(); i++) {
      BreakEntry& found = table[i];
      // Modifiers are left out of the comparison: with "shift a", letting go of shift before "a"
      // must not lose the release.
      if (found.deviceType != event->deviceType || found.deviceInst != event->deviceInst ||
          found.objInst != event->objInst)
         continue;
      // Taken out of the table before any script runs: that script may press
      // or release other inputs, or delete the map that made the entry.
      BreakEntry entry = found;
      table.erase(i);
      F32 value =
         transformButtonValue(event->fValue, entry.flags, entry.scaleFactor, entry.deadZoneBegin, entry.deadZoneEnd);
      if (!entry.consoleFunction) {
         if (entry.breakCommand)
            Con::evaluate(entry.breakCommand, false, nullptr);
      }
      else if (*entry.consoleFunction)
         callWithValue(entry.consoleFunction, value);
      freeText(entry.breakCommand);
      return true;
   }
   return false;
}

// Forgets the pending releases without running them. An input that is down at that moment gets no
// release script when it goes up.
void ActionMap::clearBreakTable()
{
   for (BreakEntry& entry : breakTable())
      freeText(entry.breakCommand);
   breakTable().clear();
}

// Offers the event to the first member of the active set alone. That member is meant to be the map
// made by createGlobalActionMap, so nothing may be pushed before it.
bool ActionMap::handleGlobalEvent(const InputEvent* event)
{
   SimSet* active = sActiveActionMapSet.getObject();
   if (!active || active->empty())
      return false;
   Sim::DeleteGuard guard;
   return static_cast<ActionMap*>(active->first())->processAction(event);
}

bool ActionMap::handleEvent(const InputEvent* event)
{
   SimSet* active = sActiveActionMapSet.getObject();
   // With fewer than two members there is no map besides the global one. The test also keeps the
   // unsigned maps.size() - 1 below from wrapping round on an empty set.
   if (!active || active->size() < 2)
      return false;
   // A bound script may push, pop or delete maps: walk what was active when
   // the event arrived, skipping maps that have left the set since.
   Sim::DeleteGuard guard;
   Vector<SimObject*> maps;
   active->snapshot(maps);
   // Goes from the last map to index 1 and leaves out index 0, which handleGlobalEvent serves.
   // With three members the order is 2, then 1.
   for (U32 i = maps.size() - 1; i >= 1; i--) {
      SimObject* object = maps[i];
      if (object->isRemoved() || !active->isMember(object))
         continue;
      if (static_cast<ActionMap*>(object)->processAction(event))
         return true;
   }
   return false;
}

// Has to come before maps are created or pushed: without the groups onAdd files a map nowhere, and
// push and pop do nothing.
void ActionMap::addRootGroups()
{
   sActiveActionMapSet = Sim::addRootGroup<SimSet>("ActiveActionMapSet", 1027);
   sActionMapGroup = Sim::addRootGroup<SimGroup>("ActionMapGroup", 1033);
}

SimSet* ActionMap::getActiveMapSet()
{
   return sActiveActionMapSet;
}

// Must run after addRootGroups and before other pushes, so that the map becomes member 0. If
// registration fails the map is deleted here, as nothing else holds it.
void ActionMap::createGlobalActionMap()
{
   ActionMap* map = new ActionMap;
   if (!map->registerObject("GlobalActionMap")) {
      delete map;
      return;
   }
   if (SimSet* active = sActiveActionMapSet.getObject())
      active->pushObject(map);
}

// ==========================================================================
// Saving
// ==========================================================================
bool ActionMap::save(const char* fileName, bool append)
{
   // Writes the map as script: to a file when a name is given, to the console otherwise. A file
   // also gets the lines that recreate the map, so running it replaces a map of the same name; the
   // console gets the bindings alone.
   FileStream stream;
   if (fileName) {
      // A script's file name: expanded, and kept inside the game's folders.
      char path[1024];
      const bool confined = ScriptFiles::confinedPath(path, sizeof(path), fileName);
      if (!confined || !ResourceManager ||
          !ResourceManager->openFileForWrite(stream, path, append ? File::WriteAppend : File::WriteReplace)) {
         // Shows the expanded path when there is one; if expansion failed, path can't be used and
         // the name is shown as the script gave it.
         Con::errorf("Unable to open file '%s' for writing.", confined ? path : fileName);
         return false;
      }
      if (append)
         stream.setPosition(stream.getStreamSize());
      else {
         const char* header = "// Quessa Input Map File\n";
         stream.write(Str::length(header), header);
      }
   }

   // Lines are built to their full length: a command or a name of any
   // length is written whole. A name finds the map by lookup unless it
   // reads as an id (it starts with a digit) or as a path to another object
   // (it holds "/").
   const char* name = getName();
   const bool found = name && !Str::isDigit(name[0]) && !Str::findChar(name, '/');
   std::string mapName = scriptName(name);
   std::string line;
   if (fileName && found)
      line = "if (isObject(" + mapName + ")) " + mapName + ".delete();\nnew ActionMap(" + mapName + ");\n";
   else if (fileName) {
      // The file may be run from inside a function: it uses no variable of
      // its own, which would be one of that function's. It reaches the map
      // it makes as the newest member of the maps' group, and keeps its
      // place in the search for the old maps of that exact name in a field
      // of that map, cleared afterwards.
      const std::string made = "ActionMapGroup.getObject(ActionMapGroup.getCount() - 1)";
      // An unnamed map has no earlier version to replace, so just the creation is written, and the
      // search for old maps is left out.
      line = "new ActionMap(" + (name ? mapName : std::string()) + ");\n";
      if (name) {
         const std::string at = made + ".oldMapIndex";
         const std::string old = "ActionMapGroup.getObject(" + at + ")";
         // Starts at count - 2 because the new map itself is at count - 1. Going downwards keeps
         // deletions from skipping a map. With four maps the new one is at 3; deleting index 1
         // moves it to 2, and getCount() - 1, worked out afresh each time, is 2 as well.
         line += "for (" + at + " = ActionMapGroup.getCount() - 2; " + at + " >= 0; " + at + "--) if (" + old +
                 ".getName() $= " + mapName + ") " + old + ".delete();\n" + at + " = \"\";\n";
      }
      // From here the bindings address the map by this expression, so the lines hold good just as
      // long as no other map is created among them.
      mapName = made;
   }
   if (fileName)
      stream.write(U32(line.size()), line.data());

   char number[64];
   // Devices and keys that have no text are left out of the output, as a line for them couldn't be
   // read back; the lookups log an error for each.
   for (const DeviceMap* map : mDeviceMaps) {
      char device[16];
      if (!getDeviceName(map->deviceType, map->deviceInst, device))
         continue;
      for (const Node& node : map->nodeMap) {
         char key[64];
         if (!getKeyString(node.action, key))
            continue;
         const bool pair = (node.flags & BindCmd) != 0;
         line = mapName + (pair ? ".bindCmd(" : ".bind(") + device + ", \"" + getModifierString(node.modifiers) +
                scriptLiteral(key) + "\"";
         // Not entered for bindCmd nodes, whose flags are BindCmd alone.
         if (node.flags & (Ranged | HasScale | HasDeadZone | Inverted)) {
            line += ", ";
            if (node.flags & HasScale)
               line += "S";
            if (node.flags & Ranged)
               line += "R";
            if (node.flags & HasDeadZone)
               line += "D";
            if (node.flags & Inverted)
               line += "I";
         }
         // Dead zone first, then scale, though the letters are written "S" before "D": that is the
         // order processBind reads the values in. A full line looks like moveMap.bind(joystick0,
         // "xaxis", "SD", "-0.1 0.1", 2, moveX);
         if (node.flags & HasDeadZone) {
            Str::format(number, sizeof(number), ", \"%g %g\"", F64(node.deadZoneBegin), F64(node.deadZoneEnd));
            line += number;
         }
         if (node.flags & HasScale) {
            Str::format(number, sizeof(number), ", %g", F64(node.scaleFactor));
            line += number;
         }
         if (pair) {
            // Both texts are written even when empty, because the script method bindCmd takes
            // exactly that number of arguments. For a file they are escaped so they can be read
            // back; on the console they appear as typed.
            for (const char* command : {node.makeConsoleCommand, node.breakConsoleCommand}) {
               if (!command || !*command)
                  line += ", \"\"";
               else
                  line += ", \"" + (fileName ? scriptLiteral(command) : std::string(command)) + "\"";
            }
         }
         else
            line += ", " + scriptName(node.consoleFunction);
         if (fileName) {
            line += ");\n";
            stream.write(U32(line.size()), line.data());
         }
         else {
            line += ");";
            Con::printf("%s", line.c_str());
         }
      }
   }
   // A new map file replaces the old one only once whole.
   return !fileName || stream.close();
}

// ==========================================================================
// Script methods
// ==========================================================================
ConsoleMethod(ActionMap, bind, void, 5, 10, "actionMap.bind( device, action, [modifier spec, mod...], command )")
{
   // Skips the method name and the object, so that processBind sees the device as argv[0]. With
   // the minimum of 5 arguments it gets 3: device, action and function.
   object->processBind(argc - 2, argv + 2);
}

ConsoleMethod(ActionMap, bindCmd, void, 6, 6, "actionMap.bindCmd( device, action, makeCmd, breakCmd )")
{
   object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, void, 4, 4, "actionMap.unbind( device, action )")
{
   object->unbind(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, save, void, 2, 4, "actionMap.save( [fileName], [append] )")
{
   // The name is expanded as a script's file name where the file is opened.
   object->save(argc > 2 ? argv[2] : nullptr, argc > 3 && Str::toBool(argv[3]));
}

ConsoleMethod(ActionMap, push, void, 2, 2, "actionMap.push()")
{
   if (SimSet* active = sActiveActionMapSet.getObject())
      active->pushObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2, "actionMap.pop()")
{
   // Takes the map out wherever it stands in the set, not just from the top, so maps can be popped
   // in any order.
   if (SimSet* active = sActiveActionMapSet.getObject())
      active->removeObject(object);
}

// Returns device and key with a tab between them, such as "keyboard", tab, "ctrl a", or an empty
// string if the function isn't bound. Commands set with bindCmd are not found this way.
ConsoleMethod(ActionMap, getBinding, const char*, 3, 3, "actionMap.getBinding( command )")
{
   U32 mapIndex, nodeIndex;
   if (!object->findBoundNode(argv[2], mapIndex, nodeIndex))
      return "";
   const ActionMap::DeviceMap* map = object->getDeviceMap(mapIndex);
   const ActionMap::Node& node = map->nodeMap[nodeIndex];
   char device[16], key[64];
   if (!ActionMap::getDeviceName(map->deviceType, map->deviceInst, device) || !ActionMap::getKeyString(node.action, key))
      return "";
   return Con::formatReturnBuffer(256, "%s\t%s%s", device, ActionMap::getModifierString(node.modifiers), key);
}

namespace
{
// Finds the binding for an input given as text, or null if the text can't be parsed or nothing is
// bound. As it uses findNode, an anykey binding may answer for a key, but a binding without
// modifiers does not answer for one with them.
const ActionMap::Node* lookupNode(ActionMap* map, const char* device, const char* action)
{
   U32 type, instance;
   ActionMap::EventDescriptor desc;
   if (!ActionMap::getDeviceTypeAndInstance(device, type, instance) || !ActionMap::createEventDescriptor(action, &desc))
      return nullptr;
   return map->findNode(type, instance, desc.flags, desc.eventCode);
}

// Same lookup with an error on the console, for queries whose fallback value would look like a
// real setting.
const ActionMap::Node* lookupNodeOrComplain(ActionMap* map, const char* device, const char* action)
{
   const ActionMap::Node* node = lookupNode(map, device, action);
   if (!node)
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
   return node;
}
}

ConsoleMethod(ActionMap, getCommand, const char*, 4, 4, "actionMap.getCommand( device, action )")
{
   const ActionMap::Node* node = lookupNode(object, argv[2], argv[3]);
   if (!node)
      return "";
   if (node->flags & ActionMap::BindCmd) {
      const char* make = node->makeConsoleCommand ? node->makeConsoleCommand : "";
      const char* brk = node->breakConsoleCommand ? node->breakConsoleCommand : "";
      // The 2 is for the tab and the terminator: a make text of 7 characters and an empty break
      // text need 9 bytes. Sizing by the texts keeps long commands whole.
      U32 size = Str::length(make) + Str::length(brk) + 2;
      return Con::formatReturnBuffer(size, "%s\t%s", make, brk);
   }
   // An input that isn't bound and one bound to an empty name both give an empty string.
   return node->consoleFunction ? node->consoleFunction : "";
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4, "actionMap.isInverted( device, action )")
{
   const ActionMap::Node* node = lookupNodeOrComplain(object, argv[2], argv[3]);
   return node && (node->flags & ActionMap::Inverted);
}

// 1 stands for both an unscaled binding and a missing one; the missing one is told apart by the
// console error.
ConsoleMethod(ActionMap, getScale, F32, 4, 4, "actionMap.getScale( device, action )")
{
   const ActionMap::Node* node = lookupNodeOrComplain(object, argv[2], argv[3]);
   if (node && (node->flags & ActionMap::HasScale))
      return node->scaleFactor;
   return 1.0f;
}

// Gives both limits in one string, "0 0" for a binding without a dead zone and an empty string
// when there is no binding.
ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4, "actionMap.getDeadZone( device, action )")
{
   const ActionMap::Node* node = lookupNodeOrComplain(object, argv[2], argv[3]);
   if (!node)
      return "";
   if (!(node->flags & ActionMap::HasDeadZone))
      return "0 0";
   return Con::formatReturnBuffer(64, "%g %g", node->deadZoneBegin, node->deadZoneEnd);
}
