#pragma once
// The audio layer's per-frame update as the time event calls it; the audio
// layer replaces the body.
namespace AudioHooks
{
/// Environment, finished sources, streams, loops and 3-D gains.
void update();
}
