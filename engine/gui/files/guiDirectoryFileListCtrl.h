#pragma once
// A list box of the file names in one folder of the game that match a
// filter of name patterns. Folders are named relative to the game's working
// directory and must lie inside the game's folders: nothing outside them is
// ever listed.
#include <string>

#include "gui/lists/guiListBoxCtrl.h"

/// The full path of a folder named relative to the game's working directory
/// (a leading '/' is relative too; one trailing '/' is dropped), or false
/// when the name climbs out with ".." or the folder, links followed, lies
/// outside the game's folders. Whether the folder exists is not checked.
bool resolveGameFolder(const char* path, std::string& full);

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
   typedef GuiListBoxCtrl Parent;

public:
   GuiDirectoryFileListCtrl();
   ~GuiDirectoryFileListCtrl() override;
   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);

   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;

   /// Lists the folder (no trailing slash) through the filter, when given
   /// and not empty; false, keeping the list, for a folder that does not
   /// exist or lies outside the game's folders.
   bool setPath(const char* path, const char* filter);
   void setFilter(const char* patterns);
   /// The selected names in list order, one space apart.
   std::string getSelectedFiles() const;
   /// The first selected name, "" without one.
   const char* getSelectedFile() const;

   const char* getFilePath() const { return mFilePath; }
   const char* getFileFilter() const { return mFileFilter; }

protected:
   void rebuild();

   InternedString mFilePath;
   InternedString mFileFilter;
};
