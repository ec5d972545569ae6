// A scene with a screen of a chosen size and helpers that build UI objects and tap screen points.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"

namespace engine::testing {

// Gives each UI test a scene of its own on a 540 x 960 screen and plays gestures into it frame by
// frame. The Make helpers build on each other: a button is an image with a Button added, and an
// image is a rect with an Image added. Press, Move and Release write the shared pointer state and
// then run one frame of the scene. Screen size, pointer and touch switch are static, so they are
// reset both before and after a test.
struct UIFixture : ::testing::Test {
    Scene scene;

    void SetUp() override {
        Screen::SetSize(540, 960);
        Input::pointer = {};
        UIInput::touchEnabled = true;
    }
    void TearDown() override {
        Screen::SetSize(540, 960);
        Input::pointer = {};
        UIInput::touchEnabled = true;
    }

    SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        SceneObject& o = scene.CreateObject(name);
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // A UI object: anchored at the parent's centre with the given size in reference units.
    SceneObject& MakeRect(SceneObject& parent, const std::string& name, Vec2 size = {100, 100},
                          Vec2 position = {}) {
        SceneObject& o = scene.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition = position;
        return o;
    }
    Image& MakeImage(SceneObject& parent, const std::string& name, Vec2 size = {100, 100},
                     Vec2 position = {}) {
        return MakeRect(parent, name, size, position).AddComponent<Image>();
    }
    Button& MakeButton(SceneObject& parent, const std::string& name, int* clicks, Vec2 size = {200, 100},
                       Vec2 position = {}) {
        SceneObject& o = MakeImage(parent, name, size, position).Object();
        Button& b = o.AddComponent<Button>();
        // The listener keeps the raw pointer, so the counter must outlive the button's clicks;
        // with null no listener is added.
        if (clicks) b.onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    static Vec2 CentreOf(const SceneObject& o) { return UILayout::FrameOf(o).ScreenRect().Center(); }

    void Frame() { scene.Frame(1.0 / 60); }
    void Press(Vec2 at) {
        Input::BeginFrame();
        Input::pointer.position = at;
        Input::pointer.pressedThisFrame = true;
        Input::pointer.held = true;
        Frame();
    }
    void Move(Vec2 at) {
        Input::BeginFrame();
        // Leaves held as it was: after Press this is a drag, otherwise the pointer moves with
        // nothing down.
        Input::pointer.position = at;
        Frame();
    }
    void Release(Vec2 at) {
        Input::BeginFrame();
        Input::pointer.position = at;
        Input::pointer.releasedThisFrame = true;
        Input::pointer.held = false;
        Frame();
        // Opens the next input frame at once, so a plain Frame() after a release does not run on
        // the release's own input frame.
        Input::BeginFrame();
    }
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }
};

}  // namespace engine::testing
