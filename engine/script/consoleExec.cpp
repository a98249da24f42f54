// compile and exec: running script files, through their compiled form when a
// current one exists.
#include <string>

#include "script/codeBlock.h"
#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "script/scriptFiles.h"
#include "script/scriptScanner.h"
#include "core/stream.h"
#include "platform/gameInterface.h"
#include "base/str.h"

DefineConsoleLibrary(consoleExec)

namespace
{
S32 gExecDepth = 0;
S32 gJournalDepth = 1;

// Scripts run by the editor keep their compiled form apart from the game's.
bool isEditorScript(const char* name)
{
   const char* dot = Str::findChar(name, '.');
   return dot && (!Str::compareNoCase(dot, ".ed.cs") || !Str::compareNoCase(dot, ".ed.gui"));
}

bool hasExtension(const char* name, const char* ext)
{
   const char* dot = Str::findLastChar(name, '.');
   return dot && !Str::compareNoCase(dot, ext);
}

// Compiled files are written only where a script may write, and never loose
// at the top of the game folder, where the resource manager writes nothing: a
// script there runs from its text rather than failing on an unwritable file.
bool mayWriteCompiled(const char* compiledName)
{
   return ScriptFiles::isConfinedPath(compiledName) && Str::findChar(compiledName, '/');
}

void journalWriteString(const char* text)
{
   U32 len = U32(Str::length(text));
   if (len > 255)
      len = 255;
   U8 size = U8(len);
   Game->journalWrite(1, &size);
   Game->journalWrite(len, text);
}

std::string journalReadString()
{
   U8 size = 0;
   Game->journalRead(1, &size);
   std::string text(size, '\0');
   if (size)
      Game->journalRead(size, text.data());
   return text;
}

void journalWriteBool(bool value)
{
   U8 byte = value ? 1 : 0;
   Game->journalWrite(1, &byte);
}

bool journalReadBool()
{
   U8 byte = 0;
   Game->journalRead(1, &byte);
   return byte != 0;
}

// Opens a compiled file and checks its version; null when it is missing or
// from another engine version.
Stream* openCompiled(const char* compiledName)
{
   Stream* stream = ScriptFiles::open(compiledName);
   if (!stream)
      return nullptr;
   U32 version = 0;
   if (!stream->read(&version))
      version = 0;
   if (version != CodeBlock::Version) {
      Con::warnf("exec: Found an old DSO (%s, ver %d < %d), ignoring.", compiledName, S32(version),
                 S32(CodeBlock::Version));
      ScriptFiles::close(stream);
      return nullptr;
   }
   return stream;
}

// A script goes by its file's own spelling: a name that matches a file
// only without case runs that file under the file's name, and scripts whose
// names differ only in case are two scripts (the code blocks, the debugger's
// files and the compiled files go by that name). Whether the script's file
// exists; when it does, `expanded` is respelt.
template <U32 Size>
bool spellAsFile(char (&expanded)[Size])
{
   std::string spelt;
   if (!ScriptFiles::exists(expanded, &spelt))
      return false;
   if (spelt.size() < Size)
      Str::copy(expanded, spelt.c_str());
   return true;
}

bool runFile(const char* fileName, bool noCalls, bool journal);
} // namespace

ConsoleFunction(compile, bool, 2, 2, "compile(fileName)")
{
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), argv[1]))
      expanded[0] = 0;
   spellAsFile(expanded);
   char compiledName[512];
   Str::format(compiledName, sizeof(compiledName), isEditorScript(expanded) ? "%s.edso" : "%s.dso", expanded);

   std::string text;
   if (!expanded[0] || !ScriptFiles::readAll(expanded, text) || text.empty()) {
      Con::errorfType(ConsoleLogEntry::Script, "compile: invalid script file %s.", expanded);
      return false;
   }
   if (ScriptScanner::holdsNulByte(expanded, text.data(), U32(text.size())) || !mayWriteCompiled(compiledName))
      return false;
   Con::printf("Compiling %s...", expanded);
   CodeBlock* block = new CodeBlock;
   bool ok = block->compile(compiledName, StringTable->insert(expanded, true), text.c_str());
   delete block;
   return ok;
}

ConsoleFunction(exec, bool, 2, 4, "exec(fileName [, nocalls [,journalScript]])")
{
   gExecDepth++;
   bool journal = false;
   if (gJournalDepth < gExecDepth)
      journal = true;
   else
      gJournalDepth = gExecDepth + 1;
   bool noCalls = argc >= 3 && Str::toInt(argv[2]) != 0;
   if (argc >= 4 && Str::toInt(argv[3]) != 0 && !journal) {
      journal = true;
      gJournalDepth = gExecDepth;
   }
   bool ok = runFile(argv[1], noCalls, journal);
   gExecDepth--;
   return ok;
}

namespace
{
bool runFile(const char* fileName, bool noCalls, bool journal)
{
   static char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), fileName))
      expanded[0] = 0;
   if (!Str::findChar(expanded, '.')) {
      Con::errorfType(ConsoleLogEntry::Script, "exec: invalid script file name %s.", expanded);
      return false;
   }
   bool editor = isEditorScript(expanded);
   bool compiledIsName = hasExtension(expanded, ".edso");
   bool haveSource = !compiledIsName && spellAsFile(expanded);
   InternedString name = StringTable->insert(expanded, true);

   bool journalReading = journal && Game && Game->isJournalReading();
   bool journalWriting = journal && Game && Game->isJournalWriting();
   bool useCompiled = !hasExtension(expanded, ".mis") && !journal && !Con::getBoolVariable("$Scripts::ignoreDSOs");

   if (journalReading) {
      std::string recorded = journalReadString();
      if (!journalReadBool()) {
         Con::errorfType(ConsoleLogEntry::Script, "Journal script read (failed) for %s", recorded.c_str());
         return false;
      }
      U32 size = 0;
      Game->journalRead(&size);
      if (size > Game->journalBytesLeft()) {
         Con::errorfType(ConsoleLogEntry::Script, "Journal script read (failed) for %s", recorded.c_str());
         return false;
      }
      std::string text(size, '\0');
      if (size)
         Game->journalRead(size, text.data());
      if (ScriptScanner::holdsNulByte(expanded, text.data(), size))
         return false;
      Con::printf("Executing (journal-read) %s.", expanded);
      bool syntaxError = false;
      (new CodeBlock)->compileAndRun(text.c_str(), name, noCalls, 0, &syntaxError);
      return !syntaxError && !CodeBlock::topLevelRunAbandoned();
   }

   char compiledName[512];
   Str::copyN(compiledName, expanded, sizeof(compiledName) - 1);
   compiledName[sizeof(compiledName) - 1] = 0;
   std::string compiledSpelt;
   if (!compiledIsName && useCompiled) {
      Str::format(compiledName, sizeof(compiledName), editor ? "%s.edso" : "%s.dso", expanded);
      if (haveSource && !mayWriteCompiled(compiledName))
         useCompiled = false;
      // A compiled file whose name differs from this one's only in case is
      // another script's (s/b.cs.dso beside s/B.cs). It is neither loaded
      // nor written over (a write takes the name of a file that differs
      // only in case when none has the very name): this script runs from
      // its text.
      else if (haveSource && ScriptFiles::exists(compiledName, &compiledSpelt) && compiledSpelt != compiledName)
         useCompiled = false;
   }

   Stream* compiled = nullptr;
   if ((useCompiled || compiledIsName) && ScriptFiles::exists(compiledName)) {
      bool current = true;
      FileTime sourceTime = 0, compiledTime = 0;
      // Only a compiled file strictly newer than its script is trusted: a
      // script rewritten within the file system's clock step after its last
      // compile carries the very same time as the compiled file.
      if (haveSource && ScriptFiles::modifyTime(expanded, sourceTime) &&
          ScriptFiles::modifyTime(compiledName, compiledTime))
         current = Platform::compareFileTimes(compiledTime, sourceTime) > 0;
      if (current || !haveSource)
         compiled = openCompiled(compiledName);
   }

   if (journalWriting)
      journalWriteString(name);

   std::string text;
   if (haveSource && !compiled) {
      bool opened = ScriptFiles::readAll(expanded, text);
      if (journalWriting)
         journalWriteBool(opened);
      if (!opened || text.empty()) {
         Con::errorfType(ConsoleLogEntry::Script, "exec: invalid script file %s.", expanded);
         return false;
      }
      if (journalWriting) {
         Game->journalWrite(U32(text.size()));
         Game->journalWrite(U32(text.size()), text.data());
      }
      if (ScriptScanner::holdsNulByte(expanded, text.data(), U32(text.size())))
         return false;
      if (useCompiled) {
         Con::printf("Compiling %s...", expanded);
         CodeBlock* block = new CodeBlock;
         bool unwritten = false;
         bool built = block->compile(compiledName, name, text.c_str(), &unwritten);
         delete block;
         // A failed compile leaves any earlier compiled file behind; running
         // that would run code that no longer matches the script. A script
         // that compiled but whose file could not be written (a full disk)
         // runs from its text.
         if (!built && !unwritten)
            return false;
         if (built && (compiled = ScriptFiles::open(compiledName))) {
            U32 version = 0;
            compiled->read(&version);
         }
         else if (built)
            return false;
      }
   }
   else if (journalWriting)
      journalWriteBool(false);

   if (compiled) {
      Con::printf("Loading compiled script %s.", name);
      CodeBlock* block = new CodeBlock;
      bool loaded = block->read(name, *compiled);
      ScriptFiles::close(compiled);
      if (!loaded) {
         delete block;
         // A torn compiled file never stands in for its script: the text
         // runs instead, as when no compiled file is used.
         if (!haveSource)
            return false;
         if (text.empty() && (!ScriptFiles::readAll(expanded, text) || text.empty() ||
                              ScriptScanner::holdsNulByte(expanded, text.data(), U32(text.size()))))
            return false;
      }
      else {
         block->exec(0, name, nullptr, 0, nullptr, noCalls, nullptr, 0);
         return !CodeBlock::topLevelRunAbandoned();
      }
   }
   if (haveSource) {
      Con::printf("Executing %s.", name);
      bool syntaxError = false;
      (new CodeBlock)->compileAndRun(text.c_str(), name, noCalls, 0, &syntaxError);
      return !syntaxError && !CodeBlock::topLevelRunAbandoned();
   }
   Con::warnfType(ConsoleLogEntry::Script, "Missing file: %s!", expanded);
   return false;
}
} // namespace
