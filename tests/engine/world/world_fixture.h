// Shared set-up for the world tests: a scene, a 540 x 960 screen and the camera the game uses.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/world/camera.h"

namespace world_test {

constexpr double kStep = 1.0 / 60.0;

struct WorldFixture : ::testing::Test {
    engine::Scene scene;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        auto& o = scene.CreateObject("Main Camera");
        o.GetTransform().localPosition = {0, 0, -10};
        camera = &o.AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::Camera::SetMain(nullptr);
        engine::Screen::SetSize(540, 960);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
};

}  // namespace world_test
