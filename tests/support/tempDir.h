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
