// Frame time of the running scene: game time (scaled) and unscaled time, frame counter, frame-rate target.
#pragma once

#include <cstdint>

namespace engine {

struct Clock {
    float timeScale = 1.f;      // game time runs at this rate (0 pauses game time)
    int targetFrameRate = 60;   // the window host paces to this

    float deltaTime = 0;          // game-time duration of the current frame
    float unscaledDeltaTime = 0;  // real duration of the current frame
    double time = 0;              // game time since the scene host started
    double unscaledTime = 0;      // real time since the scene host started
    std::int64_t frameCount = 0;  // frames started so far (the first frame is 1)

    void BeginFrame(double realSeconds) {
        unscaledDeltaTime = static_cast<float>(realSeconds);
        deltaTime = static_cast<float>(realSeconds * timeScale);
        unscaledTime += realSeconds;
        time += realSeconds * timeScale;
        ++frameCount;
    }
};

}  // namespace engine
