#include "engine/hosts/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <cstring>
#include <string>

#if defined(__linux__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#endif

#include "engine/core/log.h"

namespace engine {
namespace {

#if defined(__linux__)
// ALSA's library writes what it finds wrong (no card, a device its configuration cannot resolve)
// straight to stderr, nine lines before SDL reports the one failure that matters ("no sound"
// below). Its lines go to the log's debug lines instead.
void AlsaToLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message = std::string("ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) + " (" +
                          (function ? function : "?") + ") " + text;
    if (error != 0) message += " [" + std::string(std::strerror(error < 0 ? -error : error)) + "]";
    Log::Debug(message);
}

// SDL opens the library itself when it looks for a device: the same library, opened here first and
// never closed, keeps the handler set on it.
void SendAlsaLinesToLog() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return true;  // no ALSA: nothing to quieten
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&AlsaToLog);
        return true;
    }();
    (void)done;
}
#else
void SendAlsaLinesToLog() {}
#endif

}  // namespace

SdlAudioDevice::SdlAudioDevice(Fill fill_) : fill(std::move(fill_)) {
    SendAlsaLinesToLog();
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
