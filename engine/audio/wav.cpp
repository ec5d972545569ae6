/*
 * Builds the complete file in memory, a 44-byte header and then the samples, and writes it in one
 * go. The Put helpers append the low byte first by shifting, so the result does not depend on the
 * machine's byte order. Arguments are checked before the file is opened, so a refused call leaves
 * an existing file as it was.
 */
#include "engine/audio/wav.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

namespace {

void PutU16(std::vector<char>& bytes, uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xff));
    bytes.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::vector<char>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
}

void PutTag(std::vector<char>& bytes, std::string_view tag) {
    bytes.insert(bytes.end(), tag.begin(), tag.end());
}

int16_t ToPcm16(float sample) {
    // A NaN would slip past both comparisons below, so it becomes silence here, as do infinities.
    if (!std::isfinite(sample)) return 0;
    if (sample > 1) sample = 1;
    if (sample < -1) sample = -1;
    // Scaling by 32767 on both sides keeps the range symmetric, so -1 gives -32767; 0.5 gives
    // 16384.
    return static_cast<int16_t>(std::lround(sample * 32767.f));
}

bool Fail(const std::string& path, std::string_view why) {
    Log::Error("audio: cannot write WAV file " + path + ": " + std::string(why));
    return false;
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate) {
    if (channels <= 0 || channels > 8) return Fail(path, "channel count must be 1..8");
    if (sampleRate <= 0 || sampleRate > 768000) return Fail(path, "sample rate must be 1..768000");
    // Integer division drops a partial frame: 5 floats in 2 channels make 2 frames.
    const uint64_t frames = interleaved.size() / static_cast<size_t>(channels);
    const uint64_t blockAlign = 2 * static_cast<uint64_t>(channels);
    const uint64_t dataSize = frames * blockAlign;
    // The RIFF sizes are 32-bit; the whole file must fit under 4 GiB.
    if (dataSize + 36 > std::numeric_limits<uint32_t>::max()) return Fail(path, "too long for a WAV file");

    std::vector<char> bytes;
    bytes.reserve(44 + dataSize);
    PutTag(bytes, "RIFF");
    // This size leaves out the tag and the size field itself, hence 44 - 8 = 36 plus the data.
    PutU32(bytes, static_cast<uint32_t>(36 + dataSize));
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // integer PCM
    PutU16(bytes, static_cast<uint16_t>(channels));
    PutU32(bytes, static_cast<uint32_t>(sampleRate));
    PutU32(bytes, static_cast<uint32_t>(static_cast<uint64_t>(sampleRate) * blockAlign));
    PutU16(bytes, static_cast<uint16_t>(blockAlign));
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, static_cast<uint32_t>(dataSize));
    for (uint64_t i = 0; i < frames * static_cast<uint64_t>(channels); ++i) {
        PutU16(bytes, static_cast<uint16_t>(ToPcm16(interleaved[i])));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return Fail(path, "cannot open it for writing");
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the check brings out errors that would otherwise wait in the stream's buffer
    // until it closes.
    file.flush();
    if (!file) return Fail(path, "write failed");
    return true;
}

}  // namespace engine
