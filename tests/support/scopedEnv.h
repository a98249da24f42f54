#pragma once
// An environment variable set (or removed) for one scope.
#include <cstdlib>
#include <string>

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
   ScopedEnv(const char* name, const char* value) : mName(name)
   {
      const char* old = std::getenv(name);
      mHad = old != nullptr;
      if (old)
         mOld = old;
      if (value)
         setenv(name, value, 1);
      else
         unsetenv(name);
   }
   ~ScopedEnv()
   {
      if (mHad)
         setenv(mName.c_str(), mOld.c_str(), 1);
      else
         unsetenv(mName.c_str());
   }

private:
   std::string mName;
   std::string mOld;
   bool mHad = false;
};
