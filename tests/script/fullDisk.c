/* Preloaded into a game by fullDisk.py to give one folder of it a full disk:
   every ordinary file below QUESSA_FULL_DIR holds at most QUESSA_FULL_BYTES
   bytes (0 when unset); a write past that is cut short where the budget
   ends and the next one fails with ENOSPC, as on a file system filled to
   its last block. Files elsewhere are written as usual.

   QUESSA_FULL_FAIL chooses where the disk says no, as file systems differ:
   "write" (the default) at the write itself, "fsync" at the sync of a
   written file (writes pass), "close" at its close (the descriptor is
   released all the same). C stdio's writes are cut at the budget too, by
   fwrite and fflush, since glibc writes its buffers through calls of its
   own that no preload sees.

   Once the file QUESSA_FULL_ROOM names exists, the disk has room again. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "openFilePath.h"

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

enum Fail { FailWrite, FailSync, FailClose };

static char sFolder[4096];
static char sRoom[4096];
static long long sBudget;
static enum Fail sFail;
static int sLoaded;

static void load(void)
{
   if (sLoaded)
      return;
   sLoaded = 1;
   const char* folder = getenv("QUESSA_FULL_DIR");
   if (!folder || !realpath(folder, sFolder))
      sFolder[0] = 0;
   const char* room = getenv("QUESSA_FULL_ROOM");
   snprintf(sRoom, sizeof(sRoom), "%s", room ? room : "");
   const char* bytes = getenv("QUESSA_FULL_BYTES");
   sBudget = bytes ? atoll(bytes) : 0;
   const char* fail = getenv("QUESSA_FULL_FAIL");
   sFail = fail && !strcmp(fail, "fsync") ? FailSync : fail && !strcmp(fail, "close") ? FailClose : FailWrite;
}

/* Whether fd is an ordinary file below the full folder (opened for
   writing, when `writable`). */
static int onFullDisk(int fd, int writable)
{
   load();
   if (!sFolder[0] || fd < 0 || (sRoom[0] && access(sRoom, F_OK) == 0))
      return 0;
   if (writable) {
      const int flags = fcntl(fd, F_GETFL);
      if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
         return 0;
   }
   char path[4096];
   if (!openFilePath(fd, path, sizeof(path)))
      return 0;
   const size_t folderLength = strlen(sFolder);
   return !strncmp(path, sFolder, folderLength) && path[folderLength] == '/';
}

/* How many of `size` bytes fit from `at` on; -1 (errno ENOSPC) for none. */
static ssize_t room(long long at, size_t size)
{
   if (sFail != FailWrite || size == 0)
      return (ssize_t)size;
   if (at >= sBudget) {
      errno = ENOSPC;
      return -1;
   }
   const long long left = sBudget - at;
   return (ssize_t)((long long)size < left ? (long long)size : left);
}

static long long writePosition(int fd)
{
   const int flags = fcntl(fd, F_GETFL);
   struct stat st;
   if (flags >= 0 && (flags & O_APPEND) && fstat(fd, &st) == 0)
      return st.st_size;
   return lseek(fd, 0, SEEK_CUR);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
   if (onFullDisk(fd, 1)) {
      const ssize_t fits = room(writePosition(fd), size);
      if (fits <= 0 && size)
         return -1;
      size = (size_t)fits;
   }
   return NEXT(write)(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at)
{
   if (onFullDisk(fd, 1)) {
      const ssize_t fits = room(at, size);
      if (fits <= 0 && size)
         return -1;
      size = (size_t)fits;
   }
   return NEXT(pwrite)(fd, buffer, size, at);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t at)
{
   return pwrite(fd, buffer, size, (off_t)at);
}

ssize_t writev(int fd, const struct iovec* pieces, int count)
{
   if (onFullDisk(fd, 1)) {
      /* Written one piece after another, each through the budget. */
      ssize_t total = 0;
      for (int i = 0; i < count; i++) {
         const ssize_t n = write(fd, pieces[i].iov_base, pieces[i].iov_len);
         if (n < 0)
            return total ? total : -1;
         total += n;
         if ((size_t)n < pieces[i].iov_len)
            break;
      }
      return total;
   }
   return NEXT(writev)(fd, pieces, count);
}

int fsync(int fd)
{
   if (sFail == FailSync && onFullDisk(fd, 1)) {
      errno = ENOSPC;
      return -1;
   }
   return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
   if (sFail == FailSync && onFullDisk(fd, 1)) {
      errno = ENOSPC;
      return -1;
   }
   return NEXT(fdatasync)(fd);
}

int close(int fd)
{
   load();
   const int refuse = sFail == FailClose && onFullDisk(fd, 1);
   const int result = NEXT(close)(fd);
   if (refuse && result == 0) {
      errno = ENOSPC;
      return -1;
   }
   return result;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
   const int fd = fileno(stream);
   if (size && onFullDisk(fd, 1)) {
      struct stat st;
      const long long at = fstat(fd, &st) == 0 ? st.st_size : 0;
      const ssize_t fits = room(at, size * count);
      if (fits < 0)
         return 0;
      if ((size_t)fits / size < count) {
         /* Cut short, as stdio tells of a disk that filled under it. */
         const size_t taken = NEXT(fwrite)(buffer, size, (size_t)fits / size, stream);
         errno = ENOSPC;
         return taken;
      }
   }
   return NEXT(fwrite)(buffer, size, count, stream);
}

int fflush(FILE* stream)
{
   const int fd = stream ? fileno(stream) : -1;
   if (sFail == FailWrite && onFullDisk(fd, 1)) {
      struct stat st;
      if (fstat(fd, &st) == 0 && st.st_size >= sBudget) {
         errno = ENOSPC;
         return EOF;
      }
   }
   return NEXT(fflush)(stream);
}
