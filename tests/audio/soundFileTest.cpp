// The sound file readers on their own: the WAV chunk walk with every size
// checked against the file, and Ogg Vorbis decoding bounded by its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/audioBuffer.h"
#include "audio/audioFixture.h"
#include "audio/realSoundFiles.h"
#include "audio/soundFile.h"
#include "core/memStream.h"
#include "support/testSounds.h"

using namespace TestSounds;

namespace
{
/// A WAV file that loads gives its format, rate and samples; one that does
/// not gives the reason its line will name.
struct WavCase
{
   const char* what;
   std::string file;
   ALenum format;
   U32 frequency;
   std::string data;
   const char* refusal = nullptr;
};

bool readWav(const std::string& file, AudioBuffer::Sound& sound)
{
   std::string copy = file;
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   return AudioBuffer::readWAV(stream, sound);
}

bool readOgg(const std::string& file, AudioBuffer::Sound& sound, U32 maxBytes = AudioBuffer::MaxDecodedBytes)
{
   std::string copy = file;
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   return AudioBuffer::readOgg(stream, sound, maxBytes);
}

std::string bytes(const std::vector<U8>& data)
{
   return std::string(data.begin(), data.end());
}

/// An extensible "fmt " body whose sub-format stands for the plain format tag
/// `subFormat`; `tail` replaces the identifier's fixed part when given.
std::string extensibleFmt(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits,
                          const std::string& tail = std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14))
{
   std::string body = fmtBody(0xFFFE, channels, rate, bits);
   putU16(body, 22);
   putU16(body, bits);
   putU32(body, channels == 1 ? 0x4 : 0x3);
   putU16(body, subFormat);
   return body + tail;
}
}

TEST(WavReaderTest, WalksChunksAndKeepsOnlyRealSamples)
{
   const std::string mono = pcm16({1, -2, 300, -400});
   const std::string fmtMono16 = chunk("fmt ", fmtBody(1, 1, 22050, 16));
   std::string fmtWithExtra = fmtBody(1, 2, 11025, 8) + std::string("\x02\x00\xAA\xBB", 4);
   std::string truncated = riff(fmtMono16 + chunk("data", mono, 1000));
   std::string oddPadded = riff(chunk("LIST", "abc") + fmtMono16 + chunk("data", mono));
   // A stand-in sample chunk longer than its 60 ignored bytes.
   std::string sampler = riff(fmtMono16 + chunk("smpl", std::string(72, '\x7f')) + chunk("data", mono));
   const std::string noData = "not supported (no sample data)";

   const WavCase cases[] = {
      {"canonical mono 16-bit", wav(1, 22050, 16, mono), AL_FORMAT_MONO16, 22050, mono},
      {"stereo 8-bit", wav(2, 8000, 8, "\x01\x02\x03\x04"), AL_FORMAT_STEREO8, 8000, "\x01\x02\x03\x04"},
      {"mono 8-bit", wav(1, 8000, 8, "\x05\x06\x07"), AL_FORMAT_MONO8, 8000, "\x05\x06\x07"},
      {"24-bit samples keep their high 16 bits", wav(1, 48000, 24, "\x01\x02\x03\x04\x05\x06"), AL_FORMAT_MONO16,
       48000, "\x02\x03\x05\x06"},
      {"32-bit stereo samples keep their high 16 bits", wav(2, 8000, 32, "\x01\x02\x03\x04\x05\x06\x07\x08"),
       AL_FORMAT_STEREO16, 8000, "\x03\x04\x07\x08"},
      {"20 bits in 3 bytes read as 24", wav(1, 8000, 20, std::string("\0\x10\x80", 3)), AL_FORMAT_MONO16, 8000,
       "\x10\x80"},
      {"extensible 16-bit PCM", riff(chunk("fmt ", extensibleFmt(1, 2, 22050, 16)) + chunk("data", mono)),
       AL_FORMAT_STEREO16, 22050, mono},
      {"extensible 8-bit PCM", riff(chunk("fmt ", extensibleFmt(1, 1, 8000, 8)) + chunk("data", "\x80\x81")),
       AL_FORMAT_MONO8, 8000, "\x80\x81"},
      {"odd chunk is padded", oddPadded, AL_FORMAT_MONO16, 22050, mono},
      {"longer fmt chunk is skipped to its end", riff(chunk("fmt ", fmtWithExtra) + chunk("data", "\x09\x0a")),
       AL_FORMAT_STEREO8, 11025, "\x09\x0a"},
      {"sampler chunk is skipped", sampler, AL_FORMAT_MONO16, 22050, mono},
      {"truncated data keeps what is there", truncated, AL_FORMAT_MONO16, 22050, mono},
      {"a half frame at the end is dropped", wav(1, 22050, 16, mono + "\x01"), AL_FORMAT_MONO16, 22050, mono},
      {"float", riff(chunk("fmt ", fmtBody(3, 1, 22050, 32)) + chunk("data", mono)), 0, 0, "",
       "not supported (32-bit float samples)"},
      {"extensible float", riff(chunk("fmt ", extensibleFmt(3, 2, 22050, 32)) + chunk("data", mono)), 0, 0, "",
       "not supported (32-bit float samples)"},
      {"extensible of an unknown kind",
       riff(chunk("fmt ", extensibleFmt(1, 1, 8000, 16, std::string(14, '\x01'))) + chunk("data", mono)), 0, 0, "",
       "not supported (unknown extensible sample format)"},
      {"compressed", riff(chunk("fmt ", fmtBody(0x11, 1, 22050, 4)) + chunk("data", mono)), 0, 0, "",
       "not supported (sample format 0x0011)"},
      {"six channels", wav(6, 8000, 16, std::string(24, '\0')), 0, 0, "", "not supported (6 channels)"},
      {"no channels", wav(0, 8000, 16, mono), 0, 0, "", "not supported (0 channels)"},
      {"4-bit PCM", wav(1, 8000, 4, mono), 0, 0, "", "not supported (4-bit samples)"},
      {"data before fmt", riff(chunk("data", mono) + fmtMono16), 0, 0, "", noData.c_str()},
      {"no data chunk", riff(fmtMono16), 0, 0, "", noData.c_str()},
      {"empty data chunk", wav(1, 22050, 16, ""), 0, 0, "", noData.c_str()},
      {"fmt chunk too short", riff(chunk("fmt ", fmtBody(1, 1, 22050, 16).substr(0, 10)) + chunk("data", mono)), 0,
       0, "", "not supported (format chunk too short)"},
      {"chunk size beyond the file", riff(chunk("LIST", "ab", 0x7fffffff) + fmtMono16 + chunk("data", mono)), 0, 0,
       "", noData.c_str()},
      {"not RIFF", "RIFX" + wav(1, 8000, 16, mono).substr(4), 0, 0, "", "not supported (not a RIFF WAVE file)"},
      {"not WAVE", riff(fmtMono16 + chunk("data", mono)).replace(8, 4, "AVI "), 0, 0, "",
       "not supported (not a RIFF WAVE file)"},
      {"header only", "RIFF", 0, 0, "", "not supported (not a RIFF WAVE file)"},
      {"empty file", "", 0, 0, "", "not supported (not a RIFF WAVE file)"},
   };
   for (const WavCase& c : cases) {
      AudioBuffer::Sound sound;
      EXPECT_EQ(readWav(c.file, sound), !c.refusal) << c.what << ": " << sound.refusal.text;
      if (c.refusal) {
         EXPECT_STREQ(sound.refusal.text, c.refusal) << c.what;
         continue;
      }
      EXPECT_EQ(sound.format, c.format) << c.what;
      EXPECT_EQ(sound.frequency, c.frequency) << c.what;
      EXPECT_EQ(bytes(sound.data), c.data) << c.what;
   }
}

TEST(WavReaderTest, FindsTheSampleDataForStreams)
{
   const std::string samples = pcm16(sine(100, 20.0));
   std::string file = riff(chunk("LIST", "xyz") + chunk("fmt ", fmtBody(1, 2, 44100, 16)) + chunk("data", samples));
   MemStream stream(U32(file.size()), file.data(), true, false);
   WavInfo info;
   ASSERT_TRUE(findWavData(stream, info));
   EXPECT_EQ(info.format, AL_FORMAT_STEREO16);
   EXPECT_EQ(info.frequency, 44100u);
   EXPECT_EQ(info.frameSize, 4u);
   EXPECT_EQ(info.dataSize, 200u);
   EXPECT_EQ(stream.getPosition(), U32(file.size() - samples.size()));
}

TEST(OggReaderTest, DecodesMonoAndStereoToSixteenBitSamples)
{
   const std::vector<int16_t> tone = sine(4410, 40.0);
   AudioBuffer::Sound mono;
   ASSERT_TRUE(readOgg(ogg(1, 22050, tone), mono));
   EXPECT_EQ(mono.format, AL_FORMAT_MONO16);
   EXPECT_EQ(mono.frequency, 22050u);
   ASSERT_EQ(mono.data.size(), tone.size() * 2);
   // Lossy, but close: the middle of the tone matches within a few percent.
   double error = 0, energy = 0;
   for (size_t i = 1000; i < 3000; i++) {
      const int16_t got = int16_t(mono.data[2 * i] | (mono.data[2 * i + 1] << 8));
      error += double(got - tone[i]) * double(got - tone[i]);
      energy += double(tone[i]) * double(tone[i]);
   }
   EXPECT_LT(error / energy, 0.01);

   std::vector<int16_t> interleaved;
   for (int16_t s : tone) {
      interleaved.push_back(s);
      interleaved.push_back(s);
   }
   AudioBuffer::Sound stereo;
   ASSERT_TRUE(readOgg(ogg(2, 44100, interleaved), stereo));
   EXPECT_EQ(stereo.format, AL_FORMAT_STEREO16);
   EXPECT_EQ(stereo.frequency, 44100u);
   EXPECT_EQ(stereo.data.size(), tone.size() * 4);
}

TEST(OggReaderTest, DecodingStaysInsideItsBuffer)
{
   const std::string tone = ogg(1, 22050, sine(22050, 40.0));
   AudioBuffer::Sound capped;
   ASSERT_TRUE(readOgg(tone, capped, 1001));
   EXPECT_EQ(capped.data.size(), 1000u); // whole frames only

   // More channels than stereo have no format here.
   AudioBuffer::Sound surround;
   EXPECT_FALSE(readOgg(ogg(6, 22050, std::vector<int16_t>(6 * 2000, 100)), surround));

   // Two files back to back, the second of twice the channels and rate: the
   // cap holds however the parts convert.
   const std::vector<int16_t> first = sine(2000, 40.0);
   std::vector<int16_t> second;
   for (int16_t s : sine(2000, 40.0)) {
      second.push_back(s);
      second.push_back(s);
   }
   AudioBuffer::Sound chained;
   ASSERT_TRUE(readOgg(ogg(1, 22050, first) + ogg(2, 44100, second), chained, 3001));
   EXPECT_EQ(chained.data.size(), 3000u);

   AudioBuffer::Sound garbage;
   EXPECT_FALSE(readOgg(std::string(4000, 'O'), garbage));
   EXPECT_FALSE(readOgg(tone.substr(0, 40), garbage));
}

namespace
{
/// The largest difference between two runs of samples of the same length.
int largestDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
   int largest = 0;
   for (size_t i = 0; i < a.size() && i < b.size(); i++)
      largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
   return largest;
}

class RealSoundFileTest : public AudioTest
{
protected:
   bool openDevice() override { return false; }
};
}

// The files of tests/scripts/audio/files hold one tone at several widths
// (their README says how they were made): each decodes to its 16-bit twin.
TEST_F(RealSoundFileTest, EveryWidthDecodesToTheSixteenBitTone)
{
   for (const char* name : {"mono8.wav", "stereo8.wav", "mono16.wav", "stereo16.wav", "mono24.wav",
                            "stereo24extensible.wav", "short.ogg"})
      RealSoundFiles::put(mDir, name);
   const std::vector<int16_t> mono = RealSoundFiles::samplesOf("mono16.wav");
   const std::vector<int16_t> stereo = RealSoundFiles::samplesOf("stereo16.wav");
   ASSERT_EQ(mono.size(), 2000u);
   ASSERT_EQ(stereo.size(), 4000u);

   struct Twin
   {
      const char* file;
      const std::vector<int16_t>& twin;
      size_t samples;
      int tolerance;
   };
   const Twin twins[] = {
      // 24-bit samples cut to 16 bits, against sox's rounding.
      {"mono24.wav", mono, 2000, 1},
      {"stereo24extensible.wav", stereo, 2000, 1},
      // 8-bit samples are their 16-bit twin within one 8-bit step.
      {"mono8.wav", mono, 2000, 256},
      {"stereo8.wav", stereo, 4000, 256},
   };
   for (const Twin& t : twins) {
      std::vector<int16_t> got = RealSoundFiles::samplesOf(t.file);
      ASSERT_EQ(got.size(), t.samples) << t.file;
      // sox ends a tone shorter than its twin differently: its last
      // milliseconds are left out.
      got.resize(t.samples * 9 / 10);
      EXPECT_LE(largestDifference(got, t.twin), t.tolerance) << t.file;
   }

   // The Ogg file is the stereo tone through a lossy codec.
   const std::vector<int16_t> decoded = RealSoundFiles::samplesOf("short.ogg");
   ASSERT_EQ(decoded.size(), stereo.size());
   double error = 0, energy = 0;
   for (size_t i = 400; i < 3600; i++) {
      error += double(decoded[i] - stereo[i]) * double(decoded[i] - stereo[i]);
      energy += double(stereo[i]) * double(stereo[i]);
   }
   EXPECT_LT(error / energy, 0.01);
}

// Files of several Ogg Vorbis parts one after the other (their README says how
// they were made) are heard whole, each part in the first part's channels and
// rate.
TEST_F(RealSoundFileTest, ChainedOggPartsPlayInTheFirstPartsLayout)
{
   for (const char* name : {"short.ogg", "chained.ogg", "stereoThenMono.ogg"})
      RealSoundFiles::put(mDir, name);
   // 0.25 s then 0.125 s, both mono at 8,000 Hz.
   EXPECT_EQ(RealSoundFiles::samplesOf("chained.ogg").size(), 3000u);

   // short.ogg, then 0.125 s of a mono 660 Hz tone sampled at 16,000 Hz.
   const std::vector<int16_t> first = RealSoundFiles::samplesOf("short.ogg");
   const std::vector<int16_t> mixed = RealSoundFiles::samplesOf("stereoThenMono.ogg");
   ASSERT_EQ(first.size(), 4000u);
   ASSERT_EQ(mixed.size(), 2 * 3000u);
   EXPECT_TRUE(std::equal(first.begin(), first.end(), mixed.begin()));
   // The mono part comes out in both channels, at 8,000 Hz: 0.125 s of
   // 660 Hz crosses zero 165 times.
   int crossings = 0;
   for (size_t frame = 2000; frame < 3000; frame++) {
      ASSERT_EQ(mixed[2 * frame], mixed[2 * frame + 1]) << frame;
      if (frame > 2000 && (mixed[2 * frame] < 0) != (mixed[2 * frame - 2] < 0))
         crossings++;
   }
   EXPECT_NEAR(crossings, 165, 4);
}
