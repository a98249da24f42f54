#pragma once
// How the script library reaches files: every lookup, read and search goes
// through the resource manager, so scripts see loose files of the mod folders
// and entries of mounted archives alike, and every write or delete asked for
// by a script is confined to the game's folder tree or the per-user data
// folder.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platformFile.h"
#include "base/types.h"

class FileStream;
class ResourceObject;
class Stream;

namespace ScriptFiles
{
/// The most one whole read (a script run or compiled, a FileObject opened
/// for reading, an object file loaded) takes: 16 MB. A larger file is
/// refused with one line before any of it is read, so that a small archive
/// cannot make the engine inflate a huge entry into memory.
constexpr U32 MaxReadSize = 16u << 20;

/// True when the resource manager knows `path` and, for a loose file, the
/// file is still on the disk. A path no file has exactly finds one whose
/// name differs from it only in case; `spelling` then receives the path of
/// the file found, spelt as that file is.
bool exists(const char* path, std::string* spelling = nullptr);
/// The size of the file or archive entry, or -1 when there is none.
S32 size(const char* path);
/// Reads the whole resource; false when it cannot be opened or is larger
/// than MaxReadSize. The length is what the opened stream delivers, whatever
/// the path was spelled like.
bool readAll(const char* path, std::string& text);
/// Hands each line of the resource to `line`, without its line end (LF, or
/// CR LF), with its length, however large the file (past 4 GB too). A line
/// longer than `longest` bytes costs no more memory than that: `line` gets
/// its first `longest` bytes only, and its whole length. A missing resource
/// has no lines; false when it is there but cannot be read to its end.
bool eachLine(const char* path, U64 longest, const std::function<void(std::string_view line, U64 length)>& line);
/// A read stream on the resource, or null; give it back with close.
Stream* open(const char* path);
void close(Stream* stream);
/// Last modification time (an archive entry's is its archive's); false when
/// the resource is missing.
bool modifyTime(const char* path, FileTime& time);

/// The first resource after `after` (from the first one when null) whose
/// path matches `pattern` (blank-separated patterns when `multi`), with its
/// path in `path` (valid until the next search). Null when there is none.
/// Loose files no longer on the disk are passed over, as exists() answers.
ResourceObject* findMatch(const char* pattern, bool multi, ResourceObject* after, const char** path);
/// True while `entry` is still one of the resource manager's entries; an
/// entry kept between calls may have been freed by a rescan or a purge.
/// `freedSeen` is the manager's count of freed entries when the entry was
/// last known (updated here): while none has been freed since, the answer
/// takes no walk over the entries.
bool isKnown(const ResourceObject* entry, U64& freedSeen);

/// True when a segment of `path` is "..", with "/" or "\\" between segments.
bool hasParentStep(const char* path);
/// True when `path` (already expanded) names a place a script may write:
/// relative, without "..", drive letters or a leading "/".
bool isConfinedPath(const char* path);
/// Expands a script's file name and turns it into the path a write may use,
/// as the resource manager names files: relative to the working directory,
/// or the data-folder path when the name was given with the data-folder
/// prefix. False when refused.
bool confinedPath(char* out, U32 size, const char* path);
/// As confinedPath, but always a full path: a working-directory path gets
/// the working directory in front. False when refused.
bool writablePath(char* out, U32 size, const char* path);
/// As confinedPath, for a function that has no failure message of its own:
/// a refused name is reported with one warning naming `function` and why
/// (`writing` when the name is to be written, which may not lie at the top
/// of the game's folder).
bool confinedPathOrWarn(char* out, U32 size, const char* path, const char* function, bool writing = true);
/// As writablePath, warning as confinedPathOrWarn does.
bool writablePathOrWarn(char* out, U32 size, const char* path, const char* function);
/// Whether a write to the script's file name would be let through, both
/// here and at the resource manager (no bare names, no links leading out).
bool isWritable(const char* path);
/// The log file's opener: the file of that name in the working directory,
/// opened through the gate as every other write is (a refusal is reported
/// there), at its end or emptied. Null when refused or not opened.
std::FILE* openLogFile(const char* name, bool append);
/// Opens an expanded, confined path for writing where a file may also lie
/// at the top of the game's folder (a log, a screenshot): through the
/// resource manager as every writer (its folders made, a refusal told with
/// its reason), or straight through the file gate where there is none.
bool openAnywhereForWrite(FileStream& stream, const char* path, File::AccessMode mode);
/// Opens a script's file name for writing through the resource manager
/// (which creates its folders and makes the file known), after confinedPath.
/// False when the name is refused or the file cannot be opened; given
/// `function`, a name refused here is reported with one warning naming it
/// (the resource manager reports its own refusals).
bool openForWrite(FileStream& stream, const char* path, U32 mode = File::WriteReplace, const char* function = nullptr);
}
