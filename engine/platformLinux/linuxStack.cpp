// A stack of its own for deep work, switched to on the calling thread: the
// work sees the same thread (its locks, its thread checks, its heap caches)
// and only the stack differs. The switch is a call whose stack pointer is
// moved (below), not a context swap, which the sanitizers would warn of;
// AddressSanitizer is told of each switch, so that it checks the work's
// frames against the right stack.
#include "platform/platformStack.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUESSA_STACK_SWITCH_NOTICE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QUESSA_STACK_SWITCH_NOTICE)
#define QUESSA_STACK_SWITCH_NOTICE 1
#endif
#ifdef QUESSA_STACK_SWITCH_NOTICE
#include <sanitizer/common_interface_defs.h>
#endif

#if defined(__x86_64__)
// callOnStack(data, work, top): calls work(data) with the stack pointer at
// top (16-byte aligned), then returns on the caller's stack. The frame
// pointer keeps the caller's stack, and the unwind notes say so: a debugger
// or a report walks from the work back into its caller.
extern "C" void quessaCallOnStack(void* data, void (*work)(void*), void* top);
asm(".text\n"
    ".globl quessaCallOnStack\n"
    ".type quessaCallOnStack, @function\n"
    "quessaCallOnStack:\n"
    "   .cfi_startproc\n"
    "   pushq %rbp\n"
    "   .cfi_def_cfa_offset 16\n"
    "   .cfi_offset %rbp, -16\n"
    "   movq %rsp, %rbp\n"
    "   .cfi_def_cfa_register %rbp\n"
    "   movq %rdx, %rsp\n"
    "   callq *%rsi\n"
    "   movq %rbp, %rsp\n"
    "   popq %rbp\n"
    "   .cfi_def_cfa %rsp, 8\n"
    "   retq\n"
    "   .cfi_endproc\n"
    ".size quessaCallOnStack, .-quessaCallOnStack\n");

namespace
{
/// The reserved stack: one mapping, its lowest page left inaccessible so
/// that running past its end faults instead of writing over other memory.
char* sMapping = nullptr;
std::size_t sMappingSize = 0;
std::size_t sPage = 0;
bool sInside = false;

void (*sWork)(void*) = nullptr;
#ifdef QUESSA_STACK_SWITCH_NOTICE
void* sCallerFakeStack = nullptr;
const void* sCallerBottom = nullptr;
std::size_t sCallerSize = 0;
#endif

#ifdef QUESSA_STACK_SWITCH_NOTICE
__attribute__((no_sanitize("address")))
#endif
void runWork(void* data)
{
#ifdef QUESSA_STACK_SWITCH_NOTICE
   __sanitizer_finish_switch_fiber(nullptr, &sCallerBottom, &sCallerSize);
#endif
   sWork(data);
#ifdef QUESSA_STACK_SWITCH_NOTICE
   // Nothing of this stack outlives the return to the caller.
   __sanitizer_start_switch_fiber(nullptr, sCallerBottom, sCallerSize);
#endif
}

bool reserve(std::size_t bytes)
{
   if (!sPage)
      sPage = std::size_t(sysconf(_SC_PAGESIZE));
   const std::size_t wanted = (bytes + sPage - 1) / sPage * sPage + sPage;
   if (sMappingSize >= wanted)
      return true;
   if (sMapping)
      munmap(sMapping, sMappingSize);
   sMapping = nullptr;
   sMappingSize = 0;
   void* mapping = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                        -1, 0);
   if (mapping == MAP_FAILED)
      return false;
   if (mprotect(mapping, sPage, PROT_NONE) != 0) {
      munmap(mapping, wanted);
      return false;
   }
   sMapping = static_cast<char*>(mapping);
   sMappingSize = wanted;
   return true;
}
}
#endif

void Platform::runWithStack(std::size_t bytes, void (*work)(void*), void* data)
{
#if defined(__x86_64__)
   // Without the room (or already on it) the work runs where it is.
   if (sInside || !reserve(bytes)) {
      work(data);
      return;
   }
   sInside = true;
   sWork = work;
   char* const bottom = sMapping + sPage;
   const std::size_t size = sMappingSize - sPage;
#ifdef QUESSA_STACK_SWITCH_NOTICE
   __sanitizer_start_switch_fiber(&sCallerFakeStack, bottom, size);
#endif
   quessaCallOnStack(data, runWork, bottom + size);
#ifdef QUESSA_STACK_SWITCH_NOTICE
   __sanitizer_finish_switch_fiber(sCallerFakeStack, nullptr, nullptr);
#endif
   sInside = false;
#else
   // (Elsewhere the work takes the stack it is given.)
   (void)bytes;
   work(data);
#endif
}
