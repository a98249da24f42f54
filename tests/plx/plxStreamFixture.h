#pragma once
// Building and patching 2D stream records byte by byte, and a scene test
// that reads and writes real files below a directory of its own.
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/memStream.h"
#include "core/resManager.h"
#include "plx/plxFixture.h"
#include "support/tempDir.h"

/// Bytes written field by field the way the streams write them.
struct Bytes
{
   U8 buffer[8192] = {};
   MemStream stream{sizeof(buffer), buffer};

   template <class T>
   Bytes& operator<<(T value)
   {
      stream.write(value);
      return *this;
   }
   Bytes& raw(const std::string& bytes)
   {
      stream.write(U32(bytes.size()), bytes.data());
      return *this;
   }
   std::string str() const { return std::string(reinterpret_cast<const char*>(buffer), stream.getPosition()); }
};

/// What `save` writes into a fresh stream, as bytes.
template <class Save>
std::string written(Save save)
{
   Bytes out;
   EXPECT_TRUE(save(out.stream));
   return out.str();
}

/// A stream reading `bytes`, kept alive with its storage.
struct Reader
{
   explicit Reader(const std::string& bytes) : data(bytes), stream(U32(data.size()), data.data()) {}
   std::string data;
   MemStream stream;
};

template <class T>
void patch(std::string& bytes, size_t offset, T value)
{
   std::memcpy(&bytes[offset], &value, sizeof(value));
}

class PlxFileTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      char cwd[4096];
      mOldCwd = getcwd(cwd, sizeof(cwd));
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      PlxTest::TearDown();
   }
   TempDir mDir;
   std::string mOldCwd;
};
