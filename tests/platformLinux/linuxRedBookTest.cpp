// CD audio on Linux drives: the device half over a stand-in for the drive's
// system calls, which answers the CD-ROM ioctls as a drive with a
// twelve-track disc does and writes down what it was asked.
#include <gtest/gtest.h>
#include <linux/cdrom.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/platformRedBook.h"
#include "platformLinux/linuxRedBook.h"
#include "support/simFixture.h"

namespace
{
// Numbers are not padded with zeros: one minute, two seconds, frame 0 reads "1:2.0". The expected
// logs below rely on this form.
std::string msf(const cdrom_msf0& at)
{
   return std::to_string(at.minute) + ":" + std::to_string(at.second) + "." + std::to_string(at.frame);
}

// Opening, closing, playing, stopping and setting the volume go to the log in call order; reading
// the contents table or the volume leaves no entry. A test can thus compare the whole log and
// still query freely.
class FakeDrives : public LinuxRedBook::DriveCalls
{
public:
   std::string driveList() override { return list; }

   int open(const char* path) override
   {
      // Logged before the outcome is known, so a refused open shows up too.
      log.push_back(std::string("open ") + path);
      if (std::string(path) != "/dev/sr0") {
         errno = ENOMEDIUM;
         return -1;
      }
      // The descriptor 7 is what ioctl insists on below and what the log shows as "close 7".
      return 7;
   }

   int close(int fd) override
   {
      log.push_back("close " + std::to_string(fd));
      return 0;
   }

   int ioctl(int fd, unsigned long request, void* argument) override
   {
      // The presence of the request as a key decides, not the bool stored under it. EIO is the
      // error whose text the tests expect to read back.
      if (fd != 7 || failing.count(request)) {
         errno = EIO;
         return -1;
      }
      switch (request) {
      case CDROMREADTOCHDR: {
         auto* header = static_cast<cdrom_tochdr*>(argument);
         header->cdth_trk0 = 1;
         // First and last track are both inclusive, so 1 to 12 makes twelve tracks.
         header->cdth_trk1 = 12;
         return 0;
      }
      case CDROMREADTOCENTRY: {
         // Track n starts at n minutes and 2 seconds; the disc ends at 50:00.
         auto* entry = static_cast<cdrom_tocentry*>(argument);
         if (entry->cdte_format != CDROM_MSF)
            return -1;
         const bool end = entry->cdte_track == CDROM_LEADOUT;
         // Track 3 answers 3:2.0 and the lead-out 50:0.0. The lead-out has a track number of its
         // own, so it must be told apart before the number is used as minutes.
         entry->cdte_addr.msf = {U8(end ? 50 : entry->cdte_track), U8(end ? 0 : 2), 0};
         return 0;
      }
      case CDROMPLAYMSF: {
         auto* range = static_cast<cdrom_msf*>(argument);
         log.push_back("play " + msf({range->cdmsf_min0, range->cdmsf_sec0, range->cdmsf_frame0}) + "-" +
                       msf({range->cdmsf_min1, range->cdmsf_sec1, range->cdmsf_frame1}));
         return 0;
      }
      case CDROMSTOP: log.push_back("stop"); return 0;
      case CDROMVOLREAD: *static_cast<cdrom_volctrl*>(argument) = volume; return 0;
      case CDROMVOLCTRL: {
         // Stored as well as logged, so a later read returns what was last set.
         volume = *static_cast<cdrom_volctrl*>(argument);
         log.push_back("volume " + std::to_string(volume.channel0) + " " + std::to_string(volume.channel1) + " " +
                       std::to_string(volume.channel2) + " " + std::to_string(volume.channel3));
         return 0;
      }
      default: errno = EINVAL; return -1;
      }
   }

   // Same layout as the kernel's CD-ROM information text: one tab-separated column for each drive,
   // with the names in the "drive name:" row.
   std::string list = "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n"
                      "drive name:\t\tsr0\thdc\n"
                      "drive speed:\t\t24\t4\n"
                      "Can play audio:\t\t1\t1\n";
   std::vector<std::string> log;
   std::map<unsigned long, bool> failing;
   // Four different levels, so a mix-up of channels or a lost restore shows in the log.
   cdrom_volctrl volume = {200, 180, 3, 4};
};

class LinuxRedBookTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // Must come before a test enumerates or opens anything, or the calls would go to the real
      // system.
      LinuxRedBook::setDriveCalls(&drives);
   }
   void TearDown() override
   {
      // Destroyed while the fake is still installed, so a device left open closes through it. The
      // pointer is reset before the drives member dies, and the error text is cleared so it does
      // not reach the next test.
      RedBook::destroy();
      RedBook::setLastError("");
      LinuxRedBook::setDriveCalls(nullptr);
      SimTest::TearDown();
   }

   /// The drives listed, the first one open.
   void openFirstDrive()
   {
      LinuxRedBook::enumerate();
      ASSERT_TRUE(RedBook::openByName("/dev/sr0"));
      // Drops the "open" entry, so the tests compare only what follows.
      drives.log.clear();
   }

   FakeDrives drives;
};
}

TEST_F(LinuxRedBookTest, EveryListedDriveBecomesADeviceNamedByItsPath)
{
   LinuxRedBook::enumerate();
   ASSERT_EQ(RedBook::getDeviceCount(), 2u);
   EXPECT_STREQ(RedBook::getDeviceName(0), "/dev/sr0");
   EXPECT_STREQ(RedBook::getDeviceName(1), "/dev/hdc");
   RedBook::destroy();

   drives.list = "";
   LinuxRedBook::enumerate();
   EXPECT_EQ(RedBook::getDeviceCount(), 0u);
}

TEST_F(LinuxRedBookTest, TracksPlayFromTheirStartToTheNextTrackOrTheEndOfTheDisc)
{
   openFirstDrive();
   U32 count = 0;
   ASSERT_TRUE(RedBook::getTrackCount(&count));
   EXPECT_EQ(count, 12u);
   // Script and API count tracks from 0, the disc from 1: index 0 plays track 1 up to 2:2.0, where
   // track 2 starts. Index 11 is the last track and runs to the lead-out.
   EXPECT_TRUE(RedBook::play(0));
   EXPECT_TRUE(RedBook::play(11));
   EXPECT_TRUE(RedBook::stop());
   // Refused before the drive is asked, which is why the log below has no third play.
   EXPECT_FALSE(RedBook::play(12));
   EXPECT_STREQ(RedBook::getLastError(), "Track index is out of range");
   EXPECT_EQ(drives.log, (std::vector<std::string>{"play 1:2.0-2:2.0", "play 12:2.0-50:0.0", "stop"}));

   // A request the drive refuses leaves the system's words for it.
   drives.failing[CDROMPLAYMSF] = true;
   EXPECT_FALSE(RedBook::play(3));
   EXPECT_STREQ(RedBook::getLastError(), std::strerror(EIO));
   // A success clears them.
   EXPECT_TRUE(RedBook::getTrackCount(&count));
   EXPECT_STREQ(RedBook::getLastError(), "");
}

TEST_F(LinuxRedBookTest, VolumeSpansTheDriveLevelsAndIsPutBackOnClose)
{
   openFirstDrive();
   F32 volume = 0.0f;
   ASSERT_TRUE(RedBook::getVolume(&volume));
   // Channel 0 holds 200 and channel 1 holds 180, so the reading comes from channel 0.
   EXPECT_FLOAT_EQ(volume, 200.0f / 255.0f);

   struct Case
   {
      F32 set;
      int level;
   };
   // Below silence stays silent; the other two channels keep their levels.
   for (const Case c : {Case{1.0f, 255}, Case{0.5f, 128}, Case{-0.5f, 0}, Case{7.0f, 255}, Case{0.0f, 0}}) {
      drives.log.clear();
      ASSERT_TRUE(RedBook::setVolume(c.set)) << c.set;
      const std::string level = std::to_string(c.level);
      EXPECT_EQ(drives.log, std::vector<std::string>{"volume " + level + " " + level + " 3 4"}) << c.set;
   }
   ASSERT_TRUE(RedBook::getVolume(&volume));
   EXPECT_FLOAT_EQ(volume, 0.0f);

   drives.log.clear();
   EXPECT_TRUE(RedBook::close());
   // Playback stops first, then the levels found at opening return, and the descriptor goes last
   // because both earlier steps need it.
   EXPECT_EQ(drives.log, (std::vector<std::string>{"stop", "volume 200 180 3 4", "close 7"}));
}

TEST_F(LinuxRedBookTest, FailuresSayWhyAndLeaveTheDriveUnacquired)
{
   LinuxRedBook::enumerate();
   // No disc in the second drive: its open fails, and it is current but not acquired.
   EXPECT_FALSE(RedBook::openByName("/dev/hdc"));
   EXPECT_STREQ(RedBook::getLastError(), std::strerror(ENOMEDIUM));
   EXPECT_FALSE(RedBook::play(0));
   EXPECT_STREQ(RedBook::getLastError(), "Device has not been acquired");
   EXPECT_FALSE(RedBook::close());
   EXPECT_FALSE(RedBook::stop());
   // The message differs from the one play left: after the close there is no current device at
   // all, not just one that was not acquired.
   EXPECT_STREQ(RedBook::getLastError(), "No device is currently open");

   // A drive without a volume control still opens and plays, but has no volume.
   drives.failing[CDROMVOLREAD] = true;
   EXPECT_TRUE(RedBook::openByName("/dev/sr0"));
   // The open succeeds and still leaves an error text, so a caller has to go by the return value.
   EXPECT_STREQ(RedBook::getLastError(), "Volume failed to initialize");
   EXPECT_TRUE(RedBook::play(0));
   EXPECT_FALSE(RedBook::setVolume(0.5f));
   EXPECT_STREQ(RedBook::getLastError(), "Volume failed to initialize");
   drives.log.clear();
   EXPECT_TRUE(RedBook::close());
   // No volume entry here: no levels could be read at opening, so there are none to put back.
   EXPECT_EQ(drives.log, (std::vector<std::string>{"stop", "close 7"}));
}

TEST_F(LinuxRedBookTest, ScriptFunctionsDriveTheFirstDrive)
{
   LinuxRedBook::enumerate();
   EXPECT_EQ(callFn({"redbookGetDeviceCount"}), "2");
   EXPECT_EQ(callFn({"redbookGetDeviceName", "1"}), "/dev/hdc");
   EXPECT_EQ(callFn({"redbookOpen"}), "1");
   EXPECT_EQ(callFn({"redbookGetTrackCount"}), "12");
   EXPECT_EQ(callFn({"redbookPlay", "2"}), "1");
   EXPECT_EQ(callFn({"redbookSetVolume", "0.5"}), "1");
   // Level 128 reads back as 128/255, printed as 0.501961, and not as the 0.5 that was set. Eight
   // characters keep all six decimals.
   EXPECT_EQ(callFn({"redbookGetVolume"}), std::to_string(128.0f / 255.0f).substr(0, 8));
   EXPECT_EQ(callFn({"redbookClose"}), "1");
   // Index 2 is disc track 3, played from 3:2.0 to 4:2.0. The count, name and volume queries add
   // nothing to the log.
   EXPECT_EQ(drives.log, (std::vector<std::string>{"open /dev/sr0", "play 3:2.0-4:2.0", "volume 128 128 3 4", "stop",
                                                  "volume 200 180 3 4", "close 7"}));
}
