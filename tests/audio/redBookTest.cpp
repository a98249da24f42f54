// CD audio: the device-independent layer over a recording stand-in device,
// and the script functions on this platform, which has no drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platformRedBook.h"
#include "support/simFixture.h"

namespace
{
// Records every call made on it and reports success each time, so a test can check which calls
// reached a drive and in what order. The log is held by reference: the fixture owns it, and it
// must outlive the drive.
class FakeDrive : public RedBookDevice
{
public:
   explicit FakeDrive(std::vector<std::string>& log) : mLog(log) {}
   bool open() override { return note("open"); }
   bool close() override { return note("close"); }
   bool play(U32 track) override { return note("play " + std::to_string(track)); }
   bool stop() override { return note("stop"); }
   bool getTrackCount(U32* count) override
   {
      *count = 12;
      return note("count");
   }
   bool getVolume(F32* volume) override
   {
      *volume = 0.5f;
      return note("volume");
   }
   bool setVolume(F32 volume) override { return note("set " + std::to_string(volume)); }

private:
   bool note(const std::string& what)
   {
      mLog.push_back(std::string(getDeviceName()) + " " + what);
      return true;
   }
   std::vector<std::string>& mLog;
};

class RedBookTest : public SimTest
{
protected:
   // The devices and the last error are reached through static calls and would carry over into the
   // next test, so both are reset here, before the simulation goes down.
   void TearDown() override
   {
      RedBook::destroy();
      RedBook::setLastError("");
      SimTest::TearDown();
   }
   std::vector<std::string> log;
};
}

TEST_F(RedBookTest, LastErrorKeepsOnlyUsableTexts)
{
   RedBook::setLastError("drive tray open");
   EXPECT_STREQ(RedBook::getLastError(), "drive tray open");
   RedBook::setLastError(nullptr);
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
   // A text of 1024 characters is refused whole, not cut, and the refusal message takes its place;
   // 1023 is the longest that is kept.
   RedBook::setLastError(std::string(1024, 'x').c_str());
   EXPECT_STREQ(RedBook::getLastError(), "Invalid error string passed");
   RedBook::setLastError(std::string(1023, 'x').c_str());
   EXPECT_EQ(std::string(RedBook::getLastError()).size(), 1023u);
   RedBook::setLastError("");
   EXPECT_STREQ(RedBook::getLastError(), "");
}

TEST_F(RedBookTest, WithoutADeviceEveryCallFails)
{
   const char* noDevice = "No device is currently open";
   U32 count = 99;
   F32 volume = 9.0f;
   EXPECT_FALSE(RedBook::play(0));
   EXPECT_STREQ(RedBook::getLastError(), noDevice);
   // Clearing the text first shows that stop() sets the message itself instead of leaving the one
   // from play().
   RedBook::setLastError("");
   EXPECT_FALSE(RedBook::stop());
   EXPECT_STREQ(RedBook::getLastError(), noDevice);
   EXPECT_FALSE(RedBook::getTrackCount(&count));
   EXPECT_FALSE(RedBook::getVolume(&volume));
   EXPECT_FALSE(RedBook::setVolume(1.0f));
   EXPECT_FALSE(RedBook::close());
   EXPECT_FALSE(RedBook::open(nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device passed");
   EXPECT_FALSE(RedBook::openByName(nullptr));
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device name");
   EXPECT_STREQ(RedBook::getDeviceName(0), "");
   EXPECT_STREQ(RedBook::getLastError(), "Invalid device index");
}

TEST_F(RedBookTest, OpenedDriveTakesTheCallsUntilClosed)
{
   for (const char* name : {"D:\\", "E:\\"}) {
      // The test never deletes the drive: it stays in use by RedBook until TearDown calls
      // destroy().
      FakeDrive* drive = new FakeDrive(log);
      drive->setDeviceName(name);
      RedBook::installDevice(drive);
   }
   EXPECT_EQ(RedBook::getDeviceCount(), 2u);
   EXPECT_STREQ(RedBook::getDeviceName(1), "E:\\");
   EXPECT_STREQ(RedBook::getDeviceName(-1), "");

   // A failed lookup must reach no drive, which is why the expected log below starts with the open
   // of E.
   EXPECT_FALSE(RedBook::openByName("F:\\"));
   EXPECT_STREQ(RedBook::getLastError(), "Failed to find device");
   ASSERT_TRUE(RedBook::openByName("e:\\")); // names compare without case
   U32 count = 0;
   F32 volume = 0.0f;
   EXPECT_TRUE(RedBook::play(3));
   EXPECT_TRUE(RedBook::getTrackCount(&count));
   EXPECT_TRUE(RedBook::getVolume(&volume));
   EXPECT_EQ(count, 12u);
   EXPECT_EQ(volume, 0.5f);
   // Opening another drive closes the current one first.
   ASSERT_TRUE(RedBook::openByName("D:\\"));
   EXPECT_TRUE(RedBook::close());
   // The second close fails in the layer itself: the log ends with a single close of D.
   EXPECT_FALSE(RedBook::close());
   EXPECT_EQ(log, (std::vector<std::string>{"E:\\ open", "E:\\ play 3", "E:\\ count", "E:\\ volume", "E:\\ close",
                                           "D:\\ open", "D:\\ close"}));
}

// Script results are strings, so a failed call answers "0" and a missing name "". The error text
// is read right after the call that set it, because the next failure replaces it.
TEST_F(RedBookTest, ScriptFunctionsAnswerAsWithoutDrives)
{
   EXPECT_EQ(callFn({"redbookGetDeviceCount"}), "0");
   EXPECT_EQ(callFn({"redbookOpen"}), "0");
   EXPECT_EQ(callFn({"redbookGetLastError"}), "Failed to find device");
   EXPECT_EQ(callFn({"redbookPlay", "0"}), "0");
   EXPECT_EQ(callFn({"redbookGetLastError"}), "No device is currently open");
   EXPECT_EQ(callFn({"redbookGetTrackCount"}), "0");
   EXPECT_EQ(callFn({"redbookGetVolume"}), "0");
   EXPECT_EQ(callFn({"redbookGetDeviceName", "0"}), "");
   EXPECT_EQ(callFn({"redbookGetLastError"}), "Invalid device index");
}
