// Script programs run by the interpreter. "scriptBench --run FILE" runs one
// file once and prints its wall time (bench/runScripts.sh compares that with
// Lua); without --run every bench/scripts/*.cs is a Google Benchmark case.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/scriptLibraries.h"
#include "script/compiler.h"
#include "script/console.h"
#include "sim/simBase.h"
#include "base/stringTable.h"

namespace
{
// The benchmark cases set this so that echo costs no terminal output; a --run leaves it false and
// prints.
bool sQuiet = false;

void echoCmd(SimObject*, S32 argc, const char** argv)
{
   if (sQuiet)
      return;
   std::string text;
   // argv[0] is the command's own name, so the text starts at 1. The arguments are joined with
   // nothing between them: echo("a", "b") prints ab.
   for (S32 i = 1; i < argc; i++)
      text += argv[i];
   std::printf("%s\n", text.c_str());
}

S32 strlenOfCmd(SimObject*, S32, const char** argv)
{
   return S32(std::strlen(argv[1]));
}

void startConsole()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
   Con::addCommand("echo", echoCmd, "echo(text [, ... ])", 2, 0);
   // The limits count the command name too, so 2 and 2 mean exactly one argument, which
   // strlenOfCmd reads without checking argc.
   Con::addCommand("strlenOf", strlenOfCmd, "strlenOf(text)", 2, 2);
}

std::string readFile(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}
}

int main(int argc, char** argv)
{
   startConsole();
   if (argc == 3 && !std::strcmp(argv[1], "--run")) {
      // The file is read before the clock starts, so disk time stays out of the result. The
      // seconds go to stderr, apart from what the script echoes to stdout.
      std::string text = readFile(argv[2]);
      auto begin = std::chrono::steady_clock::now();
      Con::evaluate(text.c_str());
      auto end = std::chrono::steady_clock::now();
      std::fprintf(stderr, "%.3f\n", std::chrono::duration<double>(end - begin).count());
      return 0;
   }

   // The folder is found from the path this source had when it was compiled, so the source tree
   // must still be there at run time; directory_iterator throws when it is not.
   std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / "scripts";
   for (const auto& file : std::filesystem::directory_iterator(dir)) {
      if (file.path().extension() != ".cs")
         continue;
      std::string text = readFile(file.path().string());
      // The case runs later, in RunSpecifiedBenchmarks, when this loop's text is gone; hence the
      // capture by value.
      benchmark::RegisterBenchmark(file.path().stem().string().c_str(), [text](benchmark::State& state) {
         sQuiet = true;
         for (auto _ : state)
            Con::evaluate(text.c_str());
      })->Unit(benchmark::kMillisecond);
   }
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   return 0;
}
