#include "engine/hosts/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(Fill fill_) : fill(std::move(fill_)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: audio did not start (") + SDL_GetError() + "); playing silent");
        return;
    }
    subsystemStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;  // about 23 ms: short enough for taps, long enough not to starve
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the card wants, so the mixer always sees this format.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        Log::Warning(std::string("no sound: no audio device could be opened (") + SDL_GetError() +
                     "); playing silent");
        return;
    }
    SDL_PauseAudioDevice(device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device != 0) SDL_CloseAudioDevice(device);  // waits for a running callback to finish
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (device != 0) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    auto* audio = static_cast<SdlAudioDevice*>(self);
    int frames = length / static_cast<int>(sizeof(float) * kChannels);
    if (audio->fill && frames > 0) audio->fill(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
