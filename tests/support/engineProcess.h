#pragma once
// The real executable, started as a player starts it: in a game folder, with
// the arguments as given, its output and exit status collected. Every run is
// bounded: one that hangs is killed and reports -1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platformLinux/xSession.h"

namespace engineProcess
{
/// The quessa executable, built beside the tests folder; "" when it is not.
inline std::string path()
{
   std::error_code ec;
   const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
   const std::filesystem::path exe = self.parent_path().parent_path() / "quessa";
   return std::filesystem::exists(exe) ? exe.string() : std::string();
}

struct Result
{
   int status = -1;
   /// Standard output and standard error, interleaved as written.
   std::string output;
};

/// Runs quessa in `dir` with `args` and no display, sound card or data
/// folder of the machine's; `env` adds or overrides entries ("NAME=value").
inline Result run(const std::vector<std::string>& args, const std::string& dir,
                  const std::vector<std::string>& env = {}, double seconds = 60)
{
   std::vector<std::string> argv{path()};
   argv.insert(argv.end(), args.begin(), args.end());
   std::vector<std::string> environment{"QUESSA_HEADLESS_ALERTS=1", "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                        "QUESSA_RUNTIME_DIR=" + dir, "XDG_DATA_HOME=" + dir + "/.data"};
   environment.insert(environment.end(), env.begin(), env.end());

   Result result;
   char log[] = "/tmp/quessa-run-XXXXXX";
   const int fd = mkstemp(log);
   if (fd < 0)
      return result;
   close(fd);
   const pid_t pid = xsession::spawn(argv, environment, log, -1, dir);
   if (pid > 0)
      result.status = xsession::waitFor(pid, seconds);
   if (FILE* f = std::fopen(log, "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
         result.output.append(buf, n);
      std::fclose(f);
   }
   unlink(log);
   return result;
}
}
