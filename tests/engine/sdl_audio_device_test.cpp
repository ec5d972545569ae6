// The sound device on SDL's dummy driver, and the silent fallback when no device opens.
#ifdef MERGELINE_HAVE_SDL

#include "engine/hosts/sdl/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

// Points SDL_AUDIODRIVER at the named driver for one scope, then restores it. Each test builds it
// before the device, because SDL reads the variable when its audio starts. An empty previous value
// counts as unset and is removed again.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (previous.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    }

private:
    std::string previous;
};

TEST(SdlAudioDevice, AsksTheMixerForZeroedStereoBuffers) {
    AudioDriver driver("dummy");
    // Written on SDL's audio thread and read here, hence atomics. Declared before the device, so
    // they outlive its callback.
    std::atomic<int> calls{0};
    std::atomic<bool> zeroed{true};
    std::atomic<int> frames{0};
    SdlAudioDevice device([&](float* out, int count) {
        for (int i = 0; i < count * SdlAudioDevice::kChannels; ++i)
            if (out[i] != 0) zeroed = false;
        // Leaves non-zero samples behind, so a buffer reused without clearing shows up in the next
        // call. That is why the test waits for two calls.
        for (int i = 0; i < count * SdlAudioDevice::kChannels; ++i) out[i] = 0.5f;
        frames = count;
        ++calls;
    });
    ASSERT_TRUE(device.IsOpen());
    // Waits for the audio thread (not a timing check: the bound only stops a hang).
    for (int i = 0; i < 500 && calls < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(calls.load(), 2);
    EXPECT_GT(frames.load(), 0);
    EXPECT_TRUE(zeroed.load()) << "a buffer arrived holding the previous samples";
}

TEST(SdlAudioDevice, NoDeviceMeansSilenceAndOneLogLine) {
    AudioDriver driver("no-such-driver");
    Log::BeginCapture();
    bool called = false;
    {
        SdlAudioDevice device([&](float*, int) { called = true; });
        EXPECT_FALSE(device.IsOpen());
        // Pausing without a device must neither crash nor log: the count below still expects one
        // line, including anything the destructor writes.
        device.SetPaused(true);
        device.SetPaused(false);
    }
    std::vector<std::string> lines = Log::EndCapture();
    EXPECT_FALSE(called);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound"), std::string::npos);
}

}  // namespace
}  // namespace engine

#endif
