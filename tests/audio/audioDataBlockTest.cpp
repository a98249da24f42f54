// The audio datablocks as scripts declare them and as the network carries
// them: clamps on add, field pointers by name, packing and its limits.
#include <gtest/gtest.h>

#include "audio/audioDataBlock.h"
#include "audio/audioFixture.h"
#include "core/bitStream.h"

namespace
{
// Works without an audio device: one group of tests declares datablocks in script and reads their
// fields back as text, the other packs an object into a bit stream and unpacks it into a second
// one.
class AudioDataBlockTest : public AudioTest
{
protected:
   bool openDevice() override { return false; }

   // Clears the captured console lines first, so the result holds just what this script printed,
   // one "\n" after each line. An empty result means the script ran without a message.
   std::string run(const char* script)
   {
      printed().clear();
      Con::evaluate(script, false, "test.cs");
      std::string out;
      for (const PrintedLine& line : printed())
         out += line.text + "\n";
      return out;
   }
   // Reads a field the way a script sees it, as text. An object that failed to register gives
   // "<missing>", so the comparison fails with a readable value and no null pointer is followed.
   static std::string field(const char* object, const char* name)
   {
      SimObject* o = Sim::findObject(object);
      return o ? o->getDataField(StringTable->insert(name), nullptr) : "<missing>";
   }

   // Packs `from` into a zeroed 512-byte buffer and unpacks it through a second stream, because
   // the first one stands at the end of what it wrote. `bits`, when given, receives the packed
   // size, taken before the reading starts.
   template <class T>
   static void roundTrip(T& from, T& to, U32* bits = nullptr)
   {
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      from.packData(&out);
      if (bits)
         *bits = out.getBitPosition();
      BitStream in(buffer, sizeof(buffer));
      to.unpackData(&in);
   }
};
}

TEST_F(AudioDataBlockTest, DescriptionIsClampedWhenAdded)
{
   // Wild3D breaks a limit in nearly every field. Flat repeats some of those values without is3D,
   // which shows the clamps that depend on that flag.
   run("datablock AudioDescription(Wild3D) { volume = 2; loopCount = -5; minLoopGap = -3; maxLoopGap = -10;"
       " is3D = true; referenceDistance = -2; maxDistance = -1; coneInsideAngle = 400; coneOutsideAngle = 100;"
       " coneOutsideVolume = 3; coneVector = \"0 0 5\"; environmentLevel = -1; type = 40; };"
       "datablock AudioDescription(Flat) { volume = -1; referenceDistance = 5; maxDistance = 2;"
       " coneInsideAngle = 400; type = 31; };");
   // Some limits depend on another field: maxDistance ends 0.01 above the clamped
   // referenceDistance, and coneOutsideAngle rises from 100 to the inside angle's 360. An unusable
   // type falls back to 0, not to the nearest channel, and coneVector is normalized.
   const std::pair<const char*, const char*> wild[] = {
      {"volume", "1"},          {"loopCount", "-1"},          {"minLoopGap", "0"},
      {"maxLoopGap", "-3"},     {"referenceDistance", "0"},   {"maxDistance", "0.01"},
      {"coneInsideAngle", "360"}, {"coneOutsideAngle", "360"}, {"coneOutsideVolume", "1"},
      {"coneVector", "0 0 1"},  {"environmentLevel", "0"},    {"type", "0"},
   };
   for (const auto& [name, value] : wild)
      EXPECT_EQ(field("Wild3D", name), value) << name;
   // Without is3D the distances and cone stay as given.
   const std::pair<const char*, const char*> flat[] = {
      {"volume", "0"}, {"referenceDistance", "5"}, {"maxDistance", "2"}, {"coneInsideAngle", "400"}, {"type", "31"},
   };
   // Volume is clamped with or without is3D. Type 31 is a valid channel and stays, unlike the 40
   // above.
   for (const auto& [name, value] : flat)
      EXPECT_EQ(field("Flat", name), value) << name;
}

TEST_F(AudioDataBlockTest, ProfileFieldsNameDatablocksOfTheirClass)
{
   // Env exists but is of the wrong class for `description`. The assignment prints one line and
   // leaves that field null, while the profile itself is still created with its other fields.
   EXPECT_EQ(run("datablock AudioDescription(Desc) { volume = 1; };"
                 "datablock AudioSampleEnvironment(Env) { flags = 1; };"
                 "datablock AudioProfile(Prof) { filename = \"sounds/a.wav\"; description = Env; environment = Env; };"),
             "Object 'Env' is not a member of the 'AudioDescription' data block class\n");
   auto* profile = dynamic_cast<AudioProfile*>(Sim::findObject("Prof"));
   ASSERT_NE(profile, nullptr);
   EXPECT_EQ(profile->getDescription(), nullptr);
   // An object field reads back as the id of the object, even though the script assigned it by
   // name.
   EXPECT_EQ(field("Prof", "environment"), Sim::findObject("Env")->getIdString());
   EXPECT_STREQ(profile->getFilename(), "sounds/a.wav");

   run("Prof.description = Desc;");
   EXPECT_EQ(profile->getDescription(), Sim::findObject("Desc"));
   EXPECT_EQ(field("Prof", "description"), Sim::findObject("Desc")->getIdString());
   // Deleting the description must clear the profile's pointer to it; otherwise the profile would
   // go on pointing at a destroyed object.
   run("Desc.delete();");
   EXPECT_EQ(profile->getDescription(), nullptr);
   EXPECT_EQ(field("Prof", "description"), "");

   // A networked profile cannot lean on a description the network never sees.
   EXPECT_EQ(run("new AudioDescription(LocalDesc);"
                 "datablock AudioProfile(NetProf) { description = LocalDesc; };"
                 "echo(isObject(NetProf));"),
             "AudioProfile: data dataBlock not networkable (use datablock to create).\n"
             "test.cs (1): Register object failed for object NetProf of class AudioProfile.\n"
             "0\n");
}

TEST_F(AudioDataBlockTest, DescriptionTravelsWithThreeBitsOfChannel)
{
   AudioDescription from, to;
   AudioDescriptionRecord& d = from.mDescription;
   d.volume = 0.5f;
   d.isLooping = true;
   d.loopCount = 3;
   d.minLoopGap = 10;
   d.maxLoopGap = 20;
   d.is3D = true;
   d.referenceDistance = 2.5f;
   d.maxDistance = 80.0f;
   d.coneInsideAngle = 90;
   d.coneOutsideAngle = 270;
   d.coneOutsideVolume = 0.25f;
   d.coneVector.set(0.0f, 1.0f, 0.0f);
   d.environmentLevel = 0.75f;
   d.type = 9;
   roundTrip(from, to);
   const AudioDescriptionRecord& r = to.mDescription;
   // Volumes travel in steps of 1/63, so 0.5 (31.5 steps) cannot arrive exactly and is compared
   // within one step. The distances and environmentLevel must arrive unchanged.
   EXPECT_NEAR(r.volume, 0.5f, 1.0f / 63);
   EXPECT_TRUE(r.isLooping);
   EXPECT_EQ(r.loopCount, 3);
   EXPECT_EQ(r.minLoopGap, 10);
   EXPECT_EQ(r.maxLoopGap, 20);
   EXPECT_FALSE(r.isStreaming);
   EXPECT_TRUE(r.is3D);
   EXPECT_EQ(r.referenceDistance, 2.5f);
   EXPECT_EQ(r.maxDistance, 80.0f);
   EXPECT_EQ(r.coneInsideAngle, 90);
   EXPECT_EQ(r.coneOutsideAngle, 270);
   EXPECT_NEAR(r.coneOutsideVolume, 0.25f, 1.0f / 63);
   EXPECT_NEAR(r.coneVector.y, 1.0f, 0.02f);
   EXPECT_EQ(r.environmentLevel, 0.75f);
   // 9 is binary 1001 and the low bits 001 arrive, so just types 0 to 7 keep their value over the
   // network.
   EXPECT_EQ(r.type, 1); // 9 in three bits

   // Fields behind a clear flag keep what the receiver had.
   AudioDescription flat, kept;
   kept.mDescription.referenceDistance = 7.0f;
   kept.mDescription.loopCount = 5;
   roundTrip(flat, kept);
   EXPECT_EQ(kept.mDescription.referenceDistance, 7.0f);
   EXPECT_EQ(kept.mDescription.loopCount, 5);
}

TEST_F(AudioDataBlockTest, EnvironmentsTravelInTheirRanges)
{
   AudioEnvironment room, roomOut, custom, customOut;
   room.mRoom = 8;
   U32 roomBits = 0, customBits = 0;
   roundTrip(room, roomOut, &roomBits);
   custom.mUseRoom = false;
   custom.mRoomHF = -20000; // beyond its range: clamped
   custom.mReflections = 1234;
   custom.mDecayTime = 10.05f;
   custom.mAirAbsorption = -50.0f;
   // Binary 101010: a mask that arrives shifted or cut short would not compare equal.
   custom.mFlags = 0x2A;
   roundTrip(custom, customOut, &customBits);
   EXPECT_EQ(roomOut.mRoom, 8);
   EXPECT_TRUE(roomOut.mUseRoom);
   EXPECT_EQ(roomBits, 6u); // the flag and the preset only
   EXPECT_FALSE(customOut.mUseRoom);
   EXPECT_EQ(customOut.mRoomHF, -10000);
   EXPECT_EQ(customOut.mReflections, 1234);
   // One step of the packed range is the allowed error: 19.9 / 255 is about 0.08 for the decay
   // time, 100 / 1023 about 0.1 for the air absorption.
   EXPECT_NEAR(customOut.mDecayTime, 10.05f, 19.9f / 255);
   EXPECT_NEAR(customOut.mAirAbsorption, -50.0f, 100.0f / 1023);
   EXPECT_EQ(customOut.mFlags, 0x2A);

   AudioSampleEnvironment sample, sampleOut;
   sample.mDirect = -500;
   sample.mOcclusion = 0.5f;
   sample.mRoomRolloff = 2.0f;
   sample.mFlags = 5;
   U32 bits = 0;
   roundTrip(sample, sampleOut, &bits);
   EXPECT_EQ(sampleOut.mDirect, -500);
   EXPECT_NEAR(sampleOut.mOcclusion, 0.5f, 1.0f / 511);
   EXPECT_NEAR(sampleOut.mRoomRolloff, 2.0f, 10.0f / 511);
   EXPECT_EQ(sampleOut.mFlags, 5);
   // 70 + 45 + 16 + 3 = 134 bits. The exact sum catches a field whose width changes, even if its
   // value still survives the trip.
   EXPECT_EQ(bits, 14u * 5 + 9 * 5 + 8 * 2 + 3); // five ranged ints, the fractions, the flags
}

TEST_F(AudioDataBlockTest, ReceivedProfilePreloadsAndStaysInTheGameFolders)
{
   run("datablock AudioDescription(NetDesc) { volume = 1; }; datablock AudioSampleEnvironment(NetEnv) { flags = 1; };"
       "datablock AudioProfile(NetSound) { filename = \"sounds/boom.wav\"; description = NetDesc;"
       " environment = NetEnv; };");
   auto* sent = dynamic_cast<AudioProfile*>(Sim::findObject("NetSound"));
   ASSERT_NE(sent, nullptr);
   AudioProfile received;
   roundTrip(*sent, received);
   // Sender and receiver share one Sim here, so the references must resolve to the very same
   // objects.
   EXPECT_EQ(received.getDescription(), Sim::findObject("NetDesc"));
   EXPECT_EQ(received.getSampleEnvironment(), Sim::findObject("NetEnv"));
   EXPECT_STREQ(received.getFilename(), "sounds/boom.wav");
   // The script did not mention preload, yet the received profile must have it set.
   EXPECT_TRUE(received.mPreload);

   // Four ways to leave the game folders: a leading "..", an absolute path, a drive letter, and a
   // ".." in the middle. "sounds/../../up.wav" enters one folder and climbs two, ending one above
   // the start.
   for (const char* hostile : {"../outside.wav", "/etc/passwd.wav", "sounds/../../up.wav", "C:/boot.wav"}) {
      AudioProfile evil, out;
      // Set directly on the object, so the name reaches packData as it stands. The receiver must
      // drop it, leaving a null filename, and print one line about it.
      evil.mFilename = StringTable->insert(hostile);
      printed().clear();
      roundTrip(evil, out);
      EXPECT_EQ(out.getFilename(), nullptr) << hostile;
      EXPECT_EQ(printed().size(), 1u) << hostile;
   }
}

TEST_F(AudioDataBlockTest, ClientPreloadReportsAMissingSoundOnlyWhileFilesMayDownload)
{
   putTone("here.wav");
   char error[256] = "";
   AudioProfile present, missing;
   present.mFilename = StringTable->insert("here.wav");
   missing.mFilename = StringTable->insert("gone.wav");
   // With downloads off, a missing file does not fail the preload on the client (first argument
   // false).
   EXPECT_TRUE(missing.preload(false, error));
   SimDataBlock::sMayDownloadFiles = true;
   EXPECT_TRUE(present.preload(false, error));
   EXPECT_FALSE(missing.preload(false, error));
   // The same missing file passes when the first argument is true, even while downloads are
   // allowed.
   EXPECT_TRUE(missing.preload(true, error));
   // The flag is static and would carry over into later tests. The checks above are EXPECTs, which
   // do not return early, so this line is reached even when one fails.
   SimDataBlock::sMayDownloadFiles = false;
   EXPECT_STREQ(error, "");
}
