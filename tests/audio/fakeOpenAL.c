/* A stand-in sound library for the binding's tests: it exports every core
   OpenAL name but alDopplerVelocity (as data symbols; the binding only looks
   them up and, missing one, calls none of them). */
#define alDopplerVelocity alDopplerVelocity_absent
#define AL_FUNCTION(ret, name, params, inert) int name = 0;
#include "platform/alFunctions.h"
