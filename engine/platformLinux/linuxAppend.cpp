#include "platformLinux/linuxAppend.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "base/log.h"
#include "base/types.h"
#include "platformLinux/linuxFileGate.h"
#include "platformLinux/linuxPath.h"

namespace
{
/// How long an append waits for another appender of the same file: far
/// longer than any append takes. Only a stopped process holds a file that
/// long; the append then goes ahead alone, without a record (the one
/// beside the file is the holder's).
constexpr long kLockWaitNs = 10L * 1000 * 1000 * 1000;
/// The blocks a file's bytes are copied in: a write within one is whole
/// or not at all, whatever kills its process.
constexpr U64 kBlockSize = 4096;

/// The first line of a record: where the append's bytes begin in the file,
/// how many there are, and which file it is (device and inode). The bytes
/// themselves follow.
constexpr const char* kRecordHead = "quessa append %llu %llu %llu %llu";

std::string recordName(const std::string& name)
{
   return "." + name + ".append.tmp";
}

/// A descriptor closed when it goes.
struct Descriptor
{
   int fd;
   explicit Descriptor(int f = -1) : fd(f) {}
   ~Descriptor()
   {
      if (fd >= 0)
         ::close(fd);
   }
   Descriptor(const Descriptor&) = delete;
   Descriptor& operator=(const Descriptor&) = delete;
   int release()
   {
      const int f = fd;
      fd = -1;
      return f;
   }
};

/// The lock the engine's appenders of one file take turns with; it goes
/// with the last descriptor of the open file, and with a killed process.
bool lockFile(int fd, bool wait)
{
   struct timespec pause = {0, 100 * 1000};
   for (long waited = 0;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
         return true;
      if ((errno != EWOULDBLOCK && errno != EINTR) || !wait || waited >= kLockWaitNs)
         return false;
      ::nanosleep(&pause, nullptr);
      waited += pause.tv_nsec;
      pause.tv_nsec = std::min<long>(pause.tv_nsec * 2, 5L * 1000 * 1000);
   }
}

/// Writes every byte of the pieces (which it moves along); the system's
/// error when it could not, with `written` the bytes that went.
int writeAll(int fd, struct iovec* pieces, int count, U64& written)
{
   written = 0;
   while (count) {
      const ssize_t n = ::writev(fd, pieces, count);
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
         return n < 0 ? errno : EIO;
      written += U64(n);
      std::size_t left = std::size_t(n);
      for (; count && left >= pieces->iov_len; count--, pieces++)
         left -= pieces->iov_len;
      if (count) {
         pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
         pieces->iov_len -= left;
      }
   }
   return 0;
}

struct RecordHead
{
   U64 from = 0;
   U64 count = 0;
   U64 device = 0;
   U64 inode = 0;
   U64 length = 0;   ///< of the head line, with its line end
};

bool readHead(int record, RecordHead& head)
{
   char text[160];
   const ssize_t n = ::pread(record, text, sizeof(text) - 1, 0);
   if (n <= 0)
      return false;
   text[n] = 0;
   const char* end = std::strchr(text, '\n');
   if (!end)
      return false;
   const std::string line(text, std::size_t(end - text));
   unsigned long long from, count, device, inode;
   int used = 0;
   const std::string format = std::string(kRecordHead) + "%n";
   if (std::sscanf(line.c_str(), format.c_str(), &from, &count, &device, &inode, &used) != 4 ||
       std::size_t(used) != line.size())
      return false;
   head = {from, count, device, inode, U64(line.size() + 1)};
   return true;
}

/// How many of the `count` bytes of the file from `at` equal the record's
/// bytes from `recordAt`, from the first on.
U64 sameBytes(int fd, U64 at, int record, U64 recordAt, U64 count)
{
   char a[8192], b[8192];
   U64 same = 0;
   while (same < count) {
      const std::size_t want = std::size_t(std::min<U64>(count - same, sizeof(a)));
      const ssize_t got = ::pread(fd, a, want, off_t(at + same));
      const ssize_t kept = ::pread(record, b, want, off_t(recordAt + same));
      if (got <= 0 || kept <= 0)
         return same;
      const std::size_t n = std::size_t(std::min(got, kept));
      const std::size_t equal = std::size_t(std::mismatch(a, a + n, b).first - a);
      same += equal;
      if (equal < n)
         return same;
   }
   return same;
}

/// With the file's lock held, a record beside it is a killed appender's:
/// the cut end it left goes when nothing follows it. The record goes.
void repairUnderLock(int fd, int folder, const std::string& name, const char* path)
{
   const std::string recordAt = recordName(name);
   Descriptor record(::openat(folder, recordAt.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
   struct stat kept, file;
   if (record.fd < 0 || ::fstat(record.fd, &kept) != 0 || !S_ISREG(kept.st_mode))
      return;
   RecordHead head;
   // A record cut short was being written when its writer died, before the
   // file was touched; one of another file (the name written anew since)
   // tells nothing of this one.
   if (readHead(record.fd, head) && U64(kept.st_size) == head.length + head.count && ::fstat(fd, &file) == 0 &&
       U64(file.st_dev) == head.device && U64(file.st_ino) == head.inode && U64(file.st_size) > head.from) {
      const U64 there = U64(file.st_size) - head.from;
      const U64 compared = std::min(there, head.count);
      const U64 same = sameBytes(fd, head.from, record.fd, head.length, compared);
      if (same == compared && there < head.count) {
         if (::ftruncate(fd, off_t(head.from)) == 0)
            Con::warnf("Repaired '%s': took out its last %llu bytes, the cut end of an append whose writer was "
                       "killed.",
                       path, static_cast<unsigned long long>(there));
      }
      else if (same && same < compared)
         Con::warnf("'%s' holds the cut end of an append whose writer was killed, followed by what another "
                    "program added since: it stays.",
                    path);
   }
   ::unlinkat(folder, recordAt.c_str(), 0);
}

/// The file's length at a moment when no write to it was half done. A
/// write that spans blocks grows the length block by block, so the last
/// byte seen in its middle is no line's end; finding the file's end as
/// its first hole waits for such a write (the system takes the file's
/// lock for it, where it can tell holes).
U64 settledLength(int fd, const struct stat& st)
{
   if (st.st_size <= 0)
      return 0;
   const off_t end = ::lseek(fd, st.st_size - 1, SEEK_HOLE);
   return U64(end >= st.st_size ? end : st.st_size);
}

/// The file size limit and the disk must take all `count` bytes from
/// `from` before any is written: 0, or why they cannot. The blocks are
/// set aside without the file growing, so another program's append is
/// not held up by them.
int roomFor(int fd, U64 from, U64 count)
{
   struct rlimit limit;
   if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && from + count > limit.rlim_cur)
      return EFBIG;
   if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(count)) != 0 &&
       (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
      return errno;
   return 0;
}

/// Keeps, beside the file, what is about to be added and where. 0 when
/// kept, and when the folder takes no record (one its owner made
/// read-only, a name too long): the append goes ahead without one. Else
/// why the record could not be written (a full disk), which refuses the
/// append too.
int writeRecord(int folder, const std::string& name, U64 from, const struct stat& file, const struct iovec* pieces,
                int count, bool& kept)
{
   kept = false;
   struct stat place;
   if (name.size() > NAME_MAX || ::fstat(folder, &place) != 0 || !(place.st_mode & S_IWUSR))
      return 0;
   // One still there could not be read: it tells nothing.
   ::unlinkat(folder, name.c_str(), 0);
   Descriptor record(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
   if (record.fd < 0)
      return errno == ENOSPC || errno == EDQUOT ? errno : 0;
   U64 total = 0;
   for (int i = 0; i < count; i++)
      total += pieces[i].iov_len;
   char head[160];
   const int length = std::snprintf(head, sizeof(head), kRecordHead, static_cast<unsigned long long>(from),
                                    static_cast<unsigned long long>(total),
                                    static_cast<unsigned long long>(file.st_dev),
                                    static_cast<unsigned long long>(file.st_ino));
   head[length] = '\n';
   struct iovec all[3] = {{head, std::size_t(length) + 1}, {}, {}};
   std::copy(pieces, pieces + count, all + 1);
   U64 written = 0;
   int error = writeAll(record.fd, all, count + 1, written);
   if (::close(record.release()) != 0 && errno != EINTR && !error)
      error = errno;
   if (error) {
      ::unlinkat(folder, name.c_str(), 0);
      return error;
   }
   kept = true;
   return 0;
}

/// An append's bytes on their way into the file, and how it went.
struct Writing
{
   int fd;
   struct iovec* pieces;
   int count;
   U64 written = 0;
   int error = 0;
   off_t end = 0;        ///< where the bytes that went end
   bool cutKept = false; ///< some went and could not be taken out again
};

/// Writes the bytes. When the file takes only some (a full disk, the file
/// size limit), those go again while nothing follows them; another
/// program's bytes after them are never taken out, and then they stay.
int writeAppended(void* what)
{
   Writing& w = *static_cast<Writing*>(what);
   w.error = writeAll(w.fd, w.pieces, w.count, w.written);
   w.end = ::lseek(w.fd, 0, SEEK_CUR);
   struct stat st;
   if (w.error && w.written)
      w.cutKept = ::fstat(w.fd, &st) != 0 || st.st_size != w.end || ::ftruncate(w.fd, w.end - off_t(w.written)) != 0;
   return 0;
}

/// Writes an append that spans blocks of the file from a process of its
/// own. The system may stop a write that spans blocks between two of them
/// when its process is killed; a kill of the game then leaves the helper
/// to finish, so the append is whole. It shares the game's memory and
/// descriptors, stays in a process group of its own (a group's kill spares
/// it), and the game waits for it. False when no helper could be made.
bool writeApart(Writing& w, bool& helperKilled)
{
   constexpr std::size_t kStackSize = 256 * 1024;
   std::unique_ptr<char[]> stack(new char[kStackSize]);
   const auto run = [](void* what) -> int {
      ::setpgid(0, 0);
      return writeAppended(what);
   };
   // No handler of the game may run on the helper's stack.
   sigset_t all, before;
   sigfillset(&all);
   ::pthread_sigmask(SIG_SETMASK, &all, &before);
   const pid_t helper = ::clone(run, stack.get() + kStackSize,
                                CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_SIGHAND | SIGCHLD, &w);
   ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
   if (helper < 0)
      return false;
   int status = 0;
   while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
   }
   helperKilled = WIFSIGNALED(status);
   return true;
}
}

bool LinuxAppend::add(const char* path, const std::string& text)
{
   if (text.empty())
      return true;
   // The file as it stands now, by its name: another writer may have added
   // to it, or written it anew, since this one opened it. Its last byte is
   // read where the file may be read.
   LinuxFileGate::Place place;
   bool readable = true;
   Descriptor file(LinuxFileGate::openFile(path, O_RDWR | O_CREAT, 0666, &place));
   if (file.fd < 0 && errno == EACCES) {
      readable = false;
      file.fd = LinuxFileGate::openFile(path, O_WRONLY | O_CREAT, 0666, &place);
   }
   if (file.fd < 0)
      return false;
   Descriptor folder(place.folder);
   // The engine's other appenders of this file are done before the line
   // end and the record are decided; a shell's ">>" is not held up.
   const bool locked = lockFile(file.fd, true);
   if (locked && readable)
      repairUnderLock(file.fd, folder.fd, place.name, path);
   struct stat st;
   if (::fstat(file.fd, &st) != 0)
      return false;
   const U64 from = settledLength(file.fd, st);
   char last = '\n';
   if (readable && from > 0 && ::pread(file.fd, &last, 1, off_t(from - 1)) != 1)
      last = '\n';
   // What is added starts a line of its own, also after a last line the
   // file's writer left without a line end: one write holds both.
   const bool lineEnd = last != '\n' && last != '\r';
   char crlf[] = "\r\n";
   struct iovec pieces[2] = {{crlf, 2}, {const_cast<char*>(text.data()), text.size()}};
   Writing w{file.fd, lineEnd ? pieces : pieces + 1, lineEnd ? 2 : 1};
   const U64 total = text.size() + (lineEnd ? 2 : 0);
   // A write within one block of the file is never cut by a kill; one that
   // spans blocks is written by a helper, and recorded beside the file
   // until it is done, for a kill that reaches the helper too.
   const bool spansBlocks = from % kBlockSize + total > kBlockSize;
   int error = roomFor(file.fd, from, total);
   const std::string recordAt = recordName(place.name);
   bool recorded = false;
   if (!error && locked && spansBlocks)
      error = writeRecord(folder.fd, recordAt, from, st, w.pieces, w.count, recorded);
   if (error) {
      errno = error;
      return false;
   }
   ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) | O_APPEND);
   bool helperKilled = false;
   if (!spansBlocks || !writeApart(w, helperKilled))
      writeAppended(&w);
   // A helper killed in the middle left a cut end: the record knows it.
   if (helperKilled && recorded) {
      repairUnderLock(file.fd, folder.fd, place.name, path);
      recorded = false;
   }
   error = helperKilled ? EINTR : w.error;
   // Some file systems refuse the last blocks only at the close: the file
   // is still reached through a second descriptor (which keeps the lock)
   // to take this append's bytes out again.
   Descriptor spare(::fcntl(file.fd, F_DUPFD_CLOEXEC, 0));
   if (::close(file.release()) != 0 && errno != EINTR && !error) {
      error = errno;
      struct stat now;
      w.cutKept = spare.fd < 0 || ::fstat(spare.fd, &now) != 0 || now.st_size != w.end ||
                  ::ftruncate(spare.fd, w.end - off_t(w.written)) != 0;
   }
   if (w.cutKept)
      Con::warnf("'%s' keeps %llu bytes of the append that failed: another program added to the file after them.",
                 path, static_cast<unsigned long long>(w.written));
   if (recorded)
      ::unlinkat(folder.fd, recordAt.c_str(), 0);
   if (from == 0)
      LinuxPath::invalidateParent(LinuxPath::resolve(path));
   errno = error;
   return !error;
}

void LinuxAppend::repair(const char* path)
{
   if (!path || !*path)
      return;
   // Most files have no record beside them: one look at its name tells.
   const std::string real = LinuxPath::resolve(path);
   const std::size_t slash = real.rfind('/');
   const std::string record = slash == std::string::npos
                                 ? recordName(real)
                                 : real.substr(0, slash + 1) + recordName(real.substr(slash + 1));
   struct stat st;
   if (::lstat(record.c_str(), &st) != 0)
      return;
   LinuxFileGate::Place place;
   Descriptor file(LinuxFileGate::openFile(path, O_RDWR, 0666, &place));
   if (file.fd < 0)
      return;
   Descriptor folder(place.folder);
   // Held: an append is at work, and the record is its own.
   if (lockFile(file.fd, false))
      repairUnderLock(file.fd, folder.fd, place.name, path);
}
