/* The path of the file a descriptor is open on, for the libraries the file
   checks preload into a game (fullDisk.c, killMidWrite.c). */
#pragma once
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

/* The path of the ordinary file open on fd, in `path` (`size` bytes); 0
   when fd is no ordinary file or its path cannot be had. */
static inline int openFilePath(int fd, char* path, size_t size)
{
   struct stat st;
   if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
      return 0;
   char link[64];
   snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
   const ssize_t length = readlink(link, path, size - 1);
   if (length <= 0)
      return 0;
   path[length] = 0;
   return 1;
}
