// The sound card: opens the default output (44100 Hz, stereo float) and asks the caller's mixer
// for every buffer. Without a usable device the game simply stays silent.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class SdlAudioDevice {
public:
    // Fills `frames` interleaved stereo frames (2 floats each). Runs on SDL's audio thread, so it
    // must guard whatever it shares with the game thread. The buffer arrives zeroed.
    using Fill = std::function<void(float* out, int frames)>;

    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // Opens and starts the device; when that fails it logs one line and stays closed (not an error).
    explicit SdlAudioDevice(Fill fill);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsOpen() const { return device != 0; }
    // Stops or resumes asking for buffers (the app pauses with the window).
    void SetPaused(bool paused);

private:
    static void Callback(void* self, std::uint8_t* stream, int length);

    Fill fill;
    bool subsystemStarted = false;
    std::uint32_t device = 0;
};

}  // namespace engine
