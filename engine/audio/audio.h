#pragma once
// The audio layer: the single owner of all sound output. It hands out 32-bit
// sound handles, keeps at most 16 OpenAL sources and 32 volume channels, and
// when more sounds are wanted than there are sources it ranks them by a
// loudness score, steals the quietest source, parks looping and streamed
// sounds that lost their source and brings them back once they are audible.
//
// Every public operation takes the layer's one lock, so the video player's
// thread may start, stop and feed its stream while the main thread updates.
#include "base/types.h"
#include "math/mPoint3.h"
#include "platform/platformAudio.h"

class MatrixF;
class AudioDescription;
class AudioProfile;
class AudioSampleEnvironment;
class AudioStreamSource;

/// The name of one sound; 0 is no sound.
typedef U32 AudioHandle;
constexpr AudioHandle NULL_AUDIOHANDLE = 0;

namespace AudioHandleBits
{
enum : U32
{
   Looping = 0x80000000,
   Streaming = 0x40000000,
   NotStarted = 0x20000000,    ///< created but not played yet, or culled
   StreamNotPlayed = 0x10000000,
   /// Two handles name the same sound when they agree under this mask.
   Identity = 0x4fffffff,
   /// Handles returned to callers have the two state bits cleared.
   Returned = 0xCFFFFFFF,
   /// The running number.
   Number = 0x0fffffff,
};
}

/// A gain given as a linear volume in [0, 1]; the layer's own parameter,
/// converted through the linear-volume table and never passed to OpenAL.
constexpr ALenum AL_GAIN_LINEAR = 0xFF01;

/// The settings every sound is created with.
struct AudioDescriptionRecord
{
   F32 volume = 1.0f;
   bool isLooping = false;
   bool isStreaming = false;
   bool is3D = false;
   F32 referenceDistance = 1.0f;
   F32 maxDistance = 100.0f;
   S32 coneInsideAngle = 360;
   S32 coneOutsideAngle = 360;
   F32 coneOutsideVolume = 1.0f;
   Point3F coneVector{0.0f, 0.0f, 1.0f};
   F32 environmentLevel = 0.0f;
   S32 loopCount = -1;
   S32 minLoopGap = 0;
   S32 maxLoopGap = 0;
   S32 type = 0; ///< the volume channel, 0 to 31
};

namespace Audio
{
enum
{
   MaxSources = 16,
   NumChannels = 32,
   /// Loops and streams come back no sooner than this after losing their source.
   CullRestartDelay = 500,
};

/// Uses of the AL enum names scripts may give.
enum EnumUse : U32
{
   Source = 0x1,
   Listener = 0x2,
   Context = 0x4,
   Get = 0x10,
   Set = 0x20,
   Int = 0x40,
   Float = 0x80,
   Float3 = 0x100,
   Float6 = 0x200,
};

/// The value of an AL enum name (compared without case) whose uses hold every
/// bit of `uses`; -1 when there is none.
S32 getEnum(const char* name, U32 uses);

/// The running number of the last handle made (tests start it near its wrap).
U32 getHandleCounter();
void setHandleCounter(U32 counter);

/// Held by every public operation of the layer; recursive.
class Lock
{
public:
   Lock();
   ~Lock();
   Lock(const Lock&) = delete;
   Lock& operator=(const Lock&) = delete;
};
}

// ---- opening and closing ----
bool alxOpen();
void alxClose();
/// True while the layer has an OpenAL context.
bool alxIsOpen();

// ---- creating, playing and stopping sounds ----
/// Creates a sound without starting it; 0 on failure. The transform's
/// translation is the position, its second column the direction. It may be
/// played in any later frame: a one-shot keeps its source until it is
/// played or stopped, unless a louder sound needs the source first (then
/// playing its handle gives 0); a loop gives its source up at the next
/// update and waits without one until it is played.
AudioHandle alxCreateSourceFromData(const AudioDescriptionRecord* desc, const char* fileName,
                                    const MatrixF* transform = nullptr, AudioSampleEnvironment* env = nullptr);
AudioHandle alxCreateSourceFromDescription(const AudioDescription* desc, const char* fileName,
                                           const MatrixF* transform = nullptr, AudioSampleEnvironment* env = nullptr);
AudioHandle alxCreateSourceFromProfile(const AudioProfile* profile, const MatrixF* transform = nullptr);
/// Starts a created sound; the handle, or 0 when the layer does not know it.
AudioHandle alxPlayHandle(AudioHandle handle);
AudioHandle alxPlayProfile(const AudioProfile* profile, const MatrixF* transform = nullptr);
void alxStopSource(AudioHandle handle);
void alxStopAllSources();
bool alxIsPlayingHandle(AudioHandle handle);
/// The stream of a streamed sound; null for other handles.
AudioStreamSource* alxFindAudioStreamSource(AudioHandle handle);
/// Elapsed and total seconds of a streamed sound; -1 when the handle names none.
F32 alxGetStreamPosition(AudioHandle handle);
F32 alxGetStreamDuration(AudioHandle handle);

/// The per-frame work: distances, finished sources, scores, loops, streams.
void alxUpdate();

// ---- parameters ----
void alxSourcefValue(AudioHandle handle, ALenum param, F32 value);
void alxSource3fValue(AudioHandle handle, ALenum param, F32 x, F32 y, F32 z);
void alxSource3fValue(AudioHandle handle, ALenum param, const Point3F& value);
void alxSourceiValue(AudioHandle handle, ALenum param, S32 value);
void alxSourceMatrixF(AudioHandle handle, const MatrixF* transform);
F32 alxGetSourcefValue(AudioHandle handle, ALenum param);
void alxGetSource3fValue(AudioHandle handle, ALenum param, F32* x, F32* y, F32* z);
S32 alxGetSourceiValue(AudioHandle handle, ALenum param);

void alxListenerfValue(ALenum param, F32 value);
F32 alxGetListenerfValue(ALenum param);

F32 alxGetChannelVolume(U32 channel);
/// Stores the volume (clamped to [0, 1]) and re-applies the channel's gains;
/// false for a channel out of range.
bool alxSetChannelVolume(U32 channel, F32 volume);
/// Re-applies the gain of every playing sound of the channel.
void alxSetChannelVolumeValue(U32 channel);

/// Length of an OpenAL buffer in milliseconds; 0 (with an error) when unknown.
F32 alxGetWaveLen(ALuint buffer);

F32 alxLinearToGain(F32 value);
F32 alxGainToLinear(F32 gain);
