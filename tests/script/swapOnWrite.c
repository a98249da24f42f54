/* Preloaded into a game by fileGate.py to make a race happen every time: the
   first call that would write a name (an open for writing or creating, a
   mkdir) whose last component is a trigger first changes a file or folder
   of the game, as another process could between the engine's look at a path
   and its use of it. The program's own call then runs on what was left.
   A trigger "rename:NAME" waits instead for a rename onto NAME,
   "truncate:NAME" for the truncation of an open file named NAME, and
   "close:NAME" for the close of a file named NAME. A file the engine
   writes beside NAME, to give it that name once whole, counts as NAME.

   QUESSA_SWAPS holds "trigger|path|link target" records separated by ";":
   the path is renamed to path + ".moved" and a link to the target takes its
   place. QUESSA_MOVES holds "trigger|path|destination" records: the path is
   renamed to the destination (out of the game), and nothing takes its
   place. Each record fires once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMaxSwaps = 16 };

static struct {
   char trigger[256];
   char path[1024];
   char target[1024];
   int move;
   int fired;
} sSwaps[kMaxSwaps];
static int sSwapCount = -1;

static void loadList(const char* list, int move)
{
   while (list && *list && sSwapCount < kMaxSwaps) {
      const char* end = strchr(list, ';');
      const size_t length = end ? (size_t)(end - list) : strlen(list);
      char record[2400];
      if (length < sizeof(record)) {
         memcpy(record, list, length);
         record[length] = 0;
         char* first = strchr(record, '|');
         char* second = first ? strchr(first + 1, '|') : NULL;
         if (second) {
            *first = *second = 0;
            /* A record cut short would fire on another name, or move
               another path: one that does not fit is left out. */
            const int fits =
               snprintf(sSwaps[sSwapCount].trigger, sizeof(sSwaps[0].trigger), "%s", record) <
                  (int)sizeof(sSwaps[0].trigger) &&
               snprintf(sSwaps[sSwapCount].path, sizeof(sSwaps[0].path), "%s", first + 1) <
                  (int)sizeof(sSwaps[0].path) &&
               snprintf(sSwaps[sSwapCount].target, sizeof(sSwaps[0].target), "%s", second + 1) <
                  (int)sizeof(sSwaps[0].target);
            if (fits) {
               sSwaps[sSwapCount].move = move;
               sSwaps[sSwapCount++].fired = 0;
            }
         }
      }
      list = end ? end + 1 : NULL;
   }
}

static void loadSwaps(void)
{
   sSwapCount = 0;
   loadList(getenv("QUESSA_SWAPS"), 0);
   loadList(getenv("QUESSA_MOVES"), 1);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* Whether name is the file wanted, or a file the engine writes beside it to
   take its name once whole: "NAME.tmp", or ".NAME.<pid>.<count>.tmp". */
static int namesFile(const char* wanted, const char* name)
{
   const size_t length = strlen(wanted), nameLength = strlen(name);
   if (!strcmp(name, wanted))
      return 1;
   if (nameLength == length + 4 && !strncmp(name, wanted, length) && !strcmp(name + length, ".tmp"))
      return 1;
   return name[0] == '.' && !strncmp(name + 1, wanted, length) && name[1 + length] == '.' && nameLength > length + 5 &&
          !strcmp(name + nameLength - 4, ".tmp");
}

/* call is "" for the opens and mkdirs, else "rename" or "truncate". */
static void swapOn(const char* call, const char* path)
{
   if (sSwapCount < 0)
      loadSwaps();
   if (!path)
      return;
   const char* slash = strrchr(path, '/');
   const char* name = slash ? slash + 1 : path;
   const size_t callLength = strlen(call);
   for (int i = 0; i < sSwapCount; i++) {
      const char* trigger = sSwaps[i].trigger;
      const char* colon = strchr(trigger, ':');
      if (colon ? (size_t)(colon - trigger) != callLength || strncmp(trigger, call, callLength) != 0 : callLength != 0)
         continue;
      if (sSwaps[i].fired || !namesFile(colon ? colon + 1 : trigger, name))
         continue;
      sSwaps[i].fired = 1;
      if (sSwaps[i].move) {
         if (NEXT(rename)(sSwaps[i].path, sSwaps[i].target) != 0)
            fprintf(stderr, "swapOnWrite: could not move %s\n", sSwaps[i].path);
         continue;
      }
      char moved[1100];
      snprintf(moved, sizeof(moved), "%s.moved", sSwaps[i].path);
      if (NEXT(rename)(sSwaps[i].path, moved) != 0 || symlink(sSwaps[i].target, sSwaps[i].path) != 0)
         fprintf(stderr, "swapOnWrite: could not swap %s\n", sSwaps[i].path);
   }
}

static void swapBefore(const char* path)
{
   swapOn("", path);
}

/* The name an open descriptor was opened by, as the system has it now. */
static void swapOnDescriptor(const char* call, int fd)
{
   char link[64], path[4096];
   snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
   const ssize_t length = readlink(link, path, sizeof(path) - 1);
   if (length <= 0)
      return;
   path[length] = 0;
   swapOn(call, path);
}

static void swapBeforeTruncating(int fd)
{
   swapOnDescriptor("truncate", fd);
}

static int writes(int flags)
{
   return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

/* The mode argument is there only with O_CREAT or O_TMPFILE. */
#define MODE_ARGUMENT(flags)                                                                                      \
   mode_t mode = 0;                                                                                               \
   if ((flags) & (O_CREAT | O_TMPFILE)) {                                                                         \
      va_list args;                                                                                               \
      va_start(args, flags);                                                                                      \
      mode = va_arg(args, mode_t);                                                                                \
      va_end(args);                                                                                               \
   }

int open(const char* path, int flags, ...)
{
   MODE_ARGUMENT(flags)
   if (writes(flags))
      swapBefore(path);
   return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
   MODE_ARGUMENT(flags)
   if (writes(flags))
      swapBefore(path);
   return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
   MODE_ARGUMENT(flags)
   if (writes(flags))
      swapBefore(path);
   return NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
   MODE_ARGUMENT(flags)
   if (writes(flags))
      swapBefore(path);
   return NEXT(openat64)(dir, path, flags, mode);
}

int __open_2(const char* path, int flags)
{
   if (writes(flags))
      swapBefore(path);
   return NEXT(open)(path, flags);
}

int __open64_2(const char* path, int flags)
{
   if (writes(flags))
      swapBefore(path);
   return NEXT(open64)(path, flags);
}

int __openat_2(int dir, const char* path, int flags)
{
   if (writes(flags))
      swapBefore(path);
   return NEXT(openat)(dir, path, flags);
}

int creat(const char* path, mode_t mode)
{
   swapBefore(path);
   return NEXT(creat)(path, mode);
}

FILE* fopen(const char* path, const char* mode)
{
   if (strpbrk(mode, "wa+"))
      swapBefore(path);
   return NEXT(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
   if (strpbrk(mode, "wa+"))
      swapBefore(path);
   return NEXT(fopen64)(path, mode);
}

int mkdir(const char* path, mode_t mode)
{
   swapBefore(path);
   return NEXT(mkdir)(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode)
{
   swapBefore(path);
   return NEXT(mkdirat)(dir, path, mode);
}

int rename(const char* from, const char* to)
{
   swapOn("rename", to);
   return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
   swapOn("rename", to);
   return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
   swapOn("rename", to);
   return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

int ftruncate(int fd, off_t length)
{
   swapBeforeTruncating(fd);
   return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
   swapBeforeTruncating(fd);
   return NEXT(ftruncate64)(fd, length);
}

/* After the close: the file is whole and closed, its folder not yet told. */
int close(int fd)
{
   if (sSwapCount < 0)
      loadSwaps();
   int closes = 0;
   for (int i = 0; i < sSwapCount && !closes; i++)
      closes = !sSwaps[i].fired && !strncmp(sSwaps[i].trigger, "close:", 6);
   if (!closes)
      return NEXT(close)(fd);
   char link[64], path[4096];
   snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
   const ssize_t length = readlink(link, path, sizeof(path) - 1);
   const int result = NEXT(close)(fd);
   if (length > 0) {
      path[length] = 0;
      swapOn("close", path);
   }
   return result;
}
