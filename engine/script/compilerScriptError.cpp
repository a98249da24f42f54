// Publishing syntax errors to the script globals $ScriptError and
// $ScriptErrorHash.
#include <cstdio>
#include <cstring>
#include <string>

#include "script/compiler.h"
#include "script/console.h"

namespace
{
const char* getGlobal(const char* name)
{
   return Con::getVariable(name);
}

void setGlobal(const char* name, const char* value)
{
   Con::setVariable(name, value);
}

U32 sErrorHash = 1000;
std::string sFirstReport;
}

void Compiler::noteSyntaxErrorReport(const char* report)
{
   // A later report is dropped while one is held, so follow-on errors cannot replace the first.
   if (!sFirstReport.empty() || !report)
      return;
   sFirstReport = report;
   // A report made only of line breaks ends up empty here, so the next one still counts as the
   // first.
   while (!sFirstReport.empty() && (sFirstReport.back() == '\n' || sFirstReport.back() == '\r'))
      sFirstReport.pop_back();
}

const char* Compiler::firstSyntaxErrorReport()
{
   return sFirstReport.c_str();
}

void Compiler::clearSyntaxErrorReport()
{
   sFirstReport.clear();
}

void Compiler::publishScriptError(const char* fileName, S32 line)
{
   // Errors accumulate, one per line: after "a.cs Line: 3 - Syntax error." a second error adds a
   // line break and its own text. `fileName` must not be null, since it is appended as a C string.
   const char* old = getGlobal("$ScriptError");
   std::string text;
   char lineText[64];
   std::snprintf(lineText, sizeof(lineText), " Line: %d - Syntax error.", line);
   if (old && old[0])
      text = std::string(old) + "\n";
   text += fileName;
   text += lineText;
   setGlobal("$ScriptError", text.c_str());

   char hash[16];
   // The number differs from one error to the next (1000, then 1001), so comparing it with a
   // remembered value reveals a new error.
   std::snprintf(hash, sizeof(hash), "%u", sErrorHash++);
   setGlobal("$ScriptErrorHash", hash);
}

const char* Compiler::getScriptErrorGlobal(const char* name)
{
   return getGlobal(name);
}

void Compiler::setScriptErrorGlobal(const char* name, const char* value)
{
   setGlobal(name, value);
}
