#include "audio/audioHooks.h"

// No sources exist yet.
void AudioHooks::update() {}
