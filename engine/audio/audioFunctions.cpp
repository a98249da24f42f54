// The script face of the audio layer. Handles travel as decimal integers;
// OpenAL parameters are named by their AL enum names.
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "base/str.h"
#include "core/resManager.h"
#include "math/mMatrix.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"

DefineConsoleLibrary(audioFunctions)

namespace
{
// Turns a script's decimal text into a handle. Zero stands for no sound, which is why several
// callers test the result before passing it on.
AudioHandle handleArg(const char* text)
{
   return AudioHandle(Str::toInt(text));
}

// Builds an identity matrix moved to the given point, so a sound gets a position but no rotation.
MatrixF transformAt(F32 x, F32 y, F32 z)
{
   MatrixF transform;
   // Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix and the only multiples of 5
   // below 16; they get 1 and the rest 0.
   for (S32 i = 0; i < 16; i++)
      transform[i] = (i % 5 == 0) ? 1.0f : 0.0f;
   transform.setPosition(Point3F(x, y, z));
   return transform;
}

const char* formatPoint(F32 x, F32 y, F32 z)
{
   // Pads each number to at least 7 characters with 3 decimals, so 1, 2.5 and -3 come out as "
   // 1.000   2.500  -3.000". A script that splits the text must allow for runs of spaces.
   return Con::formatReturnBuffer(64, "%7.3f %7.3f %7.3f", x, y, z);
}
}

ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.");

ConsoleFunction(OpenALInitDriver, bool, 1, 1,
                "Initializes the OpenAL driver.\n\n"
                "@note You must call this function before any sound will work!")
{
   // When the driver does not open, nothing is registered or preloaded and the script gets false.
   if (!alxOpen())
      return false;
   AudioBuffer::registerResourceTypes();
   AudioProfile::preloadAll();
   return true;
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1, "OpenALShutdownDriver()")
{
   alxClose();
}

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1, "OpenALRegisterExtensions()")
{
}

ConsoleFunction(alGetString, const char*, 2, 2,
                "(string item)\n\n"
                "Wraps the OpenAL call of the same name: the text the driver gives for the item.")
{
   // The flags narrow the lookup to names that fit this use, here a context value that is read. A
   // refused name gives -1, which must not reach OpenAL as an enum, so the functions below test
   // for it in the same way.
   const S32 e = Audio::getEnum(argv[1], Audio::Context | Audio::Get);
   if (e == -1) {
      Con::errorf("alGetString: invalid enum name '%s'", argv[1]);
      return "";
   }
   // OpenAL answers an item it does not know with null; the script gets an empty text instead.
   const char* text = alGetString(e);
   return text ? text : "";
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2,
                "(string filename)\n\n"
                "@param filename File to determine length of.\n"
                "@return Length in milliseconds.")
{
   // The header tells the length: decoding a long file whole only to
   // measure it would cost seconds, and more memory than it may take.
   ResourceHandle handle = AudioBuffer::find(argv[1]);
   AudioBuffer* buffer = handle.get<AudioBuffer>();
   SoundRefusal refusal;
   F64 seconds = 0.0;
   if (!buffer)
      refusal.set("not found");
   else if (buffer->getLength(seconds, refusal)) {
      // A file may claim more than 24.8 days (an Ogg file's last page says
      // how long it is): the longest length a script number holds.
      const F64 milliseconds = seconds * 1000.0;
      // The cast drops the fraction: 1.2345 seconds give 1234. The comparison comes first because
      // casting a double beyond the range of S32 is undefined: 3,000,000 seconds are 3,000,000,000
      // milliseconds and give S32_MAX, 2,147,483,647.
      return milliseconds < F64(S32_MAX) ? S32(milliseconds) : S32_MAX;
   }
   // Reached both when no buffer was found and when its length could not be read; refusal holds
   // the reason, and the script gets 0.
   refusal.report(argv[1]);
   return 0;
}

ConsoleFunction(alxCreateSource, S32, 2, 6,
                "(profile) or (profile, x,y,z) or (description, filename) or (description, filename, x,y,z)")
{
   // The type of the object decides how the remaining arguments are read. If the lookup gives
   // null, both casts below give null too, and control falls through to the message at the end.
   SimObject* object = Sim::findObject(argv[1]);
   if (AudioProfile* profile = dynamic_cast<AudioProfile*>(object)) {
      // argc counts the function's own name, so 2 means the profile alone and 5 the profile with
      // x, y and z.
      if (argc == 2)
         return S32(alxCreateSourceFromProfile(profile));
      // The coordinates come as three values or not at all.
      if (argc != 5) {
         Con::errorf("alxCreateSource: wrong number of args");
         return 0;
      }
      const MatrixF transform =
         transformAt(Str::toFloat(argv[2]), Str::toFloat(argv[3]), Str::toFloat(argv[4]));
      return S32(alxCreateSourceFromProfile(profile, &transform));
   }
   if (AudioDescription* description = dynamic_cast<AudioDescription*>(object)) {
      // With a description the filename in argv[2] is required: argc is 3 without a position and 6
      // with one. A description alone, argc 2, ends in the error below.
      if (argc == 3)
         return S32(alxCreateSourceFromDescription(description, argv[2]));
      if (argc != 6) {
         Con::errorf("alxCreateSource: wrong number of args");
         return 0;
      }
      const MatrixF transform =
         transformAt(Str::toFloat(argv[3]), Str::toFloat(argv[4]), Str::toFloat(argv[5]));
      return S32(alxCreateSourceFromDescription(description, argv[2], &transform));
   }
   Con::printf("Unable to locate audio profile/description '%s'", argv[1]);
   return 0;
}

ConsoleFunction(alxSourcef, void, 4, 4, "(handle, ALenum, value)")
{
   const S32 e = Audio::getEnum(argv[2], Audio::Source | Audio::Set | Audio::Float);
   if (e == -1) {
      Con::errorf("cAudio_alxSourcef: invalid enum name '%s'", argv[2]);
      return;
   }
   alxSourcefValue(handleArg(argv[1]), e, Str::toFloat(argv[3]));
}

ConsoleFunction(alxSource3f, void, 3, 6,
                "(handle, ALenum, x, y, z)\n\n"
                "@note You can replace the last three parameters with a string, \"x y z\"")
{
   const S32 e = Audio::getEnum(argv[2], Audio::Source | Audio::Set | Audio::Float3);
   if (e == -1) {
      Con::errorf("cAudio_alxSource3f: invalid enum name '%s'", argv[2]);
      return;
   }
   // The zeros stay for a component the text does not supply: "5 2" gives (5, 2, 0).
   Point3F pos(0.0f, 0.0f, 0.0f);
   if (argc == 4)
      Str::scan(argv[3], "%g %g %g", &pos.x, &pos.y, &pos.z);
   else if (argc == 6)
      pos.set(Str::toFloat(argv[3]), Str::toFloat(argv[4]), Str::toFloat(argv[5]));
   else {
      // An argc of 3 or 5 lies within the 3 to 6 declared above but matches neither form, so no
      // value is set.
      Con::errorf("cAudio_alxSource3f: wrong number of args");
      return;
   }
   alxSource3fValue(handleArg(argv[1]), e, pos);
}

ConsoleFunction(alxSourcei, void, 4, 4, "(handle, ALenum, value)")
{
   const S32 e = Audio::getEnum(argv[2], Audio::Source | Audio::Set | Audio::Int);
   if (e == -1) {
      Con::errorf("cAudio_alxSourcei: invalid enum name '%s'", argv[2]);
      return;
   }
   alxSourceiValue(handleArg(argv[1]), e, Str::toInt(argv[3]));
}

ConsoleFunction(alxGetSourcef, F32, 3, 3, "(handle, ALenum)")
{
   const S32 e = Audio::getEnum(argv[2], Audio::Source | Audio::Get | Audio::Float);
   if (e == -1) {
      Con::errorf("cAudio_alxGetSourcef: invalid enum name '%s'", argv[2]);
      // To the script this 0 looks like a real value; only the logged error tells the two apart.
      return 0.0f;
   }
   return alxGetSourcefValue(handleArg(argv[1]), e);
}

ConsoleFunction(alxGetSource3f, const char*, 3, 3, "(handle, ALenum)")
{
   const S32 e = Audio::getEnum(argv[2], Audio::Source | Audio::Get | Audio::Float3);
   if (e == -1) {
      Con::errorf("cAudio_alxGetSource3f: invalid enum name '%s'", argv[2]);
      return "0 0 0";
   }
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   alxGetSource3fValue(handleArg(argv[1]), e, &x, &y, &z);
   return formatPoint(x, y, z);
}

ConsoleFunction(alxGetSourcei, S32, 3, 3, "(handle, ALenum)")
{
   const S32 e = Audio::getEnum(argv[2], Audio::Source | Audio::Get | Audio::Int);
   if (e == -1) {
      Con::errorf("cAudio_alxGetSourcei: invalid enum name '%s'", argv[2]);
      return 0;
   }
   return alxGetSourceiValue(handleArg(argv[1]), e);
}

ConsoleFunction(alxPlay, S32, 2, 5, "alxPlay(handle) or alxPlay(profile) or alxPlay(profile, x,y,z)")
{
   AudioProfile* profile = dynamic_cast<AudioProfile*>(Sim::findObject(argv[1]));
   // Only a lone argument can be a handle. A nonzero one goes to alxPlayHandle first, and a
   // nonzero result is returned; otherwise a profile with that id still plays. For alxPlay(1234),
   // a sound with handle 1234 wins over a profile with id 1234.
   if (argc == 2) {
      const AudioHandle handle = handleArg(argv[1]);
      if (handle) {
         if (const AudioHandle playing = alxPlayHandle(handle))
            return S32(playing);
         // A number no sound has may still be a profile's id.
         if (!profile) {
            Con::errorf("alxPlay: no sound has the handle %s: it was stopped or has played out, or a louder sound "
                        "took its source before it was played.",
                        argv[1]);
            return 0;
         }
      }
   }
   if (!profile) {
      Con::printf("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   // Without coordinates the position stays at the origin, and the transform built from it is
   // passed all the same.
   Point3F pos(0.0f, 0.0f, 0.0f);
   if (argc == 3)
      Str::scan(argv[2], "%g %g %g", &pos.x, &pos.y, &pos.z);
   else if (argc == 5)
      pos.set(Str::toFloat(argv[2]), Str::toFloat(argv[3]), Str::toFloat(argv[4]));
   const MatrixF transform = transformAt(pos.x, pos.y, pos.z);
   return S32(alxPlayProfile(profile, &transform));
}

ConsoleFunction(alxStop, void, 2, 2, "(int handle)")
{
   const AudioHandle handle = handleArg(argv[1]);
   if (handle)
      alxStopSource(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "()")
{
   alxStopAllSources();
}

ConsoleFunction(alxIsPlaying, bool, 2, 5, "alxIsPlaying(handle)")
{
   const AudioHandle handle = handleArg(argv[1]);
   if (!handle)
      return false;
   return alxIsPlayingHandle(handle);
}

ConsoleFunction(alxListenerf, void, 3, 3, "alxListener(ALenum, value)")
{
   const S32 e = Audio::getEnum(argv[1], Audio::Listener | Audio::Set | Audio::Float);
   if (e == -1) {
      Con::errorf("alxListenerf: invalid enum name '%s'", argv[1]);
      return;
   }
   alxListenerfValue(e, Str::toFloat(argv[2]));
}

ConsoleFunction(alListener3f, void, 3, 5, "alListener3f(ALenum, \"x y z\") or alListener3f(ALenum, x, y, z)")
{
   const S32 e = Audio::getEnum(argv[1], Audio::Listener | Audio::Set | Audio::Float3);
   if (e == -1) {
      Con::errorf("alListener3f: invalid enum name '%s'", argv[1]);
      return;
   }
   Point3F pos(0.0f, 0.0f, 0.0f);
   if (argc == 3)
      Str::scan(argv[2], "%g %g %g", &pos.x, &pos.y, &pos.z);
   else if (argc == 5)
      pos.set(Str::toFloat(argv[2]), Str::toFloat(argv[3]), Str::toFloat(argv[4]));
   else {
      Con::errorf("alListener3f: wrong number of arguments");
      return;
   }
   // This calls OpenAL directly rather than through an alx function, so it takes the audio lock
   // itself. Bad names and argument counts have already returned by now, without locking.
   Audio::Lock lock;
   alListener3f(e, pos.x, pos.y, pos.z);
}

ConsoleFunction(alxGetListenerf, F32, 2, 2, "alxGetListenerf(Alenum)")
{
   const S32 e = Audio::getEnum(argv[1], Audio::Source | Audio::Get | Audio::Float);
   if (e == -1) {
      Con::errorf("alxGetListenerf: invalid enum name '%s'", argv[1]);
      return 0.0f;
   }
   return alxGetListenerfValue(e);
}

ConsoleFunction(alGetListener3f, const char*, 2, 2, "alGetListener3f(Alenum)")
{
   const S32 e = Audio::getEnum(argv[1], Audio::Listener | Audio::Get | Audio::Float3);
   if (e == -1) {
      Con::errorf("alGetListener3f: invalid enum name '%s'", argv[1]);
      return "0 0 0";
   }
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   {
      // The inner block ends the lock as soon as the values are in the local variables; formatting
      // the text needs no OpenAL.
      Audio::Lock lock;
      alGetListener3f(e, &x, &y, &z);
   }
   return formatPoint(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2, "alGetListeneri(Alenum)")
{
   const S32 e = Audio::getEnum(argv[1], Audio::Source | Audio::Get | Audio::Int);
   if (e == -1) {
      Con::errorf("alGetListeneri: invalid enum name '%s'", argv[1]);
      return 0;
   }
   ALint value = 0;
   Audio::Lock lock;
   alGetListeneri(e, &value);
   return value;
}

ConsoleFunction(alxGetChannelVolume, F32, 2, 2,
                "(int channel_id)\n\n"
                "@param channel_id ID of channel to fetch volume from.\n"
                "@return Volume of channel.")
{
   // The cast turns a negative number into a huge one, -1 into 4,294,967,295, so the single
   // comparison below rejects negative ids as well as those from NumChannels up.
   const U32 channel = U32(Str::toInt(argv[1]));
   if (channel >= U32(Audio::NumChannels)) {
      Con::errorf("alxGetChannelVolume: invalid channel '%d'", Str::toInt(argv[1]));
      return 0.0f;
   }
   return alxGetChannelVolume(channel);
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3,
                "(int channel_id, float volume)\n\n"
                "@param channel_id ID of channel to set volume on.\n"
                "@param volume New volume of channel, from 0.0f-1.0f")
{
   const U32 channel = U32(Str::toInt(argv[1]));
   if (channel >= U32(Audio::NumChannels)) {
      Con::errorf("alxSetChannelVolume: channel '%d' out of range [0, %d]", Str::toInt(argv[1]),
                  S32(Audio::NumChannels));
      return false;
   }
   return alxSetChannelVolume(channel, Str::toFloat(argv[2]));
}

ConsoleFunction(alxGetStreamPosition, F32, 2, 2, "alxGetStreamPosition(handle)")
{
   const AudioHandle handle = handleArg(argv[1]);
   // A position is not negative, so -1 lets a script tell handle 0 from a sound still at 0
   // seconds.
   if (!handle)
      return -1.0f;
   return alxGetStreamPosition(handle);
}

ConsoleFunction(alxGetStreamDuration, F32, 2, 2, "alxGetStreamDuration(handle)")
{
   const AudioHandle handle = handleArg(argv[1]);
   if (!handle)
      return -1.0f;
   return alxGetStreamDuration(handle);
}

ConsoleFunctionGroupEnd(Audio);
