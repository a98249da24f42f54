#pragma once
// The one way files and folders of the game are reached for writing (and
// for reading where the resource manager asks): a path is walked one
// component at a time from a descriptor of the folder it starts in, never
// by its name again. Every component is opened without following links; a
// link is read and its target walked the same way, so what was checked is
// what is used, and a link, a ".." or a swap between two steps can lead
// out of the game's folders only into a refusal. A folder is inside when it
// is one of the file roots (the same device and inode) or lies below one.
#include <sys/stat.h>
#include <sys/types.h>

#include <deque>
#include <string>
#include <vector>

namespace LinuxFileGate
{
/// The folders writes stay inside; their real paths are kept as given, and
/// each is opened once it exists.
void addRoot(const std::string& realPath);
void clearRoots();
bool hasRoots();

/// Removes, once a run, the temporary files of this user's writers that are
/// gone (a writer killed before it could give its file the name) from the
/// folder; every write does the same in its folder the first time.
void removeStaleTemporaries(const char* folderPath);

/// True when path, with every link followed, ends inside the roots (or no
/// root is set). Components that do not exist yet count by their text.
/// Any error but "does not exist" answers false.
bool isInside(const char* path);
/// 0 when isInside holds; EXDEV when the path leads outside the roots;
/// otherwise the system's error that stopped the walk (EACCES for a folder
/// that may not be entered, ENOTDIR for a file standing where a folder is
/// needed), with the name it stopped at in `component`.
int whyOutside(const char* path, std::string* component = nullptr);

/// Opens an ordinary file of the roots. flags are the access mode
/// (O_RDONLY, O_WRONLY or O_RDWR) plus O_CREAT, O_EXCL and O_TRUNC as
/// wanted; the truncation is done only once the opened file is known to be
/// an ordinary file inside. A FIFO, a device or a socket is refused with a
/// line and never waited on. A file opened for writing in a folder that a
/// rename carried out of the roots since the walk (looked at before and
/// after the truncation) is refused, and removed when this call made it. A
/// file its owner made read-only is not opened for writing, nor a new file
/// made in a folder its owner made read-only, whoever runs the game
/// (EACCES). A file written through a name that has other hard links is
/// first replaced by a copy of its own under that name. Returns the
/// descriptor, or -1 with errno set (EXDEV when the path leads outside the
/// roots, ENXIO when it names no ordinary file). With `place`, the folder
/// and the name of the file opened are given too.
struct Place;
int openFile(const char* path, int flags, mode_t mode = 0666, Place* place = nullptr);

/// Where a file opened by openFile lies: a descriptor of its folder (the
/// caller closes it) and its name there.
struct Place
{
   int folder = -1;
   std::string name;
};

/// The folder that holds the file path names, reached as a write reaches
/// it (links followed, a link at the name too); false when a folder on
/// the way does not exist or cannot be walked.
bool folderHolding(const char* path, struct stat& folder);

/// Prints the line refusing path, whose file type is mode's (a directory is
/// refused silently); always -1, with errno ENXIO (EISDIR for a directory).
int refuseSpecial(const char* path, mode_t mode);

/// Creates every missing folder of path up to its last "/". False (errno
/// EXDEV) when one would lie outside the roots, or was carried out of them
/// while it was made (it is removed again), when a file stands where a
/// folder is needed, or when the walk is refused.
bool makeFolders(const char* path);

/// Unlinks the file (or link) path names; its folder must be inside. A
/// file its owner made read-only, or one in a folder its owner made
/// read-only, is not removed, whoever asks (EACCES).
bool removeFile(const char* path);
/// Removes the empty folder path names (not a link); it must lie inside.
bool removeFolder(const char* path);

/// Renames a file inside the roots over another name inside them. False
/// (errno EXDEV) when the target's folder was carried out of the roots
/// while the file was renamed there: the folder is given back the file it
/// held at that name (or none), and the renamed file is removed.
bool renameFile(const char* from, const char* to);

/// A whole new content for a file, written to a file of its own beside the
/// name and reached through the folder the walk opened: its rename over the
/// name, and its removal when anything fails, go through that folder
/// wherever it has been moved since, never through the path again.
struct Replacement
{
   int folder = -1;         ///< the folder holding both names
   std::string name;        ///< the name to replace
   std::string temporary;   ///< the file being written
   std::string path;        ///< the path as the caller named it
};

/// Creates the file that is to replace path's file (the owner, group and
/// permissions of a file standing there are kept; one its owner made
/// read-only is refused with EACCES, whoever runs the game); a link at the
/// name is followed to the file it leads to, as every write does. Returns
/// its descriptor (opened for writing) or -1 with errno set as openFile
/// sets it.
int openReplacement(const char* path, Replacement& out, mode_t mode = 0666);
/// Gives the written file the name; with noReplace a file already there
/// fails it (EEXIST). False with errno set when it could not be done, or
/// when the folder has left the roots (EXDEV): the name then keeps what it
/// held. Either way nothing of the written file is left under its own name,
/// and the folder is closed.
bool commitReplacement(Replacement& r, bool noReplace = false);
/// Removes the written file and closes the folder.
void abandonReplacement(Replacement& r);

/// A step of a walk: a folder reached and whether it lies inside.
struct Folder
{
   int fd;
   int depth;   ///< levels below a root; -1 outside every root
};

/// One walk of a path, holding the descriptors of the folders it went
/// through (closed with it).
class Walk
{
public:
   enum Step
   {
      Reached,   ///< the folder holding the last component is open
      Missing,   ///< a folder on the way does not exist (rest() from it)
      Refused,   ///< an error other than "does not exist": never followed
      NotFolder, ///< a file stands where a folder is needed
   };

   Walk() = default;
   Walk(const Walk&) = delete;
   Walk& operator=(const Walk&) = delete;
   ~Walk();

   /// Starts at the root whose real path begins the path, or at "/".
   /// With createRoot a root folder that does not exist yet is made.
   bool begin(const char* path, bool createRoot = false);
   /// Walks every component but the last, following links; with
   /// createFolders missing folders are made (only inside the roots).
   Step toParent(bool createFolders = false);
   /// The last component is a link: walks on to what it names.
   Step followLast();

   int folder() const { return mFolders.back().fd; }
   bool folderInside() const;
   /// The last component ("" or "." when the path names a folder).
   const std::string& name() const { return mName; }
   /// Whether the components left by Missing stay inside by their text.
   bool restInside() const;
   /// The component a step that was not Reached stopped at ("" when none).
   std::string stuckAt() const { return mRest.empty() ? std::string() : mRest.front(); }

private:
   bool startAt(const std::string& absolute, bool createRoot, std::deque<std::string>& components);
   void push(int fd);
   bool up();
   bool splice(const std::string& link);
   void closeAll();

   std::vector<Folder> mFolders;
   std::deque<std::string> mRest;
   std::string mName;
   int mHops = 0;
};
}
