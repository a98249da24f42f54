#pragma once
// A private X server (Xvfb) for tests that need a real window, and the child
// processes that run against it. Every wait is bounded: a test that goes wrong
// fails, it never hangs the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace xsession
{
/// How long a test waits for a sign from outside (a server taking clients, a
/// window showing, a line of a game's output) before it gives up and says
/// what it waited for. A loaded machine can take tens of seconds to start an
/// X server; the sign ends the wait, so a generous bound costs nothing.
constexpr int kPatienceSeconds = 120;
/// The same bound as text, for `timeout` and xdotool's own waits.
inline const std::string kPatience = std::to_string(kPatienceSeconds);

inline bool onPath(const std::string& tool)
{
   const char* path = std::getenv("PATH");
   std::string dirs = path ? path : "/usr/bin:/bin";
   size_t start = 0;
   while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos)
         end = dirs.size();
      const std::string candidate = dirs.substr(start, end - start) + "/" + tool;
      if (access(candidate.c_str(), X_OK) == 0)
         return true;
      start = end + 1;
   }
   return false;
}

/// Starts `args` with extra environment entries ("NAME=value"), standard
/// output and error into `outFile` (when given) and standard input closed.
/// `keepFd` stays open in the child; `dir` (when given) is its working folder.
/// -1 when the start failed.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const std::string& outFile = "", int keepFd = -1, const std::string& dir = "")
{
   std::vector<char*> argv;
   for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
   argv.push_back(nullptr);
   const pid_t pid = fork();
   if (pid != 0)
      return pid;
   for (const std::string& e : env)
      putenv(const_cast<char*>(e.c_str()));
   const int in = open("/dev/null", O_RDONLY);
   dup2(in, 0);
   if (!outFile.empty()) {
      const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(out, 2);
   }
   if (keepFd >= 0)
      fcntl(keepFd, F_SETFD, 0);
   if (!dir.empty() && chdir(dir.c_str()) != 0)
      _exit(126);
   execvp(argv[0], argv.data());
   _exit(127);
}

/// The exit status of `pid` when it ends within `seconds`; otherwise it is
/// killed and -1 returned.
inline int waitFor(pid_t pid, double seconds)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
   int status = 0;
   while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid)
         return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
   }
   kill(pid, SIGKILL);
   waitpid(pid, &status, 0);
   return -1;
}

/// True once `pid` has ended (reaped); its status in `status`.
inline bool ended(pid_t pid, int& status)
{
   int raw = 0;
   if (waitpid(pid, &raw, WNOHANG) != pid)
      return false;
   status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
   return true;
}

/// Runs a command to its end within `seconds`; its standard output.
inline std::string capture(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           double seconds, int* status = nullptr)
{
   char name[] = "/tmp/quessa-xout-XXXXXX";
   const int fd = mkstemp(name);
   if (fd < 0)
      return "";
   close(fd);
   const pid_t pid = spawn(args, env, name);
   const int code = pid > 0 ? waitFor(pid, seconds) : -1;
   if (status)
      *status = code;
   std::string out;
   if (FILE* f = std::fopen(name, "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
         out.append(buf, n);
      std::fclose(f);
   }
   unlink(name);
   return out;
}

/// An Xvfb on a display number it picks itself, stopped when this goes.
class Server
{
public:
   static bool available() { return onPath("Xvfb") && onPath("xdotool"); }

   bool start()
   {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0)
         return false;
      mPid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                    "-noreset"},
                   {}, "/dev/null", fds[1]);
      close(fds[1]);
      // The server writes its display number once it accepts clients.
      std::string number;
      pollfd p = {fds[0], POLLIN, 0};
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
      while (mPid > 0 && std::chrono::steady_clock::now() < deadline) {
         if (poll(&p, 1, 100) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
               break;
            number += c;
         }
      }
      close(fds[0]);
      if (number.empty())
         return false;
      mDisplay = ":" + number;
      return true;
   }
   ~Server()
   {
      if (mPid > 0) {
         kill(mPid, SIGTERM);
         waitFor(mPid, 5);
      }
   }
   const std::string& display() const { return mDisplay; }

private:
   pid_t mPid = -1;
   std::string mDisplay;
};
}
