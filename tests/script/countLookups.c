/* Preloaded into a game by inspectorLookups.py: counts the calls that look a
   path up on disk (stat and its kin, access, open) whose path holds the text
   QUESSA_COUNT_PATHS names, letter case ignored, and prints the count as
   "lookups: N" on the standard error when the game ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

static long sLookups;

static void count(const char* path)
{
   const char* text = getenv("QUESSA_COUNT_PATHS");
   if (path && text && *text && strcasestr(path, text))
      __atomic_add_fetch(&sLookups, 1, __ATOMIC_RELAXED);
}

__attribute__((destructor)) static void report(void)
{
   fprintf(stderr, "lookups: %ld\n", sLookups);
}

#define FORWARD(name, ret, params, args, path)                    \
   ret name params                                                \
   {                                                              \
      static ret(*real) params;                                   \
      if (!real)                                                  \
         real = (ret(*) params)dlsym(RTLD_NEXT, #name);           \
      count(path);                                                \
      return real args;                                           \
   }

FORWARD(stat, int, (const char* p, struct stat* s), (p, s), p)
FORWARD(lstat, int, (const char* p, struct stat* s), (p, s), p)
FORWARD(stat64, int, (const char* p, struct stat64* s), (p, s), p)
FORWARD(lstat64, int, (const char* p, struct stat64* s), (p, s), p)
FORWARD(fstatat, int, (int d, const char* p, struct stat* s, int f), (d, p, s, f), p)
FORWARD(fstatat64, int, (int d, const char* p, struct stat64* s, int f), (d, p, s, f), p)
FORWARD(access, int, (const char* p, int m), (p, m), p)

/* open's mode is there only when the flags ask for one. */
#define FORWARD_OPEN(name)                                                    \
   int name(const char* path, int flags, ...)                                 \
   {                                                                          \
      static int (*real)(const char*, int, ...);                              \
      if (!real)                                                              \
         real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name);      \
      count(path);                                                            \
      va_list list;                                                           \
      va_start(list, flags);                                                  \
      const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(list, mode_t) : 0; \
      va_end(list);                                                           \
      return real(path, flags, mode);                                         \
   }

FORWARD_OPEN(open)
FORWARD_OPEN(open64)
