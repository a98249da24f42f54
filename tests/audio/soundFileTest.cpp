// The sound file readers on their own: the WAV chunk walk with every size
// checked against the file, and Ogg Vorbis decoding bounded by its buffer.
#include <gtest/gtest.h>

#include <string>

#include "audio/audioBuffer.h"
#include "audio/soundFile.h"
#include "core/memStream.h"
#include "support/testSounds.h"

using namespace TestSounds;

namespace
{
struct WavCase
{
   const char* what;
   std::string file;
   bool loads;
   ALenum format;
   U32 frequency;
   std::string data;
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

   const WavCase cases[] = {
      {"canonical mono 16-bit", wav(1, 22050, 16, mono), true, AL_FORMAT_MONO16, 22050, mono},
      {"stereo 8-bit", wav(2, 8000, 8, "\x01\x02\x03\x04"), true, AL_FORMAT_STEREO8, 8000, "\x01\x02\x03\x04"},
      {"mono 8-bit", wav(1, 8000, 8, "\x05\x06\x07"), true, AL_FORMAT_MONO8, 8000, "\x05\x06\x07"},
      {"24-bit mono plays as 16-bit", wav(1, 48000, 24, "\x01\x02\x03\x04\x05\x06"), true, AL_FORMAT_MONO16,
       48000, "\x01\x02\x03\x04\x05\x06"},
      {"odd chunk is padded", oddPadded, true, AL_FORMAT_MONO16, 22050, mono},
      {"longer fmt chunk is skipped to its end", riff(chunk("fmt ", fmtWithExtra) + chunk("data", "\x09\x0a")),
       true, AL_FORMAT_STEREO8, 11025, "\x09\x0a"},
      {"sampler chunk is skipped", sampler, true, AL_FORMAT_MONO16, 22050, mono},
      {"truncated data keeps what is there", truncated, true, AL_FORMAT_MONO16, 22050, mono},
      {"a half frame at the end is dropped", wav(1, 22050, 16, mono + "\x01"), true, AL_FORMAT_MONO16, 22050, mono},
      {"not PCM", riff(chunk("fmt ", fmtBody(3, 1, 22050, 32)) + chunk("data", mono)), false, 0, 0, ""},
      {"data before fmt", riff(chunk("data", mono) + fmtMono16), false, 0, 0, ""},
      {"no data chunk", riff(fmtMono16), false, 0, 0, ""},
      {"empty data chunk", wav(1, 22050, 16, ""), false, 0, 0, ""},
      {"fmt chunk too short", riff(chunk("fmt ", fmtBody(1, 1, 22050, 16).substr(0, 10)) + chunk("data", mono)),
       false, 0, 0, ""},
      {"chunk size beyond the file", riff(chunk("LIST", "ab", 0x7fffffff) + fmtMono16 + chunk("data", mono)), false,
       0, 0, ""},
      {"header only", "RIFF", false, 0, 0, ""},
      {"empty file", "", false, 0, 0, ""},
   };
   for (const WavCase& c : cases) {
      AudioBuffer::Sound sound;
      EXPECT_EQ(readWav(c.file, sound), c.loads) << c.what;
      if (!c.loads)
         continue;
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

   // Two files back to back: the second part's layout ends the sound.
   const std::vector<int16_t> first = sine(2000, 40.0);
   std::vector<int16_t> second;
   for (int16_t s : sine(2000, 40.0)) {
      second.push_back(s);
      second.push_back(s);
   }
   AudioBuffer::Sound chained;
   ASSERT_TRUE(readOgg(ogg(1, 22050, first) + ogg(2, 22050, second), chained));
   EXPECT_LE(chained.data.size(), first.size() * 2);

   AudioBuffer::Sound garbage;
   EXPECT_FALSE(readOgg(std::string(4000, 'O'), garbage));
   EXPECT_FALSE(readOgg(tone.substr(0, 40), garbage));
}
