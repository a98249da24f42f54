#pragma once
// A fresh directory per test (test cases run in parallel processes), removed
// with everything in it when the test ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir
{
public:
   TempDir()
   {
      std::string pattern = (std::filesystem::temp_directory_path() / "quessa-XXXXXX").string();
      if (char* made = ::mkdtemp(pattern.data()))
         mPath = made;
   }
   ~TempDir()
   {
      std::error_code ec;
      std::filesystem::remove_all(mPath, ec);
   }
   const std::string& path() const { return mPath; }
   std::string operator/(const std::string& rel) const { return mPath + "/" + rel; }

   /// Writes bytes to a file below the directory, creating its folders.
   void put(const std::string& rel, const std::string& bytes) const
   {
      std::filesystem::path p = mPath + "/" + rel;
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << bytes;
   }
   std::string get(const std::string& rel) const
   {
      std::ifstream in(mPath + "/" + rel, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

private:
   std::string mPath;
};

/// Makes a directory (created when missing) the working directory until the
/// end of the scope, so a test names its files relative to it, as a game's
/// scripts name theirs.
class InsideDir
{
public:
   explicit InsideDir(const std::string& dir) : mOld(std::filesystem::current_path())
   {
      std::filesystem::create_directories(dir);
      std::filesystem::current_path(dir);
   }
   ~InsideDir()
   {
      std::error_code ec;
      std::filesystem::current_path(mOld, ec);
   }
   InsideDir(const InsideDir&) = delete;
   InsideDir& operator=(const InsideDir&) = delete;

private:
   std::filesystem::path mOld;
};
