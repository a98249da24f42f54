#pragma once
// Test helpers: compile script text and print its code one instruction per
// line ("PushIntImmediate 5", "SelectVariable $a", "Jump @12") followed by the
// line table ("line 3 @7"), so expected code reads like the script.
#include <string>
#include <vector>

#include "script/codeBlock.h"

std::string dumpCode(const CodeBlock& block, bool withOffsets = false);
/// Compiles text for immediate execution into a fresh block and dumps it.
std::string compileDump(const char* text, const char* fileName = nullptr);

/// Collects console lines while alive.
class ConsoleCapture
{
public:
   ConsoleCapture();
   ~ConsoleCapture();
   std::vector<std::string> lines;
   std::string joined() const;
   ConsoleCapture* outer() const { return mOuter; }

private:
   ConsoleCapture* mOuter; // nested captures all see every line
};

/// Makes sure the interned-string table and the script grammar exist.
void setUpCompiler();
