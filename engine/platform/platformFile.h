#pragma once
// Files and directories. Engine paths use "/" (a "\" is accepted too) and
// UTF-8; where the exact path does not exist each component is matched
// without regard to case, as game content expects.
#include <cstdio>

#include "base/stringTable.h"
#include "base/types.h"

template <class T>
class Vector;

/// A file on an operating-system handle. Every failure is kept as the status
/// and refuses later transfers until the file is closed or reopened.
class File
{
public:
   /// Same numbering as Stream::Status.
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      IllegalCall = 3,
      Closed = 4,
      UnknownError = 5,
   };

   enum AccessMode
   {
      Read = 0,
      Write = 1,         ///< created or truncated
      ReadWrite = 2,     ///< created when missing
      /// Created when missing; the position stays at 0, and the file's
      /// positions count only what this File was given. What is written is
      /// added to the end of the file as it stands when it is committed (by
      /// close() or keepAppended()), whoever else added to it or wrote it
      /// anew meanwhile, and whole or not at all, even when the game is
      /// killed in the middle. It starts on a line of its own: after a
      /// last line without a line end, CR LF comes first.
      WriteAppend = 3,
      /// A whole new content for the file: written to a file of its own
      /// beside the name and put in its place by close() only once every
      /// byte has reached the disk. Until then, and whenever a step fails,
      /// the file under the name stays as it was.
      WriteReplace = 4,
   };

   enum Capability
   {
      FileRead = 1 << 0,
      FileWrite = 1 << 1,
   };

   File();
   virtual ~File();

   File(const File&) = delete;
   File& operator=(const File&) = delete;

   /// Every mode that writes reaches only files inside the file roots (see
   /// addFileRoot), by a walk that follows no link it has not checked; with
   /// readInsideRoots a read does too. Only ordinary files open: a FIFO, a
   /// device or a socket is refused with a line, never waited on. Refused
   /// paths give IllegalCall.
   Status open(const char* path, AccessMode mode, bool readInsideRoots = false);
   /// Closed when every step held. A WriteReplace file is first synced and
   /// then takes its name, unless a write failed; on any failure the name
   /// keeps its old file and nothing of the new one is left. A WriteAppend
   /// file commits what it was given.
   Status close();
   /// Closes without keeping anything of a WriteReplace file, nor anything
   /// a WriteAppend file was given since its last commit (other modes just
   /// close).
   void discard();
   /// Commits what a WriteAppend file was given so far, whatever later
   /// writes meet: a writer of whole records (a log's lines) commits each.
   /// False (the status telling why) when it could not be added.
   bool keepAppended();
   /// The system's error number of the first failure since open; 0 when
   /// none.
   int getError() const { return mError; }
   /// Hands the open file over as a C stdio stream that writes at its end
   /// (the log file writes through one); the caller closes it, and the File
   /// is closed afterwards. Null when nothing is open.
   std::FILE* releaseForAppending();
   Status flush();

   /// Ok when all bytes arrived, EOS when fewer did; bytesRead gets the count.
   Status read(U32 size, char* dst, U32* bytesRead = nullptr);
   Status write(U32 size, const char* src, U32* bytesWritten = nullptr);

   /// From the start when absolute, else relative to the current position.
   /// EOS when the new position is at or past the end of the file.
   Status setPosition(S64 position, bool absolute = true);
   /// Positions and sizes count past 4 GB.
   U64 getPosition() const;
   /// 0 unless the status is Ok or EOS.
   U64 getSize() const;

   /// Which file is open, the same whatever name reached it, its whole
   /// length (past 4 GB too), and when its content and its state last
   /// changed (nanoseconds).
   struct Identity
   {
      U64 device = 0;
      U64 inode = 0;
      U64 length = 0;
      S64 modified = 0;
      S64 changed = 0;
      bool sameFile(const Identity& other) const { return device == other.device && inode == other.inode; }
      /// The same file, and nothing written to it in between: rewritten in
      /// place, it keeps its inode but not its times.
      bool sameContent(const Identity& other) const
      {
         return sameFile(other) && length == other.length && modified == other.modified && changed == other.changed;
      }
   };
   /// False when nothing is open.
   bool getIdentity(Identity& out) const;

   Status getStatus() const { return mStatus; }
   bool hasCapability(Capability cap) const { return (mCapability & U32(cap)) != 0; }

private:
   struct Replacement;
   struct Appending;

   Status setStatusFromErrno();
   Status closeReplacement();
   /// Adds a WriteAppend file's pending text to its file.
   bool commitAppended();

   int mHandle;
   Status mStatus;
   U32 mCapability;
   int mError = 0;
   Replacement* mReplacement = nullptr;   ///< while a WriteReplace file is open
   Appending* mAppending = nullptr;       ///< while a WriteAppend file is open
};

/// A file time in 100 ns units since 1601-01-01 (the unit of the engine's
/// stored times); plain unsigned comparison orders it.
typedef U64 FileTime;

namespace Platform
{
/// The reason a file operation failed, from File::getError, for a line a
/// player reads ("No space left on device").
const char* fileErrorText(int error);

/// Takes out the cut end of an append that a killed run left in the file
/// (known by the record an append keeps beside it), with a line saying so.
/// Appends do it themselves; a reader of such a file calls it first.
void repairAppended(const char* path);

/// An existing entry that is not a directory or a special file.
bool isFile(const char* path);
/// Whether path names a file (as isFile), with the path as the disk spells
/// it in `spelling`: path itself ("\" turned into "/") where a file has that
/// very name, else the one whose names differ from it only in ASCII case.
/// False too when the spelling does not fit `size` bytes.
bool findFile(const char* path, char* spelling, U32 size);
/// Which entry path names (links followed), its length and times; false
/// when there is none. `clock` gets the time now, in the clock the times
/// are in (ns since 1970).
bool getPathIdentity(const char* path, File::Identity& out, S64& clock);
/// An existing directory.
bool isDirectory(const char* path);
/// Whether the file path names would lie directly in the existing folder
/// `folder` names, however the path reaches it (links followed, a link at
/// the name too, as a write follows it).
bool liesDirectlyIn(const char* path, const char* folder);
/// Whether two paths name the same existing folder (or file), links
/// followed.
bool isSameEntry(const char* a, const char* b);
/// The size of an existing file (see isFile), else -1.
S32 getFileSize(const char* path);
/// parent holds an entry named exactly name (case counts) that is not a
/// regular file.
bool isSubDirectory(const char* parent, const char* name);

/// Folders that writes, deletes and copies must stay inside (the game folder
/// and the per-user data folder). A link inside them may lead anywhere
/// inside them; every use of a path walks it again, so what was checked is
/// what is written. With no folder given nothing is confined.
void addFileRoot(const char* folder);
/// Removes the temporary files a killed writer of this user left in the
/// folder (those of writers still at work stay); each write into a folder
/// does the same there the first time in a run.
void removeStaleTemporaryFiles(const char* folder);
void clearFileRoots();
/// True when no roots are set or the path, its links followed, ends inside
/// one of them. For the part of the path that does not exist yet only the
/// text counts; any other error refuses the path.
bool isInsideFileRoots(const char* path);
/// Why isInsideFileRoots refuses path: 0 when it does not; EXDEV when the
/// path leads outside the roots; otherwise the system's error that stopped
/// the walk (EACCES: a folder on the way may not be entered; ENOTDIR: a file
/// stands where a folder is needed), with the name it stopped at copied into
/// `component` (size bytes).
int whyOutsideFileRoots(const char* path, char* component = nullptr, U32 size = 0);
/// The per-user data folder ("quessa" below $XDG_DATA_HOME or
/// ~/.local/share); false when neither is known.
bool getUserDataFolder(char* out, U32 size);
/// Why a path in the data folder cannot be written, when the data folder
/// itself is at fault: it cannot be made (a part of its path is a file, or
/// may not be written). Writes into `out` a text that
/// names the folder and the cause, as in "the data folder "/x/quessa" cannot
/// be made: "/x" is a file, not a folder"; false (and nothing written) for a
/// path outside the data folder or a data folder that is fine.
bool describeUserDataFolderProblem(const char* path, char* out, U32 size);

/// Creates every directory named by path up to its last "/"; the text after
/// it is not created. Existing directories are fine. True unless the path
/// leads outside the file roots or a folder cannot be made (errno then
/// tells why: EXDEV outside, ENOTDIR a file in the way, or the system's).
bool createPath(const char* path);
/// Deletes a file; false for a null path or one of 260 characters or more,
/// and for a file or a folder its owner made read-only, whoever asks. errno
/// tells why it failed (ENOENT: no such file).
bool deleteFile(const char* path);
/// Renames a file over another name, both inside the file roots.
bool renameFile(const char* from, const char* to);
/// Copies a file, or a directory tree file by file into the directory to
/// (created as needed). With noOverwrite an existing target file fails the
/// copy. Each file is copied beside its target and takes its name only
/// once whole: a failed copy leaves the target as it was, and prints a line
/// naming it and the system's reason. False for paths of 260 characters or more. Every file and folder
/// read and written must lie inside the file roots: sources leading out are
/// left out of a tree, a target leading out fails the copy.
bool pathCopy(const char* from, const char* to, bool noOverwrite = true);

/// True when the directory holds a sub-directory whose name is not excluded
/// (names from the resource manager's preference); only folders inside the
/// file roots count.
bool hasSubDirectory(const char* path);

/// One file found by dumpPath: its directory (as the caller named it, plus
/// the sub-directories walked) and its name, both interned as spelt (names
/// that differ only in case are two files).
struct FileInfo
{
   InternedString directory;
   InternedString name;
   U32 size;
   /// The name is a symbolic link (to a file): where it leads is its own
   /// question, apart from its folder's.
   bool link;
};

/// Appends every file under path, descending depth levels into
/// sub-directories (0: the path itself only, -1: no limit) and skipping the
/// excluded names. False when path is not a directory. Each folder is
/// walked once: one that a link also reaches lists its files under its own
/// path (a link to a folder already walked adds nothing).
bool dumpPath(const char* path, Vector<FileInfo>& list, S32 depth = -1);
/// Appends path and its sub-directories (up to depth levels below the first,
/// -1: no limit) as interned texts, spelt as they are, in folderOrder; with
/// noBasePath the entries are relative to path and path itself is left
/// out. Excluded names come from the resource manager's preference for the
/// walk. Folders whose real path lies outside the file roots are left out
/// with everything below them. Each folder is listed once, as dumpPath
/// walks them.
bool dumpDirectories(const char* path, Vector<InternedString>& list, S32 depth = 0, bool noBasePath = false);
/// The order of dumpDirectories: each folder, then the folders inside it,
/// by name ("/" sorts before every other character).
bool folderOrder(const char* a, const char* b);

/// The process's current directory, read once.
InternedString getWorkingDirectory();
/// The running executable's file name (no directory), read once.
InternedString getExecutableName();

/// Directory names that listings skip (exact, case-sensitive names). The
/// list is empty except while a listing or the resource manager fills it.
void addExcludedDirectory(const char* name);
void clearExcludedDirectories();
bool isExcludedDirectory(const char* name);

/// Creation and last-modification times of an existing entry.
bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime);
/// -1, 0 or 1 as a is older than, the same as, or newer than b.
S32 compareFileTimes(const FileTime& a, const FileTime& b);
}
