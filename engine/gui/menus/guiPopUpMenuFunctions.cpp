// The script face of both drop-down menu classes: the same methods with the
// same usage texts, except that the extended class's setSelected takes the
// id alone.
#include <cstdio>

#include "base/str.h"
#include "gui/menus/guiPopUpMenuCtrl.h"
#include "gui/menus/guiPopUpMenuCtrlEx.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiPopUpMenuFunctions)

namespace
{
/// "r g b" with each missing component 0, opaque.
ColorI parseColor(const char* text)
{
   // The zeros stay wherever sscanf stops early, so "255 128" gives 255, 128, 0 and text without a
   // leading number gives black.
   S32 rgb[3] = {0, 0, 0};
   std::sscanf(text, "%d %d %d", &rgb[0], &rgb[1], &rgb[2]);
   // The casts keep the low eight bits and do not clamp: 256 becomes 0 and -1 becomes 255, so
   // callers must pass components from 0 to 255.
   return ColorI(U8(rgb[0]), U8(rgb[1]), U8(rgb[2]), 255);
}

void add(GuiPopUpMenuBase* menu, S32 argc, const char** argv)
{
   // argv[0] and argv[1] hold the method name and the object, so script arguments start at argv[2]
   // and argc counts those two as well. A call add("Red", 3) arrives with argc 4 and takes scheme
   // 0; a third script argument makes argc 5 and is read from argv[4]. The registered minimum of 4
   // is what makes argv[3] readable without a check.
   menu->addEntry(argv[2], Str::toInt(argv[3]), argc > 4 ? U32(Str::toInt(argv[4])) : 0);
}

void addScheme(GuiPopUpMenuBase* menu, S32, const char** argv)
{
   // The registration fixes argc at 6, so argv[5] is present without a test. Each colour has to
   // arrive as one quoted argument, as in addScheme(1, "255 0 0", "0 255 0", "0 0 255"); separate
   // numbers would change the argument count.
   menu->addScheme(U32(Str::toInt(argv[2])), parseColor(argv[3]), parseColor(argv[4]), parseColor(argv[5]));
}

constexpr const char* setEnumContentUsage =
   "(string class, string enum)This fills the popup with a classrep's field enumeration type info.\n\n"
   "Every value of the enumerated field is added as an entry, its label as the text and its value as the "
   "id, in the order of the field's table. Entries already in the popup stay.";
}

// Each method is registered for both classes over one body.
#define POPUP_METHOD(name, returnType, minArgs, maxArgs, usage, ...)                                        \
   ConsoleMethod(GuiPopUpMenuCtrl, name, returnType, minArgs, maxArgs, usage)                                \
   {                                                                                                          \
      GuiPopUpMenuBase* menu = object;                                                                       \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      __VA_ARGS__                                                                                            \
   }                                                                                                          \
   ConsoleMethod(GuiPopUpMenuCtrlEx, name, returnType, minArgs, maxArgs, usage)                              \
   {                                                                                                          \
      GuiPopUpMenuBase* menu = object;                                                                       \
      (void)argc;                                                                                            \
      (void)argv;                                                                                            \
      __VA_ARGS__                                                                                            \
   }

// Each entry expands to two console methods with the same body, so a change here reaches both
// classes. The body sees the object only through a GuiPopUpMenuBase pointer: it can call public
// base members, and virtual ones such as onAction and closeList still dispatch to the object's own
// class. The two numbers are the smallest and largest argc, so 2, 2 means that the script passes
// no arguments.
POPUP_METHOD(add, void, 4, 5, "(string name, int idNum, int scheme=0)", { add(menu, argc, argv); })
POPUP_METHOD(addScheme, void, 6, 6, "(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL)",
             { addScheme(menu, argc, argv); })
POPUP_METHOD(setText, void, 3, 3, "(string text)", { menu->setText(argv[2]); })
POPUP_METHOD(getText, const char*, 2, 2, "() The text shown in the closed menu.", { return menu->getText(); })
POPUP_METHOD(clear, void, 2, 2, "Clear the popup list.", { menu->clearEntries(); })
POPUP_METHOD(sort, void, 2, 2, "Sort the list alphabetically.", { menu->sortEntries(); })
POPUP_METHOD(sortID, void, 2, 2, "Sort the list by ID.", { menu->sortEntriesById(); })
POPUP_METHOD(forceOnAction, void, 2, 2, "() Opens the list, as a click does.", { menu->onAction(); })
POPUP_METHOD(forceClose, void, 2, 2,
             "() Closes the open list, taking its highlighted entry as the choice (onSelect, or onCancel when none, "
             "then Command).", { menu->closeList(); })
POPUP_METHOD(getSelected, S32, 2, 2, "() The id of the chosen entry; 0 when none.", { return menu->getSelected(); })
POPUP_METHOD(setFirstSelected, void, 2, 2,
             "() Chooses the first entry and raises onSelect(%this, %id, %text); with no entries, raises onCancel and "
             "runs Command.", { menu->setFirstSelected(); })
POPUP_METHOD(setNoneSelected, void, 2, 2,
             "() Chooses nothing (and empties the text), without callbacks.", { menu->setNoneSelected(); })
POPUP_METHOD(getTextById, const char*, 3, 3, "(int id)", { return menu->getTextById(Str::toInt(argv[2])); })
POPUP_METHOD(setEnumContent, void, 4, 4, setEnumContentUsage, { menu->setEnumContent(argv[2], argv[3]); })
POPUP_METHOD(findText, S32, 3, 3,
             "(string text)Returns the position of the first entry containing the specified text.",
             { return menu->findText(argv[2]); })
POPUP_METHOD(size, S32, 2, 2, "Get the size of the menu - the number of entries in it.",
             { return S32(menu->getEntryCount()); })
// "true" switches replacing on, like any other true text.
POPUP_METHOD(replaceText, void, 3, 3, "(bool doReplaceText)", { menu->setReplaceText(Str::toBool(argv[2])); })

ConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, 3, 4, "(int id, [scriptCallback=true])")
{
   // The flag is optional: setSelected(5) has argc 3 and notifies, while setSelected(5, false) has
   // argc 4 and hands false to the base as its notify argument. This method stays outside the
   // shared macro because its argument range and its target differ between the two classes.
   object->setSelected(Str::toInt(argv[2]), argc > 3 ? Str::toBool(argv[3]) : true);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, 3, 3, "(int id)")
{
   (void)argc;
   // There is no flag to silence this form, and the limit of 3 rejects a second script argument.
   // The call goes to the extended class's own method, which is not part of the base, so a base
   // pointer would not do here.
   object->setSelectedAlwaysNotify(Str::toInt(argv[2]));
}
