#include "platform/platformFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platformLinux/linuxAppend.h"
#include "platformLinux/linuxFileGate.h"
#include "platformLinux/linuxPath.h"

namespace
{
constexpr int kInvalidHandle = -1;

/// The failures callers can reasonably retry or report as "file trouble"
/// (missing file, too many open files, bad handle, busy file, full disk) are
/// IOError; anything else is UnknownError.
File::Status statusFromErrno(int err)
{
   switch (err)
   {
      case ENOENT:
      case EMFILE:
      case ENFILE:
      case EBADF:
      case EBUSY:
      case ETXTBSY:
      case ENOSPC:
      case EDQUOT:
         return File::IOError;
      default:
         return File::UnknownError;
   }
}
}

struct File::Replacement : LinuxFileGate::Replacement
{
};

/// What a WriteAppend file was given and has not committed yet. Its
/// positions go on from what it committed before (the base): a buffered
/// writer may write those bytes again, unchanged, and they are passed over.
struct File::Appending
{
   std::string path;      ///< the name the text is added to
   std::string pending;   ///< the bytes at base, base + 1, ...
   U64 base = 0;
   U64 position = 0;
   U64 size() const { return base + pending.size(); }
};

File::File() : mHandle(kInvalidHandle), mStatus(Closed), mCapability(0)
{
}

File::~File()
{
   close();
}

File::Status File::setStatusFromErrno()
{
   if (!mError)
      mError = errno;
   mStatus = statusFromErrno(errno);
   return mStatus;
}

File::Status File::open(const char* path, AccessMode mode, bool readInsideRoots)
{
   if (mStatus != Closed || mReplacement || mAppending)
      close();
   mError = 0;

   if (!path || std::strlen(path) > LinuxPath::MaxPath)
   {
      mStatus = UnknownError;
      return mStatus;
   }

   int flags = 0;
   U32 caps = 0;
   switch (mode)
   {
      case Read:
         flags = O_RDONLY;
         caps = FileRead;
         break;
      case Write:
         flags = O_WRONLY | O_CREAT | O_TRUNC;
         caps = FileWrite;
         break;
      case ReadWrite:
         flags = O_RDWR | O_CREAT;
         caps = FileRead | FileWrite;
         break;
      case WriteAppend:
         flags = O_WRONLY | O_CREAT;
         caps = FileWrite;
         break;
      case WriteReplace:
         flags = O_WRONLY;
         caps = FileWrite;
         break;
      default:
         mStatus = IllegalCall;
         return mStatus;
   }

   int fd;
   if (mode == Read && !readInsideRoots)
   {
      // As through the gate, only an ordinary file is opened: a FIFO or a
      // device could keep the open or the reads waiting forever.
      const std::string real = LinuxPath::resolve(path);
      struct stat st;
      if (::stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
         fd = LinuxFileGate::refuseSpecial(path, st.st_mode);
      else
         do
            fd = ::open(real.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
         while (fd < 0 && errno == EINTR);
   }
   else if (mode == WriteReplace)
   {
      mReplacement = new Replacement;
      fd = LinuxFileGate::openReplacement(path, *mReplacement);
      if (fd < 0)
      {
         delete mReplacement;
         mReplacement = nullptr;
      }
   }
   else
      fd = LinuxFileGate::openFile(path, flags);
   if (fd < 0)
   {
      mError = errno;
      // Every write stays inside the game's folders, wherever links lead,
      // and reaches only ordinary files.
      if (errno == EXDEV || errno == ENXIO)
      {
         mStatus = IllegalCall;
         return mStatus;
      }
      return setStatusFromErrno();
   }

   // A directory opens read-only on POSIX; as a File it is refused. Anything
   // else but an ordinary file was swapped in after the look above.
   struct stat st;
   const bool known = ::fstat(fd, &st) == 0;
   if (!known || !S_ISREG(st.st_mode))
   {
      ::close(fd);
      if (mReplacement)
      {
         LinuxFileGate::abandonReplacement(*mReplacement);
         delete mReplacement;
         mReplacement = nullptr;
      }
      if (known && !S_ISDIR(st.st_mode))
      {
         LinuxFileGate::refuseSpecial(path, st.st_mode);
         mStatus = IllegalCall;
         return mStatus;
      }
      mStatus = UnknownError;
      return mStatus;
   }
   ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
   if (flags & O_CREAT)
      LinuxPath::invalidateParent(LinuxPath::resolve(path));
   ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
   // The file is made and checked now; what an append adds waits for its
   // commit, which finds the file by its name again. A cut end that a
   // killed appender left goes first.
   if (mode == WriteAppend)
   {
      mAppending = new Appending;
      mAppending->path = path;
      LinuxAppend::repair(path);
   }

   mHandle = fd;
   mCapability = caps;
   mStatus = Ok;
   return mStatus;
}

std::FILE* File::releaseForAppending()
{
   if (mStatus == Closed || mReplacement || (mAppending && !commitAppended()))
      return nullptr;
   std::FILE* stream = ::fdopen(mHandle, "ab");
   if (!stream)
      return nullptr;
   delete mAppending;
   mAppending = nullptr;
   mHandle = kInvalidHandle;
   mCapability = 0;
   mStatus = Closed;
   return stream;
}

File::Status File::close()
{
   if (mReplacement)
      return closeReplacement();
   if (mStatus == Closed)
      return mStatus;
   const bool committed = !mAppending || ((mStatus == Ok || mStatus == EOS) && commitAppended());
   delete mAppending;
   mAppending = nullptr;
   int fd = mHandle;
   mHandle = kInvalidHandle;
   mCapability = 0;
   const bool closed = fd == kInvalidHandle || ::close(fd) == 0 || errno == EINTR;
   if (!committed)
      return mStatus;
   if (!closed)
      return setStatusFromErrno();
   mStatus = Closed;
   return mStatus;
}

bool File::keepAppended()
{
   if (mStatus != Ok && mStatus != EOS)
      return false;
   return !mAppending || commitAppended();
}

bool File::commitAppended()
{
   Appending& a = *mAppending;
   if (a.pending.empty())
      return true;
   std::string text;
   text.swap(a.pending);
   a.base += text.size();
   if (LinuxAppend::add(a.path.c_str(), text))
      return true;
   setStatusFromErrno();
   return false;
}

File::Status File::closeReplacement()
{
   const int fd = mHandle;
   mHandle = kInvalidHandle;
   mCapability = 0;
   // The new file takes the name only once all of it is on the disk: a
   // full disk may refuse the last blocks at the sync, or even at the close.
   bool whole = mStatus == Ok || mStatus == EOS;
   if (whole && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS)
   {
      setStatusFromErrno();
      whole = false;
   }
   if (::close(fd) != 0 && errno != EINTR && whole)
   {
      setStatusFromErrno();
      whole = false;
   }
   if (whole && !LinuxFileGate::commitReplacement(*mReplacement))
   {
      setStatusFromErrno();
      whole = false;
   }
   if (whole)
      LinuxPath::invalidateParent(LinuxPath::resolve(mReplacement->path.c_str()));
   else
      LinuxFileGate::abandonReplacement(*mReplacement);
   delete mReplacement;
   mReplacement = nullptr;
   if (whole)
      mStatus = Closed;
   return mStatus;
}

void File::discard()
{
   if (!mReplacement)
   {
      // Nothing of an append is kept either.
      if (mAppending)
         mAppending->pending.clear();
      close();
      return;
   }
   if (mHandle != kInvalidHandle)
      ::close(mHandle);
   mHandle = kInvalidHandle;
   mCapability = 0;
   LinuxFileGate::abandonReplacement(*mReplacement);
   delete mReplacement;
   mReplacement = nullptr;
   mStatus = Closed;
}

File::Status File::flush()
{
   if (mStatus == Closed)
      return mStatus;
   if (::fdatasync(mHandle) != 0 && errno != EINVAL && errno != EROFS)
      return setStatusFromErrno();
   mStatus = Ok;
   return mStatus;
}

File::Status File::read(U32 size, char* dst, U32* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   if (mAppending)
      return IllegalCall;
   if (mStatus != Ok)
      return mStatus;
   if (size == 0)
      return mStatus;

   U32 done = 0;
   while (done < size)
   {
      ssize_t n = ::read(mHandle, dst + done, size - done);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         if (bytesRead)
            *bytesRead = done;
         return setStatusFromErrno();
      }
      if (n == 0)
         break;
      done += U32(n);
   }
   if (bytesRead)
      *bytesRead = done;
   mStatus = done == size ? Ok : EOS;
   return mStatus;
}

File::Status File::write(U32 size, const char* src, U32* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   if (mStatus != Ok && mStatus != EOS)
      return mStatus;
   if (size == 0)
      return mStatus;
   if (mAppending)
   {
      // Bytes before the base were committed already, as they are.
      Appending& a = *mAppending;
      const U64 skip = a.position < a.base ? std::min<U64>(size, a.base - a.position) : 0;
      const U64 count = size - skip;
      if (count)
      {
         const U64 at = a.position + skip - a.base;
         if (a.pending.size() < at + count)
            a.pending.resize(at + count);
         a.pending.replace(at, count, src + skip, count);
      }
      a.position += size;
      if (bytesWritten)
         *bytesWritten = size;
      mStatus = Ok;
      return mStatus;
   }

   U32 done = 0;
   while (done < size)
   {
      ssize_t n = ::write(mHandle, src + done, size - done);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         if (bytesWritten)
            *bytesWritten = done;
         return setStatusFromErrno();
      }
      done += U32(n);
   }
   if (bytesWritten)
      *bytesWritten = done;
   mStatus = Ok;
   return mStatus;
}

File::Status File::setPosition(S64 position, bool absolute)
{
   if (mStatus != Ok && mStatus != EOS)
      return mStatus;
   if (mAppending)
   {
      const S64 at = absolute ? position : S64(mAppending->position) + position;
      if (at < 0)
      {
         errno = EINVAL;
         return setStatusFromErrno();
      }
      mAppending->position = U64(at);
      mStatus = U64(at) < mAppending->size() ? Ok : EOS;
      return mStatus;
   }
   off_t at = ::lseek(mHandle, off_t(position), absolute ? SEEK_SET : SEEK_CUR);
   if (at < 0)
      return setStatusFromErrno();
   struct stat st;
   if (::fstat(mHandle, &st) != 0)
      return setStatusFromErrno();
   mStatus = at < st.st_size ? Ok : EOS;
   return mStatus;
}

namespace
{
File::Identity identityOf(const struct stat& st)
{
   File::Identity id;
   id.device = U64(st.st_dev);
   id.inode = U64(st.st_ino);
   id.length = U64(st.st_size);
   id.modified = S64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
   id.changed = S64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
   return id;
}
}

bool File::getIdentity(Identity& out) const
{
   struct stat st;
   if (mHandle == kInvalidHandle || ::fstat(mHandle, &st) != 0)
      return false;
   out = identityOf(st);
   return true;
}

U64 File::getPosition() const
{
   if (mAppending)
      return mAppending->position;
   if (mHandle == kInvalidHandle)
      return 0;
   off_t at = ::lseek(mHandle, 0, SEEK_CUR);
   return at < 0 ? 0 : U64(at);
}

U64 File::getSize() const
{
   if (mStatus != Ok && mStatus != EOS)
      return 0;
   if (mAppending)
      return mAppending->size();
   struct stat st;
   if (::fstat(mHandle, &st) != 0)
      return 0;
   return U64(st.st_size);
}

//-----------------------------------------------------------------------------

namespace
{
bool statPath(const char* path, struct stat& st)
{
   if (!path || !*path)
      return false;
   return ::stat(LinuxPath::resolve(path).c_str(), &st) == 0;
}

/// Seconds and nanoseconds since 1970 as 100 ns units since 1601.
FileTime toFileTime(S64 sec, S64 nsec)
{
   constexpr S64 kEpochDelta = 11644473600LL;   // seconds from 1601 to 1970
   return FileTime((sec + kEpochDelta) * 10000000LL + nsec / 100);
}
}

const char* Platform::fileErrorText(int error)
{
   // The gate's refusals carry errno values of its own choosing.
   if (error == EXDEV)
      return "it leads outside the game's folders";
   if (error == ENXIO)
      return "it is not an ordinary file";
   return error ? std::strerror(error) : "the write failed";
}

void Platform::repairAppended(const char* path)
{
   LinuxAppend::repair(path);
}

bool Platform::isFile(const char* path)
{
   struct stat st;
   return statPath(path, st) && S_ISREG(st.st_mode);
}

bool Platform::findFile(const char* path, char* spelling, U32 size)
{
   if (!path || !*path)
      return false;
   const std::string real = LinuxPath::resolve(path);
   struct stat st;
   return ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          std::snprintf(spelling, size, "%s", real.c_str()) < int(size);
}

bool Platform::getPathIdentity(const char* path, File::Identity& out, S64& clock)
{
   struct timespec now;
   ::clock_gettime(CLOCK_REALTIME, &now);
   clock = S64(now.tv_sec) * 1000000000 + now.tv_nsec;
   struct stat st;
   if (!statPath(path, st))
      return false;
   out = identityOf(st);
   return true;
}

bool Platform::isDirectory(const char* path)
{
   struct stat st;
   return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool Platform::liesDirectlyIn(const char* path, const char* folder)
{
   struct stat holding, named;
   return path && *path && LinuxFileGate::folderHolding(path, holding) && statPath(folder, named) &&
          holding.st_dev == named.st_dev && holding.st_ino == named.st_ino;
}

bool Platform::isSameEntry(const char* a, const char* b)
{
   struct stat first, second;
   return statPath(a, first) && statPath(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

S32 Platform::getFileSize(const char* path)
{
   struct stat st;
   if (!statPath(path, st) || !S_ISREG(st.st_mode))
      return -1;
   return st.st_size > S32_MAX ? S32_MAX : S32(st.st_size);
}

bool Platform::isSubDirectory(const char* parent, const char* name)
{
   if (!parent || !name || !*name || std::strchr(name, '/') || std::strchr(name, '\\'))
      return false;
   std::string path = LinuxPath::resolve(parent);
   if (!path.empty() && path.back() != '/')
      path += '/';
   path += name;
   // The name itself is compared with case, so no folding for it.
   struct stat st;
   return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

namespace
{
/// The absolute path with every existing component's links followed; the
/// components that do not exist yet are appended as text. Only for the
/// roots themselves, which the engine names, not a script.
std::string realPath(const char* path)
{
   std::string in = LinuxPath::resolve(path);
   if (in.empty() || in[0] != '/') {
      char cwd[PATH_MAX];
      if (!::getcwd(cwd, sizeof(cwd)))
         return std::string();
      in = std::string(cwd) + "/" + in;
   }
   std::string out = "/";
   bool exists = true;
   std::size_t at = 1;
   while (at <= in.size()) {
      std::size_t end = in.find('/', at);
      if (end == std::string::npos)
         end = in.size();
      const std::string part = in.substr(at, end - at);
      at = end + 1;
      if (part.empty() || part == ".")
         continue;
      if (part == "..") {
         const std::size_t slash = out.find_last_of('/');
         out.erase(slash == 0 ? 1 : slash);
         continue;
      }
      if (out.size() > 1)
         out += '/';
      out += part;
      if (exists) {
         char real[PATH_MAX];
         if (::realpath(out.c_str(), real))
            out = real;
         else if (errno == ENOENT)
            exists = false;
         else
            return std::string();
      }
   }
   return out;
}
}

void Platform::addFileRoot(const char* folder)
{
   if (!folder || !*folder)
      return;
   const std::string real = realPath(folder);
   if (!real.empty())
      LinuxFileGate::addRoot(real);
}

void Platform::removeStaleTemporaryFiles(const char* folder)
{
   if (folder && *folder)
      LinuxFileGate::removeStaleTemporaries(LinuxPath::resolve(folder).c_str());
}

void Platform::clearFileRoots()
{
   LinuxFileGate::clearRoots();
}

bool Platform::isInsideFileRoots(const char* path)
{
   if (!LinuxFileGate::hasRoots())
      return true;
   return path && *path && LinuxFileGate::isInside(path);
}

int Platform::whyOutsideFileRoots(const char* path, char* component, U32 size)
{
   if (component && size)
      component[0] = 0;
   if (!LinuxFileGate::hasRoots())
      return 0;
   if (!path || !*path)
      return ENOENT;
   std::string stuck;
   const int error = LinuxFileGate::whyOutside(path, &stuck);
   if (component && size)
      std::snprintf(component, size, "%s", stuck.c_str());
   return error;
}

bool Platform::getUserDataFolder(char* out, U32 size)
{
   const char* base = std::getenv("XDG_DATA_HOME");
   if (base && base[0])
      return std::snprintf(out, size, "%s/quessa", base) < int(size);
   const char* home = std::getenv("HOME");
   if (!home || !home[0])
      return false;
   return std::snprintf(out, size, "%s/.local/share/quessa", home) < int(size);
}

bool Platform::describeUserDataFolderProblem(const char* path, char* out, U32 size)
{
   char folder[1024];
   if (!getUserDataFolder(folder, sizeof(folder)))
      return false;
   const std::string text = LinuxPath::normalize(path ? path : "");
   const std::string base = LinuxPath::normalize(folder);
   if (text.compare(0, base.size(), base) != 0 || (text.size() > base.size() && text[base.size()] != '/'))
      return false;
   // The first part of the folder's path that stands in the way: a file where
   // a folder must be, or a folder that may not be entered or written.
   std::string cause;
   for (std::size_t end = base.find('/', 1); cause.empty(); end = base.find('/', end + 1)) {
      const std::string part = base.substr(0, end);
      struct stat info;
      if (::stat(part.c_str(), &info) != 0) {
         if (errno != ENOENT)
            cause = "\"" + part + "\": " + std::strerror(errno);
         else {
            // Missing: it is made in its parent, which must take new entries.
            const std::string parent = part.substr(0, std::max<std::size_t>(part.find_last_of('/'), 1));
            if (::access(parent.c_str(), W_OK | X_OK) != 0)
               cause = "\"" + parent + "\" may not be written (" + std::strerror(errno) + ")";
            break;
         }
      } else if (!S_ISDIR(info.st_mode))
         cause = "\"" + part + "\" is a file, not a folder";
      else if (end == std::string::npos && ::access(part.c_str(), W_OK | X_OK) != 0)
         cause = "it may not be written (" + std::string(std::strerror(errno)) + ")";
      if (end == std::string::npos)
         break;
   }
   if (cause.empty())
      return false;
   std::snprintf(out, size, "the data folder \"%s\" cannot be made or used: %s", folder, cause.c_str());
   return true;
}

bool Platform::createPath(const char* path)
{
   if (!path)
      return true;
   const bool made = LinuxFileGate::makeFolders(path);
   const int error = errno;
   // The case-insensitive lookup keeps what each folder held.
   std::string in = LinuxPath::normalize(path);
   for (std::size_t slash = in.find('/'); slash != std::string::npos; slash = in.find('/', slash + 1))
      if (slash)
         LinuxPath::invalidateParent(LinuxPath::resolve(in.substr(0, slash).c_str()));
   // The caller may name the reason of a failure.
   errno = error;
   return made;
}

bool Platform::deleteFile(const char* path)
{
   if (!path || std::strlen(path) >= 260) {
      errno = path ? ENAMETOOLONG : ENOENT;
      return false;
   }
   // A link is deleted only where it leads inside: its name may stand for
   // the file it leads to.
   if (const int outside = whyOutsideFileRoots(path)) {
      errno = outside;
      return false;
   }
   if (!LinuxFileGate::removeFile(path))
      return false;
   LinuxPath::invalidateParent(LinuxPath::resolve(path));
   return true;
}

bool Platform::renameFile(const char* from, const char* to)
{
   if (!from || !to || !LinuxFileGate::renameFile(from, to))
      return false;
   LinuxPath::invalidateParent(LinuxPath::resolve(to));
   return true;
}

bool Platform::getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime)
{
   if (!path || !*path)
      return false;
   std::string real = LinuxPath::resolve(path);
   struct statx sx;
   if (::statx(AT_FDCWD, real.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
      return false;
   // Not every file system records a birth time; the status-change time is
   // the closest stand-in there.
   const struct statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
   if (createTime)
      *createTime = toFileTime(born.tv_sec, born.tv_nsec);
   if (modifyTime)
      *modifyTime = toFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
   return true;
}

S32 Platform::compareFileTimes(const FileTime& a, const FileTime& b)
{
   return a < b ? -1 : a > b ? 1 : 0;
}
