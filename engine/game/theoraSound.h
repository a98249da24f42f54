#pragma once
// Connects the video texture's sound tracks to the audio layer: each track
// is a streamed "oggMixedStream" source that the video's player feeds.
namespace TheoraSound
{
/// Installs the sound output of videos (at start-up).
void install();
}
