#include "platformLinux/linuxPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
struct DirectoryNames
{
   struct timespec mtime;
   // Folded name -> the name on disk. When several entries fold alike the
   // smallest real name wins, so the answer never depends on readdir order.
   std::unordered_map<std::string, std::string> names;
};

std::mutex gCacheLock;
std::unordered_map<std::string, DirectoryNames> gCache;

std::string foldCase(const std::string& name)
{
   std::string out = name;
   for (char& c : out)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');
   return out;
}

bool exists(const std::string& path)
{
   struct stat st;
   return ::lstat(path.c_str(), &st) == 0;
}

/// Cache key of a directory prefix built with a trailing "/" ("" is ".").
std::string keyOf(const std::string& prefix)
{
   if (prefix.empty())
      return ".";
   if (prefix == "/")
      return prefix;
   std::string key = prefix;
   while (key.size() > 1 && key.back() == '/')
      key.pop_back();
   return key;
}

bool lookupFolded(const std::string& dir, const std::string& name, std::string& found)
{
   struct stat st;
   if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return false;

   std::lock_guard<std::mutex> lock(gCacheLock);
   auto it = gCache.find(dir);
   // A directory's mtime changes whenever an entry is added, removed or
   // renamed; nanoseconds catch changes within the same second.
   if (it == gCache.end() || it->second.mtime.tv_sec != st.st_mtim.tv_sec ||
       it->second.mtime.tv_nsec != st.st_mtim.tv_nsec)
   {
      DirectoryNames fresh;
      fresh.mtime = st.st_mtim;
      if (DIR* d = ::opendir(dir.c_str()))
      {
         while (struct dirent* e = ::readdir(d))
         {
            std::string real = e->d_name;
            if (real == "." || real == "..")
               continue;
            auto [slot, inserted] = fresh.names.emplace(foldCase(real), real);
            if (!inserted && real < slot->second)
               slot->second = real;
         }
         ::closedir(d);
      }
      it = gCache.insert_or_assign(dir, std::move(fresh)).first;
   }
   auto hit = it->second.names.find(foldCase(name));
   if (hit == it->second.names.end())
      return false;
   found = hit->second;
   return true;
}
}

std::string LinuxPath::normalize(const char* path)
{
   std::string out = path ? path : "";
   for (char& c : out)
      if (c == '\\')
         c = '/';
   return out;
}

std::string LinuxPath::resolve(const char* path)
{
   std::string in = normalize(path);
   if (in.empty() || exists(in))
      return in;

   std::string out;
   std::size_t pos = 0;
   if (in[0] == '/')
   {
      out = "/";
      pos = 1;
   }
   bool missing = false;   // once a component is absent nothing below it exists
   while (pos <= in.size())
   {
      std::size_t slash = in.find('/', pos);
      std::size_t end = slash == std::string::npos ? in.size() : slash;
      std::string comp = in.substr(pos, end - pos);
      if (!comp.empty())
      {
         if (!missing && comp != "." && comp != ".." && !exists(out + comp))
         {
            std::string real;
            if (lookupFolded(keyOf(out), comp, real))
               comp = real;
            else
               missing = true;
         }
         out += comp;
         if (slash != std::string::npos)
            out += '/';
      }
      if (slash == std::string::npos)
         break;
      pos = slash + 1;
   }
   return out;
}

void LinuxPath::invalidateParent(const std::string& resolvedPath)
{
   std::string p = resolvedPath;
   while (p.size() > 1 && p.back() == '/')
      p.pop_back();
   std::size_t slash = p.rfind('/');
   std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
   std::lock_guard<std::mutex> lock(gCacheLock);
   gCache.erase(dir);
}
