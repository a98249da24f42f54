/*
 * Fills the caller's buffer from the kernel's random generator, resuming after short or
 * interrupted reads; other errors return false, possibly leaving it part-filled.
 */
#include <sys/random.h>

#include <cerrno>

#include "platform/platformRandom.h"

bool Platform::getSecureRandomBytes(void* buffer, U32 size)
{
   U8* out = static_cast<U8*>(buffer);
   U32 filled = 0;
   while (filled < size) {
      const ssize_t got = ::getrandom(out + filled, size - filled, 0);
      if (got < 0) {
         if (errno == EINTR)
            continue;
         return false;
      }
      filled += U32(got);
   }
   return true;
}
