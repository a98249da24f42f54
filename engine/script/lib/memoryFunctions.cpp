// The script face of the memory manager.
#include "base/memory.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(memoryFunctions)

ConsoleFunctionGroupBegin(Memory, "Memory manager utility functions.");

ConsoleFunction(FreeMemoryDump, void, 1, 1, "FreeMemoryDump();")
{
   Memory::dumpFreeBlocks();
}

ConsoleFunctionGroupEnd(Memory);
