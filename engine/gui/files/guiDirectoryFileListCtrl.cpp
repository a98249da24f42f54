/*
 * Lists the files of one game folder that match a filter. A script path is turned into a full path
 * and checked before anything changes, so a refused path leaves the old folder, filter and list in
 * place. Accepted changes are stored and end in rebuild(), which fills the list anew.
 */
#include "gui/files/guiDirectoryFileListCtrl.h"

#include <cstring>
#include <vector>

#include "base/str.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "script/console.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);

namespace
{
/// Whether any component of a path is "..": the one way a path joined to
/// the working directory could name a folder outside it.
bool climbsOut(const std::string& path)
{
   size_t start = 0;
   // Whole components are compared, so "a/../b" is caught but "a..b" is not. Both kinds of slash
   // separate components.
   while (start <= path.size()) {
      size_t end = path.find_first_of("/\\", start);
      if (end == std::string::npos)
         end = path.size();
      if (path.compare(start, end - start, "..") == 0)
         return true;
      start = end + 1;
   }
   return false;
}
}

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
{
   mFilePath = StringTable->insert("", false);
   mFileFilter = mFilePath;
}

GuiDirectoryFileListCtrl::~GuiDirectoryFileListCtrl() = default;

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Each wake asks for the root folder and all files again, so an earlier choice of folder does
   // not outlast it.
   setPath("/", "*.*");
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   Parent::onMouseDown(event);
   // The parent's click handling may end in this control's removal, so that is checked before the
   // script callback is called.
   if (!isRemoved() && event.mouseClickCount == 2)
      callIfDefined("onDoubleClick");
}

bool resolveGameFolder(const char* path, std::string& full)
{
   if (!path)
      return false;
   // Room for the script's folder that a leading "./" or "~/" expands to.
   std::vector<char> expanded(std::strlen(path) + 1024);
   if (!Con::expandScriptFilename(expanded.data(), U32(expanded.size()), path))
      return false;
   // With a working directory of "C:/game", both "/data" and "data/" become "C:/game/data". The
   // path is filled in even when the last check refuses it, so callers must look at the result
   // first.
   full = Platform::getWorkingDirectory();
   if (expanded[0] != '/')
      full += '/';
   full += expanded.data();
   if (!full.empty() && full.back() == '/')
      full.pop_back();
   // Only the game's own folders are ever shown.
   return !climbsOut(expanded.data()) && (!ResourceManager || ResourceManager->isReadablePath(full.c_str()));
}

bool GuiDirectoryFileListCtrl::setPath(const char* path, const char* filter)
{
   std::string full;
   if (!resolveGameFolder(path, full))
      return false;
   if (!Platform::isDirectory(full.c_str()) && !Platform::hasSubDirectory(full.c_str()))
      return false;
   mFilePath = StringTable->insert(full.c_str(), false);
   // An empty filter keeps the current one here, while setFilter() stores an empty one as given.
   if (filter && filter[0])
      mFileFilter = StringTable->insert(filter, false);
   rebuild();
   return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* patterns)
{
   if (!patterns)
      return;
   mFileFilter = StringTable->insert(patterns, false);
   rebuild();
}

void GuiDirectoryFileListCtrl::rebuild()
{
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(mFilePath, files, 0);
   clearItems();
   // Matches are added at the end, so the list keeps the order in which the platform reports the
   // files.
   for (const Platform::FileInfo& file : files)
      if (FindMatch::isMatchMultiExprs(mFileFilter, file.name))
         insertItem(S32(getItemCount()), file.name, 0);
}

std::string GuiDirectoryFileListCtrl::getSelectedFiles() const
{
   std::string names;
   for (U32 i = 0; i < getItemCount(); i++) {
      const Item* item = itemAt(i);
      if (!item->selected)
         continue;
      // The space goes before every name but the first, so nothing selected gives an empty string.
      if (!names.empty())
         names += ' ';
      names += item->text ? item->text : "";
   }
   return names;
}

const char* GuiDirectoryFileListCtrl::getSelectedFile() const
{
   const S32 index = getSelectedItem();
   if (index < 0)
      return "";
   const char* text = getItemText(index);
   return text ? text : "";
}
