/* Preloaded into a game by appends.py to kill it in the middle of a write,
   as SIGKILL may land while the system copies a write that spans blocks
   of a file: the first write (or writev) of at least QUESSA_KILL_BYTES
   bytes to an ordinary file whose path ends in "/" QUESSA_KILL_NAME writes
   the first half of its bytes and then kills the game's process, the one
   this library was loaded into. A writer that outlives that kill (another
   process the game made) writes the rest, unless QUESSA_KILL_WRITER is set:
   then it is killed too, as the whole group of a game may be. Other writes
   pass. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include "openFilePath.h"

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static pid_t sGame;
static int sFired;

__attribute__((constructor)) static void load(void)
{
   sGame = getpid();
}

/* Whether a write of `size` bytes to fd is the one to die in. */
static int fatal(int fd, size_t size)
{
   const char* name = getenv("QUESSA_KILL_NAME");
   const char* bytes = getenv("QUESSA_KILL_BYTES");
   char path[4096];
   if (sFired || !name || !*name || !bytes || size < (size_t)atoll(bytes) || !openFilePath(fd, path, sizeof(path)))
      return 0;
   const size_t length = strlen(path), nameLength = strlen(name);
   return length > nameLength && path[length - nameLength - 1] == '/' &&
          !strcmp(path + length - nameLength, name);
}

/* Writes half, kills the game (and the writer, when asked), and writes the
   rest when the writer lives on; the bytes written, as write returns them. */
static ssize_t halfAndKill(int fd, const char* bytes, size_t size)
{
   sFired = 1;
   const size_t half = size / 2;
   if (NEXT(write)(fd, bytes, half) != (ssize_t)half)
      return -1;
   kill(sGame, SIGKILL);
   if (getenv("QUESSA_KILL_WRITER"))
      raise(SIGKILL);
   const ssize_t rest = NEXT(write)(fd, bytes + half, size - half);
   return rest < 0 ? (ssize_t)half : (ssize_t)half + rest;
}

ssize_t write(int fd, const void* buffer, size_t size)
{
   if (fatal(fd, size))
      return halfAndKill(fd, buffer, size);
   return NEXT(write)(fd, buffer, size);
}

ssize_t writev(int fd, const struct iovec* pieces, int count)
{
   size_t size = 0;
   for (int i = 0; i < count; i++)
      size += pieces[i].iov_len;
   if (fatal(fd, size)) {
      /* One buffer, as the system copies the pieces one after another. */
      static char all[1 << 20];
      if (size <= sizeof(all)) {
         size_t at = 0;
         for (int i = 0; i < count; i++) {
            memcpy(all + at, pieces[i].iov_base, pieces[i].iov_len);
            at += pieces[i].iov_len;
         }
         return halfAndKill(fd, all, size);
      }
   }
   return NEXT(writev)(fd, pieces, count);
}
