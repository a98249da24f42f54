#pragma once
// Every OpenAL call of the engine goes through the dispatch entries declared
// here, by the function's own name. Nothing links the sound library:
// bindOpenAL fills the entries at run time, and until then (and again after
// unbindOpenAL) each entry points at an inert stand-in that does nothing and
// answers "nothing", so sound code may call them at any time.
//
// The entries live in a namespace so that their symbols never interpose the
// library's own exports; the using-directive at the end lets callers write
// alSourcePlay(...) as usual. Do not include the system AL headers beside this.
#include "base/types.h"

typedef char ALboolean;
typedef char ALchar;
typedef signed char ALbyte;
typedef unsigned char ALubyte;
typedef short ALshort;
typedef unsigned short ALushort;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;

struct ALCdevice;
struct ALCcontext;
typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCenum;

enum : ALenum
{
   AL_NONE = 0,
   AL_FALSE = 0,
   AL_TRUE = 1,

   AL_SOURCE_RELATIVE = 0x202,
   AL_CONE_INNER_ANGLE = 0x1001,
   AL_CONE_OUTER_ANGLE = 0x1002,
   AL_PITCH = 0x1003,
   AL_POSITION = 0x1004,
   AL_DIRECTION = 0x1005,
   AL_VELOCITY = 0x1006,
   AL_LOOPING = 0x1007,
   AL_BUFFER = 0x1009,
   AL_GAIN = 0x100A,
   AL_ORIENTATION = 0x100F,
   AL_SOURCE_STATE = 0x1010,
   AL_INITIAL = 0x1011,
   AL_PLAYING = 0x1012,
   AL_PAUSED = 0x1013,
   AL_STOPPED = 0x1014,
   AL_BUFFERS_QUEUED = 0x1015,
   AL_BUFFERS_PROCESSED = 0x1016,
   AL_REFERENCE_DISTANCE = 0x1020,
   AL_CONE_OUTER_GAIN = 0x1022,
   AL_MAX_DISTANCE = 0x1023,

   AL_FORMAT_MONO8 = 0x1100,
   AL_FORMAT_MONO16 = 0x1101,
   AL_FORMAT_STEREO8 = 0x1102,
   AL_FORMAT_STEREO16 = 0x1103,

   AL_FREQUENCY = 0x2001,
   AL_BITS = 0x2002,
   AL_CHANNELS = 0x2003,
   AL_SIZE = 0x2004,

   AL_NO_ERROR = 0,
   AL_INVALID_NAME = 0xA001,
   AL_INVALID_ENUM = 0xA002,
   AL_INVALID_VALUE = 0xA003,
   AL_INVALID_OPERATION = 0xA004,
   AL_OUT_OF_MEMORY = 0xA005,

   AL_VENDOR = 0xB001,
   AL_VERSION = 0xB002,
   AL_RENDERER = 0xB003,
   AL_EXTENSIONS = 0xB004,

   AL_DISTANCE_MODEL = 0xD000,
   AL_INVERSE_DISTANCE = 0xD001,

   ALC_NO_ERROR = 0,
   ALC_INVALID_DEVICE = 0xA001,
};

#define AL_FUNCTION(ret, name, params, inert) typedef ret(*name##_fn) params;
#define AL_EXT_FUNCTION(ret, name, params, inert) typedef ret(*name##_fn) params;
#include "platform/alFunctions.h"

/// What every caller calls.
namespace ALDispatch
{
#define AL_FUNCTION(ret, name, params, inert) extern name##_fn name;
#define AL_EXT_FUNCTION(ret, name, params, inert) extern name##_fn name;
#include "platform/alFunctions.h"
}

using namespace ALDispatch;

/// Loads the sound library and binds every core entry point by name; a
/// missing one is reported and leaves the whole table inert (false). The
/// extension entry points are not looked for: bound, they are null.
bool bindOpenAL();
/// The same with another library (tests bind stand-in libraries).
bool bindOpenAL(const char* libraryName);
/// Frees the library and returns every entry to its inert stand-in.
void unbindOpenAL();
/// Opens the default output device of the bound library without letting the
/// system's sound drivers write to the terminal while they look for one;
/// null when there is none.
ALCdevice* openDefaultALDevice();
