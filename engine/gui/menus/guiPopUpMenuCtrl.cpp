/*
 * Registers the plain drop-down menu as a console class; its behaviour comes from
 * GuiPopUpMenuBase.
 */
#include "gui/menus/guiPopUpMenuCtrl.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/menus/guiPopUpBackgroundCtrl.h"
#include "gui/menus/guiPopupTextListCtrl.h"

IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);

GuiPopUpMenuCtrl::GuiPopUpMenuCtrl() = default;

GuiPopUpMenuCtrl::~GuiPopUpMenuCtrl() = default;
