// Writes rendered sound as a 16-bit PCM WAV file (the headless host's capture of a run).
#pragma once

#include <string>
#include <vector>

namespace engine {

// `interleaved` holds frames of `channels` samples in -1..1 (louder values are clamped).
// A trailing partial frame is dropped. Answers false, after one log line naming the file, when
// the arguments make no sound file or the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate);

}  // namespace engine
