// A burst of small circles flying out from its object, shrinking and fading as they go (the merge
// pop). Particles live in the world: moving the object afterwards does not drag them along.
#pragma once

#include <memory>
#include <vector>

#include "engine/world/material.h"
#include "engine/world/renderer.h"

namespace engine {

class ParticleBurst : public Behaviour<ParticleBurst, Renderer> {
public:
    std::shared_ptr<Material> material;  // colour source; none: nothing is drawn
    bool emitting = true;                // off: Play emits nothing, live particles finish
    int count = 16;
    float speed = 3;             // world units per second
    float lifetime = 0.5f;       // seconds of game time
    float particleSize = 0.12f;  // diameter at birth, world units

    void Play();
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return !particles_.empty(); }
    size_t ParticleCount() const { return particles_.size(); }

    // Moves and ages the particles (the world effects system calls it once a frame).
    void Simulate(float deltaTime);

    void OnEnable() override;
    void Draw(const Camera& camera, DrawList& out) const override;

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };
    std::vector<Particle> particles_;
    int bursts_ = 0;  // turns each burst's pattern a little, so repeats do not look stamped
};

}  // namespace engine
