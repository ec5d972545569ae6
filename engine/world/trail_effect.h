// A fading line behind a moving object: its world positions of the last `time` seconds, thinner and
// fainter towards the tail.
#pragma once

#include <memory>
#include <vector>

#include "engine/world/material.h"
#include "engine/world/renderer.h"

namespace engine {

class TrailEffect : public Behaviour<TrailEffect, Renderer> {
public:
    std::shared_ptr<Material> material;  // colour source; none: nothing is drawn
    float time = 0.3f;                   // seconds a point stays
    float width = 0.15f;                 // world units at the head
    bool emitting = true;                // off: no new points, the old ones run out
    float minVertexDistance = 0.02f;     // world units the object moves before a new point

    void Clear() { points_.clear(); }
    size_t PointCount() const { return points_.size(); }

    // Records the object's position and forgets old points (the world effects system calls it).
    void Record(double now);

    void OnEnable() override;
    void Draw(const Camera& camera, DrawList& out) const override;

private:
    struct Point {
        Vec3 position;
        double time;
    };
    std::vector<Point> points_;  // oldest first
    double now_ = 0;
};

}  // namespace engine
